/*
 * Tests the mastery tab from its tree to a level-up. Opening lists the hero's masteries as slots
 * and selects one, and selecting a slot fills the detail area with level, next bonus and
 * materials. Raising then spends the materials, stores the bonus on the hero and updates the
 * leader. A level of -1 means locked and 0 opened but not yet raised, which decides what the slot
 * and the detail area show. The last fixture loads a different craft table before the hero is set
 * up, to check how unusual material rows are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EncryptedDataFile.h"
#include "core/GameFileDataInfo.h"
#include "core/HeroSkillRules.h"
#include "core/TableCells.h"
#include "eng/FileUtils.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/Text.h"
#include "heromenu/HeroMenuFixture.h"
#include "heromenu/HudPartMasterLayer.h"
#include "support/TempFolder.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

// Adds lookups by mastery id, so the tests do not depend on the order of the slots.
class MasteryTabTest : public HeroMenuFixture {
  protected:
    // Gives null if the menu did not open, which is why the tests assert the result before using
    // it.
    HudPartMasterLayer* openMastery() {
        HudHeroBaseLayer* menu = open(2);
        return menu ? menu->getMasteryLayer() : nullptr;
    }
    // The pointer leads into the tab's own list, so it can be compared with getSelectedMastery()
    // but must not be kept once the tree is built again. An id without a listed slot gives null.
    static const MASTERY_TREE_SKILL_INFO* entry(HudPartMasterLayer* tab, const std::string& id) {
        for (const auto& e : tab->getTreeIcons())
            if (e.mastery->masteryId == id) return &e;
        return nullptr;
    }
    HERO_MASTERY_INFO* mastery(const std::string& id) { return getHeroMasteryDataWithId(hero, id.c_str()); }
    // Selection goes by the slot's tag, which is not the index in the icon list when a slot before
    // it is hidden. A missing id fails the test, but the assertion leaves just this helper and not
    // the calling test.
    void select(HudPartMasterLayer* tab, const std::string& id) {
        const MASTERY_TREE_SKILL_INFO* e = entry(tab, id);
        ASSERT_NE(e, nullptr) << id;
        tab->showMasteryTreeOneMasteryInfo(e->slot->getTag());
    }
    void give(const std::string& id, int count) { addOther(id, ITY_MATERIAL, count); }
    /// Presses the level-up button of the selected mastery (the handler, as
    /// a hidden button can still be reached by a stale touch).
    void raise(HudPartMasterLayer* tab) { tab->pressMasterLvUpButton(nullptr, TouchType::ENDED); }
};

TEST_F(MasteryTabTest, TreeListsTheMasteriesAndGrowsToTheirWidth) {
    HudPartMasterLayer* tab = openMastery();
    ASSERT_NE(tab, nullptr);
    // Sixteen slots need 16 x 120 + 130 = 2050 points of width, which is why the content has to
    // grow beyond the view.
    ASSERT_EQ(tab->getTreeIcons().size(), 16u);
    auto* scroll = eng::findPath<eng::ui::ScrollView>(tab->getBase(), "tree_panel/tree_scroll");
    ASSERT_NE(scroll, nullptr);
    // sixteen slots of 120 + 130, wider than the 1240 of the view
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().width, 16 * 120.f + 130.f);
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 260.f);

    // the first slot is selected and the marker sits on it
    const MASTERY_TREE_SKILL_INFO* hp = entry(tab, "mastery_hp");
    EXPECT_EQ(tab->getSelectedMastery(), hp);
    ASSERT_NE(tab->getTreeMarker(), nullptr);
    EXPECT_TRUE(tab->getTreeMarker()->isVisible());
    EXPECT_EQ(tab->getTreeMarker()->getPosition(), hp->slot->getPosition());

    // opened at level 1: white icon, no opening level; locked: black, "5"
    EXPECT_EQ(mastery("mastery_hp")->level, 0);
    EXPECT_EQ(hp->slot->getChildByName("icon")->getColor(), eng::Color3B::white());
    EXPECT_FALSE(shownAt(hp->slot, "open_level"));
    const MASTERY_TREE_SKILL_INFO* def = entry(tab, "mastery_def");
    EXPECT_EQ(def->slot->getChildByName("icon")->getColor(), eng::Color3B(0, 0, 0));
    EXPECT_TRUE(shownAt(def->slot, "open_level"));
    EXPECT_EQ(labelAt(def->slot, "open_level"), "5");
    // Tags count the slots from 0, and defence comes third after hp and mp.
    EXPECT_EQ(def->slot->getTag(), 2);
    // The craft row's pairs of id and count become one entry each, with the id as key and the
    // count as value.
    ASSERT_EQ(def->materials.size(), 2u);
    EXPECT_EQ(def->materials[0].key, "itmat_iron");
    EXPECT_EQ(def->materials[0].value, 2);
}

// The tab is built by hand here, because its slots have to be removed and renamed before the tree
// is read from them. Six slots need 850 points, less than the view's 1240, so the width must stay
// as it is.
TEST_F(MasteryTabTest, NarrowTreeKeepsItsSizeAndUnknownSlotsAreHidden) {
    HudHeroBaseLayer* menu = open(0);
    ASSERT_NE(menu, nullptr);
    HudPartMasterLayer* tab = HudPartMasterLayer::create();
    ASSERT_NE(tab, nullptr);
    // The tab gets its parent and its menu layer before the tree is shown, the state in which it
    // would normally be filled.
    menu->getMiddlePanel()->addChild(tab);
    tab->setHeroBaseLayer(menu);
    auto* scroll = eng::findPath<eng::ui::ScrollView>(tab->getBase(), "tree_panel/tree_scroll");
    ASSERT_NE(scroll, nullptr);
    // six slots are left (6 x 120 + 130 < 1240); the first names a mastery
    // the hero does not have
    std::vector<eng::Node*> slots;
    // The selection marker is a sibling of the slots and must survive the removal. Collecting the
    // slots first also avoids changing the child list while walking over it.
    for (eng::Node* child : scroll->getChildren())
        if (child->getName() != "select") slots.push_back(child);
    for (std::size_t i = 6; i < slots.size(); ++i) scroll->removeChild(slots[i]);
    // A slot's name is the id of its mastery, so renaming it is enough to make the lookup fail.
    slots[0]->setName("mastery_unknown");
    tab->showMasteryTree();
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().width, 1240.f);
    EXPECT_FALSE(slots[0]->isVisible());
    ASSERT_EQ(tab->getTreeIcons().size(), 5u);
    // the hidden slot still counts for the tags
    EXPECT_EQ(tab->getTreeIcons().front().mastery->masteryId, "mastery_mp");
    EXPECT_EQ(tab->getTreeIcons().front().slot->getTag(), 1);
    // With the first slot hidden, the selection falls to the first one that is listed.
    EXPECT_EQ(tab->getSelectedMastery(), &tab->getTreeIcons().front());
}

// The number is the bonus per level times the level plus one, with the fraction cut: 30 x 11 = 330
// for level 10, and 0.5 x 3 = 1.5 shown as 1. The summon mastery adds one to the result, so level
// 2 gives 3 + 1 = 4.
TEST_F(MasteryTabTest, BonusNumberIsTheNextLevelsValue) {
    struct Case {
        const char* id;
        float perLevel;
        int level;
        int number;
    };
    const Case cases[] = {
        {"mastery_hp", 30.f, 0, 30},     // level 0 shows level 1
        {"mastery_hp", 30.f, 10, 330},   // the maximum shows one level more
        {"mastery_sum_max", 1.f, 2, 4},  // the summon mastery shows one more
        {"mastery_cri", 1.f, 2, 3},     {"mastery_tame_time", 0.5f, 2, 1},  // integer part
    };
    for (const Case& c : cases)
        EXPECT_EQ(heromenu::masteryBonusNumber(c.id, c.perLevel, c.level), c.number)
            << c.id << " " << c.level;
}

// Follows the detail area through three states: opened, locked and at the maximum. Defence has two
// materials; iron is held and the crystal is not, so one test covers both ways a material cell can
// look.
TEST_F(MasteryTabTest, DetailShowsLevelBonusAndMaterials) {
    // Opens the mastery directly, without the hero level or the earlier masteries it would need.
    mastery("mastery_def")->level = 0;
    give("itmat_iron", 5);
    HudPartMasterLayer* tab = openMastery();
    ASSERT_NE(tab, nullptr);
    select(tab, "mastery_def");
    eng::Node* d = tab->getDetailBase();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(labelAt(d, "skill_info_panel/skill_name"), "Toughness");
    EXPECT_EQ(labelAt(d, "skill_info_panel/skill_desc"), "Raises your defence.");
    EXPECT_EQ(labelAt(d, "skill_info_panel/skill_level/lv_num"), "0/10");
    // The bonus is 5 per level, so level 0 announces 5 x 1 and level 10 below announces 5 x 11 =
    // 55.
    EXPECT_EQ(labelAt(d, "skill_info_panel/panel_0/text_option"), "Defence + 5");
    EXPECT_TRUE(shownAt(d, "skill_upgrade_panel/btn_upgrade"));
    // held: the asked and held counts, no name; none held: "0" and the name
    eng::Node* first = eng::findPath(d, "skill_upgrade_panel/itcard_0");
    eng::Node* second = eng::findPath(d, "skill_upgrade_panel/itcard_1");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // The card is just a holder; the labels belong to the cell added as its first child.
    eng::Node* cell = first->getChildren().front();
    EXPECT_EQ(labelAt(cell, "base/icon_panel/badge_num"), "2");
    EXPECT_EQ(labelAt(cell, "base/icon_panel/num"), "5");
    EXPECT_FALSE(shownAt(cell, "base/icon_panel/name"));
    auto* icon = eng::findPath<eng::ui::ImageView>(cell, "base/icon_panel/icon");
    EXPECT_EQ(icon->getTextureName(), "icon_iron");
    // The name alone would also match if nothing had been loaded, so the texture is checked as
    // well.
    EXPECT_TRUE(icon->hasTexture());
    cell = second->getChildren().front();
    EXPECT_EQ(labelAt(cell, "base/icon_panel/num"), "0");
    EXPECT_TRUE(shownAt(cell, "base/icon_panel/name"));
    EXPECT_EQ(labelAt(cell, "base/icon_panel/name"), "Dim Crystal");
    // Defence has two materials, so the third card has nothing to show.
    EXPECT_FALSE(shownAt(d, "skill_upgrade_panel/itcard_2"));

    // locked: no level, no bonus, no button, no materials
    select(tab, "mastery_cridmg");
    d = tab->getDetailBase();
    EXPECT_FALSE(shownAt(d, "skill_info_panel/skill_level"));
    EXPECT_FALSE(shownAt(d, "skill_info_panel/panel_0/text_option"));
    EXPECT_FALSE(shownAt(d, "skill_upgrade_panel/btn_upgrade"));
    EXPECT_FALSE(shownAt(d, "skill_upgrade_panel/itcard_0"));

    // at the maximum: the value of one level more, no upgrade panel
    mastery("mastery_def")->level = 10;
    // Selecting the mastery again refreshes the detail area, which does not notice the level that
    // was set directly.
    select(tab, "mastery_def");
    d = tab->getDetailBase();
    EXPECT_EQ(labelAt(d, "skill_info_panel/panel_0/text_option"), "Defence + 55");
    EXPECT_FALSE(shownAt(d, "skill_upgrade_panel"));
}

// A raise checks everything before it takes anything. It needs an open mastery below its maximum
// and all its materials; otherwise levels and counts stay as they are. The cases run in sequence
// on one hero, so later ones build on the level reached before.
TEST_F(MasteryTabTest, LevelUpSpendsTheMaterialsAndSetsTheBonus) {
    // Level 5 is the opening level shown on the defence slot, so the raise below can open that
    // mastery.
    hero->level = 5;
    give("itmat_crystal_1", 1);
    HudPartMasterLayer* tab = openMastery();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->getSelectedMastery(), entry(tab, "mastery_hp"));
    // Kept from before the tap, to show that the bonus reaches the leader's stats and not just the
    // hero's table.
    const float hpBefore = leader->maxHp;
    // exact counts: raised, none left
    tapNode(eng::findPath(tab->getDetailBase(), "skill_upgrade_panel/btn_upgrade"));
    EXPECT_EQ(mastery("mastery_hp")->level, 1);
    EXPECT_FLOAT_EQ(hero->masteryBonus[0], 30.f);
    EXPECT_EQ(heromenu::heldMaterialCount("itmat_crystal_1"), 0);
    EXPECT_GT(leader->maxHp, hpBefore);
    EXPECT_EQ(labelAt(tab->getDetailBase(), "skill_info_panel/skill_level/lv_num"), "1/10");
    // The text already announces the following level: 30 x 2 = 60, while the stored bonus is 30.
    EXPECT_EQ(labelAt(tab->getDetailBase(), "skill_info_panel/panel_0/text_option"), "Max HP + 60");
    EXPECT_TRUE(tab->isInputReady());  // no lock

    // short of a material: nothing changes
    raise(tab);
    EXPECT_EQ(mastery("mastery_hp")->level, 1);

    // the raise opened the defence mastery, but its icon stays dark
    EXPECT_EQ(mastery("mastery_def")->level, 0);
    // The raise refreshes the detail area but does not draw the tree again, so the slot keeps the
    // look it had when the tab opened.
    EXPECT_EQ(entry(tab, "mastery_def")->slot->getChildByName("icon")->getColor(), eng::Color3B(0, 0, 0));

    // a locked mastery is refused even with its materials held
    give("itmat_crystal_2", 5);
    give("itmat_crystal_3", 5);
    select(tab, "mastery_cridmg");
    // Calls the handler directly because the button is hidden for a locked mastery; the handler
    // has to refuse by itself.
    raise(tab);
    EXPECT_EQ(mastery("mastery_cridmg")->level, -1);
    EXPECT_EQ(heromenu::heldMaterialCount("itmat_crystal_2"), 5);

    // no craft row: free; reaching the maximum hides the panel and button
    mastery("mastery_potion")->level = 4;
    select(tab, "mastery_potion");
    // Without a craft row the material list is empty, so nothing can be short and the raise costs
    // nothing.
    EXPECT_TRUE(entry(tab, "mastery_potion")->materials.empty());
    raise(tab);
    EXPECT_EQ(mastery("mastery_potion")->level, 5);
    // The bonus is stored as the total for the level reached, 5 levels of 5 each, and not as the
    // last step.
    EXPECT_FLOAT_EQ(hero->masteryBonus[15], 25.f);
    EXPECT_FALSE(shownAt(tab->getDetailBase(), "skill_upgrade_panel"));
    EXPECT_FALSE(shownAt(tab->getDetailBase(), "skill_upgrade_panel/btn_upgrade"));
    raise(tab);  // at the maximum: nothing
    EXPECT_EQ(mastery("mastery_potion")->level, 5);
}

// A release 40 points to the side counts as a drag: the selection stays, but the tab locks its
// input just as after a tap.
TEST_F(MasteryTabTest, ATapSelectsADragOnlyLocks) {
    HudPartMasterLayer* tab = openMastery();
    ASSERT_NE(tab, nullptr);
    const MASTERY_TREE_SKILL_INFO* mp = entry(tab, "mastery_mp");
    const eng::Vec2 at = centreOf(mp->slot);
    h.touchBegan(at);
    h.touchMoved(at + eng::Vec2(-40, 0));
    h.touchEnded(at + eng::Vec2(-40, 0));
    EXPECT_EQ(tab->getSelectedMastery(), entry(tab, "mastery_hp"));
    EXPECT_FALSE(tab->isInputReady());
    // The lock has to run out first, or the tap that follows would be ignored and the selection
    // would not change.
    h.step(31);
    tapNode(mp->slot);
    EXPECT_EQ(tab->getSelectedMastery(), mp);
    EXPECT_FALSE(tab->isInputReady());
    EXPECT_EQ(tab->getTreeMarker()->getPosition(), mp->slot->getPosition());
}

// Materials from a table of odd rows: a doubled id, seven pairs, a skipped
// pair and a last id without its count.
class MasteryCraftRowsTest : public MasteryTabTest {
  protected:
    // The order matters: the table is written and the search path set before the data is loaded
    // again, and the base setup comes last so that the hero is made from the new tables.
    void SetUp() override {
        const std::string csv =
            "mastery_id,material1,count1\n"
            "mastery_hp,itmat_iron,2,itmat_iron,2\n"
            "mastery_mp,itmat_iron,1,itmat_crystal_1,1,itmat_crystal_2,1,itmat_crystal_3,1,itmat_herb,1,"
            "itetc_bone,1,ittame_meat,1\n"
            "mastery_def,-1,5,itmat_herb,1,itmat_iron\n";
        // Packed in the form in which the loader expects its tables, under the path of the regular
        // table.
        overrides.write(dataTableFilePath("mastery_craft_data"), EncryptedDataFile::pack(csv));
        auto* files = eng::FileUtils::getInstance();
        // The override folder comes first and wins for the craft table; the second folder still
        // supplies the other files.
        files->setSearchPaths({overrides.path(), std::string(GAME_BINARY_DIR) + "/"});
        // Drops the instance that may already hold the regular tables, so the load below starts
        // from nothing.
        GameFileDataInfo::destroyInstance();
        GameFileDataInfo::getInstance()->allLoadFileData();
        GameFileDataInfo::getInstance()->loadLocalKeyStringData();
        MasteryTabTest::SetUp();
    }
    // A member, so the folder exists for as long as the test that reads from it.
    testsupport::TempFolder overrides;
};

// Reads three rows that are not plain lists of pairs. Defence keeps only the herb: the pair with
// id -1 is skipped, and the final iron has no count and is dropped.
TEST_F(MasteryCraftRowsTest, PairsAreSummedPerIdAndAllAreConsumed) {
    const auto def = heromenu::masteryCraftMaterials("mastery_def");
    ASSERT_EQ(def.size(), 1u);
    EXPECT_EQ(def[0].key, "itmat_herb");

    // a doubled id needs both counts: 3 of 2 + 2 is short
    give("itmat_iron", 3);
    HudPartMasterLayer* tab = openMastery();
    ASSERT_NE(tab, nullptr);
    // Hp is selected on opening. It needs 2 + 2 = 4 iron, so 3 are refused although each pair
    // alone would be covered, and none of the 3 is taken.
    raise(tab);
    EXPECT_EQ(mastery("mastery_hp")->level, 0);
    EXPECT_EQ(heromenu::heldMaterialCount("itmat_iron"), 3);
    // The fourth piece makes the sum exact, and the raise then leaves none.
    give("itmat_iron", 1);
    raise(tab);
    EXPECT_EQ(mastery("mastery_hp")->level, 1);
    EXPECT_EQ(heromenu::heldMaterialCount("itmat_iron"), 0);

    // seven pairs: six shown, all seven consumed
    for (const char* id : {"itmat_iron", "itmat_crystal_1", "itmat_crystal_2", "itmat_crystal_3",
                           "itmat_herb", "itetc_bone", "ittame_meat"})
        give(id, 1);
    select(tab, "mastery_mp");
    eng::Node* upgrade = eng::findPath(tab->getDetailBase(), "skill_upgrade_panel");
    // There are six cards, so the seventh material is required and spent without being shown.
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(shownAt(upgrade, "itcard_" + std::to_string(k))) << k;
    raise(tab);
    EXPECT_EQ(mastery("mastery_mp")->level, 1);
    // The meat is the seventh pair, so its count shows that spending follows the craft row and not
    // the cards.
    EXPECT_EQ(heromenu::heldMaterialCount("ittame_meat"), 0);
    EXPECT_EQ(heromenu::heldMaterialCount("itmat_herb"), 0);
}

}  // namespace
