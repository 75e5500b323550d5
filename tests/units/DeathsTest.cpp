// The map's dead-unit passes: a death counted once while its bullets fly
// and the node gone after them; kill, quest and experience in their order;
// the cap at 300 and the pet's share; fallen heroes one per frame; dead
// and dismissed pets; the summoner's count.
#include "core/PetSummonInfo.h"
#include "events/GameMsgEvent.h"
#include "units/CombatFixture.h"

namespace {

using aitest::kFrame;

// Runs the map's removeDeadMonster and removeDeadHero passes by hand, one call per simulated
// frame, and checks what each call leaves in the unit lists, the hero and pet records and the kill
// counters. A test first brings a unit to AI_STATE_REMOVED, the state both passes look for, and
// then calls the pass. The map's observers feed counted, gained and killsWhenPaid while a pass
// runs, so the tests can check the order of its steps as well as the totals.
class Deaths : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        leader = fighter(UNIT_TYPE_LEADER, UNIT_SIDE_HERO, {100, 100});
        leader->heroInfo = &record;
        leader->unitLevel = record.level = 10;
        leader->maxExp = 1.0e9f;
        combat->leader = leader;
        events = GameMsgEvent::getInstance();
        map->combatObserver.death = [this](const GameUnitB2DBodyNode*) { ++counted; };
        map->combatObserver.experience = [this](const GameUnitB2DBodyNode* u, float amount) {
            // Only payments to the leader are summed. The kill count is sampled inside the
            // callback, because after the pass the order of kill and payment could no longer be
            // seen.
            if (u == leader) {
                gained += amount;
                killsWhenPaid = events->isGetMonsterKillNumberOneData("chmon_x");
            }
        };
    }
    void TearDown() override {
        // Kill counts live in this singleton, so without this call they would carry over into the
        // next test's exact counts.
        GameMsgEvent::destroyInstance();
        CombatFixture::TearDown();
    }
    /// A monster that died and whose death animation ended.
    GameUnitB2DBodyNode* dead(float expBase = 10.0f, float perLevel = 2.0f, int level = 5) {
        GameUnitB2DBodyNode* m = fighter(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {200, 100});
        // The defaults are worth 10 + 5 * 2 = 20 experience, the figure the tests below build on.
        m->expBase = expBase;
        m->expPerLevel = perLevel;
        m->unitLevel = level;
        m->aiNode->changeAiStat(AI_STATE_DEAD);
        m->aiNode->changeAiStat(AI_STATE_REMOVED);
        return m;
    }
    // Searches the map's unit lists, not its child nodes, so a dead unit that has lost its body
    // still counts as on the map until a pass drops it.
    bool onMap(GameUnitB2DBodyNode* u) const {
        return std::find(map->monsterList.begin(), map->monsterList.end(), u) != map->monsterList.end() ||
               std::find(map->heroList.begin(), map->heroList.end(), u) != map->heroList.end();
    }
    plat::ScopedRandomDevice device{testsupport::constantRolls(99)};
    ST_HERO_INFO record;
    GameUnitB2DBodyNode* leader = nullptr;
    GameMsgEvent* events = nullptr;
    int counted = 0;
    float gained = 0.0f;
    int killsWhenPaid = -1;
};

TEST_F(Deaths, ADeathWithBulletsInFlightCountsOnceAndTheNodeGoesAfterThem) {
    GameUnitB2DBodyNode* m = dead();
    set(leader, "extra_exp", 50.0f);
    AttackBullet* b = bulletOf(m, skillOf(SKILL_PATTERN_BULLET, {}));
    map->removeDeadMonster(kFrame);
    // The bullet keeps the unit in the list, so this pass meets the same death again. If it were
    // handled twice, counted would be 2 and gained 60.
    map->removeDeadMonster(kFrame);
    EXPECT_EQ(counted, 1);
    EXPECT_TRUE(onMap(m));
    EXPECT_EQ(m->body, nullptr);
    EXPECT_EQ(events->isGetMonsterKillNumberOneData("chmon_x"), 1);
    // (10 + 5 * 2) * 1.5 = 30: an extra_exp of 50 adds half.
    EXPECT_FLOAT_EQ(gained, (10.0f + 5 * 2.0f) * 1.5f);
    EXPECT_EQ(killsWhenPaid, 1);  // the kill is counted before the experience
    EXPECT_FLOAT_EQ(record.exp, gained);

    map->bulletList.remove(b);
    b->removeFromParent();
    // With its last bullet gone the node leaves, and the counters must not move again.
    map->removeDeadMonster(kFrame);
    EXPECT_FALSE(onMap(m));
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(events->isGetMonsterKillNumberOneData("chmon_x"), 1);
    EXPECT_EQ(combat->waveChecks, 1);  // the list ran empty
}

TEST_F(Deaths, SuccessorsCountNoKillsAndTheTamedGiveNoExperience) {
    GameUnitB2DBodyNode* split = dead();
    // A cleared flag stops only the kill count; the experience is still paid.
    split->killCountFlag = 0;
    GameUnitB2DBodyNode* tamed = dead();
    tamed->tamed = 1;
    // A tamed unit's kill is counted under its charId and under this checkId as well.
    tamed->checkId = "mon_a";
    map->removeDeadMonster(kFrame);
    EXPECT_EQ(events->isGetMonsterKillNumberOneData("chmon_x"), 1);  // the tamed one still counts
    EXPECT_EQ(events->isGetMonsterKillNumberOneData("mon_a"), 1);
    EXPECT_FLOAT_EQ(gained, 20.0f);  // the successor's share only
    EXPECT_FALSE(onMap(split));
    EXPECT_FALSE(onMap(tamed));
}

TEST_F(Deaths, ThePetSharesTheExperienceButNothingAtTheCap) {
    ST_PET_UNIT_INFO pet;
    GameUnitB2DBodyNode* p = fighter(UNIT_TYPE_PET, UNIT_SIDE_HERO, {120, 100});
    p->petInfo = &pet;
    p->maxExp = 1.0e9f;
    combat->petUnit = p;
    dead();
    map->removeDeadMonster(kFrame);
    // The pet gets the same 20 as the leader, not a part taken out of it, and its record follows
    // the unit.
    EXPECT_FLOAT_EQ(p->unitExp, 20.0f);
    EXPECT_FLOAT_EQ(pet.exp, 20.0f);

    // Only the leader's level is raised here, yet the pet's share stops too.
    leader->unitLevel = 300;
    dead();
    map->removeDeadMonster(kFrame);
    EXPECT_FLOAT_EQ(gained, 20.0f);
    EXPECT_FLOAT_EQ(p->unitExp, 20.0f);
}

TEST_F(Deaths, FallenHeroesLeaveOnePerFrameAndTheLeaderOpensTheRevivePopup) {
    GameUnitB2DBodyNode* hero = fighter(UNIT_TYPE_HERO, UNIT_SIDE_HERO, {150, 100});
    for (GameUnitB2DBodyNode* u : {leader, hero}) {
        u->aiNode->changeAiStat(AI_STATE_DEAD);
        u->aiNode->changeAiStat(AI_STATE_REMOVED);
    }
    map->removeDeadHero();
    // One call moves one unit on to AI_STATE_HERO_REMOVED; the hero has to wait for the next call.
    EXPECT_EQ(leader->aiNode->aiState, AI_STATE_HERO_REMOVED);
    EXPECT_EQ(hero->aiNode->aiState, AI_STATE_REMOVED);
    EXPECT_EQ(combat->playState, 2);
    EXPECT_EQ(combat->revivePopups, 1);
    map->removeDeadHero();
    EXPECT_EQ(hero->aiNode->aiState, AI_STATE_HERO_REMOVED);
    EXPECT_TRUE(onMap(leader));
    EXPECT_TRUE(onMap(hero));
    // Fallen heroes stay in the list, so it is the changed state that keeps a further call from
    // opening a second popup.
    map->removeDeadHero();
    EXPECT_EQ(combat->revivePopups, 1);

    // A monster's swing over the fallen leader does not hit it again.
    GameUnitB2DBodyNode* m = fighter(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {300, 100});
    AttackBullet* swing = bulletOf(
        m, skillOf(SKILL_PATTERN_SWORD_EFFECT, {combattest::entry("combat_attack", "attack_normal", 50)}),
        leader->getPosition());
    swing->checkBulletHitMonsterOrHero({{{0, 0}, {300, 0}, {300, 300}, {0, 300}}});
    EXPECT_TRUE(swing->hitList.empty());
    EXPECT_EQ(leader->aiNode->aiState, AI_STATE_HERO_REMOVED);
}

TEST_F(Deaths, ADeadPetIsMarkedOnceADismissedOneKeepsItsRecord) {
    ST_PET_UNIT_INFO fallen, sent;
    GameUnitB2DBodyNode* a = fighter(UNIT_TYPE_PET, UNIT_SIDE_HERO, {120, 100});
    a->petInfo = &fallen;
    // Zero hit points are what tell a dead pet from a dismissed one when both reach
    // AI_STATE_REMOVED.
    a->unitHp = 0.0f;
    combat->petUnit = a;
    AttackBullet* b = bulletOf(a, skillOf(SKILL_PATTERN_BULLET, {}));
    a->aiNode->aiState = AI_STATE_REMOVED;
    map->removeDeadHero();
    // The bullet still holds the node, so the pet is met twice, but petIcons must stay at 1.
    map->removeDeadHero();
    EXPECT_EQ(fallen.aliveState, 0);
    EXPECT_FLOAT_EQ(fallen.reviveTime, 1800.0f);
    EXPECT_EQ(combat->petIcons, 1);
    // The combat scene lets go of the pet at once, while its node is still waiting for the bullet.
    EXPECT_EQ(combat->petUnit, nullptr);
    map->bulletList.remove(b);
    b->removeFromParent();
    map->removeDeadHero();
    EXPECT_FALSE(onMap(a));

    GameUnitB2DBodyNode* c = fighter(UNIT_TYPE_PET, UNIT_SIDE_HERO, {130, 100});
    c->petInfo = &sent;
    c->aiNode->aiState = AI_STATE_REMOVED;  // sent away with its hit points
    map->removeDeadHero();
    EXPECT_EQ(sent.aliveState, 1);
    EXPECT_FALSE(onMap(c));
}

TEST_F(Deaths, AMinionsDeathLowersItsSummonersCount) {
    GameUnitB2DBodyNode* shaman = fighter(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {400, 100});
    COMBAT_SKILL_INFO summon = makeCombatSkillRecord("sk_call", 1, SKILL_KIND_SKILL);
    // The same id that the monsters from dead() are counted under.
    summon.summonCharId = "chmon_x";
    summon.summonedCount = 3;
    summon.summonValue1 = 1;
    summon.summonAvailable = 0;
    // push_back stores a copy, so the checks below read skillList.back() and not this local
    // record.
    shaman->skillList.push_back(summon);
    for (int i = 0; i < 2; ++i) {
        GameUnitB2DBodyNode* m = dead();
        m->summonedMinion = 1;
        m->summonerSerial = shaman->unitSerial;
        map->removeDeadMonster(kFrame);
    }
    // Two deaths take the count from 3 to 2 to 1, which reaches the threshold in summonValue1.
    EXPECT_EQ(shaman->skillList.back().summonedCount, 1);
    EXPECT_EQ(shaman->skillList.back().summonAvailable, 1);  // at the threshold it may summon again
    EXPECT_EQ(events->isGetMonsterKillNumberOneData("chmon_x"), 2);
}

}  // namespace
