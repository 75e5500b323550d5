// The map tick: its stage order, the pad and keys, the node and body
// synchronisation, the leader's follow sample and bone-following particles.
#include <gtest/gtest.h>

#include <cmath>

#include "eng/Event.h"
#include "eng/FileUtils.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/MapTestSupport.h"
#include "support/EngineHarness.h"

using namespace maptest;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Writes down the name of a stage as it starts, then runs the real stage with the same arguments,
// so the order can be checked while the tick still does its work. The name goes in before the base
// call, so a stage called from inside another would show up after its caller.
class RecordingMap : public TileMapCombineNode {
  public:
    static RecordingMap* create() { return eng::createWithInit(new RecordingMap()); }
    std::vector<std::string> stages;
    void checkVirtualPadBallPos(MapSceneServices* s) override {
        stages.push_back("keys");
        TileMapCombineNode::checkVirtualPadBallPos(s);
    }
    void virtualPadMoveing(MapSceneServices* s, float dt) override {
        stages.push_back("pad");
        TileMapCombineNode::virtualPadMoveing(s, dt);
    }
    void heroLeaderMoveing(MapSceneServices* s, float dt) override {
        stages.push_back("leader");
        TileMapCombineNode::heroLeaderMoveing(s, dt);
    }
    void heroLeaderFollowMoveing(float dt) override {
        stages.push_back("followers");
        TileMapCombineNode::heroLeaderFollowMoveing(dt);
    }
    void monsterMoveing(float dt) override {
        stages.push_back("monsters");
        TileMapCombineNode::monsterMoveing(dt);
    }
    void check_b2dbody_posion_info(float dt) override {
        stages.push_back("step");
        TileMapCombineNode::check_b2dbody_posion_info(dt);
    }
    void check_Etc_posion_info(MapSceneServices* s, float dt) override {
        stages.push_back("chores");
        TileMapCombineNode::check_Etc_posion_info(s, dt);
    }
    void check_map_drop_item_info(float dt) override {
        stages.push_back("drops");
        TileMapCombineNode::check_map_drop_item_info(dt);
    }
    void checkAttackBullets(float dt) override {
        stages.push_back("bullets");
        TileMapCombineNode::checkAttackBullets(dt);
    }
    void checkSpBonFollowParticlePosAndDelete(float dt) override {
        stages.push_back("particles");
        TileMapCombineNode::checkSpBonFollowParticlePosAndDelete(dt);
    }
    void removeDeadMonster(float dt) override {
        stages.push_back("dead_monsters");
        TileMapCombineNode::removeDeadMonster(dt);
    }
    void removeDeadHero() override {
        stages.push_back("dead_heroes");
        TileMapCombineNode::removeDeadHero();
    }
};

class MapTickTest : public ::testing::Test {
  protected:
    // Builds the tree scene, holder, map, because the map looks for its scene two parents up; hung
    // straight on the scene it would sit one level too high. Gravity is zero, so a body moves only
    // by what the tick or a contact does to it.
    void SetUp() override {
        scene = new FakeMapScene();
        scene->init();
        scene->autorelease();
        harness.runScene(scene);
        holder = eng::Node::create();
        scene->addChild(holder);
        map = RecordingMap::create();
        holder->addChild(map);
        map->world = new b2World(b2Vec2(0.0f, 0.0f));
        map->mapTop = 1000.0f;
        // The pad's two nodes are made by hand. Its base at (100, 100) is the centre that the
        // touch points and knob targets in the tests are measured from.
        pad = virtualPadLayer::create();
        pad->baseNode = eng::Node::create();
        pad->knobNode = eng::Node::create();
        pad->baseNode->setPosition(100.0f, 100.0f);
        pad->addChild(pad->baseNode);
        pad->addChild(pad->knobNode);
        scene->addChild(pad);
        scene->pad = pad;
    }
    // addUnit only puts the unit on the map and in heroList; the scene must be told as well, or
    // getLeaderUnit() would still return null.
    GameUnitB2DBodyNode* addLeader(const eng::Vec2& p = eng::Vec2(300, 300)) {
        GameUnitB2DBodyNode* leader = addUnit(map, UNIT_TYPE_LEADER, UNIT_SIDE_HERO, p);
        scene->leader = leader;
        return leader;
    }
    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) map->frameTickUpdate(scene, kDt);
    }

    EngineHarness harness;
    FakeMapScene* scene = nullptr;
    eng::Node* holder = nullptr;
    RecordingMap* map = nullptr;
    virtualPadLayer* pad = nullptr;
};

int key(eng::KeyCode code) {
    return static_cast<int>(code);
}

}  // namespace

TEST_F(MapTickTest, RunsTheTwelveStagesInOrderAndFindsTheSceneAsItsGrandparent) {
    tick();
    EXPECT_EQ(map->stages,
              (std::vector<std::string>{"keys", "pad", "leader", "followers", "monsters", "step", "chores",
                                        "drops", "bullets", "particles", "dead_monsters", "dead_heroes"}));
    EXPECT_EQ(map->getGamePlayScene(), static_cast<MapSceneServices*>(scene));
    map->stages.clear();
    map->frameTickUpdate(nullptr, kDt);  // no scene: the scene stages do nothing, the rest still run
    EXPECT_EQ(map->stages.size(), 12u);
}

TEST_F(MapTickTest, KeysPressAndReleaseThePad) {
    using K = eng::KeyCode;
    // The knob is aimed 70 px from the base on a diagonal too: 70 x cos 45 = 49.5, so up with D
    // aims at about (149.5, 149.5). A single key puts the whole reach on one axis, as A does with
    // 100 - 70 = 30.
    const float d = 70.0f * std::cos(45.0f * 0.017453292f);
    struct Case {
        std::vector<int> keys;
        bool touching;
        eng::Vec2 knob;
    } cases[] = {
        {{key(K::KEY_UP_ARROW), key(K::KEY_D)}, true, {100 + d, 100 + d}},
        {{key(K::KEY_A)}, true, {30, 100}},
        {{key(K::KEY_S), key(K::KEY_B)}, true, {100, 30}},
        {{key(K::KEY_LEFT_ARROW), key(K::KEY_RIGHT_ARROW)}, false, {0, 0}},  // opposite keys release
    };
    for (const Case& c : cases) {
        // Puts the pad back to rest so a case can't pass on the target left by the one before it;
        // the released case expects that resting target, (0, 0).
        pad->virtualPadTouchEnd();
        pad->touching = 1;  // a release must clear this
        scene->keys = c.keys;
        tick();
        EXPECT_EQ(pad->touching != 0, c.touching);
        EXPECT_EQ(pad->moving != 0, c.touching);
        EXPECT_NEAR(pad->knobTargetPos.x, c.knob.x, 1e-3);
        EXPECT_NEAR(pad->knobTargetPos.y, c.knob.y, 1e-3);
    }
    // No movement key, or a hidden pad: the pad is left alone.
    pad->virtualPadTouchEnd();
    scene->keys = {key(K::KEY_B)};
    tick();
    EXPECT_EQ(pad->touching, 0);
    scene->keys = {key(K::KEY_W)};
    pad->setVisible(false);
    tick();
    EXPECT_EQ(pad->touching, 0);
    EXPECT_EQ(keyMoveDirection(key(K::KEY_W)), 2);
    EXPECT_EQ(keyMoveDirection(key(K::KEY_BACK)), -1);
}

TEST_F(MapTickTest, ThePadSteersTheLeaderOnlyWhenItMayMove) {
    GameUnitB2DBodyNode* leader = addLeader();
    GameAINode* ai = leader->aiNode;
    // Pressing up: IDLE becomes MOVE, the queue is dropped, the leader faces up.
    leader->skillNode->queuedRunCount = 2;
    // The point is 70 px straight above the base, which makes the angle 90 degrees and the
    // direction 4.
    pad->virtualPadTouchBegan(eng::Vec2(100, 170), false);
    pad->moving = 1;
    tick();
    EXPECT_EQ(ai->aiState, AI_STATE_MOVE);
    EXPECT_EQ(leader->skillNode->queuedRunCount, 0);
    EXPECT_NEAR(leader->facingAngle, 90.0f, 1e-3);
    EXPECT_EQ(leader->unitDirection, 4);
    // While attacking the pad neither interrupts nor turns.
    ai->aiState = AI_STATE_ATTACK;
    // A touch to the right would turn the leader to 0 degrees, so a facing angle still at 90 shows
    // that the attack blocked the turn.
    pad->virtualPadTouchBegan(eng::Vec2(170, 100), false);
    tick();
    EXPECT_EQ(ai->aiState, AI_STATE_ATTACK);
    EXPECT_NEAR(leader->facingAngle, 90.0f, 1e-3);
    // Released while moving: IDLE in the same frame.
    ai->aiState = AI_STATE_MOVE;
    pad->virtualPadTouchEnd();
    tick();
    EXPECT_EQ(ai->aiState, AI_STATE_IDLE);
    // Held by a scripted animation: no move, no turn, the knob stays.
    ai->standStill = true;
    // An odd spot that no pad target uses, so a tick that moved the knob would be noticed.
    pad->knobNode->setPosition(eng::Vec2(1, 1));
    pad->virtualPadTouchBegan(eng::Vec2(30, 100), false);
    pad->moving = 1;
    tick();
    EXPECT_EQ(ai->aiState, AI_STATE_IDLE);
    EXPECT_EQ(pad->knobNode->getPosition(), eng::Vec2(1, 1));
}

TEST_F(MapTickTest, MovedNodesPullTheirBodiesAndPushedBodiesDragTheNodesBack) {
    GameUnitB2DBodyNode* monster = addUnit(map, UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, eng::Vec2(100, 100));
    stepAI(monster)->step = eng::Vec2(5, 0);
    tick();
    // The AI moved the node; the body followed and the node took the body's place.
    EXPECT_NEAR(monster->body->GetPosition().x * 32.0f, monster->getPositionX(), 1e-3);
    EXPECT_EQ(monster->lastPosition, monster->getPosition());
    EXPECT_NEAR(monster->getPositionX(), 105.0f, 0.5f);
    // Units lower on the map get a higher order: y 105 gives (1000 - 105) / 10 = 89.5, cut to 89
    // and doubled to 178. The cut makes the value jump at multiples of ten, so it is worked out
    // here from the node's real y.
    EXPECT_EQ(monster->getLocalZOrder(), 2 * static_cast<int>((1000.0f - monster->getPositionY()) / 10.0f));

    // Walked into a wall, the body is pushed out and the node comes back the same frame.
    addWall(map->world, eng::Vec2(130, 100), 10, 40);
    // The wall's left face is at x = 130 - 10 = 120, so a circle of radius 10 touches it from x =
    // 110. Stepping from 105 to 117 puts the monster 7 px inside, and the solver has to push it
    // out.
    stepAI(monster)->step = eng::Vec2(12, 0);
    tick();
    EXPECT_LT(monster->getPositionX(), 117.0f - 0.5f);
    EXPECT_NEAR(monster->getPositionX(), monster->body->GetPosition().x * 32.0f, 1e-3);

    // A turned body turns its node: rotation = -angle in degrees.
    monster->body->SetTransform(monster->body->GetPosition(), 0.5f);
    monster->lastPosition = eng::Vec2(-1, -1);  // force the copy
    stepAI(monster)->step = eng::Vec2();
    map->check_b2dbody_posion_info(kDt);
    // Box2D angles are radians growing counterclockwise, node rotations are degrees the other way:
    // 0.5 becomes about -28.65.
    EXPECT_NEAR(monster->getRotation(), -0.5f * 57.29578f, 1e-3);
}

TEST_F(MapTickTest, FollowersAreKeptAwakeEveryFrameMonstersOnlyWhenMoved) {
    GameUnitB2DBodyNode* hero = addUnit(map, UNIT_TYPE_HERO, UNIT_SIDE_HERO, eng::Vec2(200, 200));
    GameUnitB2DBodyNode* monster = addUnit(map, UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, eng::Vec2(400, 200));
    // Both bodies start at rest, and the stages are called without the step stage, so a velocity
    // read afterwards is the one the stage set.
    hero->body->SetLinearVelocity(b2Vec2(0, 0));
    monster->body->SetLinearVelocity(b2Vec2(0, 0));
    map->heroLeaderFollowMoveing(kDt);
    map->monsterMoveing(kDt);
    // Too small to see, but setting a velocity that isn't zero makes Box2D wake the body, so a
    // standing follower doesn't fall asleep.
    EXPECT_FLOAT_EQ(hero->body->GetLinearVelocity().y, 0.0001f);
    EXPECT_FLOAT_EQ(monster->body->GetLinearVelocity().y, 0.0f);
    stepAI(monster)->step = eng::Vec2(1, 0);
    map->monsterMoveing(kDt);
    EXPECT_FLOAT_EQ(monster->body->GetLinearVelocity().y, 0.0001f);
}

TEST_F(MapTickTest, TheLeadersFollowSampleChangesAtMostEveryEightTenths) {
    GameUnitB2DBodyNode* leader = addLeader(eng::Vec2(0, 0));
    // One pixel a frame makes every sample differ from the one before, so none is missed by the
    // comparison below.
    stepAI(leader)->step = eng::Vec2(1, 0);
    leader->followTime = 0.8f;
    int changes = 0;
    eng::Vec2 last = leader->followPosition;
    // 120 frames of 0.05 s are 6 s, and 6 / 0.8 = 7.5, so seven samples fit. The half period left
    // over keeps a small rounding error from adding or losing one.
    for (int frame = 0; frame < 120; ++frame) {
        map->heroLeaderMoveing(scene, 0.05f);
        if (leader->followPosition != last) {
            ++changes;
            last = leader->followPosition;
        }
    }
    EXPECT_EQ(changes, 7);  // 6 s of play: a sample at 0.8, 1.6, ... 5.6 s
    // The leader's standing point is kept while it is not moving.
    leader->aiNode->aiState = AI_STATE_IDLE;
    map->check_b2dbody_posion_info(kDt);
    EXPECT_EQ(leader->homePosition, leader->getPosition());
}

TEST_F(MapTickTest, BoneParticlesFollowTheirBoneAndGoWhenTheirTimeIsUp) {
    // The search path is added to the shared FileUtils; destroyInstance() at the end takes it away
    // again for later tests.
    eng::FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/", true);
    auto* skeleton =
        eng::spine::SkeletonAnimation::createWithFile("spine/unit.json", "spine/unit.atlas", 1.f);
    ASSERT_TRUE(skeleton);
    map->addChild(skeleton);
    skeleton->setPosition(eng::Vec2(100, 50));
    skeleton->setScale(2.0f);
    skeleton->setRotation(90.0f);
    eng::spine::Bone* bone = skeleton->findBone("pos_bone");
    ASSERT_TRUE(bone);
    auto* particle = eng::Node::create();
    auto* idle = eng::Node::create();
    map->addChild(particle);
    map->addChild(idle);
    map->addBoneParticle(skeleton, bone, particle, 0.5f);
    map->addBoneParticle(skeleton, bone, idle, 0.0f);  // never had time left: goes at once
    map->checkSpBonFollowParticlePosAndDelete(kDt);
    ASSERT_EQ(map->boneParticleList.size(), 1u);
    EXPECT_EQ(idle->getParent(), nullptr);
    // (bone x 2, bone y 2) turned by -90 degrees.
    ASSERT_NE(bone->worldX, 0.0f);
    // The skeleton's own transform has to be applied to the bone: scale by 2, turn 90 degrees
    // clockwise, add (100, 50). A bone at (3, 5) becomes (6, 10), then (10, -6), then (110, 44).
    const float bx = bone->worldX * 2.0f, by = bone->worldY * 2.0f;
    EXPECT_NEAR(particle->getPositionX(), 100.0f + by, 1e-3);
    EXPECT_NEAR(particle->getPositionY(), 50.0f - bx, 1e-3);
    // Stopped entries stay put but still run out.
    map->setSpBonFollowParticleStat(skeleton, 0);
    // Moving the skeleton away shows the difference: a particle still following would lose the 100
    // in its x.
    skeleton->setPosition(eng::Vec2(0, 0));
    map->checkSpBonFollowParticlePosAndDelete(kDt);
    EXPECT_NEAR(particle->getPositionX(), 100.0f + by, 1e-3);
    // 0.5 s is 30 frames at 1/60 s and two are already gone, so 40 more are enough to run out
    // whatever the rounding.
    for (int i = 0; i < 40; ++i) map->checkSpBonFollowParticlePosAndDelete(kDt);
    EXPECT_TRUE(map->boneParticleList.empty());
    EXPECT_EQ(particle->getParent(), nullptr);
    eng::FileUtils::destroyInstance();
}
