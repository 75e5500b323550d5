// Conditions: the operators, every current value and the cases where a
// condition cannot be tested.
#include <gtest/gtest.h>

#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/ItemInven.h"
#include "events/EventConditions.h"
#include "events/RecordingEventWorld.h"
#include "events/ScriptText.h"

using namespace eventtest;

// The operator reads as current against stored, not the other way round: with STATUS_GREATER_EQUAL
// and 3 stored, a current 4 holds and a current 2 does not.
TEST(ConditionOperators, IntegersAndTexts) {
    struct Case {
        int op;
        int stored, current;
        bool holds;
    };
    // OP_INVALID and the unknown operator 6 fail even though both values are equal, so a bad
    // operator does not let a condition hold.
    for (const Case& c : {Case{STATUS_GREATER_EQUAL, 3, 3, true},
                          {STATUS_GREATER_EQUAL, 3, 4, true},
                          {STATUS_GREATER_EQUAL, 3, 2, false},
                          {STATUS_EQUAL, -1, -1, true},
                          {STATUS_NOT_EQUAL, 1, 2, true},
                          {STATUS_GREATER, 1, 1, false},
                          {STATUS_SMALLER_EQUAL, 1, 1, true},
                          {STATUS_SMALLER, 1, 0, true},
                          {OP_INVALID, 1, 1, false},
                          {6, 1, 1, false}})
        EXPECT_EQ(checkConditionOperator(c.op, c.stored, c.current), c.holds) << c.op << " " << c.current;
    struct TextCase {
        const char* current;
        bool holds;
    };
    for (const TextCase& c : {TextCase{"a", true}, {"ab", true}, {"b", false}, {"ba", false}})
        EXPECT_EQ(checkConditionOperator(STATUS_SMALLER, std::string("b"), std::string(c.current)), c.holds)
            << c.current;
    // Byte 0xc3 is 195 unsigned but -61 as a signed char; only the unsigned reading puts it after
    // "a", which is 97.
    EXPECT_TRUE(checkConditionOperator(STATUS_GREATER, std::string("a"),
                                       std::string("\xc3")));  // bytes compare unsigned
}

namespace {

// Checks conditions through an engine bound to a recording world. The quest, inventory and
// difficulty values live in singletons that outlast a test, so the destructor clears them.
struct Conditions : EventEngineTest, ::testing::Test {
    ~Conditions() override {
        GameCommonInfo::destroyInstance();
        ItemInven::destroyInstance();
        GameProgress::getInstance()->difficulty = 0;
    }
    /// Loads one event with the given conditions and answers whether it holds.
    bool holds(const std::string& condition, const std::string& mcondition = "N",
               const CHECK_EVT_DATA* data = nullptr) {
        // A new engine for each call drops kill counts, while world and the singletons keep what
        // the test set. engine is left pointing at the newest one, so a test can check event "e"
        // again after holds() returns, but event pointers taken from an earlier engine must not be
        // reused.
        GameMsgEvent::destroyInstance();
        engine = world.bind();
        std::map<std::string, std::vector<std::string>> lists;
        // "N" stands for no further conditions. Any other text becomes a one-entry list named
        // "more", which the event refers to by name.
        if (mcondition != "N") lists["more"] = {mcondition};
        engine->loadEventScriptText(scriptText({{"e", "ETC_TRIGGER", condition, "EVENT_RUN_DIALOG,d",
                                                 mcondition == "N" ? "N" : "more"}},
                                               lists),
                                    &world);
        ST_EVENT_DATA* e = engine->getOneStageEventData("e");
        return e && engine->checkStageEventCondition(e, data) != nullptr;
    }
    void addQuest(const char* id, int status) {
        QUEST_INFO q;
        q.questId = id;
        q.status = status;
        GameCommonInfo::getInstance()->questInfoList.push_back(q);
    }
};

}  // namespace

TEST_F(Conditions, FlagsLookGameWideFirstAndFailWhenMissing) {
    addFlags(world, {"flg_a"});
    // The stage's flag holds 2 and the game-wide one 5. Comparing with 5 succeeds, so the
    // game-wide list wins.
    world.flags.set("flg_a", 2);
    GameCommonInfo::getInstance()->globalEventFlagList.push_back({"flg_a", 5, -1});
    EXPECT_TRUE(holds("EVENT_CHECK_EVENT_FLAG,flg_a,STATUS_EQUAL,5"));
    // A missing flag does not read as 0, otherwise this comparison with 0 would hold.
    EXPECT_FALSE(holds("EVENT_CHECK_EVENT_FLAG,flg_nowhere,STATUS_EQUAL,0"));
    EXPECT_FALSE(holds("CHECK_SEQ,flg_nowhere,0"));
    // A misspelt operator keeps the condition, which never holds.
    EXPECT_FALSE(holds("EVENT_CHECK_EVENT_FLAG,flg_a,STATUS_EQAUL,5"));
}

TEST_F(Conditions, LeaderPartyAndLevel) {
    world.leader = EventLeaderInfo{"ch_hero", 219, {}, {}};
    world.party = {"ch_hero", "ch_mage"};
    EXPECT_TRUE(holds("EVENT_CHECK_LEADER,ch_hero,STATUS_EQUAL"));
    EXPECT_TRUE(holds("EVENT_CHECK_PARTY,ch_mage,STATUS_EQUAL"));
    EXPECT_TRUE(holds("EVENT_CHECK_PARTY,ch_thief,STATUS_NOT_EQUAL"));
    // ch_mage is in the party, yet the condition fails: membership has no order for STATUS_GREATER
    // to compare.
    EXPECT_FALSE(holds("EVENT_CHECK_PARTY,ch_mage,STATUS_GREATER"));
    GameProgress::getInstance()->difficulty = DIFFICULTY_HELL;
    // On Hell, a required level of 20 is reached at leader level 220: 219 fails here and 220 holds
    // below, an offset of 200.
    EXPECT_FALSE(holds("CHECK_LEVEL,STATUS_GREATER_EQUAL,20"));
    world.leader->level = 220;
    EXPECT_TRUE(holds("CHECK_LEVEL,STATUS_GREATER_EQUAL,20"));
    EXPECT_TRUE(holds("CHECK_DIF_HELL"));
    EXPECT_TRUE(holds("CHECK_DIFFICULTY,STATUS_GREATER,nightmare"));
}

TEST_F(Conditions, UntestableConditionsAreNotCountedSoTheEventFails) {
    // No leader: the leader and step conditions cannot be tested.
    EXPECT_FALSE(holds("EVENT_CHECK_LEADER,ch_hero,STATUS_EQUAL"));
    // Even a threshold of 0 fails, so a missing leader is not treated as level 0.
    EXPECT_FALSE(holds("CHECK_LEVEL,STATUS_GREATER_EQUAL,0"));
    EXPECT_TRUE(holds("N"));  // no conditions: holds at once
    // Nothing holds without a map node.
    engine->mapNode = nullptr;
    // The event left by holds("N") has no conditions, so the missing map node is the sole reason
    // it fails.
    EXPECT_EQ(engine->checkStageEventCondition(&engine->eventList[0], nullptr), nullptr);
}

TEST_F(Conditions, NotRemainLatchHoldsOnceAndSetsItsFlagEvenWhenTheEventFails) {
    addFlags(world, {"flg_clear"});
    world.remaining["wolf_pack"] = 1;
    EXPECT_FALSE(holds("EVENT_CHECK_MONSTER_NOT_REMAIN,wolf_pack,flg_clear"));
    // Changing the world without calling holds() keeps the same engine and event, so the next two
    // checks test one latch twice: the first holds and sets the flag to 1, the second fails
    // although no wolf remains.
    world.remaining["wolf_pack"] = 0;
    ST_EVENT_DATA* e = engine->getOneStageEventData("e");
    EXPECT_NE(engine->checkStageEventCondition(e, nullptr), nullptr);
    EXPECT_EQ(world.flags.find("flg_clear")->value, 1);
    EXPECT_EQ(engine->checkStageEventCondition(e, nullptr), nullptr);

    // Paired with a leader condition and no leader: the event fails, the
    // latch still sets its flag.
    EXPECT_FALSE(holds("EVENT_CHECK_LEADER,ch_hero,STATUS_EQUAL",
                       "EVENT_CHECK_MONSTER_NOT_REMAIN,wolf_pack,flg_clear"));
    EXPECT_EQ(world.flags.find("flg_clear")->value, 1);
    // A flag in neither list holds.
    EXPECT_TRUE(holds("EVENT_CHECK_MONSTER_NOT_REMAIN,wolf_pack,flg_unknown"));
}

TEST_F(Conditions, KillsItemsAndInventory) {
    engine->addMonsterKill("chmon_wolf");
    EXPECT_TRUE(holds("EVENT_CHECK_HERO_KILL,chmon_wolf,STATUS_EQUAL,0"));  // a fresh engine counts afresh
    // The kill count has to grow between checks, so the event is loaded by hand and one engine is
    // kept; holds() would reset the count. With "greater than 1", one kill fails and two kills
    // hold.
    GameMsgEvent::destroyInstance();
    engine = world.bind();
    engine->loadEventScriptText(
        scriptText({{"e", "ETC_TRIGGER", "EVENT_CHECK_MONSTER_KILL,chmon_wolf,STATUS_GREATER,1",
                     "EVENT_RUN_DIALOG,d"}}),
        &world);
    ST_EVENT_DATA* e = engine->getOneStageEventData("e");
    engine->addMonsterKill("chmon_wolf");
    EXPECT_EQ(engine->checkStageEventCondition(e, nullptr), nullptr);
    engine->addMonsterKill("chmon_wolf");
    EXPECT_NE(engine->checkStageEventCondition(e, nullptr), nullptr);

    ITEM_INVEN_INFO* equip = ItemInven::getInstance()->getItemInvenP(0);
    // The condition compares free slots: 2 - 0 = 2 is greater than 1, while two items leave 0.
    // Three items would give -1, which is read as 0.
    equip->maxSize = 2;
    EXPECT_TRUE(holds("EVENT_CHECK_INVENTORY,STATUS_GREATER,1"));
    equip->items.resize(2);
    EXPECT_FALSE(holds("EVENT_CHECK_INVENTORY,STATUS_GREATER,0"));
    equip->items.resize(3);  // over-full reads 0
    EXPECT_TRUE(holds("EVENT_CHECK_INVENTORY,STATUS_EQUAL,0"));
    EXPECT_TRUE(holds("EVENT_CHECK_ITEM,itkeyblue,STATUS_SMALLER,1"));
}

TEST_F(Conditions, QuestsAndWaypoints) {
    addQuest("q_locked", QUEST_LOCKED);
    addQuest("q_accepted", QUEST_ACCEPTED);
    addQuest("q_done", QUEST_COMPLETED);
    EXPECT_TRUE(holds("CHECK_QUEST_ACCEPTED,q_accepted"));
    // Statuses compare by rank here: accepted comes before reward.
    EXPECT_TRUE(holds("EVENT_CHECK_QUEST,q_accepted,STATUS_SMALLER,reward"));
    EXPECT_TRUE(holds("CHECK_QUEST_ACTIVE,q_accepted"));
    EXPECT_FALSE(holds("CHECK_QUEST_ACTIVE,q_done"));
    // "yes" is not "true": stores 0, which a locked or completed quest matches.
    EXPECT_TRUE(holds("CHECK_QUEST_ACTIVE,q_locked,STATUS_EQUAL,yes"));
    EXPECT_TRUE(holds("CHECK_QUEST_ACTIVE,q_done,STATUS_EQUAL,yes"));
    // A quest the list does not hold fails every status check, even "locked".
    EXPECT_FALSE(holds("CHECK_QUEST_LOCKED,q_unlisted"));
    EXPECT_FALSE(holds("EVENT_CHECK_QUEST,q_unlisted,STATUS_EQUAL,locked"));
    // For the active check an unlisted quest counts as not active, so it matches "false"; the
    // status checks above fail for it instead.
    EXPECT_TRUE(holds("CHECK_QUEST_ACTIVE,q_unlisted,STATUS_EQUAL,false"));

    GameCommonInfo::getInstance()->waypointList.push_back({"map_town", "n", 1, 0});
    EXPECT_TRUE(holds("EVENT_CHECK_OPEN_WAYPOINT,map_town"));
    EXPECT_TRUE(holds("EVENT_CHECK_CLOSE_WAYPOINT,map_nowhere"));
}

TEST_F(Conditions, TriggerDataConditions) {
    CHECK_EVT_DATA data;
    // The initial -1 differs from both tame results used below: 1 for success and 0 for failure.
    GameMsgEvent::initCheckEventData(&data);
    EXPECT_EQ(data.value, -1);
    data.name = "dlg_a";
    EXPECT_TRUE(holds("EVENT_CHECK_DIALOG_END,dlg_a", "N", &data));
    EXPECT_FALSE(holds("EVENT_CHECK_DIALOG_END,dlg_a"));
    data.name = "tame_wolf";
    data.value = 1;
    EXPECT_TRUE(holds("EVENT_CHECK_MONSTER_TAME_SUCCESS,tame_wolf", "N", &data));
    EXPECT_FALSE(holds("EVENT_CHECK_MONSTER_TAME_FAIL,tame_wolf", "N", &data));
    data.value = 0;
    EXPECT_TRUE(holds("EVENT_CHECK_MONSTER_TAME_FAIL,tame_wolf", "N", &data));
    EXPECT_FALSE(holds("EVENT_CHECK_MONSTER_TAME_FAIL,tame_wolf"));

    // The wave index is one behind the wave number in the condition: index -1 satisfies wave 0,
    // index 2 satisfies wave 3.
    world.waveIndex = -1;
    EXPECT_TRUE(holds("EVENT_CHECK_WAVE_CLEAR,0"));
    world.waveIndex = 2;
    EXPECT_TRUE(holds("EVENT_CHECK_WAVE_CLEAR,3"));
}

TEST_F(Conditions, AreaRectanglesHoldOnlyWhereTheyOverlap) {
    // left spans x 0 to 20 and right 10 to 30, both y 0 to 20. Two areas on one event must both
    // contain the leader, so x 15 holds while 5 lies only in left and 25 only in right.
    const std::vector<eng::Vec2> left = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    const std::vector<eng::Vec2> right = {{10, 0}, {30, 0}, {30, 20}, {10, 20}};
    engine->loadEventScriptText(scriptText({{"step", "STEP_POS", "N", "EVENT_RUN_DIALOG,d"},
                                            {"touch", "TOUCH_POS", "N", "EVENT_RUN_DIALOG,d"}}),
                                &world);
    EXPECT_FALSE(engine->addEventAreaCondition("nowhere", COND_STEP_AREA, left));
    ASSERT_TRUE(engine->addEventAreaCondition("step", COND_STEP_AREA, left));
    ASSERT_TRUE(engine->addEventAreaCondition("step", COND_STEP_AREA, right));
    ASSERT_TRUE(engine->addEventAreaCondition("touch", COND_TOUCH_AREA, left));
    ST_EVENT_DATA* step = engine->getOneStageEventData("step");
    for (auto [x, holdsThere] : {std::pair{5.0f, false}, {15.0f, true}, {25.0f, false}}) {
        world.leader = EventLeaderInfo{"ch", 1, {x, 10}, {}};
        EXPECT_EQ(engine->checkStageEventCondition(step, nullptr) != nullptr, holdsThere) << x;
    }
    // The leader still stands at (25, 10), outside left, so the touch event holds because of the
    // tap point at (5, 5); without trigger data it fails.
    CHECK_EVT_DATA tap;
    tap.x = 5;
    tap.y = 5;
    EXPECT_NE(engine->checkStageEventCondition(engine->getOneStageEventData("touch"), &tap), nullptr);
    EXPECT_EQ(engine->checkStageEventCondition(engine->getOneStageEventData("touch"), nullptr), nullptr);
}
