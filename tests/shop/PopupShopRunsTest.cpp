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
#include "shop/SocketShopRuns.h"
#include "support/GameDataScope.h"

namespace {

using Materials = std::list<ST_KEY_INT_VALUE_INFO>;

// Builds a row from only the fields these tests vary, leaving the others at their defaults. The
// default state 0 is the one the training cases accept; 1 and 2 are refused there.
RUNE_UPGRADE_TRAIN_INFO recipeRow(const std::string& id, int cost, Materials materials, int state = 0) {
    RUNE_UPGRADE_TRAIN_INFO row;
    row.id = id;
    row.goldCost = cost;
    row.materials = std::move(materials);
    row.state = state;
    return row;
}

/// Records what a run asks of its screen; each step notes the gold and the
/// leader's free points it sees, so the order of the steps shows.
struct RecordingRunHost : PopupShopRunHost {
    // Null stands for a band without a leader; note then writes -1/-1 for the points instead of
    // reading through the pointer.
    ST_HERO_INFO* hero = nullptr;
    // What savePlayData answers. Setting it to false fails the save after the payment and the
    // reset have already happened.
    bool saveAnswer = true;
    std::vector<std::string> calls;
    // Gold and points are read at the moment of the call, so an entry such as "stats gold 0 free
    // 18/0" proves the payment and the point return came before that step.
    void note(const char* what) {
        calls.push_back(std::string(what) + " gold " + std::to_string(ItemInven::getInstance()->getGold()) +
                        " free " + std::to_string(hero ? hero->freeStatPoints : -1) + "/" +
                        std::to_string(hero ? hero->freeSkillPoints : -1));
    }
    ST_HERO_INFO* runLeaderHero() override { return hero; }
    void recomputeLeaderStats() override { note("stats"); }
    void recomputeLeaderSkills() override { note("skills"); }
    bool savePlayData() override {
        note("save");
        return saveAnswer;
    }
    // Messages go into the same list as the steps, without gold or points, so a check for an empty
    // call list also proves that no message was shown.
    void showRunMessage(const std::string& text, int, float) override { calls.push_back("message " + text); }
};

class PopupShopRunsTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so the tests may use host.hero
    // without checking it. The pointer leads to the hero inside the band, so changes made through
    // it reach the hero that the runs work on.
    void SetUp() override {
        ASSERT_TRUE(HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 10));
        host.hero = &HeroBandInfo::getInstance()->heroes.front();
    }
    // The ASSERT lines leave only this helper, not the calling test: after a failed give the test
    // is marked as failed but runs on with the item absent.
    void give(const std::string& id, int count) {
        ST_ITEM item;
        ASSERT_TRUE(setFixedItem(&item, id.c_str())) << id;
        item.count = count;
        ASSERT_TRUE(inven->addaddItemToInven(&item, true));
    }
    // Counts entries in list 0, not the pieces in their count fields; each matching entry adds
    // one.
    int equipCount(const std::string& id) const {
        int n = 0;
        for (const ST_ITEM& item : inven->getItemInvenP(0)->items) n += item.itemId == id;
        return n;
    }
    // Returns a copy, or a default item when the id is not listed. The list has to be filled by
    // makePotionShopItemList first.
    ST_ITEM potion(const std::string& id) const {
        for (const ST_ITEM& p : GameCommonInfo::getInstance()->potionShopList)
            if (p.itemId == id) return p;
        return {};
    }

    // Members are built in the order they are declared, so the game data scope is in place before
    // the inventory below is fetched, and it is torn down after the host.
    testsupport::GameDataScope data;
    ItemInven* inven = ItemInven::getInstance();
    RecordingRunHost host;
};

TEST_F(PopupShopRunsTest, PotionAmountsStayWithinTheStackLimitAndTheGold) {
    GameCommonInfo::getInstance()->makePotionShopItemList();
    ASSERT_EQ(GameCommonInfo::getInstance()->potionShopList.size(), 7u);
    const ST_ITEM hp = potion("itpthp_s");
    ASSERT_FALSE(hp.itemId.empty());
    // The stack limit shows at code 2, which is ten pieces: 989 + 10 = 999 is allowed, 990 + 10 =
    // 1000 is not. The rows with 0 held test the purse instead: 200 gold pays exactly for 10 * 20,
    // and 19 gold is one short of a single piece. Code 4 is refused with an empty stack and plenty
    // of gold.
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
        // Without this the pieces held or bought in the row before would add to the stack and
        // shift the limit.
        inven->getItemInvenP(1)->items.clear();
        if (c.held > 0) give("itpthp_s", c.held);
        inven->setGold(c.gold);
        const int amount = potionQuantityAmount(c.code);
        // The check has to come before the purchase, which changes both stack and gold: after ten
        // pieces are bought on top of 989, the same question would be answered with no.
        EXPECT_EQ(canBuyPotionAmount(hp, 20, amount), c.buyable) << c.held << " held, code " << c.code;
        EXPECT_EQ(buyPotionPieces(&hp, 20, amount, &host), c.buyable) << c.held << " held, code " << c.code;
        // A refused row must leave both the stack and the purse as they were, so the amount counts
        // only when the row is buyable.
        const int64_t expectHeld = c.held + (c.buyable ? amount : 0);
        EXPECT_EQ(inven->getItemTotalCountWithID("itpthp_s"), expectHeld);
        EXPECT_EQ(inven->getGold(), c.gold - (c.buyable ? 20 * amount : 0));
    }
    // The last row left 100000 gold and no potions, so only the null item can be the reason for
    // this refusal.
    EXPECT_FALSE(buyPotionPieces(nullptr, 20, 1, &host));
}

TEST_F(PopupShopRunsTest, CountsOverBothInventoriesForTheStackLimit) {
    GameCommonInfo::getInstance()->makePotionShopItemList();
    const ST_ITEM hp = potion("itpthp_s");
    // Together with the 4 stray pieces below this makes 999, so one more is too many, although
    // either list alone would still have room.
    give("itpthp_s", 995);
    ST_ITEM stray = hp;  // a piece kept in the equipment list by an old save
    stray.count = 4;
    // Pushed directly instead of through give, so that the piece really sits in list 0.
    inven->getItemInvenP(0)->items.push_back(stray);
    // Enough for fifty pieces at 20, which leaves the stack limit as the only ground for refusal.
    inven->setGold(1000);
    EXPECT_FALSE(canBuyPotionAmount(hp, 20, 1));
    EXPECT_FALSE(buyPotionPieces(&hp, 20, 1, &host));
    EXPECT_EQ(inven->getGold(), 1000);
}

TEST_F(PopupShopRunsTest, CraftingTakesMaterialsOnlyFromTheOtherItems) {
    // The recipe has to be learned first, otherwise the craft would be refused for that reason and
    // the material count would not be tested.
    GameCommonInfo::getInstance()->addMakeTrainEndItem("fit_iron_helm");
    const RUNE_UPGRADE_TRAIN_INFO helm = recipeRow("fit_iron_helm", 500, {{"itmat_iron", 3}});
    give("itmat_iron", 2);
    ST_ITEM stray;  // a third piece held among the equipment: crafting never takes it
    ASSERT_TRUE(setFixedItem(&stray, "itmat_iron"));
    stray.count = 1;
    inven->getItemInvenP(0)->items.push_back(stray);
    inven->setGold(5000);
    std::list<ST_KEY_INT_VALUE_INFO> gained;
    // Both lists together hold the 3 pieces the recipe asks for, but only the 2 among the other
    // items count. Gold is ample, so the missing third piece decides.
    EXPECT_FALSE(makerCreateRun(&helm, 0, &host, &gained));
    EXPECT_EQ(inven->getGold(), 5000);
    EXPECT_EQ(countOtherItems("itmat_iron"), 2);
    EXPECT_TRUE(gained.empty());

    // Completes the 3 pieces among the other items; nothing else changes between the refused and
    // the accepted craft.
    give("itmat_iron", 1);
    EXPECT_TRUE(makerCreateRun(&helm, 0, &host, &gained));
    EXPECT_EQ(inven->getGold(), 4500);
    EXPECT_EQ(countOtherItems("itmat_iron"), 0);
    EXPECT_EQ(inven->getItemTotalCountWithID("itmat_iron"), 1);  // the equipment one stays
    EXPECT_EQ(equipCount("fit_iron_helm"), 1);
    // Has to be fatal, because front() on an empty list is undefined.
    ASSERT_EQ(gained.size(), 1u);
    EXPECT_EQ(gained.front().key, "fit_iron_helm");
}

TEST_F(PopupShopRunsTest, CraftingRefusalsTakeNothing) {
    GameCommonInfo* info = GameCommonInfo::getInstance();
    // Leaves out fit_iron_helm on purpose: the first case has gold, room and iron enough, so it
    // can fail only because the recipe is not learned.
    for (const char* id : {"fit_loop_sword", "itpthp_l"}) info->addMakeTrainEndItem(id);
    // Handed out once before the loop. Every case must take nothing, so each later case still
    // finds the full materials, and a craft that took some would fail the counts from there on.
    const Materials sword{{"itmat_iron", 2}, {"itmat_crystal_1", 2}, {"itetc_bone", 1}};
    for (const auto& m : sword) give(m.key, m.value);
    give("itmat_herb", 3);
    struct Case {
        const char* what;
        RUNE_UPGRADE_TRAIN_INFO row;
        int source;
        int gold;
        int equipRoom;
    };
    for (const Case& c : std::vector<Case>{
             {"recipe not learned", recipeRow("fit_iron_helm", 500, {{"itmat_iron", 2}}), 0, 5000, 60},
             {"no materials", recipeRow("fit_loop_sword", 1200, {}), 0, 5000, 60},
             {"gold short by one", recipeRow("fit_loop_sword", 1200, sword), 0, 1199, 60},
             {"a negative cost paid with gold", recipeRow("itpthp_l", -100, {{"itmat_herb", 3}}), 0, 5000,
              60},
             {"full equipment list", recipeRow("fit_loop_sword", 1200, sword), 0, 5000, 0},
             {"full equipment list, by video", recipeRow("fit_loop_sword", 1200, sword), 2, 0, 0},
         }) {
        inven->setGold(c.gold);
        // A size of 0 makes the equipment list full without filling it. The video case with 0 gold
        // shows that the room is needed even when no gold is asked for.
        inven->getItemInvenP(0)->maxSize = c.equipRoom;
        std::list<ST_KEY_INT_VALUE_INFO> gained;
        EXPECT_FALSE(makerCreateRun(&c.row, c.source, &host, &gained)) << c.what;
        EXPECT_EQ(inven->getGold(), c.gold) << c.what;
        EXPECT_TRUE(gained.empty()) << c.what;
        for (const auto& m : sword) EXPECT_EQ(countOtherItems(m.key), m.value) << c.what;
        EXPECT_EQ(countOtherItems("itmat_herb"), 3) << c.what;
    }
    EXPECT_FALSE(makerCreateRun(nullptr, 1, &host, nullptr));  // a video reward with no selection
}

TEST_F(PopupShopRunsTest, AVideoCraftTakesTheMaterialsButNoGold) {
    GameCommonInfo* info = GameCommonInfo::getInstance();
    info->addMakeTrainEndItem("itpthp_l");
    info->addMakeTrainEndItem("itboost_pet");
    give("itmat_herb", 4);
    inven->setGold(0);
    // The same negative cost is refused when paid with gold (source 0). By video it passes, and
    // the purse stays at 0 instead of gaining 100.
    const RUNE_UPGRADE_TRAIN_INFO potion = recipeRow("itpthp_l", -100, {{"itmat_herb", 3}});
    EXPECT_TRUE(makerCreateRun(&potion, 1, &host, nullptr));
    EXPECT_EQ(inven->getGold(), 0);
    EXPECT_EQ(countOtherItems("itmat_herb"), 1);
    EXPECT_EQ(countOtherItems("itpthp_l"), 1);

    // Eggs never stack: two eggs are two entries, and the recipe takes one.
    give("itegg_white", 1);
    give("itegg_white", 1);
    give("itmat_crystal_3", 1);
    // Makes sure the eggs lie in two entries before the craft; the later count of 1 then shows
    // that the recipe took one entry and left the other.
    ASSERT_EQ(countOtherItems("itegg_white"), 2);
    const RUNE_UPGRADE_TRAIN_INFO booster =
        recipeRow("itboost_pet", 800, {{"itegg_white", 1}, {"itmat_crystal_3", 1}});
    // Source 2 skips the gold as source 1 does: the recipe costs 800 and the purse is empty.
    EXPECT_TRUE(makerCreateRun(&booster, 2, &host, nullptr));
    EXPECT_EQ(countOtherItems("itegg_white"), 1);
    EXPECT_EQ(countOtherItems("itmat_crystal_3"), 0);
    EXPECT_EQ(countOtherItems("itboost_pet"), 1);
    EXPECT_EQ(inven->getGold(), 0);
}

TEST_F(PopupShopRunsTest, TrainingsLearnEveryRecipeAndPayOnlyWithGold) {
    GameCommonInfo* info = GameCommonInfo::getInstance();
    // For a training the row's materials name the recipes it teaches, not goods it uses up; none
    // of them is put into the inventory here.
    const Materials smith{{"fit_iron_helm", 1}, {"fit_loop_sword", 1}};
    struct Case {
        const char* what;
        int cost;
        int state;
        int source;
        int gold;
        bool trained;
    };
    for (const Case& c : std::vector<Case>{{"locked", 300, 2, 1, 5000, false},
                                           {"done", 300, 1, 0, 5000, false},
                                           {"gold short", 300, 0, 0, 299, false},
                                           {"price 0 with gold", 0, 0, 0, 5000, false},
                                           {"exact gold", 300, 0, 0, 300, true},
                                           {"video, no gold", 300, 0, 2, 0, true}}) {
        // A training with nothing left to teach is refused, so what an earlier row learned has to
        // be forgotten.
        info->itemMakeTrainEndList.clear();
        host.calls.clear();
        inven->setGold(c.gold);
        // Built anew for each case because a successful run writes state 1 into the row it is
        // given.
        RUNE_UPGRADE_TRAIN_INFO row = recipeRow("trn_smith_1", c.cost, smith, c.state);
        EXPECT_EQ(makeTrainRun(&row, c.source, &host), c.trained) << c.what;
        EXPECT_EQ(info->isMakeTrainEndItem("fit_iron_helm"), c.trained) << c.what;
        EXPECT_EQ(info->isMakeTrainEndItem("fit_loop_sword"), c.trained) << c.what;
        EXPECT_EQ(row.state, c.trained ? 1 : c.state) << c.what;
        // Only source 0 pays: 300 - 300 leaves 0 in the exact case, while the video case starts
        // and ends at 0.
        EXPECT_EQ(inven->getGold(), c.trained && c.source == 0 ? c.gold - c.cost : c.gold) << c.what;
        EXPECT_EQ(host.calls.size(), c.trained ? 1u : 0u) << c.what;  // "msg_train_end"
    }
    // Every recipe already learned: nothing left to teach, nothing paid.
    inven->setGold(5000);
    // Relies on the last table row having trained both recipes. This row is fresh with state 0, so
    // the refusal comes from the learned recipes and not from the row's own state.
    RUNE_UPGRADE_TRAIN_INFO again = recipeRow("trn_smith_1", 300, smith);
    EXPECT_FALSE(makeTrainRun(&again, 0, &host));
    EXPECT_EQ(inven->getGold(), 5000);
}

TEST_F(PopupShopRunsTest, AResetPaysResetsRecomputesThenSaves) {
    ST_HERO_INFO* hero = host.hero;
    hero->extraStatPoints = 0;
    // The 5 spent points come back on top of the 13 free ones, which gives the 18 in the expected
    // calls.
    hero->spentStatPoints[0] = 5;
    hero->freeStatPoints = 13;
    hero->freeSkillPoints = 0;
    inven->setGold(kPointResetCost);
    bool saved = false;
    EXPECT_TRUE(pointResetRun(PointResetKind::Stat, kPointResetCost, &host, &saved));
    EXPECT_TRUE(saved);
    // Both entries already show gold 0 and 18 free points: payment and point return come first,
    // then the recompute, and the save last so that it sees the finished state.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"stats gold 0 free 18/0", "save gold 0 free 18/0"}));
    // The purse is empty now: a second Yes from the same question is refused.
    EXPECT_FALSE(pointResetRun(PointResetKind::Stat, kPointResetCost, &host, &saved));
    // The variable still held true from the first run, so a refused run has to write false and not
    // just leave it alone.
    EXPECT_FALSE(saved);
    EXPECT_EQ(host.calls.size(), 2u);
}

TEST_F(PopupShopRunsTest, ResetRefusalsAndAFailedSave) {
    // The gem ceiling binds the stat reset only: 18531 gems pass and 18532 do not, while a skill
    // reset with 18532 goes through. In the first case 24999 gold is below kPointResetCost.
    struct Case {
        const char* what;
        PointResetKind kind;
        int gold;
        int gems;
        bool saveAnswer;
        bool reset;
    };
    for (const Case& c : std::vector<Case>{
             {"gold spent before Yes", PointResetKind::Skill, 24999, 0, true, false},
             {"stat reset above the gem ceiling", PointResetKind::Stat, 30000, 18532, true, false},
             {"skill reset above the gem ceiling", PointResetKind::Skill, 30000, 18532, true, true},
             {"stat reset at the gem ceiling", PointResetKind::Stat, 30000, 18531, true, true},
             {"save fails", PointResetKind::Skill, 30000, 0, false, true},
         }) {
        host.calls.clear();
        host.saveAnswer = c.saveAnswer;
        inven->setGold(c.gold);
        inven->setGem(c.gems);
        // Asked before the run, which spends the gold this check looks at.
        EXPECT_EQ(canResetPoints(c.kind, host.hero, kPointResetCost), c.reset) << c.what;
        bool saved = true;
        EXPECT_EQ(pointResetRun(c.kind, kPointResetCost, &host, &saved), c.reset) << c.what;
        // A failed save does not undo the reset: the run still returns true and the gold stays
        // spent, and only saved tells the caller that nothing was stored.
        EXPECT_EQ(saved, c.reset && c.saveAnswer) << c.what;
        EXPECT_EQ(host.calls.size(), c.reset ? 2u : 0u) << c.what;
        EXPECT_EQ(inven->getGold(), c.reset ? c.gold - kPointResetCost : c.gold) << c.what;
    }
    host.hero = nullptr;  // no leader
    EXPECT_FALSE(pointResetRun(PointResetKind::Skill, kPointResetCost, &host, nullptr));
}

TEST_F(PopupShopRunsTest, TheSkillResetKeepsTheTamingSkill) {
    ST_HERO_SKILL* taming = nullptr;
    for (ST_HERO_SKILL& s : host.hero->skills)
        if (s.skillId == "skd_taming_catch") taming = &s;
    ASSERT_NE(taming, nullptr);
    // Gives the skill a level that a reset could take away; the pointer leads into the hero's own
    // skills, so the value read afterwards is the live one.
    taming->baseLevel = 1;
    inven->setGold(kPointResetCost);
    ASSERT_TRUE(pointResetRun(PointResetKind::Skill, kPointResetCost, &host, nullptr));
    EXPECT_EQ(taming->baseLevel, 1);
    ASSERT_EQ(host.calls.size(), 2u);
    // Searching backwards from position 0 tests for a prefix. The rest of the entry holds gold and
    // points, which are not the subject here.
    EXPECT_EQ(host.calls[0].rfind("skills", 0), 0u);
}

}  // namespace
