// Dropped items on the map: placing rolled drops, the scatter, the blink and
// the flight to the leader, frame by frame.
#include <gtest/gtest.h>

#include "core/ItemDrop.h"
#include "core/ItemGenerate.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"
#include "play/TileMapCombineNode.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"
#include "support/RollSeeds.h"
#include "units/DropItemNode.h"

namespace {

// Places drops on a bare map in a running scene and steps the engine to follow each one through
// its states: scattering, lying, flying and lying again. Members are built in order and destroyed
// in reverse, so the harness exists before the game data and outlasts it.
class DropItems : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = harness.runScene();
        map = TileMapCombineNode::create();
        map->mapTop = 1000.0f;
        scene->addChild(map);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) harness.step();
    }

    EngineHarness harness;
    testsupport::GameDataScope data;
    eng::Scene* scene = nullptr;
    TileMapCombineNode* map = nullptr;
};

}  // namespace

TEST_F(DropItems, ScatterEndsAboveTheSpotAndLiesAfterNineTenths) {
    // At 90 degrees a distance of 40 goes straight up, so the scatter ends at (100, 200 + 40).
    DROP_ITEM_ROLL roll;
    roll.gold = 30;
    roll.icon = "res/icon/icon_drop_gold.png";
    roll.iconWidth = 67.0f;
    roll.iconHeight = 42.0f;
    roll.angle = 90.0f;
    roll.distance = 40.0f;
    DropItemNode* drop = placeDropItem(map, roll, eng::Vec2(100.0f, 200.0f));
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(map->dropList.back(), drop);
    EXPECT_EQ(drop->getParent(), map);
    EXPECT_EQ(drop->getLocalZOrder(), map->unitZOrder(200.0f) + 1);
    EXPECT_EQ(drop->gold, 30);
    EXPECT_EQ(drop->state, DROP_ITEM_SCATTERING);
    EXPECT_FLOAT_EQ(drop->getScale(), 0.3f);
    ASSERT_EQ(drop->getChildren().size(), 1u);                   // gold lies without a shadow
    EXPECT_FLOAT_EQ(drop->getChildren()[0]->getScaleX(), 1.0f);  // the placeholder is 67 x 42

    frames(12);  // 0.2 s
    EXPECT_NEAR(drop->getPosition().x, 100.0f, 0.01f);
    EXPECT_NEAR(drop->getPosition().y, 240.0f, 0.01f);
    frames(30);
    EXPECT_EQ(drop->state, DROP_ITEM_SCATTERING);
    // That makes 55 frames, about 0.92 s; at 42 frames, or 0.7 s, the drop was still scattering
    // although it had long reached its spot.
    frames(13);  // 0.9 s after the call
    EXPECT_EQ(drop->state, DROP_ITEM_LYING);
    EXPECT_FLOAT_EQ(drop->getScale(), 1.0f);

    // Repeated calls must not stack: five of them leave a single running action.
    for (int i = 0; i < 5; ++i) drop->startBlinkAction();
    EXPECT_TRUE(drop->blinking);
    EXPECT_EQ(drop->getNumberOfRunningActions(), 1u);

    // The state is set before the move is started. The drop arrives within 6 frames but keeps the
    // flying state a little longer, and has gone back to lying by frame 13.
    drop->state = DROP_ITEM_FLYING;
    drop->setDropItemHeroGetMoveAction(eng::Vec2(10.0f, 20.0f));
    frames(6);
    EXPECT_NEAR(drop->getPosition().x, 10.0f, 0.01f);
    EXPECT_EQ(drop->state, DROP_ITEM_FLYING);
    frames(7);
    EXPECT_EQ(drop->state, DROP_ITEM_LYING);
}

TEST_F(DropItems, MonsterDeathPlacesEveryRolledDrop) {
    // Every roll comes out the same, so each drop holds the same 22 gold.
    plat::ScopedRandomDevice device(testsupport::constantRolls(0));  // gold only
    makeDropItems("chmon_dmlord", "mon_boss", 10, map, eng::Vec2(300.0f, 300.0f));
    ASSERT_GE(map->dropList.size(), 16u);
    for (DropItemNode* drop : map->dropList) {
        EXPECT_EQ(drop->gold, 22);
        EXPECT_EQ(drop->getParent(), map);
    }
    // An item drop lies on its shadow under the icon.
    DROP_ITEM_ROLL roll;
    initItem(&roll.item);
    ASSERT_TRUE(setFixedItem(&roll.item, "itpotion_s"));
    roll.icon = "res/icon/itemicon/icon_potion_s.png";
    roll.shadow = true;
    DropItemNode* item = placeDropItem(map, roll, eng::Vec2(0.0f, 0.0f));
    // The shadow is the first child and the icon the second, so the icon is drawn over it.
    ASSERT_EQ(item->getChildren().size(), 2u);
    EXPECT_EQ(item->getChildren()[0]->getPosition(), eng::Vec2(5.0f, -20.0f));
    EXPECT_EQ(item->getChildren()[1]->getPosition(), eng::Vec2(5.0f, 5.0f));
    EXPECT_EQ(item->item.itemId, "itpotion_s");
    // A missing icon file: the node still lies at the spot, without images.
    roll.icon = "res/icon/itemicon/none.png";
    // roll.shadow is still true here, so a missing icon leaves out the shadow too.
    DropItemNode* bare = placeDropItem(map, roll, eng::Vec2(7.0f, 8.0f));
    EXPECT_TRUE(bare->getChildren().empty());
    EXPECT_EQ(bare->getPosition(), eng::Vec2(7.0f, 8.0f));
}
