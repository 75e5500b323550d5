// The run queue, copy-then-mark and every trigger entry point.
#include <gtest/gtest.h>

#include <algorithm>

#include "events/EventRunPrinter.h"
#include "events/RecordingEventWorld.h"
#include "events/ScriptText.h"

using namespace eventtest;

namespace {

// Tests load a script, fire a trigger, drain the queue with gmMsgEventAction and then read what
// the world recorded in calls.
struct Queue : EventEngineTest, ::testing::Test {
    // A second call adds events to the first, and the earlier ones stay runnable.
    void load(const std::vector<EventEntry>& events,
              const std::map<std::string, std::vector<std::string>>& lists = {}) {
        engine->loadEventScriptText(scriptText(events, lists), &world);
    }
    // Only the start of each call is compared, so "dialog d" also counts "dialog dlg_a". Names
    // within one test must not be prefixes of each other unless that is wanted.
    int count(const std::string& prefix) const {
        return static_cast<int>(
            std::count_if(world.calls.begin(), world.calls.end(),
                          [&](const std::string& c) { return c.compare(0, prefix.size(), prefix) == 0; }));
    }
};

}  // namespace

// Queuing a list copies each action first and then sets ran and raises runCount on the original.
// The first copy therefore carries ran = false and the second ran = true.
TEST_F(Queue, CopiesAreQueuedBeforeTheActionsAreMarked) {
    load({{"e", "ETC_TRIGGER", "N", "EVENT_RUN_DIALOG,d"}});
    ST_EVENT_DATA* e = engine->getOneStageEventData("e");
    engine->addListRunEvtAction(e->actions);
    engine->addListRunEvtAction(e->actions);
    ASSERT_EQ(engine->runQueue.size(), 2u);
    EXPECT_FALSE(engine->runQueue[0].ran);
    EXPECT_TRUE(engine->runQueue[1].ran);
    EXPECT_TRUE(e->actions[0].ran);
    EXPECT_EQ(e->actions[0].runCount, 2);
    // Queuing a single action this way leaves its marks alone, so runCount stays at 2 while the
    // queue grows to three.
    engine->addListOneRunEvtAction(e->actions[0]);
    EXPECT_EQ(e->actions[0].runCount, 2);
    engine->gmMsgEventAction();
    EXPECT_TRUE(engine->runQueue.empty());
    // A dialog is not a once-only kind, so the copies already marked as ran act too.
    EXPECT_EQ(count("dialog d"), 3);
}

// The spawn acts only from a copy whose ran is still false, which is the one from the first call.
// Three calls therefore give one spawn but three dialogs.
TEST_F(Queue, OnceOnlyKindsActOnTheFirstRunOnly) {
    load({{"e", "ETC_TRIGGER", "N", "N", "N", "acts"}},
         {{"acts", {"EVENT_SPAWN_MONSTER_L,chmon_wolf,3,field,pt_a,w1", "EVENT_RUN_DIALOG,d"}}});
    for (int i = 0; i < 3; ++i) {
        engine->checkRunCallEvent("e");
        engine->gmMsgEventAction();
    }
    EXPECT_EQ(count("monster "), 1);
    EXPECT_EQ(count("dialog d"), 3);
}

TEST_F(Queue, MapStartRunsSetUpActionsAtOnceAndQueuesTheRest) {
    load({{"start", "MAP_START", "N", "N", "N", "acts"}},
         {{"acts", {"EVENT_SPAWN_OBJECT_L,obj_plain,field,pt_a,sign_1,-1", "EVENT_FADE_IN,1,color_black"}}});
    engine->checkMapStartEvent();
    // No drain has happened yet, so the object can only have been spawned inside
    // checkMapStartEvent. Just the fade is waiting.
    EXPECT_EQ(count("object sign_1"), 1);
    EXPECT_EQ(count("fade"), 0);
    ASSERT_EQ(engine->runQueue.size(), 1u);
    EXPECT_FALSE(engine->runQueue[0].ran);  // the fade still runs: its copy was made unmarked
    EXPECT_TRUE(engine->getOneStageEventData("start")->actions[1].ran);
    engine->gmMsgEventAction();
    EXPECT_EQ(count("fade 1"), 1);
}

// gmMsgEventAction stands for the drain of one frame. What is queued before it acts in that frame,
// and what is queued after it waits for the next call.
TEST_F(Queue, TriggersBeforeTheDrainRunThisFrameLaterOnesNextFrame) {
    load({{"talk", "DIALOG_END", "N", "EVENT_RUN_TEXT3,msg,color_gold"}});
    engine->checkDialogEndTrage("dlg_any");  // before step 4
    engine->gmMsgEventAction();
    EXPECT_EQ(count("message 2"), 1);
    // The queue is empty at this point, so this drain adds no message and the count stays at 1.
    engine->gmMsgEventAction();
    engine->checkDialogEndTrage("dlg_other");  // after step 4: waits
    EXPECT_EQ(count("message 2"), 1);
    EXPECT_EQ(engine->runQueue.size(), 1u);
    engine->gmMsgEventAction();
    EXPECT_EQ(count("message 2"), 2);
}

// Each executed call queues the other event into the same drain, which would never end without the
// cap. Reaching the cap also discards what is left in the queue.
TEST_F(Queue, CallCycleIsCutAtTheDrainCap) {
    load({{"a", "ETC_TRIGGER", "N", "EVENT_CALL_EVENT,b"}, {"b", "ETC_TRIGGER", "N", "EVENT_CALL_EVENT,a"}});
    engine->checkRunCallEvent("a");
    engine->gmMsgEventAction();
    EXPECT_TRUE(engine->runQueue.empty());
    // runCount rises when an action is queued, not when it is executed. With a cap of 10, say, the
    // drain would execute a and b five times each. The first call and the five runs of b queue a
    // six times, which is 10 / 2 + 1, and the sixth copy is cut.
    EXPECT_EQ(engine->getOneStageEventData("a")->actions[0].runCount,
              static_cast<int>(GameMsgEvent::kMaxDrainActions / 2) + 1);
    // The next frame works as usual.
    engine->checkRunCallEvent("a");
    EXPECT_EQ(engine->runQueue.size(), 1u);
}

// Moving to another area neither stops the drain nor empties the queue. The flag is still set, and
// the event called after the move still runs in the same drain.
TEST_F(Queue, MoveAreaMidDrainLetsTheRestOfTheDrainFinish) {
    load({{"go", "ETC_TRIGGER", "N", "N", "N", "acts"}},
         {{"acts",
           {"EVENT_MOVE_AREA,map_dungeon_1", "EVENT_SET_EVENT_FLAG,flg_a,1", "EVENT_CALL_EVENT,after"}},
          {"unused", {}}});
    // This adds "after" beside "go", and the call is resolved by id only when it runs.
    load({{"after", "ETC_TRIGGER", "N", "EVENT_RUN_DIALOG,after"}});
    addFlags(world, {"flg_a"});
    engine->checkRunCallEvent("go");
    engine->gmMsgEventAction();
    EXPECT_EQ(world.joined(), "move_area map_dungeon_1; flag flg_a=1; all_idle; dialog after");
}

// An event with no condition at all is skipped by the step check, or it would run in every frame.
// An area attached later by id counts as a condition.
TEST_F(Queue, StepPosNeedsConditionsAndRunsEveryFrameItHolds) {
    load({{"bare", "STEP_POS", "N", "EVENT_RUN_DIALOG,bare"},
          {"area", "STEP_POS", "N", "EVENT_RUN_DIALOG,area"},
          {"guarded", "STEP_POS", "EVENT_CHECK_EVENT_FLAG,flg_once,STATUS_EQUAL,0", "N", "N", "once"}},
         {{"once", {"EVENT_SET_EVENT_FLAG,flg_once,1", "EVENT_RUN_DIALOG,guarded"}}});
    addFlags(world, {"flg_once"});
    engine->addEventAreaCondition("area", COND_STEP_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    engine->addEventAreaCondition("guarded", COND_STEP_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // The point 5,5 lies inside the square from 0 to 10 that both events were given.
    world.leader = EventLeaderInfo{"ch", 1, {5, 5}, {}};
    // The drain inside the loop matters for "guarded". Frame one sees flg_once at 0 and queues the
    // event, and the drain sets the flag to 1 before frame two checks it, so it runs once while
    // "area" runs three times.
    for (int frame = 0; frame < 3; ++frame) {
        engine->heroLeaderStepPosStageEventActionCheck(1.0f / 60);
        engine->gmMsgEventAction();
    }
    EXPECT_EQ(count("dialog area"), 3);
    EXPECT_EQ(count("dialog guarded"), 1);
    EXPECT_EQ(count("dialog bare"), 0);
    // A call by id does not ask for a condition, so the event that the step check skipped runs
    // here.
    engine->checkRunCallEvent("bare");
    engine->gmMsgEventAction();
    EXPECT_EQ(count("dialog bare"), 1);
}

TEST_F(Queue, TouchRunsOnlyTheFirstEventThatHolds) {
    load({{"t1", "TOUCH_POS", "N", "EVENT_RUN_DIALOG,t1"}, {"t2", "TOUCH_POS", "N", "EVENT_RUN_DIALOG,t2"}});
    engine->addEventAreaCondition("t1", COND_TOUCH_AREA, {{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    engine->addEventAreaCondition("t2", COND_TOUCH_AREA, {{10, 0}, {30, 0}, {30, 20}, {10, 20}});
    // The point 15,10 lies in both areas, which overlap from x = 10 to 20, and the earlier event
    // wins. At x = 25 only t2 holds, and at x = 45 none does, so the result is 0.
    EXPECT_EQ(engine->checkTouchPosEventTrage({15, 10}), 1);
    EXPECT_EQ(engine->checkTouchPosEventTrage({25, 10}), 1);
    EXPECT_EQ(engine->checkTouchPosEventTrage({45, 10}), 0);
    engine->gmMsgEventAction();
    EXPECT_EQ(world.joined(), "all_idle; dialog t1; all_idle; dialog t2");
}

// Events for many triggers are loaded together, so each expected string also shows which events an
// entry point left alone.
TEST_F(Queue, EntryPointsPickTheirTriggers) {
    load({{"any_dialog", "DIALOG_END", "N", "EVENT_RUN_DIALOG,any_dialog"},
          {"one_dialog", "DIALOG_END", "EVENT_CHECK_DIALOG_END,dlg_x", "EVENT_RUN_DIALOG,one_dialog"},
          {"kill", "MONSTER_KILL", "EVENT_CHECK_MONSTER_KILL,wolf,STATUS_GREATER_EQUAL,1",
           "EVENT_RUN_DIALOG,kill"},
          {"kill_bare", "MONSTER_KILL", "N", "EVENT_RUN_DIALOG,kill_bare"},
          {"hero_kill", "HERO_KILL", "EVENT_CHECK_HERO_KILL,ch_hero,STATUS_GREATER_EQUAL,1",
           "EVENT_RUN_DIALOG,hk"},
          {"tame", "MONSTER_TAME", "EVENT_CHECK_MONSTER_TAME_SUCCESS,pet_wolf", "EVENT_RUN_DIALOG,tame"},
          {"quest", "EVENT_RUN_QUEST", "N", "EVENT_RUN_DIALOG,run_quest"},
          {"qcheck", "QUEST_CHECK", "N", "EVENT_RUN_DIALOG,quest_check"},
          {"wstart", "WAVE_START", "N", "EVENT_RUN_DIALOG,wave_start"},
          {"wclear", "WAVE_CLEAR", "EVENT_CHECK_WAVE_CLEAR,1", "EVENT_RUN_DIALOG,wave_clear"},
          {"evt_ad_mode_out", "ETC_TRIGGER", "N", "EVENT_SET_EVENT_FLAG,flg_x,3"},
          {"other_etc", "ETC_TRIGGER", "N", "EVENT_SET_EVENT_FLAG,flg_x,4"},
          {"cut", "CUTSCENE_END", "N", "EVENT_RUN_DIALOG,cut"},
          {"odd", "NO_SUCH_TRIGGER", "N", "EVENT_RUN_DIALOG,odd"}});
    // Clearing the calls after each drain keeps one step's output out of the next comparison.
    auto drained = [&] {
        engine->gmMsgEventAction();
        std::string s = world.joined();
        world.calls.clear();
        return s;
    };
    engine->checkDialogEndTrage("dlg_y");
    EXPECT_EQ(drained(), "all_idle; dialog any_dialog");
    engine->checkDialogEndTrage("dlg_x");
    EXPECT_EQ(drained(), "all_idle; dialog any_dialog; all_idle; dialog one_dialog");
    engine->addMonsterKill("wolf");
    engine->addMonsterKill("ch_hero");
    // One check serves both MONSTER_KILL and HERO_KILL events, and both read the counters raised
    // by addMonsterKill. kill_bare has no condition and does not run.
    engine->monsterKillCheck();
    EXPECT_EQ(drained(), "all_idle; dialog kill; all_idle; dialog hk");
    // A failed taming runs nothing, even though the pet name matches the condition.
    engine->checkMonsterTamingTrage("chmon_wolf", "pet_wolf", false);
    EXPECT_EQ(drained(), "");
    engine->checkMonsterTamingTrage("chmon_wolf", "pet_wolf", true);
    EXPECT_EQ(drained(), "all_idle; dialog tame");
    engine->checkRunQuestEvent();
    engine->checkQuestCheckEvent();
    engine->waveStartEventActionCheck();
    EXPECT_EQ(drained(),
              "all_idle; dialog run_quest; all_idle; dialog quest_check; all_idle; dialog wave_start");
    // Index 0 satisfies a condition written with 1, so scripts count waves from one.
    world.waveIndex = 0;
    engine->waveClearEventActionCheck();
    EXPECT_EQ(drained(), "all_idle; dialog wave_clear");
    // The event is picked by its id: other_etc has the same trigger and stays silent. The calls
    // are read without a drain because the action does not pass through the queue.
    engine->checkAdDungeonGiveUp();
    EXPECT_EQ(world.joined(), "flag flg_x=3");  // at once
    world.calls.clear();
    // A call by id ignores the trigger, even an unknown one, and an id that no event has does
    // nothing.
    engine->checkRunCallEvent("odd");
    engine->checkRunCallEvent("cut");
    engine->checkRunCallEvent("no_such_id");
    EXPECT_EQ(drained(), "all_idle; dialog odd; all_idle; dialog cut");
    // The quest changes of the data reach the engine while it lives.
    EXPECT_EQ(questEventServices(), engine);
    GameMsgEvent::destroyInstance();
    EXPECT_EQ(questEventServices(), nullptr);
    // The old engine is gone, so the fixture's pointer must be replaced before anything else uses
    // it.
    engine = world.bind();
}

// The id alone is not enough: "char" exists, but the NPC check returns null for it because its
// trigger differs.
TEST_F(Queue, ClickEntryPointsCheckTheTrigger) {
    load({{"npc", "DIRECT_NPC_CLICK", "N", "EVENT_RUN_DIALOG,npc"},
          {"char", "DIRECT_CHAR_CLICK", "N", "EVENT_RUN_DIALOG,char"},
          {"hold", "CHAR_CLICK", "N", "EVENT_RUN_DIALOG,hold"},
          {"near", "NPC_POS", "N", "EVENT_RUN_DIALOG,near"}});
    EXPECT_NE(engine->checkDirectNpcClickEventCondition("npc"), nullptr);
    EXPECT_EQ(engine->checkDirectNpcClickEventCondition("char"), nullptr);
    EXPECT_NE(engine->checkDirectCharClickEventCondition("char"), nullptr);
    EXPECT_FALSE(engine->checkHoldClickEvent("hold", NPC_CLICK));
    EXPECT_TRUE(engine->checkHoldClickEvent("hold", CHAR_CLICK));
    EXPECT_FALSE(engine->checkNearEvent("npc"));
    EXPECT_TRUE(engine->checkNearEvent("near"));
    engine->gmMsgEventAction();
    // Four of the checks succeed but only two dialogs follow, so a positive answer does not by
    // itself mean that the event was queued.
    EXPECT_EQ(count("dialog"), 2);
}

// SET_SEQ runs at once on map start, and setting the flag immediately looks for SEQ_TRIGGER events
// whose conditions now hold. The flag action of seq1 runs in that same call, while its dialog
// waits for the drain.
TEST_F(Queue, SequenceFlagsReenterTheWalkAtOnce) {
    addFlags(world, {"seq_intro"});
    load({{"start", "MAP_START", "N", "SET_SEQ,seq_intro,1"},
          {"seq1", "SEQ_TRIGGER", "CHECK_SEQ,seq_intro,1", "N", "N", "acts"}},
         {{"acts", {"EVENT_SET_EVENT_FLAG,flg_b,7", "EVENT_RUN_DIALOG,seq"}}});
    engine->checkMapStartEvent();
    EXPECT_EQ(world.joined(), "seq seq_intro=1; flag flg_b=7");
    engine->gmMsgEventAction();
    EXPECT_EQ(count("dialog seq"), 1);
}

// These actions bypass both the queue and the marks, so the second call acts just like the first.
TEST_F(Queue, MinimapEventsRunAtOnceUnmarked) {
    world.miniMap = true;
    load({{"mm", "MINIMAP", "N", "EVENT_SET_MARK_QUEST,q_a,field,pt_a"}});
    engine->checkMiniMapEvent();
    engine->checkMiniMapEvent();
    EXPECT_EQ(count("mark q_a"), 2);
    EXPECT_TRUE(engine->runQueue.empty());
    EXPECT_FALSE(engine->getOneStageEventData("mm")->actions[0].ran);
}

// With no map node the drain leaves the queue as it is, so the waiting action is kept, not lost.
TEST_F(Queue, NothingRunsWithoutAMapNode) {
    load({{"e", "MAP_START", "N", "EVENT_SET_MAP_LEVEL,2"}});
    engine->mapNode = nullptr;
    engine->checkMapStartEvent();
    engine->addListOneRunEvtAction(engine->eventList[0].actions[0]);
    engine->gmMsgEventAction();
    EXPECT_TRUE(world.calls.empty());
    EXPECT_EQ(engine->runQueue.size(), 1u);
}

TEST_F(Queue, TheRunPrinterNamesEventsAndActions) {
    std::vector<std::string> lines;
    EventRunPrinter printer([&](const std::string& line) { lines.push_back(line); });
    engine->setRunListener(&printer);
    load({{"evt_set_seq_1", "SEQ_TRIGGER", "N", "N", "N", "acts"},
          {"odd", "SOMETHING", "N", "EVENT_RUN_DIALOG,d"}},
         {{"acts", {"EVENT_SPAWN_MONSTER_L,chmon_a,5,field,pt_a,c1", "EVENT_NEXT_EVENT,odd,0.5"}}});
    engine->checkRunSequenceEvent();
    engine->gmMsgEventAction();
    engine->checkRunCallEvent("odd");
    engine->gmMsgEventAction();
    // Texts are printed before numbers, so the count 5 moves to the end although the script has it
    // second. An unknown trigger prints as -1. The line for "odd" appears once, from the explicit
    // call, and not from EVENT_NEXT_EVENT.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "event evt_set_seq_1 SEQ_TRIGGER", "action EVENT_SPAWN_MONSTER_L chmon_a,field,pt_a,c1,5",
                  "action EVENT_NEXT_EVENT odd,0.5", "event odd -1", "action EVENT_RUN_DIALOG d"}));
    // The printer is a local object, so the engine must let go of it before the test returns.
    engine->setRunListener(nullptr);
}

// An entry is JSON text that can be parsed on its own long after the load. Only statements that
// refer to other lists lose something by that.
TEST_F(Queue, WaveEntriesParseWithoutTheScript) {
    load({{"w", "ETC_TRIGGER", "N", "EVENT_WAVE_INIT,waves"}},
         {{"waves", {"wave_1"}},
          {"wave_1", {"EVENT_SPAWN_MONSTER_L,chmon_a,5,field,pt_a,c1", "EVENT_WAVE_INIT,waves"}}});
    const auto& waves = engine->getOneStageEventData("w")->actions[0].waves;
    ASSERT_EQ(waves.size(), 1u);
    ASSERT_EQ(waves[0].entries.size(), 2u);
    ST_EVENT_ACTION a;
    ASSERT_TRUE(engine->parseWaveEntry(waves[0].entries[0], &a));
    EXPECT_EQ(a.kind, 9);
    // The script is gone: a nested wave start finds no lists.
    ST_EVENT_ACTION nested;
    ASSERT_TRUE(engine->parseWaveEntry(waves[0].entries[1], &nested));
    EXPECT_TRUE(nested.waves.empty());
    // Text that is not JSON and a value that is not a string both return false.
    EXPECT_FALSE(engine->parseWaveEntry("not json", &a));
    EXPECT_FALSE(engine->parseWaveEntry("{\"value\":7}", &a));
}
