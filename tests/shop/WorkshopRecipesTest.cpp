// The workshop's recipe and training rows over the shipped tables: learned
// recipes only, the training tree's locks in table order, and the re-layout
// that reopens them.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "shop/TrainRowList.h"
#include "shop/WorkshopRecipes.h"
#include "support/GameDataScope.h"

namespace {

std::list<RUNE_UPGRADE_TRAIN_INFO> recipes() {
    std::list<RUNE_UPGRADE_TRAIN_INFO> rows;
    loadRecipeMakeItemInfo(&rows);
    return rows;
}

std::list<RUNE_UPGRADE_TRAIN_INFO> trainings(int leaderLevel) {
    std::list<RUNE_UPGRADE_TRAIN_INFO> rows;
    loadMakerRecipeTrainInfo(&rows, leaderLevel);
    return rows;
}

std::vector<std::string> ids(const std::list<RUNE_UPGRADE_TRAIN_INFO>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.id + ":" + std::to_string(r.state));
    return out;
}

RUNE_UPGRADE_TRAIN_INFO* find(std::list<RUNE_UPGRADE_TRAIN_INFO>& rows, const std::string& id) {
    for (auto& r : rows)
        if (r.id == id) return &r;
    return nullptr;
}

class WorkshopRecipesTest : public ::testing::Test {
  protected:
    testsupport::GameDataScope data;
    GameCommonInfo* info = GameCommonInfo::getInstance();
};

TEST_F(WorkshopRecipesTest, OnlyLearnedRecipesAreListedWithTheirMaterials) {
    EXPECT_TRUE(recipes().empty());
    for (const char* id : {"fit_fan_charm", "fit_iron_helm", "fit_loop_sword"}) info->addMakeTrainEndItem(id);
    std::list<RUNE_UPGRADE_TRAIN_INFO> rows = recipes();
    ASSERT_EQ(rows.size(), 3u);
    // Table order, whatever order they were learned in.
    auto it = rows.begin();
    EXPECT_EQ(it->id, "fit_iron_helm");
    EXPECT_EQ(it->materials.size(), 1u);
    EXPECT_EQ(it->goldCost, 500);
    EXPECT_EQ(it->icon, "icon_helm_0.png");
    EXPECT_EQ((++it)->materials.size(), 3u);
    ++it;
    ASSERT_EQ(it->materials.size(), 4u);
    EXPECT_EQ(it->materials.back().key, "itmat_herb");
    EXPECT_EQ(it->materials.back().value, 2);
}

TEST_F(WorkshopRecipesTest, TheTrainingTreeLocksInTableOrder) {
    // Level 10: the master training waits for level 30; fine smithing waits
    // for smithing, listed before it; brewing's prerequisite is listed after
    // it, so it is open when the list is first built.
    std::list<RUNE_UPGRADE_TRAIN_INFO> rows = trainings(10);
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"trn_smith_1:0", "trn_smith_2:2", "trn_brew_2:0",
                                                   "trn_brew_1:0", "trn_master:2"}));
    EXPECT_EQ(find(rows, "trn_smith_1")->materials.size(), 2u);
    EXPECT_EQ(find(rows, "trn_master")->requiredLevel, 30);

    // Smithing done: the re-layout opens fine smithing; the master training
    // stays locked until the leader has its level.
    find(rows, "trn_smith_1")->state = TRAIN_ROW_DONE;
    reopenMakeTrainRows(rows, 10);
    EXPECT_EQ(find(rows, "trn_smith_2")->state, TRAIN_ROW_OPEN);
    EXPECT_EQ(find(rows, "trn_master")->state, TRAIN_ROW_LOCKED);
    reopenMakeTrainRows(rows, 30);
    EXPECT_EQ(find(rows, "trn_master")->state, TRAIN_ROW_OPEN);
}

TEST_F(WorkshopRecipesTest, LearnedRecipesShortenTheTrainingList) {
    // Herb lore's one recipe is learned: it is gone, and brewing, which also
    // teaches it, stays for its second recipe.
    info->addMakeTrainEndItem("itpthp_l");
    std::list<RUNE_UPGRADE_TRAIN_INFO> rows = trainings(1);
    EXPECT_EQ(ids(rows),
              (std::vector<std::string>{"trn_smith_1:0", "trn_smith_2:2", "trn_brew_2:0", "trn_master:2"}));
    // Smithing learned: fine smithing is no longer held back by it.
    info->addMakeTrainEndItem("fit_iron_helm");
    info->addMakeTrainEndItem("fit_loop_sword");
    EXPECT_EQ(ids(trainings(1)), (std::vector<std::string>{"trn_smith_2:0", "trn_brew_2:0", "trn_master:2"}));
}

TEST_F(WorkshopRecipesTest, AffordabilityCountsTheOtherItemsAndTheGold) {
    info->getOptionData().s_add = 0;
    info->addMakeTrainEndItem("fit_iron_helm");
    RUNE_UPGRADE_TRAIN_INFO helm = recipes().front();
    ItemInven* inven = ItemInven::getInstance();
    ST_ITEM iron;
    ASSERT_TRUE(setFixedItem(&iron, "itmat_iron"));
    iron.count = 3;
    inven->getItemInvenP(0)->items.push_back(iron);  // in the wrong inventory: not counted
    inven->setGold(500);
    EXPECT_FALSE(checkOneMakeMaterial(helm, MAKE_MODE_RECIPE));
    ASSERT_TRUE(inven->addaddItemToInven(&iron, true));
    EXPECT_TRUE(checkOneMakeMaterial(helm, MAKE_MODE_RECIPE));
    inven->setGold(499);
    EXPECT_FALSE(checkOneMakeMaterial(helm, MAKE_MODE_RECIPE));

    RUNE_UPGRADE_TRAIN_INFO training = trainings(10).front();
    inven->setGold(training.goldCost);
    EXPECT_TRUE(checkOneMakeMaterial(training, MAKE_MODE_TRAINING));
    training.state = TRAIN_ROW_LOCKED;
    EXPECT_FALSE(checkOneMakeMaterial(training, MAKE_MODE_TRAINING));
}

}  // namespace

namespace {

TEST_F(WorkshopRecipesTest, TheVerticalListTagsItsRowsAndSelectsOnlyVisibleOnes) {
    eng::Node* shop = eng::ui::createNode("res/ui_shop_maker.csb");
    ASSERT_NE(shop, nullptr);
    auto* list = eng::findPath<eng::ui::ScrollView>(shop, "base/shop_panel/box_scroll");
    ASSERT_NE(list, nullptr);
    const eng::Size size = list->getInnerContainerSize();
    std::list<RUNE_UPGRADE_TRAIN_INFO> rows;
    loadMakerRecipeTrainInfo(&rows, 10);
    ASSERT_EQ(rows.size(), 5u);
    int filled = 0;
    eng::Node* holder = showTrainRowList(
        list, size, rows, [&](RUNE_UPGRADE_TRAIN_INFO&, eng::Node*) { ++filled; }, nullptr);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(filled, 5);
    // Five rows of 100 points need more than the view's 450: the container
    // grows and the holder rises by the same amount.
    EXPECT_GT(list->getInnerContainerSize().height, size.height);
    EXPECT_FLOAT_EQ(holder->getPositionY(), list->getInnerContainerSize().height - size.height);
    int tag = 0;
    for (const RUNE_UPGRADE_TRAIN_INFO& row : rows) {
        ASSERT_NE(row.rowNode, nullptr);
        ASSERT_NE(row.selectMark, nullptr);
        EXPECT_EQ(row.selectMark->getTag(), tag);
        EXPECT_FALSE(row.selectMark->isVisible());
        EXPECT_FALSE(row.rowNode->getChildByName("equip_panel")->isVisible());
        EXPECT_EQ(row.rowNode->getChildByName("etc_panel")->getTag(), tag++);
    }
    EXPECT_EQ(selectVisibleTrainRow(rows, 2), find(rows, "trn_brew_2"));
    EXPECT_TRUE(find(rows, "trn_brew_2")->selectMark->isVisible());
    find(rows, "trn_brew_1")->rowNode->setVisible(false);
    EXPECT_EQ(selectVisibleTrainRow(rows, 3), nullptr);  // a hidden row is not selected
    EXPECT_FALSE(find(rows, "trn_brew_2")->selectMark->isVisible());

    tintTrainRowName(rows.front(), false);
    EXPECT_EQ(eng::findPath(rows.front().rowNode, "etc_panel/name")->getColor(), eng::Color3B(255, 0, 0));
    tintTrainRowName(rows.front(), true);
    EXPECT_EQ(eng::findPath(rows.front().rowNode, "etc_panel/name")->getColor(), eng::Color3B(255, 255, 255));
}

}  // namespace
