// The tile-map node: sizes in points, the "base" layer's tile positions,
// object groups and refused files.

#include <gtest/gtest.h>

#include "eng/FileUtils.h"
#include "eng/tmx/TMXTiledMap.h"
#include "support/EngineHarness.h"

using namespace eng;
using namespace eng::tmx;

namespace {

// Adds tests/fixtures/ to the search path so a name such as "tmx/iso_map.tmx" resolves there, then
// destroys the FileUtils singleton after each test so the path does not carry over. The harness is
// a member, so it is built before SetUp and outlives TearDown.
class TMXTiledMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/", true);
    }
    void TearDown() override { FileUtils::destroyInstance(); }
    EngineHarness harness;
};

}  // namespace

TEST_F(TMXTiledMapTest, MapNodeCarriesSizesLayersAndGroups) {
    Scene* scene = harness.runScene();
    Node* subMap = Node::create();
    scene->addChild(subMap);
    TMXTiledMap* map = TMXTiledMap::create("tmx/iso_map.tmx");
    ASSERT_TRUE(map);
    subMap->addChild(map);
    EXPECT_EQ(map->getPosition(), Vec2(0, 0));
    EXPECT_EQ(map->getMapOrientation(), TMXOrientationIso);
    EXPECT_EQ(map->getMapSize(), Size(4, 4));
    EXPECT_EQ(map->getTileSize(), Size(64, 32));
    EXPECT_EQ(map->getContentSize(), Size(256, 128));
    EXPECT_EQ(map->getProperty("area").asString(), "test_field");

    TMXLayer* base = map->getLayer("base");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->getParent(), map);
    EXPECT_EQ(base->getLayerSize(), Size(4, 4));
    EXPECT_EQ(base->getMapTileSize(), Size(64, 32));
    // Cell (0,0) is the top corner of the diamond. With half tiles of 32 by 16, x is 32 * (4 + col
    // - row - 1) and y is 16 * (8 - col - row - 2), so (3,0) gives 32 * 6 = 192 and 16 * 3 = 48.
    EXPECT_EQ(base->getPositionAt(Vec2(0, 0)), Vec2(96, 96));
    EXPECT_EQ(base->getPositionAt(Vec2(3, 3)), Vec2(96, 0));
    EXPECT_EQ(base->getPositionAt(Vec2(3, 0)), Vec2(192, 48));
    EXPECT_EQ(base->getTileGIDAt(Vec2(2, 0)), 2u);
    // Column 4 is one past the last column of a layer 4 wide, and reads as the empty tile 0.
    EXPECT_EQ(base->getTileGIDAt(Vec2(4, 0)), 0u);
    EXPECT_EQ(map->getLayer("walls"), nullptr);

    ASSERT_TRUE(map->getObjectGroup("collision_line"));
    EXPECT_EQ(map->getObjectGroup("collision_line")->getObjects().size(), 10u);
    EXPECT_EQ(map->getObjectGroup("pot"), nullptr);
    harness.step();
}

TEST_F(TMXTiledMapTest, RefusedFilesGiveNull) {
    EXPECT_EQ(TMXTiledMap::create("tmx/missing.tmx"), nullptr);
    EXPECT_EQ(TMXTiledMap::create("../tmx/iso_map.tmx"), nullptr);
    EXPECT_EQ(TMXTiledMap::create(""), nullptr);
    EXPECT_EQ(TMXTiledMap::createWithXML("<map orientation=\"isometric\"/>"), nullptr);
    TMXTiledMap* ortho = TMXTiledMap::createWithXML(
        "<map orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\">"
        "<layer name=\"base\"/></map>");
    ASSERT_TRUE(ortho);
    EXPECT_NE(ortho->getMapOrientation(), TMXOrientationIso);
    // Row 0 is the top row while y grows upwards: in a map 2 rows high its tiles start at (2 - 1 -
    // 0) * 16 = 16.
    EXPECT_EQ(ortho->getLayer("base")->getPositionAt(Vec2(1, 0)), Vec2(16, 16));
}
