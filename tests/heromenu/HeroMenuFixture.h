#pragma once
// A loaded play scene with its HUD and leader, helpers to put items in the
// inventory and to touch widgets of the hero menu.

#include <initializer_list>
#include <string>
#include <utility>

#include "core/BandIo.h"
#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/ItemInven.h"
#include "core/LocalDataFiles.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/Node.h"
#include "eng/ui/Text.h"
#include "heromenu/HudHeroBaseLayer.h"
#include "heromenu/HudPartInventoryLayer.h"
#include "heromenu/InvenEquipSlotInfoNode.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudScreenStandIn.h"
#include "play/PlayFixture.h"
#include "support/EquipItems.h"
#include "support/TempFolder.h"
#include "units/GameUnitB2DBodyNode.h"

class HeroMenuFixture : public PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 1);
        scene = loadedScene();
        ASSERT_NE(scene, nullptr);
        hud = scene->getHudLayer();
        ASSERT_NE(hud, nullptr);
        hud->showHudMenu();
        leader = scene->getLeaderUnit();
        ASSERT_NE(leader, nullptr);
        ASSERT_NE(leader->heroInfo, nullptr);
        hero = leader->heroInfo;
    }
    void TearDown() override {
        GameCommonInfo::getInstance()->setNodeMoveToHalfDiffHeight(0.f);
        eng::Director::getInstance()->resume();
        PlayFixture::TearDown();
    }

    /// Opens the menu at `tab` and lets every input lock run out.
    HudHeroBaseLayer* open(int tab) {
        hud->showHudHeroBaseLayer(tab);
        h.step(40);
        return hud->getHeroMenu();
    }
    HudPartInventoryLayer* inventoryTab() const {
        return hud->getHeroMenu() ? hud->getHeroMenu()->getInventoryLayer() : nullptr;
    }
    InvenEquipSlotInfoNode* equipPanel() const {
        return inventoryTab() ? inventoryTab()->getEquipPanel() : nullptr;
    }
    /// An equipment item with one main option, added to the inventory; its key.
    int64_t addEquip(const std::string& id, int equipType, const std::string& key, float value, int level = 1,
                     int grade = 0) {
        return testsupport::addEquipItem(
            id,
            {.equipType = equipType, .optionKey = key, .optionValue = value, .level = level, .grade = grade});
    }
    int64_t addOther(const std::string& id, int group, int count, int runeGrade = 0) {
        ST_ITEM item;
        initItem(&item);
        item.itemId = id;
        item.itemName = id;
        item.count = count;
        item.groupType = group;
        item.runeGrade = runeGrade;
        int64_t k = -1;
        ItemInven::getInstance()->addaddItemToNotEquipItemInven(&item, true, &k);
        return k;
    }
    /// The world centre of a node.
    static eng::Vec2 centreOf(eng::Node* node) {
        const eng::Size s = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(s.width / 2.f, s.height / 2.f));
    }
    /// The text of the Text or TextBMFont at `path` below `parent`, or
    /// "<none>" when there is none.
    static std::string labelAt(eng::Node* parent, const std::string& path) {
        eng::Node* n = eng::findPath(parent, path);
        if (auto* t = dynamic_cast<eng::ui::Text*>(n)) return t->getString();
        if (auto* b = dynamic_cast<eng::ui::TextBMFont*>(n)) return b->getString();
        return "<none>";
    }
    /// Whether the node at `path` below `parent` is there and visible.
    static bool shownAt(eng::Node* parent, const std::string& path) {
        eng::Node* n = eng::findPath(parent, path);
        return n && n->isVisible();
    }
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        h.tap(centreOf(node));
    }
    /// Saves the play data and reads it back into fresh singletons (the scene,
    /// which points into the band, goes first); the hero's record, or none.
    ST_HERO_INFO* saveAndReload() {
        if (!GameProgress::getInstance()->savePlayAllData()) return nullptr;
        h.runScene(eng::Scene::create());
        h.step(2);
        ItemInven::destroyInstance();
        HeroBandInfo::destroyInstance();
        CJsonPtr doc = readLocalJsonSlot(LOCAL_DATA_PLAY_DATA);
        if (!doc) return nullptr;
        GameProgress::getInstance()->loadPlayDataDocument(doc.get());
        return HeroBandInfo::getInstance()->getBandHeroById("chhero_heyni");
    }
    /// Puts `tables` (name, CSV with its header line) in front of the
    /// bundled ones and reloads every table and string. Fixtures call it
    /// before their SetUp builds the scene.
    static void overrideTables(testsupport::TempFolder& folder,
                               std::initializer_list<std::pair<const char*, std::string>> tables) {
        for (const auto& [name, csv] : tables)
            folder.write(dataTableFilePath(name), EncryptedDataFile::pack(csv));
        eng::FileUtils::getInstance()->setSearchPaths({folder.path(), std::string(GAME_BINARY_DIR) + "/"});
        GameFileDataInfo::destroyInstance();
        GameFileDataInfo::getInstance()->allLoadFileData();
        GameFileDataInfo::getInstance()->loadLocalKeyStringData();
    }
    void clearEquipInventory() {
        for (int i = 0; i < HERO_EQUIP_SLOT_COUNT; ++i) hero->equipSlots[i] = -1;
        ItemInven::getInstance()->getItemInvenP(0)->items.clear();
    }

    GamePlayScene* scene = nullptr;
    GamePlayHUDLayer* hud = nullptr;
    GameUnitB2DBodyNode* leader = nullptr;
    ST_HERO_INFO* hero = nullptr;
};
