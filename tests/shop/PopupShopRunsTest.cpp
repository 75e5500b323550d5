// The popup shop's paid runs over the shipped data: potion purchases within
// the stack limit, crafting from the other-items inventory, recipe
// trainings and the two resets, each tested again at run time.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "shop/PopupShopRuns.h"
#include "support/GameDataScope.h"

namespace {

using Materials = std::list<ST_KEY_INT_VALUE_INFO>;

class PopupShopRunsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 10));
        hero = &HeroBandInfo::getInstance()->heroes.front();
    }
    void give(const std::string& id, int count) {
        ST_ITEM item;
        ASSERT_TRUE(setFixedItem(&item, id.c_str())) << id;
        item.count = count;
        ASSERT_TRUE(inven->addaddItemToInven(&item, true));
    }
    int equipCount(const std::string& id) const {
        int n = 0;
        for (const ST_ITEM& item : inven->getItemInvenP(0)->items) n += item.itemId == id;
        return n;
    }
    ST_ITEM potion(const std::string& id) const {
        for (const ST_ITEM& p : GameCommonInfo::getInstance()->potionShopList)
            if (p.itemId == id) return p;
        return {};
    }

    testsupport::GameDataScope data;
    ItemInven* inven = ItemInven::getInstance();
    ST_HERO_INFO* hero = nullptr;
};

TEST_F(PopupShopRunsTest, PotionAmountsStayWithinTheStackLimitAndTheGold) {
    GameCommonInfo::getInstance()->makePotionShopItemList();
    ASSERT_EQ(GameCommonInfo::getInstance()->potionShopList.size(), 7u);
    const ST_ITEM hp = potion("itpthp_s");
    ASSERT_FALSE(hp.itemId.empty());
    struct Case {
        int held;
        int gold;
        int code;
        bool buyable;
    };
    // Price 20 each: 200 gold covers ten pieces but not a hundred.
    for (const Case& c : std::vector<Case>{{990, 100000, 1, true},
                                           {990, 100000, 2, false},
                                           {990, 100000, 3, false},
                                           {989, 100000, 2, true},
                                           {999, 100000, 1, false},
                                           {0, 200, 2, true},
                                           {0, 200, 3, false},
                                           {0, 19, 1, false},
                                           {0, 100000, 4, false}}) {
        inven->getItemInvenP(1)->items.clear();
        if (c.held > 0) give("itpthp_s", c.held);
        inven->setGold(c.gold);
        const int amount = potionQuantityAmount(c.code);
        EXPECT_EQ(canBuyPotionAmount(hp, 20, amount), c.buyable) << c.held << " held, code " << c.code;
        const PopupShopRunResult r = buyPotionPieces(hp, 20, amount);
        EXPECT_EQ(r == PopupShopRunResult::Done, c.buyable) << c.held << " held, code " << c.code;
        const int64_t expectHeld = c.held + (c.buyable ? amount : 0);
        EXPECT_EQ(inven->getItemTotalCountWithID("itpthp_s"), expectHeld);
        EXPECT_EQ(inven->getGold(), c.gold - (c.buyable ? 20 * amount : 0));
    }
}

TEST_F(PopupShopRunsTest, CountsOverBothInventoriesForTheStackLimit) {
    GameCommonInfo::getInstance()->makePotionShopItemList();
    const ST_ITEM hp = potion("itpthp_s");
    give("itpthp_s", 995);
    ST_ITEM stray = hp;  // a piece kept in the equipment list by an old save
    stray.count = 4;
    inven->getItemInvenP(0)->items.push_back(stray);
    inven->setGold(1000);
    EXPECT_FALSE(canBuyPotionAmount(hp, 20, 1));
    EXPECT_EQ(buyPotionPieces(hp, 20, 1), PopupShopRunResult::Refused);
    EXPECT_EQ(inven->getGold(), 1000);
}

TEST_F(PopupShopRunsTest, CraftingTakesMaterialsOnlyFromTheOtherItems) {
    GameCommonInfo::getInstance()->addMakeTrainEndItem("fit_iron_helm");
    const Materials iron{{"itmat_iron", 3}};
    give("itmat_iron", 2);
    ST_ITEM worn;  // a third piece held among the equipment: crafting never takes it
    ASSERT_TRUE(setFixedItem(&worn, "itmat_iron"));
    worn.count = 1;
    inven->getItemInvenP(0)->items.push_back(worn);
    inven->setGold(5000);
    std::list<ST_KEY_INT_VALUE_INFO> gained;
    EXPECT_FALSE(holdsCraftMaterials(iron));
    EXPECT_EQ(craftRecipeItem("fit_iron_helm", 500, iron, 0, &gained), PopupShopRunResult::Refused);
    EXPECT_EQ(inven->getGold(), 5000);
    EXPECT_EQ(otherItemCount("itmat_iron"), 2);
    EXPECT_TRUE(gained.empty());

    give("itmat_iron", 1);
    EXPECT_EQ(craftRecipeItem("fit_iron_helm", 500, iron, 0, &gained), PopupShopRunResult::Done);
    EXPECT_EQ(inven->getGold(), 4500);
    EXPECT_EQ(otherItemCount("itmat_iron"), 0);
    EXPECT_EQ(inven->getItemTotalCountWithID("itmat_iron"), 1);  // the equipment one stays
    EXPECT_EQ(equipCount("fit_iron_helm"), 1);
    ASSERT_EQ(gained.size(), 1u);
    EXPECT_EQ(gained.front().key, "fit_iron_helm");
}

TEST_F(PopupShopRunsTest, CraftingRefusalsTakeNothing) {
    GameCommonInfo* info = GameCommonInfo::getInstance();
    for (const char* id : {"fit_loop_sword", "itpthp_l"}) info->addMakeTrainEndItem(id);
    const Materials sword{{"itmat_iron", 2}, {"itmat_crystal_1", 2}, {"itetc_bone", 1}};
    for (const auto& m : sword) give(m.key, m.value);
    give("itmat_herb", 3);
    struct Case {
        const char* what;
        std::string id;
        int cost;
        Materials materials;
        int source;
        int gold;
        int equipRoom;
        PopupShopRunResult result;
    };
    const Materials herbs{{"itmat_herb", 3}};
    for (const Case& c : std::vector<Case>{
             {"nothing selected", "", 1200, sword, 1, 5000, 60, PopupShopRunResult::NoSelection},
             {"recipe not learned",
              "fit_iron_helm",
              500,
              {{"itmat_iron", 2}},
              0,
              5000,
              60,
              PopupShopRunResult::Refused},
             {"no materials", "fit_loop_sword", 1200, {}, 0, 5000, 60, PopupShopRunResult::Refused},
             {"gold short by one", "fit_loop_sword", 1200, sword, 0, 1199, 60, PopupShopRunResult::NoGold},
             {"a negative cost paid with gold", "itpthp_l", -100, herbs, 0, 5000, 60,
              PopupShopRunResult::NoGold},
             {"full equipment list", "fit_loop_sword", 1200, sword, 0, 5000, 0,
              PopupShopRunResult::InventoryFull},
             {"full equipment list, by video", "fit_loop_sword", 1200, sword, 2, 0, 0,
              PopupShopRunResult::InventoryFull},
         }) {
        inven->setGold(c.gold);
        inven->getItemInvenP(0)->maxSize = c.equipRoom;
        std::list<ST_KEY_INT_VALUE_INFO> gained;
        EXPECT_EQ(craftRecipeItem(c.id, c.cost, c.materials, c.source, &gained), c.result) << c.what;
        EXPECT_EQ(inven->getGold(), c.gold) << c.what;
        EXPECT_TRUE(gained.empty()) << c.what;
        for (const auto& m : sword) EXPECT_EQ(otherItemCount(m.key), m.value) << c.what;
        EXPECT_EQ(otherItemCount("itmat_herb"), 3) << c.what;
    }
}

TEST_F(PopupShopRunsTest, AVideoCraftTakesTheMaterialsButNoGold) {
    GameCommonInfo* info = GameCommonInfo::getInstance();
    info->addMakeTrainEndItem("itpthp_l");
    info->addMakeTrainEndItem("itboost_pet");
    give("itmat_herb", 4);
    inven->setGold(0);
    EXPECT_EQ(craftRecipeItem("itpthp_l", -100, {{"itmat_herb", 3}}, 1, nullptr), PopupShopRunResult::Done);
    EXPECT_EQ(inven->getGold(), 0);
    EXPECT_EQ(otherItemCount("itmat_herb"), 1);
    EXPECT_EQ(otherItemCount("itpthp_l"), 1);

    // Eggs never stack: two eggs are two entries, and the recipe takes one.
    give("itegg_white", 1);
    give("itegg_white", 1);
    give("itmat_crystal_3", 1);
    ASSERT_EQ(otherItemCount("itegg_white"), 2);
    EXPECT_EQ(craftRecipeItem("itboost_pet", 800, {{"itegg_white", 1}, {"itmat_crystal_3", 1}}, 2, nullptr),
              PopupShopRunResult::Done);
    EXPECT_EQ(otherItemCount("itegg_white"), 1);
    EXPECT_EQ(otherItemCount("itmat_crystal_3"), 0);
    EXPECT_EQ(otherItemCount("itboost_pet"), 1);
    EXPECT_EQ(inven->getGold(), 0);
}

TEST_F(PopupShopRunsTest, TrainingsLearnEveryRecipeAndPayOnlyWithGold) {
    GameCommonInfo* info = GameCommonInfo::getInstance();
    const Materials smith{{"fit_iron_helm", 1}, {"fit_loop_sword", 1}};
    struct Case {
        const char* what;
        int cost;
        int state;
        int source;
        int gold;
        PopupShopRunResult result;
    };
    for (const Case& c : std::vector<Case>{{"locked", 300, 2, 1, 5000, PopupShopRunResult::Refused},
                                           {"done", 300, 1, 0, 5000, PopupShopRunResult::Refused},
                                           {"gold short", 300, 0, 0, 299, PopupShopRunResult::NoGold},
                                           {"price 0 with gold", 0, 0, 0, 5000, PopupShopRunResult::NoGold},
                                           {"exact gold", 300, 0, 0, 300, PopupShopRunResult::Done},
                                           {"video, no gold", 300, 0, 2, 0, PopupShopRunResult::Done}}) {
        info->itemMakeTrainEndList.clear();
        inven->setGold(c.gold);
        EXPECT_EQ(learnRecipeTraining(smith, c.cost, c.state, c.source), c.result) << c.what;
        const bool done = c.result == PopupShopRunResult::Done;
        EXPECT_EQ(info->isMakeTrainEndItem("fit_iron_helm"), done) << c.what;
        EXPECT_EQ(info->isMakeTrainEndItem("fit_loop_sword"), done) << c.what;
        EXPECT_EQ(inven->getGold(), done && c.source == 0 ? c.gold - c.cost : c.gold) << c.what;
    }
    // Every recipe already learned: nothing left to teach, nothing paid.
    inven->setGold(5000);
    EXPECT_EQ(learnRecipeTraining(smith, 300, 0, 0), PopupShopRunResult::Refused);
    EXPECT_EQ(inven->getGold(), 5000);
}

struct RecordingResetHost : PointResetHost {
    ST_HERO_INFO* hero = nullptr;
    bool saveAnswer = true;
    std::vector<std::string> calls;
    void note(const char* what) {
        // Each step sees the state of the steps before it.
        calls.push_back(std::string(what) + " gold " + std::to_string(ItemInven::getInstance()->getGold()) +
                        " free " + std::to_string(hero->freeStatPoints) + "/" +
                        std::to_string(hero->freeSkillPoints));
    }
    void recomputeLeaderStats() override { note("stats"); }
    void recomputeLeaderSkills() override { note("skills"); }
    bool savePlayData() override {
        note("save");
        return saveAnswer;
    }
};

TEST_F(PopupShopRunsTest, AResetPaysResetsRecomputesThenSaves) {
    RecordingResetHost host;
    host.hero = hero;
    hero->extraStatPoints = 0;
    hero->spentStatPoints[0] = 5;
    hero->freeStatPoints = 13;
    hero->freeSkillPoints = 0;
    inven->setGold(kPointResetCost);
    const PointReset r = runPointReset(PointResetKind::Stat, hero, kPointResetCost, host);
    EXPECT_EQ(r.result, PopupShopRunResult::Done);
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"stats gold 0 free 18/0", "save gold 0 free 18/0"}));
    // The purse is empty now: a second Yes from the same question is refused.
    EXPECT_EQ(runPointReset(PointResetKind::Stat, hero, kPointResetCost, host).result,
              PopupShopRunResult::NoGold);
    EXPECT_EQ(host.calls.size(), 2u);
}

TEST_F(PopupShopRunsTest, ResetRefusalsAndAFailedSave) {
    RecordingResetHost host;
    host.hero = hero;
    struct Case {
        const char* what;
        PointResetKind kind;
        int gold;
        int gems;
        bool saveAnswer;
        PopupShopRunResult result;
    };
    for (const Case& c : std::vector<Case>{
             {"gold spent before Yes", PointResetKind::Skill, 24999, 0, true, PopupShopRunResult::NoGold},
             {"stat reset above the gem ceiling", PointResetKind::Stat, 30000, 18532, true,
              PopupShopRunResult::Refused},
             {"skill reset above the gem ceiling", PointResetKind::Skill, 30000, 18532, true,
              PopupShopRunResult::Done},
             {"stat reset at the gem ceiling", PointResetKind::Stat, 30000, 18531, true,
              PopupShopRunResult::Done},
             {"save fails", PointResetKind::Skill, 30000, 0, false, PopupShopRunResult::Done},
         }) {
        host.calls.clear();
        host.saveAnswer = c.saveAnswer;
        inven->setGold(c.gold);
        inven->setGem(c.gems);
        EXPECT_EQ(canResetPoints(c.kind, hero, kPointResetCost), c.result == PopupShopRunResult::Done)
            << c.what;
        const PointReset r = runPointReset(c.kind, hero, kPointResetCost, host);
        EXPECT_EQ(r.result, c.result) << c.what;
        const bool done = c.result == PopupShopRunResult::Done;
        EXPECT_EQ(r.saved, done && c.saveAnswer) << c.what;
        EXPECT_EQ(host.calls.size(), done ? 2u : 0u) << c.what;
        EXPECT_EQ(inven->getGold(), done ? c.gold - kPointResetCost : c.gold) << c.what;
    }
    EXPECT_EQ(runPointReset(PointResetKind::Skill, nullptr, kPointResetCost, host).result,
              PopupShopRunResult::NoSelection);
}

TEST_F(PopupShopRunsTest, TheSkillResetKeepsTheTamingSkill) {
    RecordingResetHost host;
    host.hero = hero;
    ST_HERO_SKILL* taming = nullptr;
    for (ST_HERO_SKILL& s : hero->skills)
        if (s.skillId == "skd_taming_catch") taming = &s;
    ASSERT_NE(taming, nullptr);
    taming->baseLevel = 1;
    inven->setGold(kPointResetCost);
    ASSERT_EQ(runPointReset(PointResetKind::Skill, hero, kPointResetCost, host).result,
              PopupShopRunResult::Done);
    EXPECT_EQ(taming->baseLevel, 1);
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].rfind("skills", 0), 0u);
}

}  // namespace
