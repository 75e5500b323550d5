// A map unit's body in the map's world: its type and filter, prepared and
// kept shapes, remade bodies, and walking a planned path frame by frame.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "eng/Scene.h"
#include "play/B2Physics.h"
#include "play/TileMapCombineNode.h"
#include "support/EngineHarness.h"
#include "units/AnimationEventNode.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// Checks how a unit gets, swaps and loses its Box2D body, and how it walks a path, takes skeleton
// move events and handles its skills. SetUp starts a scene and hangs a map with a bare world under
// it, so each test begins without bodies. unit() only fills in fields and adds the node to the
// map. A test then sets the status fields and calls setB2DBody itself, in that order, because the
// body follows what the fields hold at the call. Units made in one test share the map and its
// world.
class UnitBody : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = harness.runScene();
        map = TileMapCombineNode::create();
        // Without gravity a dynamic body that nothing pushes stays where it was put. The world has
        // to be in place before a test calls setB2DBody, which is handed map->world.
        map->world = new b2World(b2Vec2(0.0f, 0.0f));
        scene->addChild(map);
    }

    // The fixed position is chosen to be easy to convert: at 32 pixels to a world unit, 320 and
    // 160 become 10 and 5, which the filter test reads back from the body. Change one and the
    // other must follow.
    GameUnitB2DBodyNode* unit(int type, int side, const std::string& id = "chmon_x", float size = 40.0f) {
        GameUnitB2DBodyNode* u = GameUnitB2DBodyNode::create();
        u->unitType = type;
        u->unitSide = side;
        u->charId = id;
        u->unitSize = size;
        u->setContentSize(eng::Size(size, size));
        u->setPosition(eng::Vec2(320.0f, 160.0f));
        map->addChild(u);
        return u;
    }

    EngineHarness harness;
    eng::Scene* scene = nullptr;
    TileMapCombineNode* map = nullptr;
};

}  // namespace

// create() alone must set up the three helpers and the defaults; neither a map nor a body is
// needed for that.
TEST_F(UnitBody, InitMakesTheThreeChildren) {
    GameUnitB2DBodyNode* u = GameUnitB2DBodyNode::create();
    ASSERT_NE(u->animEventNode, nullptr);
    ASSERT_NE(u->aiNode, nullptr);
    ASSERT_NE(u->skillNode, nullptr);
    EXPECT_EQ(u->getChildren().size(), 3u);
    EXPECT_EQ(u->getChildren()[0], u->animEventNode);
    EXPECT_EQ(u->aiNode->unit, u);
    // The idle time is drawn at random, so only its range of 1 to 10 can be checked.
    EXPECT_GE(u->aiNode->idleStayTime, 1.0f);
    EXPECT_LE(u->aiNode->idleStayTime, 10.0f);
    EXPECT_EQ(u->hitStatus, 1);
    EXPECT_EQ(u->knockBackClass, 1);
    EXPECT_FLOAT_EQ(u->facingAngle, 270.0f);
    EXPECT_FALSE(u->costumeSlots.empty());
}

// The body type follows different fields for different kinds. A monster is static when it is
// immovable or its hitStatus is 2, 3 or 4, and dynamic at 0 or 1. A boss goes by its charId
// instead: chmon_dmlord is static with immovable at 0, while chmon_other stays dynamic even with
// immovable at 1.
TEST_F(UnitBody, BodyTypeAndFilterByKindIdStatusAndImmovable) {
    struct Case {
        int type, side, hitStatus, immovable;
        const char* charId;
        b2BodyType expected;
    };
    const Case cases[] = {
        {UNIT_TYPE_MONSTER, 2, 1, 0, "chmon_x", b2_dynamicBody},
        {UNIT_TYPE_MONSTER, 2, 1, 1, "chmon_x", b2_staticBody},
        {UNIT_TYPE_MONSTER, 2, 2, 0, "chmon_x", b2_staticBody},
        {UNIT_TYPE_MONSTER, 2, 3, 0, "chmon_x", b2_staticBody},
        {UNIT_TYPE_MONSTER, 2, 4, 0, "chmon_x", b2_staticBody},
        {UNIT_TYPE_MONSTER, 2, 0, 0, "chmon_x", b2_dynamicBody},
        {UNIT_TYPE_BOSS, 2, 1, 0, "chmon_dmlord", b2_staticBody},
        {UNIT_TYPE_BOSS, 2, 1, 1, "chmon_other", b2_dynamicBody},
        {UNIT_TYPE_LEADER, 1, 1, 0, "chhero_heyni", b2_dynamicBody},
        {UNIT_TYPE_PET, 1, 1, 0, "chhero_cashu", b2_dynamicBody},
    };
    // Each row adds one more unit and body at the same spot. The frames are not stepped here, so
    // the overlapping bodies are read exactly where they were made.
    for (const Case& c : cases) {
        GameUnitB2DBodyNode* u = unit(c.type, c.side, c.charId, 48.0f);
        u->hitStatus = c.hitStatus;
        u->immovable = c.immovable;
        u->setB2DBody(map->world, -1);
        ASSERT_NE(u->body, nullptr);
        EXPECT_EQ(u->body->GetType(), c.expected) << c.type << " " << c.charId << " " << c.hitStatus;
        // The way back from body to unit must work as well, since code that starts from a b2Body
        // has only that to find its unit.
        EXPECT_EQ(bodyUnit(u->body), u);
        const b2Fixture* f = u->body->GetFixtureList();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetNext(), nullptr);
        // The radius is half the unit's size in world units: 48 / 2 = 24 pixels, and 24 / 32 =
        // 0.75, which is the same as 48 / 64.
        EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 48.0f / 64.0f);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
        EXPECT_EQ(f->GetFilterData().categoryBits, c.side == 1 ? 0x0002 : 0x0001);
        // 0xFFFD is every bit except 0x0002, the category that side 1 itself carries; 0x0003 holds
        // just the two unit categories.
        EXPECT_EQ(f->GetFilterData().maskBits, c.side == 1 ? 0xFFFD : 0x0003);
        EXPECT_EQ(f->GetFilterData().groupIndex, 1);
        EXPECT_FLOAT_EQ(u->body->GetPosition().x, 10.0f);
        EXPECT_FLOAT_EQ(u->body->GetPosition().y, 5.0f);
    }
}

// Before making a circle of its own, setB2DBody looks for the unit's checkId in two lists of the
// map: bodies already in the world, and shapes that still need a body. A match is used up, so its
// entry leaves the list and can't serve a second unit.
TEST_F(UnitBody, PreparedBodiesAndKeptShapesAreAdopted) {
    b2BodyDef def;
    b2Body* prepared = map->world->CreateBody(&def);
    map->preparedBodyList.push_back({"gate_a", prepared});
    KEPT_SHAPE_INFO kept;
    kept.fixture = std::make_unique<FixtureDef>();
    auto box = std::make_unique<b2PolygonShape>();
    box->SetAsBox(1.0f, 0.5f);
    // The fixture definition owns its shape through a unique pointer, so the box is moved in and
    // the local is empty afterwards. The same goes for kept when it enters the list.
    kept.fixture->shape = std::move(box);
    kept.name = "gate_b";
    // These are world units, not pixels. The body must end up at x 3, and not at the 10 that the
    // unit's own position would give.
    kept.x = 3.0f;
    kept.y = 4.0f;
    map->keptShapeList.push_back(std::move(kept));

    GameUnitB2DBodyNode* a = unit(UNIT_TYPE_MONSTER, 2);
    a->checkId = "gate_a";
    a->setB2DBody(map->world, -1);
    EXPECT_EQ(a->body, prepared);
    EXPECT_EQ(bodyUnit(prepared), a);  // adopted bodies carry the unit too
    EXPECT_TRUE(map->preparedBodyList.empty());
    // A second unit of the same name gets a fresh circle.
    GameUnitB2DBodyNode* again = unit(UNIT_TYPE_MONSTER, 2);
    again->checkId = "gate_a";
    again->setB2DBody(map->world, -1);
    // The entry went to the first unit, so the same checkId finds nothing now. Sharing the body
    // would leave two units on one b2Body, which can name only one of them.
    EXPECT_NE(again->body, prepared);
    EXPECT_EQ(again->body->GetFixtureList()->GetType(), b2Shape::e_circle);

    GameUnitB2DBodyNode* b = unit(UNIT_TYPE_MONSTER, 2);
    b->checkId = "gate_b";
    b->setB2DBody(map->world, -1);
    ASSERT_NE(b->body, nullptr);
    // The unit is an ordinary monster, for which a fresh circle would be dynamic; the kept shape
    // makes the body static instead.
    EXPECT_EQ(b->body->GetType(), b2_staticBody);
    EXPECT_EQ(b->body->GetFixtureList()->GetType(), b2Shape::e_polygon);
    EXPECT_FLOAT_EQ(b->body->GetPosition().x, 3.0f);
    EXPECT_EQ(bodyUnit(b->body), b);
    EXPECT_TRUE(map->keptShapeList.empty());
}

// Making a body again must destroy the previous one first. Otherwise the old body would stay in
// the world with a link to the unit and still be found there.
TEST_F(UnitBody, ARemadeBodyReplacesTheOldOne) {
    GameUnitB2DBodyNode* u = unit(UNIT_TYPE_MONSTER, 2);
    u->hitStatus = 3;
    u->setB2DBody(map->world, -1);
    const int count = map->world->GetBodyCount();
    EXPECT_EQ(u->body->GetType(), b2_staticBody);
    u->hitStatus = 1;
    // The type is worked out anew at revival: status 3 had made the body static, status 1 makes it
    // dynamic.
    u->setReviveB2DBody(map->world);
    EXPECT_EQ(map->world->GetBodyCount(), count);
    EXPECT_EQ(u->body->GetType(), b2_dynamicBody);
    u->setB2DBody(map->world, 1);
    EXPECT_EQ(map->world->GetBodyCount(), count);
    for (b2Body* b = map->world->GetBodyList(); b; b = b->GetNext()) EXPECT_EQ(bodyUnit(b), u);
    u->destroyB2DBody(map->world);
    // The second call must find that the body is gone and do nothing; destroying the same b2Body
    // twice would corrupt the world.
    u->destroyB2DBody(map->world);  // once only
    EXPECT_EQ(map->world->GetBodyCount(), count - 1);
}

// The second argument of setB2DBody picks the arrow. Yellow is scaled to 0.8 and green to 1.0,
// while 2 and -1 give none. The map anchor doesn't depend on it: the monster gets one too.
TEST_F(UnitBody, HeroSideUnitsGetAnArrowHolderAndEveryUnitItsAnchors) {
    harness.useBuiltAssets();
    GameUnitB2DBodyNode* hero = unit(UNIT_TYPE_HERO, 1, "chhero_heyni");
    hero->setB2DBody(map->world, PARTY_ARROW_YELLOW);
    ASSERT_NE(hero->mapAnchorNode, nullptr);
    // The anchor is a child of the map and not of the unit, so making the body again has to
    // replace or reuse it there. The child counts taken below would show a leftover on either
    // node.
    EXPECT_EQ(hero->mapAnchorNode->getParent(), map);
    ASSERT_NE(hero->overlayNode, nullptr);
    EXPECT_EQ(hero->overlayNode->getLocalZOrder(), 2);
    ASSERT_NE(hero->partyArrow, nullptr);
    EXPECT_FLOAT_EQ(hero->partyArrow->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(hero->partyArrow->getParent()->getSkewX(), 25.0f);
    // Remade: one anchor on the map, one holder under the unit.
    const size_t mapChildren = map->getChildren().size();
    const size_t unitChildren = hero->getChildren().size();
    hero->setB2DBody(map->world, PARTY_ARROW_GREEN);
    EXPECT_EQ(map->getChildren().size(), mapChildren);
    EXPECT_EQ(hero->getChildren().size(), unitChildren);
    EXPECT_FLOAT_EQ(hero->partyArrow->getScale(), 1.0f);
    GameUnitB2DBodyNode* third = unit(UNIT_TYPE_HERO, 1, "chhero_heyni");
    third->setB2DBody(map->world, 2);
    EXPECT_EQ(third->partyArrow, nullptr);
    GameUnitB2DBodyNode* mon = unit(UNIT_TYPE_MONSTER, 2);
    mon->setB2DBody(map->world, -1);
    EXPECT_EQ(mon->partyArrow, nullptr);
    EXPECT_NE(mon->mapAnchorNode, nullptr);
}

TEST_F(UnitBody, WalkingAPathUnderSteppedFrames) {
    struct Case {
        float speed;
        int slow, state;
        float seconds;  // for the first 64-pixel leg; < 0: no walk
    };
    const Case cases[] = {
        {4.0f, 0, AI_STATE_MOVE, 0.5f},         // 64 px at 4 x 32 px/s
        {4.0f, 1, AI_STATE_MOVE, 1.0f},         // slow wander: half speed
        {4.0f, 1, AI_STATE_MOVE_TARGET, 0.5f},  // chasing is never slow
        {0.0f, 1, AI_STATE_MOVE, -1.0f},        // no speed: the point is dropped
        {4.0f, 0, AI_STATE_DEAD, -1.0f},        // the dead walk nowhere
    };
    for (const Case& c : cases) {
        GameUnitB2DBodyNode* u = unit(UNIT_TYPE_MONSTER, 2);
        u->setPosition(eng::Vec2(100.0f, 100.0f));
        u->unitAttr[ATTR_MOVE_SPEED] = c.speed;
        u->slowMove = c.slow;
        u->aiNode->aiState = c.state;
        MOVE_POINT_INFO leg;
        leg.points = {eng::Vec2(164.0f, 100.0f), eng::Vec2(164.0f, 164.0f)};
        u->movePointList.push_back(leg);
        u->setMoveAction();
        if (c.seconds < 0.0f) {
            EXPECT_EQ(u->moveAction, nullptr);
            EXPECT_EQ(u->movePathSubMap, nullptr);
            EXPECT_EQ(u->getPosition(), eng::Vec2(100.0f, 100.0f));
            // The two refusals differ in what they leave behind: without speed the path entry
            // stays in the list, while a dead unit has its list emptied.
            EXPECT_EQ(u->movePointList.size(), c.speed <= 0.0f ? 1u : 0u) << c.state;
            continue;
        }
        EXPECT_NEAR(u->facingAngle, 0.0f, 1e-3f);
        const int frames = static_cast<int>(std::lround(c.seconds * 60.0f));
        // For 30 frames this checks after 29, when the corner can't be reached yet, and again
        // after 31. The second leg runs straight up in y, so x still reads 164 even if that leg
        // has already begun.
        harness.step(frames - 1);
        EXPECT_LT(u->getPosition().x, 164.0f) << c.slow << " " << c.state;
        harness.step(2);  // a frame of slack for the summed frame times
        EXPECT_NEAR(u->getPosition().x, 164.0f, 1e-3f) << c.slow << " " << c.state;
        // The next point follows at once; then the walk ends.
        EXPECT_NEAR(u->facingAngle, 90.0f, 1e-3f);
        // Both legs are equally long, so the same number of frames plus slack finishes the second
        // one. By then the action and the path entry must both be gone.
        harness.step(frames + 2);
        EXPECT_NEAR(u->getPosition().y, 164.0f, 1e-3f);
        EXPECT_EQ(u->moveAction, nullptr);
        EXPECT_TRUE(u->movePointList.empty());
    }
    // Dropping the paths stops a walk at once.
    GameUnitB2DBodyNode* u = unit(UNIT_TYPE_MONSTER, 2);
    u->setPosition(eng::Vec2(0.0f, 0.0f));
    u->unitAttr[ATTR_MOVE_SPEED] = 4.0f;
    // At 128 pixels a second this path takes 5 s, or 300 frames, so the walk is surely still going
    // when the list is dropped after 10.
    u->movePointList.push_back(MOVE_POINT_INFO{nullptr, {eng::Vec2(640.0f, 0.0f)}});
    u->setMoveAction();
    harness.step(10);
    u->removeMovePointInfoList();
    const eng::Vec2 stopped = u->getPosition();
    harness.step(10);
    EXPECT_EQ(u->getPosition(), stopped);
    EXPECT_EQ(u->moveAction, nullptr);
}

// The three named events carry fixed lengths and ignore the empty text, while plain "move" reads
// its length from the text. The angle is the unit's facing angle when the event arrives.
TEST_F(UnitBody, SkeletonMoveEventsRecordASmallStep) {
    GameUnitB2DBodyNode* u = unit(UNIT_TYPE_MONSTER, 2);
    u->facingAngle = 135.0f;
    struct Case {
        const char* event;
        const char* text;
        float length;
    };
    for (const Case& c :
         {Case{"move_s", "", 20}, Case{"move_m", "", 50}, Case{"move_b", "", 100}, Case{"move", "35", 35}}) {
        u->animEventNode->spAnimationEventCallBack(u, nullptr, c.event, c.text);
        EXPECT_FLOAT_EQ(u->pendingMoveLength, c.length) << c.event;
        EXPECT_FLOAT_EQ(u->pendingMoveAngle, 135.0f);
    }
}

TEST_F(UnitBody, SkillQueueAndPassiveCounts) {
    GameUnitB2DBodyNode* u = unit(UNIT_TYPE_MONSTER, 2);
    u->skillList.push_back(makeCombatSkillRecord("sk_a", 1, 1));
    u->skillList.push_back(makeCombatSkillRecord("a_more", 3, 1));
    // Both pointers are taken only once the two records are in the list, so that no later
    // push_back can move what they point at.
    COMBAT_SKILL_INFO* a = &u->skillList.front();
    COMBAT_SKILL_INFO* passive = &u->skillList.back();
    passive->damages.push_back(COMBAT_SKILL_DAMAGE_INFO{"skill_aid", "count", "-1", 1, 1});
    // This row must be left out of the sum: only "count" rows add to the count, and its nines
    // would show up at once.
    passive->damages.push_back(COMBAT_SKILL_DAMAGE_INFO{"skill_aid", "speed", "-1", 9, 9});
    EXPECT_FLOAT_EQ(GameSkillNode::getPassiveSkillAddCount(a), 0.0f);
    u->addPassiveSkillList(a, passive);
    EXPECT_FLOAT_EQ(GameSkillNode::getPassiveSkillAddCount(a), 4.0f);  // 3 x 1 + 1
    passive->damages.front().damageBase = -10;
    // A negative base outweighs the rest and would take the sum below zero; the result stops at 0
    // instead.
    EXPECT_FLOAT_EQ(GameSkillNode::getPassiveSkillAddCount(a), 0.0f);
    // Three adds of one skill leave two entries, so a skill can't pile up in the queue without
    // limit.
    for (int i = 0; i < 3; ++i) u->skillNode->addRunSkill(a);
    EXPECT_EQ(u->skillNode->runQueue.size(), 2u);
    u->skillNode->runningSkill = a;
    EXPECT_EQ(u->getRunningSkillInfo(), a);
    u->skillNode->buffList.push_back(BUFF_DEBUFF_INFO{});
    // One reset clears the running skill, the waiting queue and the buffs together.
    u->skillNode->resetRunSkillInfo();
    EXPECT_EQ(u->getRunningSkillInfo(), nullptr);
    EXPECT_TRUE(u->skillNode->runQueue.empty());
    EXPECT_TRUE(u->skillNode->buffList.empty());
}
