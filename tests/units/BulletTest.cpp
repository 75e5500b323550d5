// Bullets: polygon contact, the projectile fan, straight flight with its
// step cap and wall stops, and hit tests over real skeleton polygons (stop
// versus pass-through, exclusions, area re-hits per "attack" event, a sword
// effect hitting once).
#include "core/GameCommonInfo.h"
#include "eng/FileUtils.h"
#include "units/AiFixture.h"
#include "units/AttackBullet.h"

namespace {

using aitest::kFrame;

// Most tests call checkBulletStateRun on a bullet themselves, so each call is exactly one frame of
// that bullet and nothing else on the map moves. Bullets and units know each other by serial
// number, which is also what a bullet's hit list stores.
class Bullets : public aitest::AiFixture {
  protected:
    void SetUp() override {
        AiFixture::SetUp();
        // The bullets name their effect skeletons by bare file name, and these are looked up from
        // the build folder.
        eng::FileUtils::getInstance()->setDefaultResourceRoot(std::string(GAME_BINARY_DIR) + "/");
    }

    // The feet stand at y = 100 while bolts fly at 140, so a hit comes from the skeleton's polygon
    // and not from the unit's position. Of the hit states, 1 and 2 can be hit.
    GameUnitB2DBodyNode* target(float x, const char* id = "chmon_x", int hitStatus = 1) {
        GameUnitB2DBodyNode* m = unit(UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, {x, 100});
        m->charId = id;
        m->hitStatus = hitStatus;
        m->unitSerial = ++serials;
        rig(m);
        return m;
    }

    /// A hero-side projectile at (x, 140) flying east with the bolt skeleton.
    AttackBullet* bolt(float x, float speed, float passThrough = 0.0f) {
        // Made on the first call and shared by the later bolts of a test. It has no body and
        // stands at the origin, apart from the row of targets.
        if (!shooter) {
            shooter = unit(UNIT_TYPE_LEADER, UNIT_SIDE_HERO, {0, 0}, false);
            shooter->unitSerial = ++serials;
        }
        AttackBullet* b = AttackBullet::create();
        b->skill = aitest::skill("sk_bolt", -1, 1, 3);
        b->skill.effectValue4 = speed;
        // Anything but 0 lets the bullet fly on after a hit.
        b->skill.effectValue2 = passThrough;
        b->skill.effects = {{"skill_bolt.json", 1, 1}};
        // One plain attack entry: a hit reaches the reactions and sets the test's hit flag.
        b->skill.damages = {{"combat_attack", "attack_normal", "-1", 10, 0, 0.0f, 0.0f, 0.0f}};
        b->side = UNIT_SIDE_HERO;
        b->ownerSerial = shooter->unitSerial;
        b->travelLeft = 1000.0f;
        b->setPosition({x, 140});
        // The bullet joins the map before its animation is made, because its skeletons are placed
        // on the map beside it.
        map->addAttackBullet(b, 0);
        b->makeBulletAnimation(-9999);
        return b;
    }

    int serials = 0;
    GameUnitB2DBodyNode* shooter = nullptr;
};

// Corners run around the box and the first one is not repeated at the end.
std::vector<eng::Vec2> box(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

}  // namespace

// In the thin cross the boxes share only x 14 to 16 and y 4 to 6, and no corner of either lies in
// the other. A test of corners alone would miss it, so edges have to be compared too. An empty
// polygon touches nothing.
TEST(BulletGeometry, PolygonContact) {
    const struct {
        std::vector<eng::Vec2> a, b;
        bool touch;
        const char* why;
    } cases[] = {
        {box(0, 0, 10, 10), box(8, 8, 20, 20), true, "a corner inside"},
        {box(0, 4, 30, 6), box(14, -10, 16, 20), true, "a thin cross: edges cross, no vertex inside"},
        {box(0, 0, 10, 10), box(11, 0, 20, 10), false, "apart"},
        {box(0, 0, 10, 10), {}, false, "no polygon"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttackBullet::checkContactSkillAtkBoxHitBox(c.a, c.b), c.touch) << c.why;
}

// The angle is aim + (index - (count - 1) / 2) x step. Five bullets at 24 degrees start at -2 x 24
// = -48; four at 30 start at -1.5 x 30 = -45, with none on the aim itself. A count of 0 acts like
// 1 and shoots straight.
TEST(BulletGeometry, FanIsSymmetricAboutTheAim) {
    const struct {
        int count;
        float step;
        std::vector<float> angles;
    } cases[] = {
        {5, 24.0f, {-48, -24, 0, 24, 48}},
        {4, 30.0f, {-45, -15, 15, 45}},
        {1, 30.0f, {0}},
        {0, 30.0f, {0}},
    };
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.angles.size(); ++i)
            EXPECT_FLOAT_EQ(bulletFanAngle(90.0f, c.step, static_cast<int>(i), c.count), 90.0f + c.angles[i])
                << c.count << " " << i;
    }
}

TEST_F(Bullets, StraightFlightCapsItsStepAndStopsAtWalls) {
    AttackBullet* fast = bolt(0, 60.0f);
    AttackBullet* slow = bolt(0, 15.0f);
    // Separate heights keep the two flights apart from each other and from the wall added later.
    fast->setPosition({0, 400});
    slow->setPosition({0, 600});
    fast->checkBulletStateRun(kFrame);
    slow->checkBulletStateRun(kFrame);
    // Speed 15 covers 8 px in a frame; at that rate speed 60 would cover 32, and the cap holds it
    // to 20. A longer step could jump over a thin wall or target.
    EXPECT_NEAR(fast->getPositionX(), 20.0f, 1e-3);
    EXPECT_NEAR(slow->getPositionX(), 8.0f, 1e-3);

    maptest::addWall(map->world, {1005, 140}, 1, 40);  // face at x = 1004
    AttackBullet* near = bolt(1000, 60.0f);
    // This remaining life is what keeps the bullet active although it can travel no further.
    near->lifeLeft = 0.5f;
    near->checkBulletStateRun(kFrame);
    EXPECT_FLOAT_EQ(near->getPositionX(), 1000.0f);
    EXPECT_FLOAT_EQ(near->travelLeft, 0.0f);
    EXPECT_TRUE(near->active);  // ends when its life is over

    // A full step would end at 1009, beyond the face at 1004, so the bullet is set down at 1002
    // and finishes on the next call.
    AttackBullet* ahead = bolt(989, 60.0f);
    ahead->checkBulletStateRun(kFrame);
    EXPECT_NEAR(ahead->getPositionX(), 1002.0f, 1e-2);  // 2 px short, along its flight
    EXPECT_NEAR(ahead->getPositionY(), 140.0f, 1e-3);
    ahead->checkBulletStateRun(kFrame);
    EXPECT_NEAR(ahead->getPositionX(), 1002.0f, 1e-2);
    EXPECT_FALSE(ahead->active);
}

TEST_F(Bullets, AProjectileStopsAtItsFirstHitUnlessItPassesThrough) {
    for (float passThrough : {0.0f, 1.0f}) {
        std::vector<GameUnitB2DBodyNode*> row = {target(200), target(260), target(320)};
        AttackBullet* b = bolt(120, 60.0f, passThrough);
        // At 20 px a frame, 20 frames lead from 120 to 520, past the last target at 320.
        for (int i = 0; i < 20 && b->active; ++i) b->checkBulletStateRun(kFrame);
        if (passThrough == 0.0f) {
            EXPECT_EQ(b->hitList, (std::list<int>{row[0]->unitSerial}));
            EXPECT_FALSE(b->active);
            // The counter sits on the shooter and keeps growing across bolts, so 1 is right only
            // in this first pass.
            EXPECT_EQ(shooter->fallDownHitCount, 1);
        } else {
            EXPECT_EQ(b->hitList,
                      (std::list<int>{row[0]->unitSerial, row[1]->unitSerial, row[2]->unitSerial}));
        }
        // The second pass puts new monsters on the same spots; the old ones must be dead so that
        // its bolt does not strike them as well.
        for (auto* m : row) {
            m->setVisible(false);
            m->aiNode->changeAiStat(AI_STATE_DEAD);
        }
    }
}

TEST_F(Bullets, HeroBulletsSkipGatesAndUnhittableMonsters) {
    const struct {
        const char* id;
        int hitStatus;
        bool hit;
    } cases[] = {{"chmon_cm7", 1, false}, {"chmon_x", 3, false}, {"chmon_x", 0, false},
                 {"chmon_x", 4, false},   {"chmon_x", 2, true},  {"chmon_x", 1, true}};
    float x = 200.0f;
    for (const auto& c : cases) {
        GameUnitB2DBodyNode* m = target(x, c.id, c.hitStatus);
        AttackBullet* b = bolt(x - 40, 60.0f);
        // Six steps go from 40 px before the target to 80 px behind it. The next case stands 300
        // px further on, so no bolt reaches a neighbour.
        for (int i = 0; i < 6; ++i) b->checkBulletStateRun(kFrame);
        EXPECT_EQ(b->checkAttackedB2dBodyId(m->unitSerial), c.hit) << c.id << " " << c.hitStatus;
        m->aiNode->changeAiStat(AI_STATE_DEAD);
        x += 300.0f;
    }
}

TEST_F(Bullets, ATamingCatchCountsOnlyTheMonsterBeingTamedAndRollsOnIt) {
    std::vector<GameUnitB2DBodyNode*> row = {target(200), target(260), target(320)};
    GameCommonInfo* common = GameCommonInfo::getInstance();
    for (int tamed : {-1, 1}) {
        SCOPED_TRACE(tamed);
        // Holds the serial of the monster being tamed, or -1 for none. With the middle one chosen,
        // the bolt has to pass the monster at 200 without noting a hit.
        common->tamingBodyId = tamed < 0 ? -1 : row[tamed]->unitSerial;
        scene->tamingRolls.clear();
        AttackBullet* b = bolt(120, 60.0f);
        b->skill.skillId = "skd_taming_catch";
        b->skill.damages.clear();
        for (int i = 0; i < 20 && b->active; ++i) b->checkBulletStateRun(kFrame);
        if (tamed < 0) {
            EXPECT_TRUE(b->hitList.empty());
            EXPECT_TRUE(scene->tamingRolls.empty());
        } else {
            EXPECT_EQ(b->hitList, (std::list<int>{row[tamed]->unitSerial}));
            EXPECT_EQ(scene->tamingRolls, (std::vector<GameUnitB2DBodyNode*>{row[tamed]}));
        }
        EXPECT_EQ(b->hitTotal, 0);  // a catch deals no damage
    }
    // This object is a singleton and TearDown does not reset it, so the last serial would
    // otherwise stay marked for later tests.
    common->tamingBodyId = -1;
}

TEST_F(Bullets, AreaHitsAgainAtEachAttackEventASwordOnce) {
    GameUnitB2DBodyNode* m = target(300);
    AttackBullet* area = bolt(300, 0.0f);
    area->skill.patternType = 10;  // bomb
    area->skill.effects = {{"skill_area.json", 1, 0}};
    // bolt() has already built the skeleton of the old effect, so the parts must be dropped and
    // made again for the new effect to count.
    area->removeAttackBulletInfo();
    area->makeBulletAnimation(-9999);
    area->setPosition({300, 140});
    area->lifeLeft = 1.0f;
    ASSERT_EQ(area->parts.size(), 1u);
    for (int i = 0; i < 40; ++i) {
        // Nothing steps the scene here, so the animation is advanced by hand, before the bullet's
        // check, which then sees this frame's "attack" event. Three events in 40 frames give three
        // hits on the same monster.
        area->parts.front().animation->update(kFrame);
        area->checkBulletStateRun(kFrame);
        // front() on an empty list is undefined, so the loop ends once the parts are gone.
        if (area->parts.empty()) break;
    }
    EXPECT_EQ(area->hitTotal, 3);

    AttackBullet* sword = bolt(300, 0.0f);
    sword->skill.patternType = SKILL_PATTERN_SWORD_EFFECT;
    // The sword strikes with this fixed box. It covers the monster for all 20 frames, yet a serial
    // already on the hit list is not hit again.
    sword->attackPolygon = box(280, 120, 320, 160);
    sword->lifeLeft = 0.5f;
    for (int i = 0; i < 20; ++i) sword->checkBulletStateRun(kFrame);
    EXPECT_EQ(sword->hitTotal, 1);
    EXPECT_EQ(sword->hitList, (std::list<int>{m->unitSerial}));
}

TEST_F(Bullets, FinishedBulletsLeaveTheMapAndOutliveTheirOwner) {
    GameUnitB2DBodyNode* m = target(300);
    AttackBullet* b = bolt(100, 60.0f);
    b->skill.effects.clear();
    b->removeAttackBulletInfo();
    // The owner leaves the map while its bullet flies: the bullet only
    // stops hitting.
    map->heroList.remove(shooter);
    // The unit is taken out of the map's lists and targets before removeChild, which may free it;
    // a leftover pointer would dangle.
    map->removeHeroAtkTarget(shooter);
    map->removeChild(shooter, true);
    shooter = nullptr;
    // The bullet keeps only the owner's serial, so looking it up now finds nobody instead of a
    // freed unit.
    EXPECT_EQ(b->getOwner(), nullptr);
    b->travelLeft = 40.0f;
    // Driven through the map this time, since the map takes finished bullets off its list. The 40
    // px left are used up in two steps of 20, well short of the monster at 300.
    for (int i = 0; i < 5; ++i) map->checkAttackBullets(kFrame);
    EXPECT_TRUE(map->bulletList.empty());
    EXPECT_TRUE(m->isVisible());
}
