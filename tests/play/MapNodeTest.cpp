// The combined map node itself: its start values, the elemental feedback
// files, moving the party, tap positions, the skeleton cache and taking the
// world down before anything that points into it.
#include <gtest/gtest.h>

#include "eng/FileUtils.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/MapTestSupport.h"
#include "play/TileMapNode.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"

using namespace maptest;

namespace {

// Works on a map node without a loaded area. Only the pieces a test needs are put in by hand, and
// holder lets a test remove the map while the scene runs on.
class MapNodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = new FakeMapScene();
        scene->init();
        scene->autorelease();
        harness.runScene(scene);
        holder = eng::Node::create();
        scene->addChild(holder);
        map = TileMapCombineNode::create();
        holder->addChild(map);
        // Loading an area would normally provide the world. It is made here because units and
        // walls need one for their bodies, and the map disposes of it when it goes.
        map->world = new b2World(b2Vec2(0, 0));
    }
    testsupport::GameDataScope data;
    EngineHarness harness;
    FakeMapScene* scene = nullptr;
    eng::Node* holder = nullptr;
    TileMapCombineNode* map = nullptr;
};

}  // namespace

TEST_F(MapNodeTest, StartValuesAndElementalFeedbackFiles) {
    EXPECT_EQ(map->mapLevel, 1);
    EXPECT_EQ(map->unitCounter, 0);
    // The bundled table names the five hit feedbacks (kinds 0 to 4) and the
    // six stay effects (kinds 5 to 10).
    const char* const feedback[5] = {"water", "fire", "earth", "magic", "poison"};
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_EQ(map->elementalFeedbackFiles[kind], std::string("feedback_") + feedback[kind] + ".json")
            << kind;
    ASSERT_TRUE(map->getSkillElementalFeedbackFileName(0));
    EXPECT_EQ(*map->getSkillElementalFeedbackFileName(5), "stay_resist_normal.json");
    EXPECT_EQ(*map->getSkillElementalFeedbackFileName(10), "stay_resist_poison.json");
    // The valid kinds are 0 to 10. An index outside them gives null on either side, so a caller
    // can pass on the -1 of an unknown word without checking it first.
    EXPECT_EQ(map->getSkillElementalFeedbackFileName(11), nullptr);
    EXPECT_EQ(map->getSkillElementalFeedbackFileName(-1), nullptr);
    struct Case {
        const char* word;
        int kind;
    } cases[] = {{"attack_water", 0},   {"attack_poison", 4},  {"resist_normal", 5},
                 {"resist_poison", 10}, {"attack_normal", -1}, {"", -1}};
    // An attack word for the normal element has no feedback and gives -1, although its resist word
    // has one. An empty word gives -1 too.
    for (const Case& c : cases) EXPECT_EQ(getSkillElementalFeedBackType(c.word), c.kind) << c.word;
}

TEST_F(MapNodeTest, ThePartyMovesToOnePointAndMonstersStay) {
    GameUnitB2DBodyNode* leader = addUnit(map, UNIT_TYPE_LEADER, UNIT_SIDE_HERO, eng::Vec2(10, 10));
    GameUnitB2DBodyNode* hero = addUnit(map, UNIT_TYPE_HERO, UNIT_SIDE_HERO, eng::Vec2(20, 10));
    GameUnitB2DBodyNode* monster = addUnit(map, UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, eng::Vec2(30, 10));
    // The leader gets a running state and the hero a waiting path, so the loop below can show that
    // the move clears both; otherwise they would walk on from the new point towards an old target.
    leader->aiNode->aiState = AI_STATE_MOVE;
    hero->movePointList.push_back({nullptr, {eng::Vec2(1, 1)}});
    TileMapNode* subMap = TileMapNode::create();
    map->addChild(subMap);
    // The drawing order is counted from the map's top edge, which no area has set here. With 500 a
    // unit at y = 300 gets (500 - 300) / 10 = 20, doubled to 40.
    map->mapTop = 500;
    const eng::Vec2 point(200, 300);
    map->changeAllHeroLocation(subMap, point, 0);
    for (GameUnitB2DBodyNode* unit : {leader, hero}) {
        EXPECT_EQ(unit->getPosition(), point);
        // The previous position has to move along with the current one, or the jump would look
        // like a distance walked in one frame.
        EXPECT_EQ(unit->lastPosition, point);
        EXPECT_EQ(unit->subMap, subMap);
        EXPECT_TRUE(unit->movePointList.empty());
        EXPECT_EQ(unit->aiNode->aiState, AI_STATE_IDLE);
        // The body moves as well as the node, at 32 pixels to one world unit: 200 / 32 = 6.25.
        EXPECT_NEAR(unit->body->GetPosition().x, point.x / 32, 1e-5);
        // Tiny but not zero: Box2D wakes a sleeping body when it is given a velocity other than
        // zero, and leaves it asleep for zero.
        EXPECT_FLOAT_EQ(unit->body->GetLinearVelocity().y, 0.0001f);
        // Units get an even number; a decoration at the same height gets one more and is drawn in
        // front.
        EXPECT_EQ(unit->getLocalZOrder(), 2 * 20);
    }
    EXPECT_EQ(monster->getPosition(), eng::Vec2(30, 10));
    // The scene is told once for the whole party, not once for each unit moved.
    EXPECT_EQ(scene->actionButtonCalls, std::vector<bool>{false});
    EXPECT_EQ(map->getHeroLeaderB2DBodyNode(), leader);

    map->setPosition(eng::Vec2(100, 50));
    map->setScale(1.2f);
    // The tap is taken back through the map's position and scale: (220 - 100) / 1.2 = 100 and (170
    // - 50) / 1.2 = 100.
    const eng::Vec2 tap = map->getCombineNodeTouchPos(eng::Vec2(220, 170));
    EXPECT_NEAR(tap.x, 100.0f, 1e-4);
    EXPECT_NEAR(tap.y, 100.0f, 1e-4);
}

TEST_F(MapNodeTest, TheSkeletonCacheHoldsOneRendererPerFilePair) {
    eng::FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/", true);
    // The getter only searches the cache and never loads, so it finds nothing until the pair has
    // been added.
    EXPECT_EQ(map->getSpineSkeletonRenderer("spine/unit.json", "spine/unit.atlas"), nullptr);
    eng::spine::SkeletonRenderer* r = map->addSpineSkeletonRenderer("spine/unit.json", "spine/unit.atlas");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->getReferenceCount(), 2u);  // the cache's own and the pool's
    EXPECT_EQ(map->getSpineSkeletonRenderer("spine/unit.json", "spine/unit.atlas"), r);
    EXPECT_EQ(map->getSpineSkeletonRenderer("spine/unit.json", "spine/other.atlas"), nullptr);
    // A file that cannot be loaded returns null and leaves no entry behind, so the cache still
    // holds one.
    EXPECT_EQ(map->addSpineSkeletonRenderer("spine/missing.json", "spine/unit.atlas"), nullptr);
    EXPECT_EQ(map->skeletonCache.size(), 1u);
    // Without a skin any entry of the two files matches, also one made with a skin.
    map->skeletonCache.front().skin = "red";
    EXPECT_EQ(map->getSpineSkeletonRenderer("spine/unit.json", "spine/unit.atlas"), r);
    EXPECT_EQ(map->getSpineSkeletonRenderer("spine/unit.json", "spine/unit.atlas", "red"), r);
    // A skin that is asked for has to match exactly; only a request without one accepts any entry.
    EXPECT_EQ(map->getSpineSkeletonRenderer("spine/unit.json", "spine/unit.atlas", "blue"), nullptr);
}

TEST_F(MapNodeTest, TheWorldGoesFirstAndNothingKeepsPointingIntoIt) {
    eng::FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/", true);
    // The extra reference keeps the unit alive after the map is gone, so its body pointer can
    // still be read at the end.
    eng::RefPtr<GameUnitB2DBodyNode> unit(
        addUnit(map, UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, eng::Vec2(5, 5)));
    map->objectList.emplace_back();
    // A map object holds a plain pointer to a body of the world, which turns invalid once the
    // world is deleted.
    map->objectList.back().objBody = addWall(map->world, eng::Vec2(50, 50), 5, 5);
    auto* skeleton =
        eng::spine::SkeletonAnimation::createWithFile("spine/unit.json", "spine/unit.atlas", 1.f);
    ASSERT_TRUE(skeleton);
    map->addChild(skeleton);
    eng::RefPtr<eng::Node> particle(eng::Node::create());
    map->addChild(particle.get());
    // Ties the particle to a bone of the skeleton. The entry uses both nodes, so it has to hold
    // its own references to them until it is removed.
    map->addBoneParticle(skeleton, skeleton->findBone("pos_bone"), particle.get(), 5.0f);
    skeleton->removeFromParent();  // the entry keeps its skeleton alive
    // Runs the follow step once after the skeleton has left the tree; without the entry's
    // reference it would read a freed bone.
    map->checkSpBonFollowParticlePosAndDelete(1.0f / 60.0f);
    holder->removeChild(map);  // the map goes; the unit outlives it here
    harness.step();            // the pool lets go of what it held
    // Deleting a b2World frees all its bodies, so the map has to clear the pointers of its units,
    // including those that live on.
    EXPECT_EQ(unit->body, nullptr);
    // Only the reference held by this test is left: the parent node and the follow entry have both
    // let go of theirs.
    EXPECT_EQ(particle->getReferenceCount(), 1u);
}
