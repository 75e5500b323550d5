// The walkability grid and the path queries: the three blocking tests, the
// wall check of the first legs, banks and the rectangle, boundary points and
// the walk across two sub-maps of the shipped village.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/GameProgress.h"
#include "core/GameRandom.h"
#include "events/GameMsgEvent.h"
#include "plat/RandomDevice.h"
#include "play/MapTestSupport.h"
#include "play/TileMapNode.h"
#include "play/TmxText.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"

using namespace maptest;

namespace {

/// File coordinates of a sub-map point of an 8 x 8 map (the inverse of the
/// isometric projection, y counted down from the top as in the file).
eng::Vec2 fileOf(const eng::Vec2& s) {
    const float xr = (s.x - 2.0f * (s.y - 128.0f)) / 2.0f;
    const float yr = (s.x + 2.0f * (s.y - 128.0f)) / 2.0f;
    return eng::Vec2(xr, 256.0f - yr);
}

std::string polylineBetween(const eng::Vec2& a, const eng::Vec2& b) {
    const eng::Vec2 fa = fileOf(a), fb = fileOf(b);
    return "  <object x=\"" + std::to_string(fa.x) + "\" y=\"" + std::to_string(fa.y) +
           "\"><polyline points=\"0,0 " + std::to_string(fb.x - fa.x) + "," + std::to_string(fb.y - fa.y) +
           "\"/></object>\n";
}

class MapPathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(data.folder.path() + "/fix");
        eng::FileUtils::getInstance()->setSearchPaths(
            {data.folder.path() + "/fix/", std::string(GAME_BINARY_DIR) + "/"});
        scene = harness.runScene();
        map = TileMapCombineNode::create();
        scene->addChild(map);
        map->world = new b2World(b2Vec2(0, 0));
    }
    void TearDown() override {
        GameProgress::getInstance()->currentMapId = "map_prologue";
        GameMsgEvent::destroyInstance();
    }
    TileMapNode* loadSubMap(const std::string& collision) {
        const std::string info =
            "  <object name=\"astar_rect_point\" x=\"0\" y=\"0\"/>\n"
            "  <object name=\"astar_rect_point\" x=\"256\" y=\"0\"/>\n"
            "  <object name=\"astar_rect_point\" x=\"256\" y=\"256\"/>\n"
            "  <object name=\"astar_rect_point\" x=\"0\" y=\"256\"/>\n";
        std::ofstream(data.folder.path() + "/fix/sub.tmx")
            << isoTmx(8, group("info_object", info) + group("collision_line", collision));
        TileMapNode* subMap = TileMapNode::create();
        subMap->mapName = "sub.tmx";
        map->addChild(subMap);
        map->subMapList.push_back(subMap);
        EXPECT_TRUE(subMap->loadIsolTileMap(map, "sub.tmx", map->world));
        return subMap;
    }
    static eng::Vec2 centre(int i, int j) { return eng::Vec2(i * 30.0f + 15.0f, j * 30.0f + 15.0f); }

    testsupport::GameDataScope data;
    EngineHarness harness;
    eng::Scene* scene = nullptr;
    TileMapCombineNode* map = nullptr;
};

}  // namespace

TEST_F(MapPathTest, CellsAreBlockedOffTheTilesInsideBodiesAndAlongLines) {
    // A square of object space 96 x 96 at (96, 96): a diamond around (256, 112).
    const std::string block =
        "  <object x=\"96\" y=\"96\"><polygon points=\"0,0 96,0 96,96 0,96\"/></object>\n";
    TileMapNode* subMap = loadSubMap(block + polylineBetween({320, 135}, {338, 135}));
    AStarPathNode& grid = subMap->pathFinder;
    ASSERT_EQ(grid.cols, 18);
    ASSERT_EQ(grid.rows, 9);
    // 1. No tile under the centre (a corner of the rectangle), no body near.
    EXPECT_TRUE(grid.isBlocked(0, 0));
    EXPECT_FALSE(subMap->isTileMapPoint(centre(0, 0)));
    // 2. The centre lies inside the polygon and no side of the cell meets its edge.
    EXPECT_TRUE(grid.isBlocked(8, 3));
    // 3. The line crosses a side of the cell; its centre is open ground.
    EXPECT_TRUE(subMap->isTileMapPoint(centre(11, 4)));
    EXPECT_TRUE(grid.isBlocked(11, 4));
    EXPECT_TRUE(grid.isBlocked(10, 4));
    // Open ground on the tiles stays walkable.
    EXPECT_FALSE(grid.isBlocked(3, 4));
    EXPECT_FALSE(grid.isBlocked(14, 4));
}

TEST_F(MapPathTest, OnlyWallsAcrossTheFirstTwoLegsRejectAPath) {
    TileMapNode* subMap = loadSubMap("");
    const eng::Vec2 from = centre(2, 4), to = centre(9, 4);
    std::vector<eng::Vec2> path;
    ASSERT_TRUE(subMap->tapWithPoint(path, 1, from, to));
    ASSERT_GE(path.size(), 3u);
    const eng::Vec2 legs[3] = {(from + path[0]) * 0.5f, (path[0] + path[1]) * 0.5f,
                               (path[1] + path[2]) * 0.5f};
    struct Case {
        int wallLeg;
        bool unitBefore;
        bool ok;
    } cases[] = {{0, false, false}, {1, false, false}, {2, false, true}, {0, true, false}};
    for (const Case& c : cases) {
        b2Body* wall = addWall(map->world, legs[c.wallLeg], 2, 40);
        GameUnitB2DBodyNode* unit = nullptr;
        if (c.unitBefore) {
            // A unit standing on the leg before the wall must not hide it.
            unit = addUnit(map, UNIT_TYPE_MONSTER, UNIT_SIDE_MONSTER, (from + legs[0]) * 0.5f, 3);
        }
        std::vector<eng::Vec2> list;
        EXPECT_EQ(subMap->tapWithPoint(list, 1, from, to), c.ok) << "leg " << c.wallLeg;
        EXPECT_EQ(list.empty(), !c.ok);
        map->world->DestroyBody(wall);
        if (unit) {
            map->world->DestroyBody(unit->body);
            unit->body = nullptr;
        }
    }
}

TEST_F(MapPathTest, BanksTheRectangleAndTheStartsOwnCell) {
    TileMapNode* subMap = loadSubMap("");
    std::vector<eng::Vec2> list{eng::Vec2(1, 1)};
    EXPECT_FALSE(subMap->tapWithPoint(list, 0, centre(2, 4), centre(6, 4)));
    EXPECT_FALSE(subMap->tapWithPoint(list, 3, centre(2, 4), centre(6, 4)));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(subMap->tapWithPoint(list, 2, centre(2, 4), centre(6, 4)));
    EXPECT_GT(list.size(), 1u);
    // Edges belong to the rectangle; beyond them no path is planned.
    EXPECT_TRUE(subMap->isInAstarRect(eng::Vec2(512, 256)));
    EXPECT_TRUE(subMap->isInAstarRect(eng::Vec2(0, 0)));
    EXPECT_FALSE(subMap->isInAstarRect(eng::Vec2(512.01f, 100)));
    list.clear();
    EXPECT_FALSE(subMap->tapWithPoint(list, 1, centre(2, 4), eng::Vec2(600, 100)));
    // A goal in the start's own cell: true with nothing to walk, and the walk
    // query reports false with no path.
    EXPECT_TRUE(subMap->tapWithPoint(list, 1, centre(6, 4), centre(6, 4) + eng::Vec2(3, 3)));
    EXPECT_TRUE(list.empty());
    GameUnitB2DBodyNode* unit = GameUnitB2DBodyNode::create();
    map->addChild(unit);
    unit->setPosition(centre(6, 4));
    unit->subMap = subMap;
    unit->movePointList.push_back({subMap, {eng::Vec2(1, 1)}});
    EXPECT_FALSE(map->checkHeroPointWithLeaderPoint(unit, centre(6, 4) + eng::Vec2(3, 3)));
    EXPECT_TRUE(unit->movePointList.empty());
    // A point on no sub-map: false, and the planned paths stay.
    unit->movePointList.push_back({subMap, {eng::Vec2(1, 1)}});
    EXPECT_FALSE(map->checkHeroPointWithLeaderPoint(unit, eng::Vec2(5000, 5000)));
    EXPECT_EQ(unit->movePointList.size(), 1u);
    // A reachable point: one leg on this sub-map.
    unit->movePointList.clear();
    EXPECT_TRUE(map->checkHeroPointWithLeaderPoint(unit, centre(12, 4)));
    ASSERT_EQ(unit->movePointList.size(), 1u);
    EXPECT_EQ(unit->movePointList.front().points.back(), centre(12, 4));
}

TEST_F(MapPathTest, BoundaryPointsRandomOrNearestThroughNickNames) {
    TileMapNode* subMap = loadSubMap("");
    subMap->boundaryPoints = {{"east", 10, 10}, {"west", 50, 50}, {"nick_e", 30, 10}, {"east", 50, 10}};
    map->addMapNameSetting("east", "nick_e");
    plat::ScopedRandomDevice seeded(
        std::make_shared<plat::SequenceRandomDevice>(std::vector<std::uint32_t>{99}));
    const int r = uniformRand(0, 100000) % 3;
    const eng::Vec2 candidates[3] = {{10, 10}, {30, 10}, {50, 10}};
    eng::Vec2 p;
    ASSERT_TRUE(map->getTileMapBounderPoint(subMap, p, "east", 1));
    EXPECT_EQ(p, candidates[r]);
    p = eng::Vec2(20, 10);  // as near to (10, 10) as to (30, 10): the earlier wins
    ASSERT_TRUE(map->getTileMapBounderPoint(subMap, p, "east", 2));
    EXPECT_EQ(p, eng::Vec2(10, 10));
    p = eng::Vec2(45, 12);
    ASSERT_TRUE(map->getTileMapBounderPoint(subMap, p, "east", 2));
    EXPECT_EQ(p, eng::Vec2(50, 10));
    EXPECT_FALSE(map->getTileMapBounderPoint(subMap, p, "east", 3));
    EXPECT_FALSE(map->getTileMapBounderPoint(subMap, p, "north", 1));
    EXPECT_FALSE(map->getTileMapBounderPoint(subMap, p, "north", 2));
}

TEST_F(MapPathTest, AWalkCrossesFromOneVillageSubMapToTheOther) {
    GameProgress::getInstance()->currentMapId = "map_village";
    map = TileMapCombineNode::create();
    scene->addChild(map);
    map->loadAllSubTileMapInof();
    map->loadAllSubTmxTileMap();
    ASSERT_EQ(map->subMapList.size(), 2u);
    TileMapNode* a = map->subMapList[0];
    TileMapNode* b = map->subMapList[1];
    GameUnitB2DBodyNode* unit = GameUnitB2DBodyNode::create();
    map->addChild(unit);
    unit->setPosition(eng::Vec2(1000, 500));
    unit->lastPosition = unit->getPosition();
    ASSERT_EQ(map->checkMoveTileMapNode(unit), 1);
    ASSERT_EQ(unit->subMap, a);
    const eng::Vec2 goal(2000, 900);
    ASSERT_FALSE(a->isTileMapPoint(goal));
    ASSERT_TRUE(b->isTileMapPoint(goal));
    ASSERT_TRUE(map->checkHeroPointWithLeaderPoint(unit, goal));
    ASSERT_EQ(unit->movePointList.size(), 2u);
    const MOVE_POINT_INFO& leg1 = unit->movePointList.front();
    const MOVE_POINT_INFO& leg2 = unit->movePointList.back();
    EXPECT_EQ(leg1.subMap, a);
    EXPECT_EQ(leg2.subMap, b);
    // Leg 1 ends in the cell of one of A's exits; leg 2 ends in the goal's cell.
    bool atExit = false;
    for (const BOUNDARY_POINT_INFO& bp : a->boundaryPoints) {
        atExit = atExit || leg1.points.back().distance(eng::Vec2(bp.x, bp.y)) < 22.0f;
    }
    EXPECT_TRUE(atExit);
    EXPECT_LT(leg2.points.back().distance(goal), 22.0f);

    // Without an entry toward A on B there is no walk, and nothing is kept.
    b->boundaryPoints.clear();
    EXPECT_FALSE(map->checkHeroPointWithLeaderPoint(unit, goal));
    EXPECT_TRUE(unit->movePointList.empty());
}
