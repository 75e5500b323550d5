// The map node and the event engine: the script is bound to the map's own
// nicks, points and level, and the sub-maps' event rectangles become area
// conditions.
#include <gtest/gtest.h>

#include "eng/FileUtils.h"
#include "events/GameMsgEvent.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"
#include "support/EngineHarness.h"

namespace {

struct MapEvents : ::testing::Test {
    MapEvents() {
        eng::FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/", true);
        scene = harness.runScene();
        map = TileMapCombineNode::create();
        scene->addChild(map);
        map->world = new b2World(b2Vec2(0.0f, 0.0f));
    }
    ~MapEvents() override {
        GameMsgEvent::destroyInstance();
        eng::FileUtils::destroyInstance();
    }
    EngineHarness harness;
    eng::Scene* scene = nullptr;
    TileMapCombineNode* map = nullptr;
};

}  // namespace

TEST_F(MapEvents, SubMapRectanglesBecomeAreaConditionsOfTheirEvent) {
    GameMsgEvent* engine = GameMsgEvent::getInstance();
    engine->loadEventScriptText(R"({"events":[{"id":"evt_step_01","trigger":"STEP_POS","condition":"N",
        "Mcondition":"N","result":"EVENT_SET_MAP_LEVEL,9","Mresult":"N"}]})",
                                map->eventServices());
    TileMapNode* sub = TileMapNode::create();
    sub->mapName = "field";
    map->addChild(sub);
    map->subMapList.push_back(sub);
    ASSERT_TRUE(sub->loadIsolTileMap(map, "tmx/iso_map.tmx", map->world));

    const ST_EVENT_DATA* e = engine->getOneStageEventData("evt_step_01");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->conditions.size(), 2u);
    EXPECT_EQ(e->conditions[0].kind, COND_STEP_AREA);
    // The object at (32, 32), 32 x 16, reads (32, 80) up from the bottom of
    // the 128 px map: its corners in order, as map points.
    const std::vector<eng::Vec2> expected = {{112, 88}, {128, 96}, {160, 80}, {144, 72}};
    ASSERT_EQ(e->conditions[0].areas.size(), 1u);
    EXPECT_EQ(e->conditions[0].areas[0], expected);

    // The executor reaches the map's level and nick table.
    ST_EVENT_ACTION level = e->actions[0];
    engine->msgEventOneAction(&level);
    EXPECT_EQ(map->mapLevel, 9);
    map->addMapNameSetting("field", "nick_field");
    EXPECT_TRUE(map->eventServices()->hasTileMapNode("nick_field"));
    EXPECT_EQ(*map->eventServices()->getTilePosition("field", 0, 0), sub->getMapTilePosition(0, 0));
}

TEST_F(MapEvents, AGoneMapIsUnbound) {
    GameMsgEvent* engine = GameMsgEvent::getInstance();
    engine->loadEventScriptText("{}", map->eventServices());
    ASSERT_NE(engine->mapNode, nullptr);
    map->removeFromParent();
    harness.step();  // the frame's end lets the map go
    EXPECT_EQ(engine->mapNode, nullptr);
}
