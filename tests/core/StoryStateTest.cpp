/*
 * Checks the story progress kept by GameCommonInfo: event flags, quests and waypoints. The game
 * tables seed each list, the saved files are laid over the seeds, and saving writes the lists back
 * to three slots. Saved entries whose id the tables do not know stay hidden from lookups but are
 * written back, so progress survives a change of tables. The remaining tests follow quest status
 * changes, waypoint marks, the reset on a mode change and the counting of quest kills, with
 * recording doubles that note messages and calls.
 */
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include "core/TableCells.h"

#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/LocalDataFiles.h"
#include "events/QuestFunctions.h"
#include "support/GameDataScope.h"
#include "support/RecordingPlayScene.h"
#include "support/RollSeeds.h"

namespace {

// Each test starts with the three lists loaded. The tables have to be in place before that,
// because loading seeds from them.
class StoryState : public ::testing::Test {
  protected:
    void SetUp() override {
        info->loadGlobalEventFlageData();
        info->loadQuestStatusData();
        info->loadWaypointStatusData();
    }
    std::string slotText(int slot) {
        std::string text;
        getFileDataText(getSaveDataFilePath(slot), text);
        return text;
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the test goes on with
    // whatever was written.
    void saveAll() {
        ASSERT_TRUE(info->saveGlobalEventFlagData());
        ASSERT_TRUE(info->saveQuestStatusData());
        ASSERT_TRUE(info->saveWaypointStatusData());
    }
    // Acts like a restart: what was not saved is lost. The old singleton is gone, so info is
    // fetched again before SetUp uses it, and quest or waypoint pointers obtained earlier must be
    // looked up anew.
    void reload() {
        GameCommonInfo::destroyInstance();
        info = GameCommonInfo::getInstance();
        SetUp();
    }

    // Declared before info because members are initialised in this order, so the game data scope
    // exists when the singleton is first requested.
    testsupport::GameDataScope data;
    GameCommonInfo* info = GameCommonInfo::getInstance();
};

}  // namespace

TEST(QuestWords, Vocabularies) {
    // Matching is case-sensitive, and a word that is not known gives 0, the code of "locked". The
    // difficulty words behave alike: "Hell" falls back to 0, as "normal" does.
    const std::pair<const char*, int> words[] = {{"locked", 0}, {"unlocked", 1},  {"accepted", 2},
                                                 {"reward", 3}, {"completed", 4}, {"Reward", 0},
                                                 {"", 0}};
    for (auto [w, c] : words) EXPECT_EQ(getQuestStatusType(w), c) << w;
    EXPECT_EQ(getGamePlayDifficulty("normal"), 0);
    EXPECT_EQ(getGamePlayDifficulty("nightmare"), 1);
    EXPECT_EQ(getGamePlayDifficulty("hell"), 2);
    EXPECT_EQ(getGamePlayDifficulty("Hell"), 0);
    // A repeated id is dropped and the first position stays.
    std::vector<std::string> npc;
    addNpcQuestList(npc, "a");
    addNpcQuestList(npc, "b");
    addNpcQuestList(npc, "a");
    EXPECT_EQ(npc, (std::vector<std::string>{"a", "b"}));
    // The ids this accepts keep their progress in changeModeResetData. For the wolf arena 5 passes
    // and 6 does not. "sq_arena_wolf_10" starts with "sq_arena_wolf_1", so a comparison by prefix
    // would wrongly accept it.
    EXPECT_TRUE(GameCommonInfo::checkNotChangeQuestId("sq_arena_wolf_5"));
    EXPECT_TRUE(GameCommonInfo::checkNotChangeQuestId("sq_arena_balrog_1"));
    EXPECT_FALSE(GameCommonInfo::checkNotChangeQuestId("sq_arena_wolf_6"));
    EXPECT_FALSE(GameCommonInfo::checkNotChangeQuestId("sq_arena_wolf_10"));
    EXPECT_FALSE(GameCommonInfo::checkNotChangeQuestId("mq_town_1"));
}

TEST_F(StoryState, SeededFromTheTables) {
    ASSERT_EQ(info->globalEventFlagList.size(), 4u);
    EXPECT_EQ(info->globalEventFlagList.front().flagId, "gflg_intro_done");
    for (const auto& f : info->globalEventFlagList) EXPECT_EQ(f.value, 0);
    ASSERT_EQ(info->questInfoList.size(), tableRows("quest_data").size());
    const QUEST_INFO* town = getOneQuestInfo("mq_town_1");
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->level, 2);
    EXPECT_EQ(town->subNumber, 2);
    EXPECT_EQ(town->status, QUEST_LOCKED);
    EXPECT_EQ(getOneQuestInfo("mq_citadel_2")->level, -1);
    EXPECT_EQ(getOneQuestInfo("mq_nothing"), nullptr);
    ASSERT_EQ(info->waypointList.size(), 3u);
    EXPECT_EQ(info->waypointList.front().mapId, "map_village");
    EXPECT_EQ(info->waypointList.front().nameKey, "mapname_village");
    // For a map that is no waypoint the record lookup gives null but the status lookup gives 0,
    // the same as for a waypoint not yet reached.
    EXPECT_EQ(getOneWaypointInfo("map_prologue"), nullptr);
    EXPECT_EQ(getOneWaypointStatusInfo("map_prologue"), 0);

    // Seeding empties the list first: the 9 is gone and the rows are not doubled. An unknown table
    // name or null therefore leaves an empty list, not the earlier rows.
    std::list<EVENT_FLAGE_DATA> play;
    initEventFlageDataList(play, "event_flag_data");
    play.front().value = 9;
    initEventFlageDataList(play, "event_flag_data");
    // Seeded again, the list holds the table's rows once.
    ASSERT_EQ(play.size(),
              GameFileDataInfo::getInstance()->oneKeyValDataFromValList("event_flag_data")->size());
    EXPECT_EQ(play.front().value, 0);
    EXPECT_EQ(play.front().spare, -1);
    initEventFlageDataList(play, "no_such_table");
    EXPECT_TRUE(play.empty());
    initEventFlageDataList(play, "event_flag_data");
    initEventFlageDataList(play, nullptr);  // no table named: an empty list, no crash
    EXPECT_TRUE(play.empty());

    QUEST_LIST_POPUP_INFO row;
    initQuestListPopupInfo(&row);
    // The row must have its quest set first; without one the call returns with the area keys still
    // empty.
    getQuestRunAreaInfo(&row);  // no quest: nothing
    EXPECT_EQ(row.areaKey[0], "");
    row.quest = getOneQuestInfo("mq_town_1");
    getQuestRunAreaInfo(&row);
    EXPECT_EQ(row.areaKey[0], "map_village");
    EXPECT_EQ(row.areaKey[1], "map_field_1");
    EXPECT_EQ(row.areaKey[2], "map_village");
    // A quest object whose id is not in the tables is accepted, but finds no areas.
    QUEST_INFO stray;
    stray.questId = "mq_gone";
    QUEST_LIST_POPUP_INFO other;
    initQuestListPopupInfo(&other);
    other.quest = &stray;
    getQuestRunAreaInfo(&other);
    EXPECT_EQ(other.areaKey[2], "");
}

TEST_F(StoryState, QuestStatusTransitions) {
    testsupport::RecordingPlayScene scene;
    testsupport::RecordingQuestEvents events;
    QUEST_INFO* q = getOneQuestInfo("mq_town_1");

    // Unlocking from locked stamps the test clock's time, shows one big message and runs the quest
    // events.
    info->setQuestStatusOneData(&scene, "mq_town_1", QUEST_UNLOCKED);
    EXPECT_EQ(q->status, QUEST_UNLOCKED);
    EXPECT_EQ(q->stTime, 1800000000);
    ASSERT_EQ(scene.messages.size(), 1u);
    EXPECT_EQ(scene.messages[0].kind, SHORT_MSG_BIG);
    EXPECT_EQ(scene.messages[0].text, getLocalString("msg_quest_activated"));
    EXPECT_EQ(scene.messages[0].colour, 0xF0CA73);
    EXPECT_EQ(scene.messages[0].seconds, 1.5f);
    EXPECT_EQ(scene.messages[0].icon, "");
    EXPECT_EQ(events.calls, (std::vector<std::string>{"run_quest"}));

    // Moving the clock before a change makes it visible which changes stamp the time.
    data.clock->advance(10);
    info->setQuestStatusOneData(&scene, "mq_town_1", QUEST_ACCEPTED);
    EXPECT_EQ(q->stTime, 1800000010);
    // The clock now stands at 1800000020. The two refused calls and the step to reward leave the
    // stamp at 1800000010; completing the quest sets it to the new time.
    data.clock->advance(10);
    info->setQuestStatusOneData(&scene, "mq_town_1", QUEST_UNLOCKED);  // never goes down
    info->setQuestStatusOneData(&scene, "mq_town_1", QUEST_ACCEPTED);  // nor stays
    EXPECT_EQ(q->status, QUEST_ACCEPTED);
    info->setQuestStatusOneData(&scene, "mq_town_1", QUEST_REWARD);
    EXPECT_EQ(q->stTime, 1800000010);  // reward stamps nothing
    info->setQuestStatusOneData(&scene, "mq_town_1", QUEST_COMPLETED);
    EXPECT_EQ(q->stTime, 1800000020);
    EXPECT_EQ(scene.messages.size(), 1u);
    // One run each for unlocked, accepted, reward and completed; the two refused calls add none.
    EXPECT_EQ(events.calls.size(), 4u);

    // Locked straight to accepted: stamped, no message.
    info->setQuestStatusOneData(&scene, "sq_wolf_hunt", QUEST_ACCEPTED);
    EXPECT_EQ(getOneQuestInfo("sq_wolf_hunt")->stTime, 1800000020);
    EXPECT_EQ(scene.messages.size(), 1u);
    // The title screen hides the notice.
    scene.titleShown = true;
    info->setQuestStatusOneData(&scene, "mq_prologue_1", QUEST_UNLOCKED);
    EXPECT_EQ(scene.messages.size(), 1u);
    // Without a scene there is nowhere to show a message, yet the status still changes.
    info->setQuestStatusOneData(nullptr, "mq_citadel_2", QUEST_UNLOCKED);
    EXPECT_EQ(getOneQuestInfo("mq_citadel_2")->status, QUEST_UNLOCKED);
    info->setQuestStatusOneData(&scene, "mq_nothing", QUEST_UNLOCKED);
    // The 4 from before plus sq_wolf_hunt, mq_prologue_1 and mq_citadel_2. The unknown id changes
    // nothing and runs nothing.
    EXPECT_EQ(events.calls.size(), 7u);
}

TEST_F(StoryState, WaypointMarksAndModeReset) {
    // The first change to 1 sets the new mark. Setting 1 again clears the mark and leaves the
    // status, so the mark lasts until the second call.
    info->setWaypointStatusOneData("map_village", 1);
    EXPECT_EQ(getOneWaypointInfo("map_village")->newMark, 1);
    EXPECT_EQ(getOneWaypointStatusInfo("map_village"), 1);
    info->setWaypointStatusOneData("map_village", 1);
    EXPECT_EQ(getOneWaypointInfo("map_village")->newMark, 0);
    info->setWaypointStatusOneData("map_prologue", 1);  // not a waypoint
    EXPECT_EQ(getOneWaypointStatusInfo("map_prologue"), 0);

    // Gives all quests the same status and time, so any difference afterwards comes from the
    // reset.
    for (auto& q : info->questInfoList) {
        q.status = QUEST_COMPLETED;
        q.stTime = 5;
    }
    info->globalEventFlagList.front().value = 3;
    // Sets a status and its mark, since the reset has to clear both.
    info->setWaypointStatusOneData("map_dungeon_1", 1);
    info->changeModeResetData();
    int kept = 0;
    for (const auto& q : info->questInfoList) {
        if (GameCommonInfo::checkNotChangeQuestId(q.questId)) {
            ++kept;
            EXPECT_EQ(q.status, QUEST_COMPLETED);
            EXPECT_EQ(q.stTime, 5);
        } else {
            EXPECT_EQ(q.status, QUEST_LOCKED) << q.questId;
            EXPECT_EQ(q.stTime, 0);
        }
    }
    // The branch above follows checkNotChangeQuestId itself, so it would also pass if that
    // function accepted no id. The fixed count rules that out.
    EXPECT_EQ(kept, 15);
    EXPECT_EQ(info->globalEventFlagList.front().value, 0);
    for (const auto& w : info->waypointList) {
        EXPECT_EQ(w.status, 0);
        EXPECT_EQ(w.newMark, 0);
    }
}

TEST_F(StoryState, FilesRoundTripByteForByte) {
    // Changes something in each of the three lists, so none of the files is compared while holding
    // nothing but seeds.
    info->globalEventFlagList.back().value = 2;
    info->setQuestStatusOneData(nullptr, "mq_town_1", QUEST_ACCEPTED);
    info->setQuestStatusOneData(nullptr, "sq_arena_wolf_3", QUEST_COMPLETED);
    info->setWaypointStatusOneData("map_dungeon_1", 1);
    saveAll();
    const std::string flags = slotText(LOCAL_DATA_EVENT_FLAG);
    const std::string quests = slotText(LOCAL_DATA_QUEST_STATUS);
    const std::string ways = slotText(LOCAL_DATA_WAYPOINT);
    EXPECT_NE(flags.find("\n    \"g_evt_flg_info\": ["), std::string::npos) << flags;
    // An entry left at its seeded status can be omitted, because loading seeds it again. The same
    // goes for the untouched waypoint "map_village" below.
    EXPECT_EQ(quests.find("mq_prologue_1"), std::string::npos);  // locked quests are not written
    EXPECT_NE(quests.find("sq_arena_wolf_3"), std::string::npos);
    EXPECT_EQ(ways.find("map_village"), std::string::npos);

    reload();
    EXPECT_EQ(info->globalEventFlagList.back().value, 2);
    EXPECT_EQ(getOneQuestInfo("mq_town_1")->status, QUEST_ACCEPTED);
    // The clock was not moved, so this is its starting time, restored from the file and not
    // stamped again by loading.
    EXPECT_EQ(getOneQuestInfo("mq_town_1")->stTime, 1800000000);
    EXPECT_EQ(getOneWaypointStatusInfo("map_dungeon_1"), 1);
    EXPECT_EQ(getOneWaypointInfo("map_dungeon_1")->newMark, 0);  // the mark is not saved
    // Saving what was just loaded must give the same text, which shows that a load neither alters,
    // drops nor reorders entries.
    saveAll();
    EXPECT_EQ(slotText(LOCAL_DATA_EVENT_FLAG), flags);
    EXPECT_EQ(slotText(LOCAL_DATA_QUEST_STATUS), quests);
    EXPECT_EQ(slotText(LOCAL_DATA_WAYPOINT), ways);
}

TEST_F(StoryState, SavedEntriesSurviveUnknownIdsAndEmptyTables) {
    // Written straight to the slots to hold what a normal save would not: ids missing from the
    // tables, an entry without an id, and numbers out of range.
    localDataFileSave(getSaveDataFilePath(LOCAL_DATA_EVENT_FLAG),
                      R"({"g_evt_flg_info": [{"flg_id": "gflg_gate_open", "status": 4},
                          {"flg_id": "gflg_from_newer_data", "status": 1}, {"status": 3}]})");
    localDataFileSave(getSaveDataFilePath(LOCAL_DATA_QUEST_STATUS),
                      R"({"qps_info": [{"qst_id": "mq_town_1", "status": 9, "stTime": 77},
                          {"qst_id": "sq_wolf_hunt", "status": -4, "stTime": -1},
                          {"qst_id": "mq_prologue_1", "status": 0, "stTime": 3},
                          {"qst_id": "mq_future", "status": 7, "stTime": 88}]})");
    localDataFileSave(
        getSaveDataFilePath(LOCAL_DATA_WAYPOINT),
        R"({"wps_info": [{"map_id": "map_dungeon_1", "status": 1}, {"map_id": "map_moon", "status": 1}]})");
    reload();
    // 9 is brought down to QUEST_COMPLETED (4) and -4 up to QUEST_LOCKED (0); the time -1 becomes
    // 0.
    EXPECT_EQ(getOneQuestInfo("mq_town_1")->status, QUEST_COMPLETED);  // range-checked
    EXPECT_EQ(getOneQuestInfo("sq_wolf_hunt")->status, QUEST_LOCKED);
    EXPECT_EQ(getOneQuestInfo("sq_wolf_hunt")->stTime, 0);
    EXPECT_EQ(getOneQuestInfo("mq_prologue_1")->status, QUEST_LOCKED);
    EXPECT_EQ(getOneQuestInfo("mq_future"), nullptr);
    EXPECT_EQ(info->globalEventFlagList.size(), 4u);
    EXPECT_EQ(getOneWaypointStatusInfo("map_moon"), 0);
    saveAll();
    const std::string flags = slotText(LOCAL_DATA_EVENT_FLAG);
    const std::string quests = slotText(LOCAL_DATA_QUEST_STATUS);
    const std::string ways = slotText(LOCAL_DATA_WAYPOINT);
    EXPECT_NE(flags.find("gflg_from_newer_data"), std::string::npos);
    // A status is limited for known quests alone. The entry for mq_future keeps its 7, although
    // known quests end at 4, because its meaning cannot be judged here.
    EXPECT_NE(quests.find("\"qst_id\": \"mq_future\",\n            \"status\": 7"), std::string::npos)
        << quests;
    EXPECT_NE(ways.find("map_moon"), std::string::npos);

    // With no tables at all the saved progress is written back as it was.
    GameFileDataInfo::destroyInstance();
    reload();
    EXPECT_TRUE(info->questInfoList.empty());
    saveAll();
    EXPECT_EQ(slotText(LOCAL_DATA_EVENT_FLAG), flags);
    EXPECT_EQ(slotText(LOCAL_DATA_QUEST_STATUS), quests);
    EXPECT_EQ(slotText(LOCAL_DATA_WAYPOINT), ways);

    // A garbled file keeps the seeded values.
    localDataFileSave(getSaveDataFilePath(LOCAL_DATA_QUEST_STATUS), "{\"qps_info\": [");
    GameFileDataInfo::getInstance()->allLoadFileData();
    reload();
    EXPECT_EQ(getOneQuestInfo("mq_town_1")->status, QUEST_LOCKED);
}

// A kill counts when the quest is accepted, the unit and the current map both match, and the roll
// passes the chance. It lowers the remaining count and raises the flag; the kill that reaches 0
// also moves the quest to reward.
TEST_F(StoryState, QuestKillCount) {
    testsupport::RecordingPlayScene scene;
    // The quest events write into the scene's own call list, so the order between scene calls and
    // quest events can be compared.
    testsupport::RecordingQuestEvents events(&scene.calls);
    EVENT_FLAGE_DATA killFlag{"flg_wolf_kill", 0, -1};
    QUEST_INFO* q = getOneQuestInfo("sq_wolf_hunt");
    q->status = QUEST_ACCEPTED;
    q->killTargetId = "mon_wolf";
    q->killMapId = "map_field_1";
    q->killGoalCount = 2;
    q->killRemainCount = 2;
    q->killChance = 100;
    // The quest holds just a pointer, so the flag has to live as long as kills are being counted.
    q->killFlag = &killFlag;
    GameProgress::getInstance()->currentMapId = "map_village";
    checkQuestMonsterKill(&scene, "mon_wolf");  // another map
    EXPECT_EQ(q->killRemainCount, 2);
    GameProgress::getInstance()->currentMapId = "map_field_1";
    checkQuestMonsterKill(&scene, "mon_orc");  // another unit
    EXPECT_TRUE(scene.calls.empty());

    // From 2 to 1: the flag rises by one and the quest display is refreshed, with no message yet.
    checkQuestMonsterKill(&scene, "mon_wolf");
    EXPECT_EQ(q->killRemainCount, 1);
    EXPECT_EQ(killFlag.value, 1);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"quest_info:sq_wolf_hunt"}));
    scene.calls.clear();
    // The last kill. The reward message comes first, then the quest check and the quest run that
    // follow from the new status, and the display is refreshed last, when the status is already
    // final.
    checkQuestMonsterKill(&scene, "mon_wolf");
    EXPECT_EQ(q->status, QUEST_REWARD);
    EXPECT_EQ(q->killRemainCount, 0);
    EXPECT_EQ(killFlag.value, 2);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"message:" + getLocalString("msg_quest_reward"),
                                                     "quest_check", "run_quest", "quest_info:sq_wolf_hunt"}));
    EXPECT_EQ(scene.messages.back().kind, SHORT_MSG_STANDARD);
    EXPECT_EQ(scene.messages.back().colour, 0xF0CA73);
    EXPECT_EQ(scene.messages.back().seconds, 3.0f);
    // The status is now reward, so the kill is ignored even though unit, map and chance still fit.
    checkQuestMonsterKill(&scene, "mon_wolf");  // no longer accepted
    EXPECT_EQ(killFlag.value, 2);

    // A chance of 0 never counts.
    q->status = QUEST_ACCEPTED;
    q->killRemainCount = 5;
    q->killChance = 0;
    // Repeated because a single miss would prove little about a chance.
    for (int i = 0; i < 20; ++i) checkQuestMonsterKill(&scene, "mon_wolf");
    EXPECT_EQ(q->killRemainCount, 5);
    EXPECT_EQ(killFlag.value, 2);
    // GameProgress is a singleton, so the map is cleared to keep it from reaching code that runs
    // later.
    GameProgress::getInstance()->currentMapId.clear();
}

// A kill counts when its roll is not above the chance: a roll equal to the
// chance counts; a chance of 0 never counts.
TEST_F(StoryState, QuestKillRollAtTheChance) {
    struct Case {
        float chance;
        int roll;
        bool counts;
    };
    // The rule is roll <= chance: at 50 a roll of 50 counts and 51 does not, and at 12.5 a roll of
    // 12 counts and 13 does not. By that rule a roll of 0 would pass a chance of 0, so 0 has to be
    // excluded separately, as the row {0, 0, false} demands.
    const Case cases[] = {{50, 49, true},    {50, 50, true},    {50, 51, false}, {1, 0, true},
                          {1, 1, true},      {1, 2, false},     {0, 0, false},   {100, 99, true},
                          {12.5f, 12, true}, {12.5f, 13, false}};
    GameProgress::getInstance()->currentMapId = "map_field_1";
    QUEST_INFO* q = getOneQuestInfo("sq_wolf_hunt");
    for (const Case& c : cases) {
        // All fields are set again for each row, because a counted kill has changed the remaining
        // count.
        q->status = QUEST_ACCEPTED;
        q->killTargetId = "mon_wolf";
        q->killMapId = "map_field_1";
        q->killRemainCount = 5;
        q->killChance = c.chance;
        // A quest may have no flag; the kill is then counted in the remaining number alone.
        q->killFlag = nullptr;
        // Replaces the random source for this pass of the loop, so the roll is exactly the one in
        // the row.
        plat::ScopedRandomDevice device(testsupport::constantRolls(c.roll));
        // Counting works without a scene. Starting from 5, one kill leaves 4, so the change to
        // reward is not reached here.
        checkQuestMonsterKill(nullptr, "mon_wolf");
        EXPECT_EQ(q->killRemainCount, c.counts ? 4 : 5) << c.chance << " " << c.roll;
    }
    GameProgress::getInstance()->currentMapId.clear();
}
