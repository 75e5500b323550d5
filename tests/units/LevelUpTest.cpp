// Levels from experience: the points a level gives, the cap at 300, the
// first level's tutorial, the leaderboard's running total, the pet's own
// table, and the taming mark.
#include "core/ExpTables.h"
#include "core/GameCommonInfo.h"
#include "core/GameRecords.h"
#include "core/PetSummonInfo.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "units/CombatFixture.h"

namespace {

// A plain global, because the service hooks are given as addresses of free functions and have no
// fixture to write into. SetUp empties it, so each test sees just its own scores.
std::vector<int> g_submitted;
bool signedIn() {
    return true;
}
void submit(const std::string&, int score) {
    g_submitted.push_back(score);
}

// Gives every test a leader wired to a hero record and to recording leaderboard hooks, so a call
// to checkLevelUp can be judged from the unit, the record and the submitted scores together.
class LevelUp : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        g_submitted.clear();
        AchievementServices services;
        services.isSignedIn = &signedIn;
        services.submitScore = &submit;
        setAchievementServices(services);
        leader = fighter(UNIT_TYPE_LEADER, UNIT_SIDE_HERO, {100, 100});
        combat->leader = leader;
        // The unit holds a pointer to the fixture's own record. The tests read levels, points and
        // experience back through that member.
        leader->heroInfo = &record;
    }
    void TearDown() override {
        // The hooks are process-wide, so empty ones replace them before the next test, which could
        // otherwise still submit into this file's list.
        setAchievementServices(AchievementServices{});
        CombatFixture::TearDown();
    }
    /// The leader at `level` with its table's maximum and `exp` gathered.
    void at(int level, float exp) {
        // Unit and record must start at the same level, since the tests compare both after the
        // level-up.
        leader->unitLevel = record.level = level;
        leader->maxExp = getHeroUnitMaxExp(level);
        leader->unitExp = exp;
    }
    ST_HERO_INFO record;
    GameUnitB2DBodyNode* leader = nullptr;
};

TEST_F(LevelUp, FromLevel299ThreeLevelsOfExperienceStopAtTheCap) {
    // One full level 299 plus two full levels 300 plus 5: enough for three passes if the cap did
    // not stop the loop after the first.
    at(299, getHeroUnitMaxExp(299) + getHeroUnitMaxExp(300) * 2.0f + 5.0f);
    GameCommonInfo::getInstance()->leaderboardScore = 1000;
    leader->unitHp = 1.0f;
    EXPECT_EQ(leader->checkLevelUp(true), 1);
    EXPECT_EQ(leader->unitLevel, 300);
    EXPECT_EQ(record.level, 300);
    EXPECT_EQ(record.freeStatPoints, 2);
    EXPECT_EQ(record.freeSkillPoints, 2);
    // The pass that reaches 300 ends the loop; the rest is kept.
    EXPECT_FLOAT_EQ(leader->unitExp, getHeroUnitMaxExp(300) * 2.0f + 5.0f);
    EXPECT_FLOAT_EQ(record.exp, leader->unitExp);
    // One level adds ten to the running total: 1000 + 10 = 1010.
    EXPECT_EQ(g_submitted, std::vector<int>{1010});
    EXPECT_FLOAT_EQ(leader->unitHp, leader->maxHp);
    EXPECT_NE(map->levelUpEffectNode, nullptr);

    // At the cap experience buys no heal, effect or score.
    map->removeLevelUpEffectNode();
    leader->unitHp = 1.0f;
    // Twice the maximum would pay for two levels below the cap, so the 0 returned next comes from
    // the cap and not from too little experience.
    leader->unitExp = leader->maxExp * 2.0f;
    EXPECT_EQ(leader->checkLevelUp(true), 0);
    EXPECT_FLOAT_EQ(leader->unitHp, 1.0f);
    EXPECT_EQ(map->levelUpEffectNode, nullptr);
    EXPECT_EQ(g_submitted.size(), 1u);
}

TEST_F(LevelUp, TheLeaderboardCountsOnFromTheLastSubmission) {
    GameCommonInfo::getInstance()->leaderboardScore = 50;
    at(10, getHeroUnitMaxExp(10));
    leader->checkLevelUp(true);
    at(11, getHeroUnitMaxExp(11));
    // The total must move on at submission: 50 gives 60, then 70. Waiting for the service to
    // confirm would send 60 twice.
    leader->checkLevelUp(true);  // no confirmation came in between
    EXPECT_EQ(g_submitted, (std::vector<int>{60, 70}));
}

TEST_F(LevelUp, TheFirstLevelShowsTheTutorialOnce) {
    at(1, getHeroUnitMaxExp(1));
    leader->checkLevelUp(true);
    EXPECT_EQ(combat->tutorials, 1);
    // The maximum is the one of level 2 by now, so this buys exactly the step to level 3, which
    // must leave the tutorial count at 1.
    leader->unitExp = leader->maxExp;
    leader->checkLevelUp(true);
    EXPECT_EQ(combat->tutorials, 1);
    EXPECT_EQ(leader->unitLevel, 3);
}

TEST_F(LevelUp, APetFromKillsUsesThePetTableAndWritesItsRecord) {
    ST_PET_UNIT_INFO pet;
    pet.unitId = "chmon_x";
    GameUnitB2DBodyNode* p = fighter(UNIT_TYPE_PET, UNIT_SIDE_HERO, {150, 100});
    p->petInfo = &pet;
    p->unitGrade = 3;
    p->unitLevel = pet.level = 4;
    // The pet table is read by level and grade, here 4 and 3; after the level-up the record must
    // hold the entry for 5 and 3.
    p->maxExp = getPetMaxExp(4, 3);
    // One point above the maximum, so exactly 1 has to be carried into level 5.
    p->unitExp = p->maxExp + 1.0f;
    EXPECT_EQ(p->checkLevelUp(true), 1);
    EXPECT_EQ(pet.level, 5);
    EXPECT_FLOAT_EQ(pet.maxExp, getPetMaxExp(5, 3));
    EXPECT_FLOAT_EQ(pet.exp, 1.0f);
    EXPECT_GE(combat->petIcons, 1);
}

TEST_F(LevelUp, TheTamingMarkTakesTheGradesColour) {
    const struct {
        int grade;
        const char* file;
    } cases[] = {{0, "taming_g"}, {1, "taming_g"}, {2, "taming_y"}, {3, "taming_y"},
                 {4, "taming_r"}, {5, "taming_r"}, {6, "taming_g"}};
    // Grades 0 and 1 share a mark, as do 2 and 3, and 4 and 5. Grade 6 lies past the pairs and
    // falls back to the mark of grade 0.
    for (const auto& c : cases) {
        GameUnitB2DBodyNode* m = fighter(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {300, 300});
        m->unitGrade = c.grade;
        m->showTamingAvailableSprite();
        ASSERT_NE(m->tamingMark, nullptr);
        EXPECT_NE(m->tamingMark->getTexture()->getPath().find(c.file), std::string::npos) << c.grade;
        m->removeTamingAvailableSprite();
        EXPECT_EQ(m->tamingMark, nullptr);
    }
}

}  // namespace
