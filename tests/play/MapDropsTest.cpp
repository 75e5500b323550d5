// The map's drop pass: drops come to the leader within 110 px and are
// picked up within 50 px, a full inventory keeps them with one message every
// 30 seconds, and drops nobody takes blink and vanish.
#include <gtest/gtest.h>

#include "core/GameCommonInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/PlaySceneServices.h"
#include "core/UnitVocab.h"
#include "play/MapTestSupport.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"
#include "units/DropItemNode.h"

using namespace maptest;

namespace {

// One frame at 60 per second, so the frame counts below turn into seconds: 60 * 10 passes are ten
// seconds.
constexpr float kDt = 1.0f / 60.0f;

// Stands in for the play scene on both sides the drop pass talks to: it supplies the leader and
// records each call that would show something to the player.
class DropScene : public FakeMapScene, public GamePlaySceneServices {
  public:
    void showShortMessage(int, const std::string& text, int colour, float, const std::string&,
                          bool) override {
        messages.push_back(text);
        lastColour = colour;
    }
    bool isTitleLayerShown() const override { return false; }
    void showQuestInfoMessage(const QUEST_INFO&) override {}
    void showGetDropGoldSymbol(int total) override { goldTotals.push_back(total); }
    void checkPotionScrollSlotNum(const std::string& id) override { slotIds.push_back(id); }
    void showMapDropItemGetMessage(const std::string& name, int, int, int gold) override {
        ++pickups;
        lastPickup = name;
        lastGold = gold;
    }

    std::vector<std::string> messages;
    int lastColour = 0;
    std::vector<int> goldTotals;
    std::vector<std::string> slotIds;
    int pickups = 0;
    std::string lastPickup;
    // Starts at -1 because 0 is a real value here: picking up an item reports 0 gold.
    int lastGold = -1;
};

class MapDrops : public ::testing::Test {
  protected:
    // No area is loaded and no b2World is made; the drop pass is tested with bare nodes and their
    // positions.
    void SetUp() override {
        scene = new DropScene();
        scene->init();
        scene->autorelease();
        harness.runScene(scene);
        eng::Node* holder = eng::Node::create();
        scene->addChild(holder);
        map = TileMapCombineNode::create();
        holder->addChild(map);
        leader = GameUnitB2DBodyNode::create();
        leader->unitType = UNIT_TYPE_LEADER;
        leader->setPosition(eng::Vec2(500, 500));
        map->addChild(leader);
        // The pass finds the leader through the scene, not among the map's children. Setting this
        // to null is enough to leave the drops without a taker.
        scene->leader = leader;
    }
    // A lying drop `dx` px right of the leader.
    DropItemNode* lying(float dx, const char* itemId = nullptr, int gold = 0) {
        // The drop is added twice on purpose of two different users: as a child it is drawn and
        // updated, while the pass goes through dropList. Without an itemId the item stays as
        // created, which suits gold.
        DropItemNode* drop = DropItemNode::create();
        if (itemId) setFixedItem(&drop->item, itemId);
        drop->gold = gold;
        drop->state = DROP_ITEM_LYING;
        drop->setPosition(leader->getPosition() + eng::Vec2(dx, 0));
        map->addChild(drop);
        map->dropList.push_back(drop);
        return drop;
    }
    // The check only starts a flight; harness.step() then moves the drop. Both are needed in each
    // frame for a drop to get within pick-up range.
    void pass(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            map->check_map_drop_item_info(kDt);
            harness.step();
        }
    }

    EngineHarness harness;
    testsupport::GameDataScope data;
    DropScene* scene = nullptr;
    TileMapCombineNode* map = nullptr;
    GameUnitB2DBodyNode* leader = nullptr;
};

}  // namespace

// The limit of 110 is exclusive: a drop at 109 starts to fly and one at exactly 110 stays. The
// first check runs without a frame step, so the states are read before anything has moved.
TEST_F(MapDrops, DropsComeWithin110AndArePickedUpWithin50) {
    DropItemNode* near = lying(109.0f, "itetc_bone");
    DropItemNode* far = lying(110.0f, "itetc_bone");
    map->check_map_drop_item_info(kDt);
    EXPECT_EQ(near->state, DROP_ITEM_FLYING);
    EXPECT_EQ(far->state, DROP_ITEM_LYING);
    pass(8);  // the flight takes 0.1 s; the pass picks it up on the way
    ASSERT_EQ(map->dropList.size(), 1u);
    EXPECT_EQ(map->dropList.front(), far);
    EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID("itetc_bone"), 1);
    EXPECT_EQ(scene->pickups, 1);
    EXPECT_EQ(scene->lastPickup, getLocalString("name_itetc_bone"));
    EXPECT_EQ(scene->lastGold, 0);
    EXPECT_TRUE(scene->messages.empty());
}

TEST_F(MapDrops, GoldCountsTheMasteryAndTheAttribute) {
    ST_HERO_INFO hero;
    hero.masteryBonus[13] = 10;  // mastery_gold
    // The leader holds a plain pointer to this local, so hero has to stay in scope for as long as
    // passes run.
    leader->heroInfo = &hero;
    leader->unitAttr[getAttributeIndex("extra_gold")] = 5;
    ItemInven::getInstance()->setGold(1000);
    lying(20.0f, nullptr, 100);
    pass(10);
    // 100 x 1.1 x 1.05 is 115.5, cut to 115. The bonuses raise the drop only, not the 1000 already
    // owned.
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 1115);  // trunc(100 x 1.1 x 1.05)
    // The gold symbol is given the new total, while the pick-up message is given the gain of 115.
    EXPECT_EQ(scene->goldTotals, std::vector<int>{1115});
    EXPECT_EQ(scene->lastGold, 115);
    EXPECT_TRUE(map->dropList.empty());
}

TEST_F(MapDrops, FullInventoryKeepsTheDropsWithOneMessageIn30Seconds) {
    ItemInven* inven = ItemInven::getInstance();
    ST_ITEM potions;
    initItem(&potions);
    ASSERT_TRUE(setFixedItem(&potions, "itpotion_s"));
    // One below the full stack of 999, so the first drop still fits and the next two do not.
    potions.count = 998;
    ASSERT_TRUE(inven->addaddItemToInven(&potions, true));
    lying(20.0f, "itpotion_s");
    pass(10);
    EXPECT_EQ(inven->getItemTotalCountWithID("itpotion_s"), 999);  // 998 still takes one
    EXPECT_EQ(scene->slotIds, std::vector<std::string>{"itpotion_s"});

    DropItemNode* a = lying(20.0f, "itpotion_s");
    DropItemNode* b = lying(30.0f, "itpotion_s");
    pass();
    // Two drops are refused in the same frame, yet there is one message. Refused drops stay lying
    // and do not start to fly.
    EXPECT_EQ(scene->messages, std::vector<std::string>{getLocalString("warning_potion_full")});
    EXPECT_EQ(scene->lastColour, 0x00FF00);
    EXPECT_EQ(a->state, DROP_ITEM_LYING);
    EXPECT_EQ(b->state, DROP_ITEM_LYING);
    pass(60 * 10);
    EXPECT_EQ(scene->messages.size(), 1u);
    // Sets the bag's size to the number of items it holds, so there is no free slot for the
    // armour.
    inven->getItemInvenP(0)->maxSize = static_cast<int>(inven->getItemInvenP(0)->items.size());
    ST_ITEM sword;
    initItem(&sword);
    lying(10.0f, nullptr)->item = sword;  // an empty item id: only the message
    DropItemNode* armour = lying(10.0f, "fit_bare_armor");
    armour->item.groupType = ITY_EQUIP;
    // A lying drop lives 15 s by default, which would run out during the 20 s that follow.
    armour->lifeTime = 1000.0f;
    // Counted from the first message this ends a few frames short of 30 s; the ten frames after it
    // cross the limit.
    pass(60 * 20 - 5);
    EXPECT_EQ(scene->messages.size(), 1u);  // 29.9 s after the first
    pass(10);
    ASSERT_EQ(scene->messages.size(), 2u);
    EXPECT_EQ(scene->messages[1], getLocalString("msg_inven_full"));
    EXPECT_EQ(armour->state, DROP_ITEM_LYING);
    // One is the potion that filled the stack, the other the drop with the empty item id, which
    // needs no slot.
    EXPECT_GE(scene->pickups, 2);
}

TEST_F(MapDrops, UntakenDropsBlinkAndVanish) {
    // Both drops lie 5 px away, well within pick-up range, but without a leader nothing is taken.
    scene->leader = nullptr;
    DropItemNode* drop = lying(5.0f, "itetc_bone");
    DropItemNode* appearing = lying(5.0f, "itetc_bone");
    appearing->state = DROP_ITEM_SCATTERING;
    // 12 of the 15 seconds are gone, so blinking covers the last three. The extra frame carries
    // the time past the limit, and 180 more frames bring it beyond 15 s.
    pass(60 * 12 + 1);
    EXPECT_TRUE(drop->blinking);
    EXPECT_EQ(appearing->lifeTime, 15.0f);  // counts only while lying
    pass(60 * 3);
    ASSERT_EQ(map->dropList.size(), 1u);
    EXPECT_EQ(map->dropList.front(), appearing);
}
