// Hero menu views against their floors. Opening the weapon list of 60 items
// with the first item's detail view,
// against its floor in the same program: building the same 60 row trees
// (row plus icon node) and one detail view (scroll, basic and option
// sections) from their layouts, without filling anything.
#include <benchmark/benchmark.h>

#include "BenchDirector.h"
#include "PeerRatio.h"
#include "core/EncryptedDataFile.h"
#include "core/GameFileDataInfo.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/GLView.h"
#include "eng/Scene.h"
#include "eng/ui/LayoutLoader.h"
#include "heromenu/HudPartPetLayer.h"
#include "heromenu/InvenEquipSlotInfoNode.h"
#include "heromenu/ItemInfoPanels.h"
#include "support/GameDataScope.h"
#include "support/TempFolder.h"

namespace {

constexpr int kItems = 60;

// Fills the equipment inventory with items that differ in type, grade, level and sockets, so the
// rows are not all alike. Item 7 is a sickle of grade 2, level 8, with 3 open sockets and 17
// attack_normal.
void fillWeapons() {
    ItemInven* inven = ItemInven::getInstance();
    // The capacity is written as a number of its own and has to be at least kItems for the whole
    // list to fit.
    inven->getItemInvenP(0)->maxSize = 60;
    for (int i = 0; i < kItems; ++i) {
        ST_ITEM item;
        initItem(&item);
        item.itemId = i % 2 ? "rit_sickle_0" : "rit_whip_0";
        item.itemName = "Weapon " + std::to_string(i);
        item.count = 1;
        item.groupType = ITY_EQUIP;
        item.equipType = i % 2 ? EQT_SICKLE : EQT_WHIP;
        item.grade = i % 5;
        item.level = 1 + i;
        item.openSockets = i % 4;
        item.options = {{"attack_normal", 10.f + i}, {"hp_max", 5.f}, {"critical_rate", 1.5f}};
        inven->addaddItemToEquipItemInven(&item, true);
    }
}

}  // namespace

// Both sides attach their nodes to the running scene and take them off again within the round, so
// the scene does not grow and the removal is counted on both.
static void BM_OpenWeaponListWithDetail(benchmark::State& state) {
    setUpBenchDirector();
    testsupport::GameDataScope data;
    fillWeapons();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    reportAgainstFloor(
        state, 1,
        [&] {
            InvenEquipSlotInfoNode* panel = InvenEquipSlotInfoNode::create();
            scene->addChild(panel);
            panel->showEquipSlotInfo(0);
            benchmark::DoNotOptimize(panel->getRows().size());
            panel->removeFromParent();
        },
        [&] {
            // The floor makes 125 createNode calls: the list's layout, 60 rows with an icon each,
            // and the detail view with its icon and two sections.
            eng::Node* holder = eng::Node::create();
            scene->addChild(holder);
            holder->addChild(eng::ui::createNode(InvenEquipSlotInfoNode::kLayoutFile));
            for (int i = 0; i < kItems; ++i) {
                eng::Node* row = eng::ui::createNode(InvenEquipSlotInfoNode::kRowLayout);
                row->addChild(eng::ui::createNode(iteminfo::kIconLayout));
                holder->addChild(row);
            }
            eng::Node* detail = eng::ui::createNode(InvenEquipSlotInfoNode::kDetailLayout);
            detail->addChild(eng::ui::createNode(iteminfo::kIconLayout));
            detail->addChild(eng::ui::createNode(iteminfo::kBasicSectionLayout));
            detail->addChild(eng::ui::createNode(iteminfo::kOptionSectionLayout));
            holder->addChild(detail);
            holder->removeFromParent();
        });
    // Neither side steps a frame itself, so nodes they created may still wait in the pool until
    // this call.
    eng::Director::getInstance()->stepFrame(1.f / 60.f);  // drains the pool
}
BENCHMARK(BM_OpenWeaponListWithDetail)->Unit(benchmark::kMillisecond);

// The pet collection over a generated 300-row tame_mon_data (every third
// monster owned), against its floor in the same program: 300 collection cells
// built from the cell's parsed layout into one holder, without filling them.
namespace {

constexpr int kTameRows = 300;

// Builds the table as CSV text, with each row's fields in the header's order. Row 5 becomes
// "chmon_gen_5,portrait_wolf_b.png,-1,-1", since 5 % 4 picks the second portrait.
std::string generatedTameTable() {
    static const char* const kPortraits[] = {"portrait_slime_g.png", "portrait_wolf_b.png",
                                             "portrait_ghost_w.png", "portrait_cashu.png"};
    std::string csv = "char_id,portrait,dismantle_key,card_item_id\n";
    for (int i = 0; i < kTameRows; ++i)
        csv += "chmon_gen_" + std::to_string(i) + "," + kPortraits[i % 4] + ",-1,-1\n";
    return csv;
}

}  // namespace

static void BM_PetCollectionOf300Monsters(benchmark::State& state) {
    setUpBenchDirector();
    testsupport::GameDataScope data;
    testsupport::TempFolder overrides;
    // The generated text is packed and written under the table's usual path, so the normal table
    // loading can read it in place of the shipped table.
    overrides.write(dataTableFilePath("tame_mon_data"), EncryptedDataFile::pack(generatedTameTable()));
    // The temporary folder is listed first so that its table is found before the game's own; the
    // game folder stays in the list for every other file.
    eng::FileUtils::getInstance()->setSearchPaths({overrides.path(), std::string(GAME_BINARY_DIR) + "/"});
    // The tables live in a singleton that may already be filled. It is dropped and loaded again
    // after the search paths change, or the old table would stay in use.
    GameFileDataInfo::destroyInstance();
    GameFileDataInfo::getInstance()->allLoadFileData();
    HeroBandInfo* band = HeroBandInfo::getInstance();
    // Takes ids 0, 3, 6 up to 297, so 100 of the 300 monsters are owned. The prefix must match the
    // one in generatedTameTable.
    for (int i = 0; i < kTameRows; i += 3) band->petCollection.push_back("chmon_gen_" + std::to_string(i));
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // The layout is parsed once, outside the timing, so the floor pays only for building nodes
    // from it.
    const std::shared_ptr<const eng::ui::LayoutDocument> cell =
        eng::ui::loadLayoutDocument(HudPartPetLayer::kCollectCellLayout);
    // The floor dereferences the document in every round, so a missing layout ends the benchmark
    // here with an error.
    if (!cell) {
        state.SkipWithError("no collection cell layout");
        return;
    }
    reportAgainstFloor(
        state, 1,
        [&] {
            HudPartPetLayer* tab = HudPartPetLayer::create();
            scene->addChild(tab);
            tab->showPetCollection();
            benchmark::DoNotOptimize(tab->getCells().size());
            tab->removeFromParent();
        },
        [&] {
            eng::Node* holder = eng::Node::create();
            scene->addChild(holder);
            // One cell is built for each table row, owned or not, so changing kTameRows changes
            // both sides together.
            for (int i = 0; i < kTameRows; ++i) holder->addChild(eng::ui::createNodeFromDocument(*cell));
            holder->removeFromParent();
        });
    eng::Director::getInstance()->stepFrame(1.f / 60.f);  // drains the pool
}
BENCHMARK(BM_PetCollectionOf300Monsters)->Unit(benchmark::kMillisecond);
