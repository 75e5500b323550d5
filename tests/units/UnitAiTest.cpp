// The unit AI: state entry and its guard, timers, regeneration, forced
// moves, dropping in, hiding and the camera, target classification, attack
// choice, the final boss's phases and casting steps through real skeleton
// callbacks.
#include "units/AiFixture.h"

namespace {

using aitest::kFrame;
using aitest::seedFor;
using aitest::skill;

// Adds nothing to the shared fixture; it gives the tests below their suite name.
class UnitAi : public aitest::AiFixture {};

}  // namespace

TEST_F(UnitAi, DeadUnitsOnlyEnterRemoved) {
    GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {100, 100});
    m->aiNode->changeAiStat(AI_STATE_DEAD);
    // Death takes the body out of the physics world at once, and since this is the only unit the
    // world is left empty.
    EXPECT_EQ(m->body, nullptr);
    EXPECT_EQ(map->world->GetBodyCount(), 0);
    // The guard refuses even a second DEAD, so entry effects of that state cannot run twice.
    // REMOVED is the one way on shown here, and it hides the unit.
    for (int s : {AI_STATE_IDLE, AI_STATE_MOVE, AI_STATE_HIT, AI_STATE_DEAD}) {
        m->aiNode->changeAiStat(s);
        EXPECT_EQ(m->aiNode->aiState, AI_STATE_DEAD) << s;
    }
    m->aiNode->changeAiStat(AI_STATE_REMOVED);
    EXPECT_EQ(m->aiNode->aiState, AI_STATE_REMOVED);
    EXPECT_FALSE(m->isVisible());
}

TEST_F(UnitAi, IdleReentryKeepsTheAnimationButResetsTimersAndTarget) {
    GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {100, 100});
    GameUnitB2DBodyNode* h = unit(UNIT_TYPE_HERO, UNIT_SIDE_HERO, {300, 100});
    m->aiNode->changeAiStat(AI_STATE_MOVE);
    EXPECT_EQ(m->currentAnimationName, "move");
    m->aiNode->changeAiStat(AI_STATE_IDLE);
    EXPECT_EQ(m->currentAnimationName, "stand");
    // A made-up name serves as a marker: entering IDLE again must leave it alone, while a
    // restarted animation would overwrite it with "stand".
    m->currentAnimationName = "still running";
    m->aiNode->targetUnit = h;
    m->aiNode->regenDelay = 0.0f;
    m->aiNode->changeAiStat(AI_STATE_IDLE);
    EXPECT_EQ(m->currentAnimationName, "still running");
    EXPECT_EQ(m->aiNode->targetUnit, nullptr);
    // The delay starts below zero, so three seconds have to pass before it is back at 0.
    EXPECT_FLOAT_EQ(m->aiNode->regenDelay, -3.0f);
}

TEST_F(UnitAi, MovingHeroesPassThroughEachOther) {
    GameUnitB2DBodyNode* h = unit(UNIT_TYPE_HERO, UNIT_SIDE_HERO, {100, 100});
    GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {300, 100});
    // The moving states alternate with standing ones, so each case also proves that the group is
    // changed back and does not stay at -2.
    const struct {
        int state, group;
    } cases[] = {{AI_STATE_MOVE, -2}, {AI_STATE_ATTACK, 1}, {AI_STATE_MOVE_TARGET, -2}, {AI_STATE_IDLE, 1}};
    const b2Filter before = h->body->GetFixtureList()->GetFilterData();
    for (const auto& c : cases) {
        h->aiNode->changeAiStat(c.state);
        m->aiNode->changeAiStat(c.state);
        const b2Filter f = h->body->GetFixtureList()->GetFilterData();
        // In Box2D fixtures that share a negative group never collide, whatever their category and
        // mask bits say. Two walking heroes with -2 therefore pass through each other, while the
        // category bits stay as they were.
        EXPECT_EQ(f.groupIndex, c.group) << c.state;
        EXPECT_EQ(f.categoryBits, before.categoryBits);
        EXPECT_EQ(m->body->GetFixtureList()->GetFilterData().groupIndex, 1) << "monsters keep their group";
    }
}

TEST_F(UnitAi, TimerDrawsFollowTheRolls) {
    GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {100, 100});
    {
        // The random device is replaced for this block only, so each draw begins from its own
        // prepared seed. A 3 out of ten comes out as a stay of 4 seconds.
        plat::ScopedRandomDevice d(
            std::make_shared<plat::SequenceRandomDevice>(std::vector<std::uint32_t>{seedFor(3, 10)}));
        m->aiNode->setIdleStayTime();
        EXPECT_FLOAT_EQ(m->aiNode->idleStayTime, 4.0f);
    }
    {
        // A slow walker draws from another range: 5 out of six gives 10 seconds.
        m->slowMove = 1;
        plat::ScopedRandomDevice d(
            std::make_shared<plat::SequenceRandomDevice>(std::vector<std::uint32_t>{seedFor(5, 6)}));
        m->aiNode->setIdleStayTime();
        EXPECT_FLOAT_EQ(m->aiNode->idleStayTime, 10.0f);
    }
    {
        plat::ScopedRandomDevice d(
            std::make_shared<plat::SequenceRandomDevice>(std::vector<std::uint32_t>{seedFor(0, 5)}));
        // Zero asks for a drawn time, and the lowest roll still gives 2 seconds. A time above
        // zero, like the 1.5 further down, is taken as it is.
        m->aiNode->setFallDownStayTime(0.0f);
        EXPECT_FLOAT_EQ(m->aiNode->fallDownTime, 2.0f);
    }
    m->aiNode->setFallDownStayTime(1.5f);
    EXPECT_FLOAT_EQ(m->aiNode->fallDownTime, 1.5f);
}

TEST_F(UnitAi, HpWaitsThreeSecondsAfterIdleManaDoesNot) {
    GameUnitB2DBodyNode* h = unit(UNIT_TYPE_LEADER, UNIT_SIDE_HERO, {100, 100});
    h->unitHp = 50.0f;
    h->unitMp = 50.0f;
    // Leaving IDLE and coming back makes this a real entry, which starts the three-second wait for
    // HP.
    h->aiNode->changeAiStat(AI_STATE_MOVE);
    h->aiNode->changeAiStat(AI_STATE_IDLE);
    frames(h, 170);  // 2.83 s
    EXPECT_FLOAT_EQ(h->unitHp, 50.0f);
    // Two whole seconds have passed in 170 frames, so mana rises twice by 1, from 50 to 52, while
    // HP is still waiting.
    EXPECT_FLOAT_EQ(h->unitMp, 52.0f);  // at least one point a second
    // 240 frames in all are 4 seconds, one more than the wait, so the first HP gain must have come
    // by now.
    frames(h, 70);                      // 4 s
    EXPECT_GT(h->unitHp, 50.0f);
}

TEST_F(UnitAi, ForcedMovesStepTwentyPixelsAndStopAtWalls) {
    GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {100, 100});
    m->knockBackAngle = 0.0f;
    m->knockBackDistance = 50.0f;
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        // Forced moves go by calls, not by time: 50 px are used up as 20, 20 and 10, and the
        // fourth call finds nothing left. A time step of half a second makes no difference.
        m->aiNode->gameAiUpdate(0.5f);  // whatever dt
        xs.push_back(m->getPosition().x);
    }
    EXPECT_NEAR(xs[0], 120.0f, 1e-3);
    EXPECT_NEAR(xs[1], 140.0f, 1e-3);
    EXPECT_NEAR(xs[2], 150.0f, 1e-3);
    EXPECT_NEAR(xs[3], 150.0f, 1e-3);
    // The body has to move with the node. It counts in metres, hence the factor back to pixels.
    EXPECT_NEAR(m->body->GetPosition().x * kPixelsPerMetre, 150.0f, 1e-3);

    GameUnitB2DBodyNode* w = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {400, 100});
    maptest::addWall(map->world, {430, 100}, 2, 50);  // 8 px beyond its edge
    w->pullAngle = 0.0f;
    w->pullDistance = 50.0f;
    // A step of 20 px would run into the wall 8 px away. The unit does not move up to it but stays
    // put, and the rest of the pull is thrown away instead of being tried again each frame.
    w->aiNode->gameAiUpdate(kFrame);
    EXPECT_FLOAT_EQ(w->getPosition().x, 400.0f);
    EXPECT_FLOAT_EQ(w->pullDistance, 0.0f);

    // The last argument leaves out the physics body. A move waiting for such a unit is dropped, so
    // it cannot take effect later when the unit gets a body.
    GameUnitB2DBodyNode* bodiless = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {700, 100}, false);
    bodiless->pendingMoveAngle = 90.0f;
    bodiless->pendingMoveLength = 50.0f;
    bodiless->aiNode->gameAiUpdate(kFrame);
    EXPECT_FLOAT_EQ(bodiless->pendingMoveLength, 0.0f);
    EXPECT_FLOAT_EQ(bodiless->getPosition().y, 100.0f);
}

TEST_F(UnitAi, DropInLandsAfterFourTenthsWithOneShake) {
    GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {100, 420}, false);
    // The node starts 320 px above its landing point, so it has to end at 420 - 320 = 100.
    m->aiNode->dropHeight = 320.0f;
    m->aiNode->idleStayTime = 0.0f;
    // 23 frames are about 0.38 s and two more make about 0.42 s, which puts the landing at 0.4 s
    // between the two checks.
    frames(m, 23);
    EXPECT_GT(m->aiNode->dropHeight, 0.0f);
    EXPECT_EQ(m->body, nullptr);
    EXPECT_EQ(m->aiNode->aiState, AI_STATE_IDLE);
    frames(m, 2);
    EXPECT_FLOAT_EQ(m->aiNode->dropHeight, 0.0f);
    EXPECT_NEAR(m->getPosition().y, 100.0f, 1e-3);
    // The body is made on landing. During the fall the unit has none and stays in IDLE, although
    // its stay time was already 0.
    ASSERT_NE(m->body, nullptr);
    // The frames after the landing must not shake the screen again.
    EXPECT_EQ(scene->shakes, 1);
}

TEST_F(UnitAi, OnlyTheFirstHiddenUnitToComeOutTakesTheCamera) {
    GameUnitB2DBodyNode* a = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {100, 100});
    GameUnitB2DBodyNode* b = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {300, 100});
    for (auto* u : {a, b}) {
        u->aiNode->hidden = true;
        u->setVisible(false);
    }
    // At 60 frames a second the first unit comes out after about 3 frames and the second after
    // about 12, both well inside the 20 frames of the loop.
    a->aiNode->idleStayTime = 0.05f;
    b->aiNode->idleStayTime = 0.2f;
    for (int i = 0; i < 20; ++i) {
        // Both units are stepped in the same pass, so they share one clock and the order of coming
        // out follows from the stay times alone.
        a->aiNode->gameAiUpdate(kFrame);
        b->aiNode->gameAiUpdate(kFrame);
    }
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    ASSERT_NE(scene->cam, nullptr);
    EXPECT_EQ(scene->cam, a->camMoveNode);
    EXPECT_EQ(b->camMoveNode, nullptr);
    EXPECT_EQ(scene->camAnis, 1);
    // Taking the unit off as a target also gives the camera back; the scene would otherwise go on
    // following a unit that has left the fight.
    map->removeMonsterAtkTarget(a);
    EXPECT_EQ(scene->cam, nullptr);
}

TEST_F(UnitAi, TransformsOnlyBelowThirtyPercent) {
    // The limit is strict: 30 does not transform, 29 does. Each value gets a new monster, so no
    // state is left from the other case.
    for (float hp : {30.0f, 29.0f}) {
        GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {100, 100});
        m->aiType = AI_TYPE_TRANSFORM;
        m->unitHp = hp;
        m->aiNode->gameAiUpdate(kFrame);
        EXPECT_EQ(m->aiNode->aiState == AI_STATE_TRANSFORM_CASTING, hp < 30.0f) << hp;
    }
}

TEST_F(UnitAi, SkillSummonDiesOnceWhenItsLifetimeEnds) {
    GameUnitB2DBodyNode* s = unit(UNIT_TYPE_SKILL_SUMMON, UNIT_SIDE_HERO, {100, 100});
    // Less than two frames of life (2 / 60 = 0.033), so three frames are enough to end it.
    s->aiNode->lifetime = 0.03f;
    frames(s, 3);
    EXPECT_EQ(s->aiNode->aiState, AI_STATE_DEAD);
    // More frames on a dead summon must not count another death; the sum below runs over all
    // entries with its id, so a second entry would show up as well.
    frames(s, 3);
    int deaths = 0;
    for (const STATISTIC_UNIT_INFO& e : GameStatistic::getInstance()->unitList) {
        if (e.unitId == "chhero_x") deaths += e.deadNum;
    }
    EXPECT_EQ(deaths, 1);
}

TEST_F(UnitAi, TargetClassificationByRangeSightAndGates) {
    GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {100, 100});
    m->attackDistance = 100.0f;
    m->sightDistance = 120.0f;
    m->unitAttr[getAttributeIndex("attack_range")] = 50.0f;
    GameUnitB2DBodyNode* h = unit(UNIT_TYPE_HERO, UNIT_SIDE_HERO, {250, 100});
    // Distances are x - 100. Sight reaches 120 + 50 = 170 with the range attribute, so 270 is
    // still seen and 271 is not. A distance of 90 is within attack range, and 150 counts as sight
    // only.
    const struct {
        float x;
        int kind;
    } cases[] = {{250, 2}, {190, 1}, {270, 2}, {271, 0}};
    for (const auto& c : cases) {
        h->setPosition({c.x, 100});
        ATK_TARGET_INFO info;
        m->aiNode->getTargetDistTypeAngle(h, info);
        EXPECT_EQ(info.distType, c.kind) << c.x;
        // The distance is checked only for a target that was classified; kind 0 makes no promise
        // about it.
        if (c.kind) EXPECT_FLOAT_EQ(info.distance, c.x - 100.0f);
    }
    GameUnitB2DBodyNode* gate = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {150, 300});
    // This character id can be fought by the leader alone. Both heroes stand 20 px away with a
    // range of 100, so the different result comes from the unit type and not from distance.
    gate->charId = "chmon_cm7";
    for (int type : {UNIT_TYPE_HERO, UNIT_TYPE_LEADER}) {
        GameUnitB2DBodyNode* hero = unit(type, UNIT_SIDE_HERO, {150, 280});
        hero->attackDistance = 100.0f;
        ATK_TARGET_INFO info;
        hero->aiNode->getTargetDistTypeAngle(gate, info);
        EXPECT_EQ(info.distType, type == UNIT_TYPE_LEADER ? 1 : 0);
        EXPECT_EQ(getMonsterInHeroAtkDistSightDist(map, hero) == gate, type == UNIT_TYPE_LEADER);
    }
}

TEST_F(UnitAi, EnemySearchesFollowMovesTeleportsAndListChanges) {
    GameUnitB2DBodyNode* hero = unit(UNIT_TYPE_HERO, UNIT_SIDE_HERO, {0, 0});
    hero->attackDistance = 100.0f;
    hero->sightDistance = 300.0f;
    GameUnitB2DBodyNode* a = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {200, 0});
    GameUnitB2DBodyNode* b = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {250, 0});
    b->sightDistance = 300.0f;
    // Both monsters are out of attack range but in sight, and 200 is nearer than 250.
    EXPECT_EQ(getMonsterInHeroAtkDistSightDist(map, hero), a);
    EXPECT_EQ(getHeroInMonsterSightDist(map, b), hero);

    // Each step moves, teleports or changes a list between two searches.
    b->setPosition({50, 0});
    EXPECT_EQ(getMonsterInHeroAtkDistSightDist(map, hero), b);
    a->setPosition({0, 30});
    EXPECT_EQ(getMonsterInHeroAtkDistSightDist(map, hero), a);
    // Equally near: the first in list order wins, also after a re-order.
    b->setPosition({-30, 0});
    EXPECT_EQ(getMonsterInHeroAtkDistSightDist(map, hero), a);
    // Taking the unit off and adding it at the back reverses the tie: both are still 30 px away,
    // but the other now comes first in the list.
    map->monsterList.remove(a);
    map->monsterList.push_back(a);
    EXPECT_EQ(getMonsterInHeroAtkDistSightDist(map, hero), b);
    map->monsterList.remove(b);
    EXPECT_EQ(getMonsterInHeroAtkDistSightDist(map, hero), a);
    GameUnitB2DBodyNode* c = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {10, 0});
    EXPECT_EQ(getMonsterInHeroAtkDistSightDist(map, hero), c);
    // A body step moves units too.
    c->body->SetTransform(toMetres(eng::Vec2(290, 0)), 0.0f);
    map->check_b2dbody_posion_info(kFrame);
    EXPECT_EQ(getMonsterInHeroAtkDistSightDist(map, hero), a);

    // The monster side: the hero walks out of sight and back.
    hero->setPosition({600, 0});
    EXPECT_EQ(getHeroInMonsterSightDist(map, b), nullptr);
    hero->setPosition({-200, 0});
    EXPECT_EQ(getHeroInMonsterSightDist(map, b), hero);
}

TEST_F(UnitAi, HeroSearchTakesTheNearestFightableMonsterInRangeElseInSight) {
    GameUnitB2DBodyNode* hero = unit(UNIT_TYPE_HERO, UNIT_SIDE_HERO, {0, 0});
    GameUnitB2DBodyNode* near = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {80, 0});
    GameUnitB2DBodyNode* far = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {0, 250});
    // The near monster is 80 px away and the far one 250. Limits are inclusive, so 80 and 250
    // still reach while 249 does not, and a range of -1 reaches nothing. An NPC is passed over:
    // with 100 and 300 the search then skips the near one and finds the far one by sight.
    const struct {
        float attack, sight;
        bool nearIsNpc;
        GameUnitB2DBodyNode* want;
    } cases[] = {
        {100, 300, false, near}, {100, 300, true, far},     {100, 200, true, nullptr}, {-1, 300, false, near},
        {300, -1, true, far},    {-1, -1, false, nullptr},  {50, 60, false, nullptr},  {80, -1, false, near},
        {0, 250, true, far},     {249, 249, true, nullptr},
    };
    for (const auto& c : cases) {
        hero->attackDistance = c.attack;
        hero->sightDistance = c.sight;
        near->aiType = c.nearIsNpc ? AI_TYPE_NPC : 0;
        // Attack range and sight are set anew for each row, and the type is put back to 0 when the
        // near monster is not an NPC, so no row depends on the one before.
        EXPECT_EQ(getMonsterInHeroAtkDistSightDist(map, hero), c.want)
            << c.attack << " " << c.sight << " " << c.nearIsNpc;
    }
}

TEST_F(UnitAi, SerialLookUpFollowsListChangesAndLateSerials) {
    // No bodies are needed, since the look-up goes by list and serial alone.
    GameUnitB2DBodyNode* h = unit(UNIT_TYPE_HERO, UNIT_SIDE_HERO, {0, 0}, false);
    GameUnitB2DBodyNode* m1 = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {100, 0}, false);
    GameUnitB2DBodyNode* m2 = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {200, 0}, false);
    h->unitSerial = 1;
    m1->unitSerial = 2;
    m2->unitSerial = 3;
    EXPECT_EQ(map->findUnitBySerial(2), m1);
    // Neither -1 nor a number that nobody holds may find a unit.
    EXPECT_EQ(map->findUnitBySerial(-1), nullptr);
    EXPECT_EQ(map->findUnitBySerial(4), nullptr);
    // A serial given after the unit went on its list.
    m1->unitSerial = 9;
    EXPECT_EQ(map->findUnitBySerial(9), m1);
    EXPECT_EQ(map->findUnitBySerial(2), nullptr);
    // A serial over a million must work as well as the small ones used so far.
    m1->unitSerial = 1 << 20;
    EXPECT_EQ(map->findUnitBySerial(1 << 20), m1);
    // Shared serials: heroes come first, then the list order.
    GameUnitB2DBodyNode* h2 = unit(UNIT_TYPE_HERO, UNIT_SIDE_HERO, {0, 50}, false);
    // Hero and monster now share serial 3. The hero wins although it was added last, and removing
    // it uncovers the monster again.
    h2->unitSerial = 3;
    EXPECT_EQ(map->findUnitBySerial(3), h2);
    map->heroList.remove(h2);
    EXPECT_EQ(map->findUnitBySerial(3), m2);
    map->monsterList.remove(m2);
    EXPECT_EQ(map->findUnitBySerial(3), nullptr);
    // Clearing the whole list has to be noticed just like the removal of one unit.
    map->heroList.clear();
    EXPECT_EQ(map->findUnitBySerial(1), nullptr);
}

TEST_F(UnitAi, FollowOffsetsOfTheEastFacingAreOneRow) {
    std::vector<eng::Vec2> east, south, other;
    GameAINode::LeaderFrontPosRandomIndex(DIRECTION_EAST, east);
    GameAINode::LeaderFrontPosRandomIndex(DIRECTION_SOUTH, south);
    // A direction outside the known ones gives a single zero offset, so a caller still gets one
    // entry and not an empty list.
    GameAINode::LeaderFrontPosRandomIndex(42, other);
    EXPECT_EQ(east, (std::vector<eng::Vec2>{{0, -1}, {1, -1}}));
    EXPECT_EQ(south.size(), 6u);
    EXPECT_EQ(other, (std::vector<eng::Vec2>{{0, 0}}));
}

// At 50 px both skills reach, and the one with range 100 is taken over the one with 300. At 250 px
// only the longer one is left.
TEST_F(UnitAi, AttackUsesTheShortestReachingRange) {
    const struct {
        float distance;
        const char* skill;
    } cases[] = {{250, "sk_far"}, {50, "sk_near"}};
    for (const auto& c : cases) {
        GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {100, 100});
        m->aiType = 1;
        m->aiNode->attackCounter = 3;  // inside its run of AI casts
        m->skillList.push_back(skill("sk_near", 100));
        m->skillList.push_back(skill("sk_far", 300));
        ATK_TARGET_INFO info;
        // The target information is filled in by hand, so the choice depends on these distances
        // and not on where any units stand.
        info.distType = 1;
        info.distance = c.distance;
        m->aiNode->setAiAttackRunSkill(info);
        ASSERT_NE(m->skillNode->runningSkill, nullptr) << c.distance;
        EXPECT_EQ(m->skillNode->runningSkill->skillId, c.skill);
        EXPECT_EQ(m->aiNode->aiState, AI_STATE_ATTACK);
    }
}

TEST_F(UnitAi, MixedMonsterAlternatesOtherSkillAndFiveToSevenAiCasts) {
    GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {100, 100});
    m->aiType = 1;
    m->skillList.push_back(skill("sk_ai", -1));
    // The third argument sets the two skills apart: the default makes an AI cast, and 0 makes the
    // other skill that opens each round.
    m->skillList.push_back(skill("sk_other", -1, 0));
    std::vector<std::string> used;
    ATK_TARGET_INFO info;
    info.distType = 1;
    info.distance = 10;
    // Sixteen casts are enough for a full round: one other skill and at most 7 AI casts put the
    // next change at index 8 or earlier.
    for (int i = 0; i < 16; ++i) {
        m->aiNode->setAiAttackRunSkill(info);
        used.push_back(m->skillNode->runningSkill ? m->skillNode->runningSkill->skillId : "none");
        // No animation plays to end the cast here, so skill and state are reset by hand before the
        // next choice.
        m->skillNode->runningSkill = nullptr;
        m->aiNode->aiState = AI_STATE_IDLE;
    }
    ASSERT_EQ(used[0], "sk_other");
    int run = 0;
    // Counting starts behind the opening skill and stops at the first cast that is not an AI one,
    // which then has to be the other skill again.
    size_t i = 1;
    while (i < used.size() && used[i] == "sk_ai") ++run, ++i;
    EXPECT_GE(run, 5);
    EXPECT_LE(run, 7);
    if (i < used.size()) EXPECT_EQ(used[i], "sk_other");
}

TEST_F(UnitAi, FinalBossEntersItsGuardPhaseAtSixtyPercent) {
    GameUnitB2DBodyNode* boss = unit(UNIT_TYPE_BOSS, UNIT_SIDE_MONSTER, {100, 100});
    boss->charId = kFinalBossCharId;
    // The number at the end of each id is also its place in the list, so the ids below show which
    // entry the boss picked.
    for (int i = 0; i < 6; ++i) boss->skillList.push_back(skill("skd_boss_ishugil_" + std::to_string(i), -1));
    boss->unitHp = 61.0f;
    boss->aiNode->checkMonBossActionType();
    EXPECT_EQ(boss->aiNode->bossPhase, 0);
    boss->aiNode->setBossMonAiAttackRunSkill();
    // The opening attack of phase 0 uses skill 2 and loads the counter with 15. The attacks after
    // it count down from there.
    EXPECT_EQ(boss->skillNode->runningSkill->skillId, "skd_boss_ishugil_2");
    EXPECT_EQ(boss->aiNode->attackCounter, 15);
    boss->skillNode->runningSkill = nullptr;
    boss->aiNode->setBossMonAiAttackRunSkill();  // k = 15 in phase 0: skill 0
    EXPECT_EQ(boss->skillNode->runningSkill->skillId, "skd_boss_ishugil_0");
    EXPECT_EQ(boss->aiNode->attackCounter, 14);
    // The limit is inclusive: 61 stays in phase 0 and 60 changes it. The change also sets the
    // counter to 0, so the next attack opens the new phase with skill 4 and does not go on with
    // the old countdown.
    boss->unitHp = 60.0f;
    boss->aiNode->checkMonBossActionType();
    EXPECT_EQ(boss->aiNode->bossPhase, 1);
    EXPECT_EQ(boss->aiNode->attackCounter, 0);
    boss->skillNode->runningSkill = nullptr;
    boss->aiNode->setBossMonAiAttackRunSkill();
    EXPECT_EQ(boss->skillNode->runningSkill->skillId, "skd_boss_ishugil_4");
}

TEST_F(UnitAi, ThreeStepSkillSkipsGapsPaysAtFireAndScalesTime) {
    GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {100, 100});
    eng::spine::SkeletonAnimation* sk = rig(m);
    m->skillList.push_back(skill("sk_three", -1));
    // A reference to the entry inside the list, as the queue takes its address and the casting
    // step is read back from the same record.
    COMBAT_SKILL_INFO& s = m->skillList.back();
    s.consumeType = SKILL_CONSUME_MANA;
    s.costBase = 10.0f;
    m->skillNode->addRunSkill(&s);
    m->skillNode->runSkillAction();
    EXPECT_EQ(m->aiNode->aiState, AI_STATE_ATTACK);
    EXPECT_EQ(s.casting.castStep, 0);
    EXPECT_EQ(m->currentAnimationName, "stand");
    EXPECT_FLOAT_EQ(sk->getTimeScale(), 1.5f);  // second to last playable step
    // Nothing is paid during the casting step; the 10 mana are taken when the fire step starts.
    EXPECT_FLOAT_EQ(m->unitMp, 100.0f);
    // The step's one-shot animation ends on its own (COMPLETE, then END).
    for (int i = 0; i < 120 && s.casting.castStep == 0; ++i) {
        sk->update(kFrame);
        m->aiNode->gameAiUpdate(kFrame);
    }
    // From step 0 straight to 2, as step 1 has nothing to play.
    EXPECT_EQ(s.casting.castStep, 2);
    EXPECT_EQ(m->currentAnimationName, "attack_slash_0");
    EXPECT_FLOAT_EQ(m->unitMp, 90.0f);
    // The last playable step runs at twice the speed, the one before it at 1.5.
    EXPECT_FLOAT_EQ(sk->getTimeScale(), 2.0f);
    // With the maximum lowered to the present value, regeneration cannot hide a second payment,
    // which would leave 80.
    m->maxMp = 90.0f;  // no regeneration from here on: the cost is paid once
    for (int i = 0; i < 120 && m->aiNode->aiState == AI_STATE_ATTACK; ++i) {
        sk->update(kFrame);
        m->aiNode->gameAiUpdate(kFrame);
    }
    EXPECT_EQ(m->aiNode->aiState, AI_STATE_IDLE);
    EXPECT_EQ(m->skillNode->runningSkill, nullptr);
    EXPECT_FLOAT_EQ(m->unitMp, 90.0f);
}

TEST_F(UnitAi, SkillsThatCannotStartNeverHang) {
    // The leader runs its next queued skill straight from the end of the last.
    GameUnitB2DBodyNode* m = unit(UNIT_TYPE_LEADER, UNIT_SIDE_HERO, {100, 100});
    m->skillList.push_back(skill("sk_empty", -1));
    // "-1" marks a step without animation. With four of them no animation end would ever come, so
    // the skill must end at once and not wait for it.
    m->skillList.back().casting.castSteps = {{"-1", "-1", "-1", "-1"}};
    m->skillList.push_back(skill("sk_dash", -1, 1, SKILL_PATTERN_DASH));
    // No charges left, which keeps the dash from starting while it can still be queued.
    m->skillList.back().dashCharges = 0.0f;
    m->skillList.push_back(skill("sk_ok", -1));
    auto it = m->skillList.begin();
    COMBAT_SKILL_INFO* empty = &*it++;
    COMBAT_SKILL_INFO* dash = &*it++;
    COMBAT_SKILL_INFO* ok = &*it;
    m->skillNode->addRunSkill(empty);
    m->skillNode->runSkillAction();
    EXPECT_EQ(m->aiNode->aiState, AI_STATE_IDLE);
    EXPECT_TRUE(m->skillNode->runQueue.empty());
    // A queue of two and a dropped third; the dash after the first cannot start.
    m->skillNode->addRunSkill(ok);
    m->skillNode->addRunSkill(dash);
    // The queue holds two, so this third entry is dropped and not stored in place of an earlier
    // one.
    m->skillNode->addRunSkill(ok);
    EXPECT_EQ(m->skillNode->runQueue.size(), 2u);
    m->skillNode->runSkillAction();
    EXPECT_EQ(m->skillNode->runningSkill, ok);
    m->skillNode->checkSkillStepEnd();  // to the fire step
    // The end of the first skill starts the next from the queue. The dash cannot start, so it has
    // to be used up and the leader returned to IDLE; left in the queue, it would block whatever
    // comes after.
    m->skillNode->checkSkillStepEnd();  // end: the dash is consumed
    EXPECT_EQ(m->aiNode->aiState, AI_STATE_IDLE);
    EXPECT_TRUE(m->skillNode->runQueue.empty());
}

TEST_F(UnitAi, LeaderWeaponCombos) {
    GameUnitB2DBodyNode* l = unit(UNIT_TYPE_LEADER, UNIT_SIDE_HERO, {100, 100});
    COMBAT_SKILL_INFO whip = skill("skd_melee_whip", -1);
    COMBAT_SKILL_INFO flail = skill("skd_melee_flail", -1);
    std::vector<std::string> names;
    // Five casts go once through the whip's three animations and begin again. The numbering skips
    // 2, so the third is "attack_whip3".
    for (int i = 0; i < 5; ++i) names.push_back(l->skillNode->getFireAnimationBySkill(&whip));
    EXPECT_EQ(names, (std::vector<std::string>{"attack_whip0", "attack_whip1", "attack_whip3", "attack_whip0",
                                               "attack_whip1"}));
    // The combo index belongs to the unit's AI node and not to the weapon, so it is set back
    // before the flail is tried.
    l->aiNode->comboIndex = 0;
    EXPECT_EQ(l->skillNode->getFireAnimationBySkill(&flail), "attack_frail0");
    EXPECT_EQ(l->skillNode->getFireAnimationBySkill(&flail), "attack_frail1");
    l->aiNode->changeAiStat(AI_STATE_MOVE);  // walking restarts the combo
    EXPECT_EQ(l->skillNode->getFireAnimationBySkill(&flail), "attack_frail0");
}

TEST_F(UnitAi, PadHeldLeaderDoesNotTurnWhenASkillStarts) {
    // The leader faces 0 degrees and the monster stands straight along y at 90, so turning or not
    // turning can be told apart.
    GameCommonInfo::getInstance()->getOptionData().b_atk_ctr_type = 1;
    GameUnitB2DBodyNode* l = unit(UNIT_TYPE_LEADER, UNIT_SIDE_HERO, {100, 100});
    GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {100, 160});
    l->attackDistance = 200.0f;
    l->facingAngle = 0.0f;
    l->skillList.push_back(skill("sk_x", -1));
    l->skillNode->addRunSkill(&l->skillList.back());
    l->skillNode->runSkillAction();  // no pad at all counts as held
    EXPECT_FLOAT_EQ(l->facingAngle, 0.0f);
    // Not turning does not mean not aiming: the skill's target point is still the monster's
    // position.
    EXPECT_EQ(l->skillNode->skillTargetPoint, m->getPosition());
    GameCommonInfo::getInstance()->getOptionData().b_atk_ctr_type = 0;
    // The first skill is cleared by hand, since no animation runs to finish it; the same skill is
    // then started again under the other option.
    l->skillNode->runningSkill = nullptr;
    l->aiNode->aiState = AI_STATE_IDLE;
    l->skillNode->addRunSkill(&l->skillList.back());
    l->skillNode->runSkillAction();
    EXPECT_NEAR(l->facingAngle, 90.0f, 1e-3);
    // The option data lives in the singleton, so dropping it keeps this setting from reaching
    // later tests.
    GameCommonInfo::destroyInstance();
}

TEST_F(UnitAi, DialogueStandsEveryoneButChasers) {
    GameUnitB2DBodyNode* walker = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {100, 100});
    GameUnitB2DBodyNode* chaser = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {300, 100});
    GameUnitB2DBodyNode* hero = unit(UNIT_TYPE_HERO, UNIT_SIDE_HERO, {500, 100});
    walker->aiNode->changeAiStat(AI_STATE_MOVE);
    // The chaser is the exception: a unit moving to a target keeps going, while walking and
    // attacking units are put into IDLE.
    chaser->aiNode->changeAiStat(AI_STATE_MOVE_TARGET);
    hero->aiNode->changeAiStat(AI_STATE_ATTACK);
    map->runDialogAllCharacterChangeIdleState();
    EXPECT_EQ(walker->aiNode->aiState, AI_STATE_IDLE);
    EXPECT_EQ(chaser->aiNode->aiState, AI_STATE_MOVE_TARGET);
    EXPECT_EQ(hero->aiNode->aiState, AI_STATE_IDLE);
    // An unknown sub-map moves nobody.
    walker->unitAttr[ATTR_MOVE_SPEED] = 3.0f;
    map->allMonsterSettingMoveToPoint("no_such_map", "SP0");
    EXPECT_FALSE(walker->aiNode->forcedMovePending);
    EXPECT_EQ(walker->aiNode->aiState, AI_STATE_IDLE);
}
