// The pet hatchery's rules and runs: the growth cost, the level buttons with
// their held repeat, growth, egg prices and candidates, grade classes and
// hatching, each run whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ExpTables.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "plat/RandomDevice.h"
#include "shop/PetHatchRuns.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"
#include "support/RollSeeds.h"

namespace {

struct FakeRunHost : PopupShopRunHost {
    ST_HERO_INFO* leader = nullptr;
    int petIcons = 0;
    ST_HERO_INFO* runLeaderHero() override { return leader; }
    void showHudPetUnitIcon() override { ++petIcons; }
};

class PetHatchRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 10));
        host.leader = &HeroBandInfo::getInstance()->heroes.front();
    }
    ST_PET_UNIT_INFO* pet(const std::string& id, int level) {
        ST_PET_UNIT_INFO p;
        initPetUnitInfo(&p);
        p.unitId = id;
        p.level = level;
        p.petKey = 9000 + static_cast<int64_t>(band->pets.size());
        p.maxExp = getPetMaxExp(level, petCharGrade(id));
        band->pets.push_back(p);
        return &band->pets.back();
    }
    RUNE_UPGRADE_TRAIN_INFO eggRow(const std::string& id, int count) {
        ST_ITEM egg;
        initItem(&egg);
        EXPECT_TRUE(setFixedItem(&egg, id.c_str()));
        egg.count = count;
        int64_t key = -1;
        inven->addaddItemToInven(&egg, true, &key);
        RUNE_UPGRADE_TRAIN_INFO row;
        row.id = id;
        row.goldCost = petEggCost(id);
        row.item = inven->getInvenItemWithPK(1, key);
        return row;
    }

    testsupport::GameDataScope data;
    plat::ScopedRandomDevice rolls{testsupport::constantRolls(50)};
    HeroBandInfo* band = HeroBandInfo::getInstance();
    ItemInven* inven = ItemInven::getInstance();
    FakeRunHost host;
};

}  // namespace

TEST_F(PetHatchRuns, GrowthCost) {
    ST_PET_UNIT_INFO* wolf = pet("chmon_wolf_b", 20);  // char_data grade 3
    const int g = petCharGrade("chmon_wolf_b");
    EXPECT_EQ(g, 3);
    wolf->maxExp = 300000;  // the rest of the level: capped at 5000
    wolf->exp = 100;
    EXPECT_EQ(getPetGrowLevelCost(wolf, 1), 5000);
    const int next = static_cast<int>(getPetMaxExp(21, g) / 20.0f);
    const int after = static_cast<int>(getPetMaxExp(22, g) / 20.0f);
    EXPECT_EQ(getPetGrowLevelCost(wolf, 3), 5000 + next + after);  // later levels uncapped
    wolf->maxExp = 2000;
    wolf->exp = 1000;
    EXPECT_EQ(getPetGrowLevelCost(wolf, 1), 50);
    wolf->exp = 2000;  // nothing left: at least 1
    EXPECT_EQ(getPetGrowLevelCost(wolf, 1), 1);
    EXPECT_EQ(getPetGrowLevelCost(nullptr, 4), 1);
    // The grade of the monster's own row: a slime (grade 1) pays its own table.
    ST_PET_UNIT_INFO* slime = pet("chmon_slime_g", 20);
    slime->maxExp = slime->exp = 0;
    EXPECT_EQ(getPetGrowLevelCost(slime, 2), static_cast<int>(getPetMaxExp(21, 1) / 20.0f));
}

TEST_F(PetHatchRuns, LevelButtonsStayInBoundsAndAlwaysLetGo) {
    using P = PetGrowLevelPicker;
    P picker;
    const int room = 3;
    picker.press(P::PLUS, P::ENDED, room);
    picker.press(P::PLUS, P::ENDED, room);
    picker.press(P::PLUS, P::ENDED, room);
    EXPECT_EQ(picker.levels, 3);  // never above the room
    picker.press(P::MINUS, P::ENDED, room);
    picker.press(P::MINUS, P::ENDED, room);
    picker.press(P::MINUS, P::ENDED, room);
    EXPECT_EQ(picker.levels, 1);  // never below 1

    // Held minus reaches 1; its "ended" and "cancelled" still let go.
    for (P::Touch end : {P::ENDED, P::CANCELLED}) {
        picker.levels = 2;
        picker.press(P::MINUS, P::BEGAN, room);
        for (int frame = 0; frame < 30; ++frame) picker.tick(1.0f / 60.0f, room);
        EXPECT_EQ(picker.levels, 1);
        picker.press(P::MINUS, end, room);
        EXPECT_EQ(picker.held, P::NONE);
        EXPECT_EQ(picker.holdTime, 0.0f);
        picker.tick(1.0f, room);
        EXPECT_EQ(picker.levels, 1);
    }
    // No room (a pet at the leader's level): the buttons do nothing.
    EXPECT_FALSE(picker.press(P::PLUS, P::ENDED, 0));
    EXPECT_EQ(picker.held, P::NONE);
}

TEST_F(PetHatchRuns, HeldPlusStepsOncePerFifthOfASecond) {
    using P = PetGrowLevelPicker;
    P picker;
    const int room = 50;
    picker.press(P::PLUS, P::BEGAN, room);
    EXPECT_EQ(picker.levels, 1);  // the press itself does not step
    // Frames of 1/60 s: a step every 12 frames, give or take the rounding of
    // the frame time.
    std::vector<int> stepFrames;
    for (int frame = 1; frame <= 60; ++frame)
        if (picker.tick(1.0f / 60.0f, room)) stepFrames.push_back(frame);
    ASSERT_GE(stepFrames.size(), 4u);
    ASSERT_LE(stepFrames.size(), 5u);
    EXPECT_GE(stepFrames.front(), 12);
    EXPECT_LE(stepFrames.front(), 13);
    for (size_t i = 1; i < stepFrames.size(); ++i) {
        EXPECT_GE(stepFrames[i] - stepFrames[i - 1], 12);
        EXPECT_LE(stepFrames[i] - stepFrames[i - 1], 13);
    }
    const int held = picker.levels;
    EXPECT_EQ(held, 1 + static_cast<int>(stepFrames.size()));
    picker.press(P::PLUS, P::ENDED, room);  // the release steps once more
    EXPECT_EQ(picker.levels, held + 1);
    for (int frame = 0; frame < 60; ++frame) picker.tick(1.0f / 60.0f, room);
    EXPECT_EQ(picker.levels, held + 1);
    // Cancelled (the finger slid off): no step, and the repeat stops.
    picker.press(P::PLUS, P::BEGAN, room);
    picker.press(P::PLUS, P::CANCELLED, room);
    for (int frame = 0; frame < 60; ++frame) picker.tick(1.0f / 60.0f, room);
    EXPECT_EQ(picker.levels, held + 1);
    // Held plus stops at the room.
    picker.press(P::PLUS, P::BEGAN, 9);
    for (int frame = 0; frame < 600; ++frame) picker.tick(1.0f / 60.0f, 9);
    EXPECT_EQ(picker.levels, 9);
}

TEST_F(PetHatchRuns, GrowthHeldToTheLeaderAndToThreeHundred) {
    struct Case {
        int leaderLevel, petLevel, asked, gained;
    };
    inven->setGold(99999999);
    for (const Case& c : std::vector<Case>{{300, 299, 1, 1},
                                           {300, 300, 1, 0},
                                           {299, 299, 1, 0},
                                           {40, 30, 25, 10},  // more than the room
                                           {40, 30, 0, 1},    // at least one level
                                           {320, 295, 30, 5}}) {
        host.leader->level = c.leaderLevel;
        ST_PET_UNIT_INFO* p = pet("chmon_slime_g", c.petLevel);
        EXPECT_EQ(petGrowRun(p, c.asked, REWARD_SOURCE_ADCOLONY, &host), c.gained)
            << c.leaderLevel << "/" << c.petLevel << "/" << c.asked;
        EXPECT_EQ(p->level, c.petLevel + c.gained);
    }
    EXPECT_EQ(inven->getGold(), 99999999);  // videos pay no gold
}

TEST_F(PetHatchRuns, GrowthPaysAndGivesTheNewLevelsValues) {
    host.leader->level = 50;
    ST_PET_UNIT_INFO* wolf = pet("chmon_wolf_b", 10);
    wolf->exp = 10;
    wolf->aliveState = 0;  // dead
    wolf->hp = 0;
    const int cost = getPetGrowLevelCost(wolf, 2);
    inven->setGold(cost - 1);
    EXPECT_EQ(petGrowRun(wolf, 2, REWARD_SOURCE_GOLD, &host), 0);
    EXPECT_EQ(wolf->level, 10);
    inven->setGold(cost);
    EXPECT_EQ(petGrowRun(wolf, 2, REWARD_SOURCE_GOLD, &host), 2);
    EXPECT_EQ(inven->getGold(), 0);
    EXPECT_EQ(wolf->level, 12);
    EXPECT_EQ(wolf->exp, 0.0f);
    EXPECT_EQ(wolf->maxExp, getPetMaxExp(12, 3));
    EXPECT_GT(wolf->maxHp, 1.0f);
    EXPECT_EQ(wolf->hp, wolf->maxHp);  // healed to the new maximum ...
    EXPECT_EQ(wolf->aliveState, 0);    // ... and still dead
    EXPECT_EQ(host.petIcons, 0);       // not the summoned pet

    band->summonedPetKey = wolf->petKey;
    EXPECT_EQ(petGrowRun(wolf, 1, REWARD_SOURCE_APPNEXT, &host), 1);
    EXPECT_EQ(host.petIcons, 1);
    // A row that outlived its pet grows nothing.
    ST_PET_UNIT_INFO gone = *wolf;
    EXPECT_EQ(petGrowRun(&gone, 1, REWARD_SOURCE_ADCOLONY, &host), 0);
}

TEST_F(PetHatchRuns, EggPricesCandidatesAndGradeClasses) {
    EXPECT_EQ(petEggCost("itegg_gold"), 3000);  // cell 7 "1"
    EXPECT_EQ(petEggCost("itegg_wolf"), 2000);
    EXPECT_EQ(petEggCost("itegg_nowhere"), 1000);
    EXPECT_EQ(petEggCandidates("itegg_gold"), (std::vector<std::string>{"chmon_wolf_b", "chmon_ghost_w"}));
    EXPECT_EQ(petEggCandidates("itegg_wolf"), (std::vector<std::string>{"chmon_wolf_b", "chmon_slime_g"}));
    EXPECT_TRUE(petEggCandidates("itrune_fire_0").empty());  // cell 8 "-1"
    EXPECT_TRUE(petEggCandidates("itegg_nowhere").empty());
    for (auto [roll, grade] :
         std::vector<std::pair<int, int>>{{0, 2}, {19, 2}, {20, 1}, {59, 1}, {60, 0}, {99, 0}})
        EXPECT_EQ(petHatchGradeClass(roll), grade) << roll;
}

TEST_F(PetHatchRuns, HatchingTakesOneEggInTheRun) {
    EngineHarness engine;
    const size_t pets = band->pets.size();
    RUNE_UPGRADE_TRAIN_INFO row = eggRow("itegg_gold", 2);  // an old save's stack of two
    const int64_t key = row.item->pk;
    inven->setGold(5000);
    PET_EGG_OPEN_RESULT r = petEggOpenRun(&row, REWARD_SOURCE_GOLD, &host);
    ASSERT_TRUE(r.hatched);
    EXPECT_EQ(r.monsterId, "chmon_wolf_b");  // the rolls keep the candidates' order
    EXPECT_FALSE(r.eggGone);
    EXPECT_EQ(inven->getGold(), 2000);
    ASSERT_EQ(band->pets.size(), pets + 1);
    EXPECT_EQ(band->pets.back().petKey, r.petKey);
    EXPECT_EQ(band->pets.back().unitId, "chmon_wolf_b");
    EXPECT_EQ(band->pets.back().petGrade, 1);  // roll 50: class 1
    ASSERT_NE(inven->getInvenItemWithPK(1, key), nullptr);
    EXPECT_EQ(inven->getInvenItemWithPK(1, key)->count, 1);
    EXPECT_EQ(row.prerequisite, "chmon_wolf_b");

    // Gold short for the last egg: nothing; a video hatches it and the entry goes.
    EXPECT_FALSE(petEggOpenRun(&row, REWARD_SOURCE_GOLD, &host).hatched);
    r = petEggOpenRun(&row, REWARD_SOURCE_ADCOLONY, &host);
    EXPECT_TRUE(r.hatched);
    EXPECT_TRUE(r.eggGone);
    EXPECT_EQ(row.item, nullptr);
    EXPECT_EQ(inven->getInvenItemWithPK(1, key), nullptr);
    EXPECT_EQ(inven->getGold(), 2000);
    // The emptied row: a reward landing on it does nothing.
    EXPECT_FALSE(petEggOpenRun(&row, REWARD_SOURCE_ADCOLONY, &host).hatched);
    EXPECT_FALSE(petEggOpenRun(nullptr, REWARD_SOURCE_ADCOLONY, &host).hatched);
    EXPECT_EQ(band->pets.size(), pets + 2);
}

TEST_F(PetHatchRuns, HatchingChecksPetRoomInTheRun) {
    EngineHarness engine;
    RUNE_UPGRADE_TRAIN_INFO row = eggRow("itegg_wolf", 1);
    band->petCapacity = static_cast<int>(band->pets.size());
    inven->setGold(5000);
    EXPECT_FALSE(hasPetRoom());
    EXPECT_FALSE(petEggOpenRun(&row, REWARD_SOURCE_GOLD, &host).hatched);
    EXPECT_FALSE(petEggOpenRun(&row, REWARD_SOURCE_ADCOLONY, &host).hatched);
    EXPECT_NE(row.item, nullptr);
    EXPECT_EQ(inven->getGold(), 5000);
    EXPECT_EQ(inven->getItemTotalCountWithID("itegg_wolf"), 1);
}
