// Reading a script: records, named lists, dropped statements, ids, kill
// counters and the file road.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "core/EncryptedDataFile.h"
#include "eng/FileUtils.h"
#include "events/EventDump.h"
#include "events/RecordingEventWorld.h"
#include "events/ScriptText.h"
#include "plat/RandomDevice.h"
#include "support/TempFolder.h"

using namespace eventtest;

namespace {

// Both tests styles here lean on the engine and world that EventEngineTest supplies. A load adds
// its events to those already in eventList, so a test that loads twice needs distinct ids.
struct Loader : EventEngineTest, ::testing::Test {
    void load(const std::string& text) { engine->loadEventScriptText(text, &world); }
};

}  // namespace

// Each row holds id, trigger, condition and result, then optionally the names of a condition list
// and an action list, with "N" for none. An event left without actions is dropped whole, while a
// bad statement beside good ones is dropped alone.
TEST_F(Loader, ListsAndStatementsKeepTheirOrderAndDropWhatDoesNotParse) {
    load(scriptText(
        {
            {"e_list", "ETC_TRIGGER", "CHECK_DIF_NOR", "N", "conds", "acts"},
            {"e_bad", "ETC_TRIGGER", "N", "EVENT_NO_SUCH,1"},
            {"e_bad_list", "ETC_TRIGGER", "N", "N", "N", "no_such_list"},
            {"e_odd", "SOMETHING_ELSE", "N", "EVENT_RUN_DIALOG,dlg_a"},
            {"e_list", "ETC_TRIGGER", "N", "EVENT_RUN_DIALOG,second"},
            {"e_spawn", "ETC_TRIGGER", "N", "EVENT_SPAWN_OBJECT_L,obj_none,field,pt_a,i,e"},
        },
        {{"conds", {"CHECK_LEVEL,STATUS_GREATER,1", "NOT_A_CONDITION"}},
         {"acts", {"EVENT_RUN_DIALOG,d1", "EVENT_RUN_TEXT,k,c", "BAD"}}}));
    // Six events go in. e_bad, e_bad_list and e_spawn end up with no action, which leaves e_list,
    // e_odd and the second e_list.
    ASSERT_EQ(engine->eventList.size(), 3u);

    const ST_EVENT_DATA* e = engine->getOneStageEventData("e_list");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->trigger, ETC_TRIGGER);
    // The inline condition comes first and the list follows it. CHECK_DIF_NOR plus CHECK_LEVEL
    // makes two, as NOT_A_CONDITION disappears without taking the event along.
    ASSERT_EQ(e->conditions.size(), 2u);
    EXPECT_EQ(e->conditions[0].kind, COND_DIF_NOR);
    EXPECT_EQ(e->conditions[1].kind, COND_LEVEL);
    ASSERT_EQ(e->actions.size(), 2u);
    EXPECT_EQ(dumpAction(e->actions[0]), "34 T[d1] I[] R[]");
    EXPECT_EQ(dumpAction(e->actions[1]), "35 T[k|c] I[] R[]");
    // The first of two events with one id is found.
    EXPECT_EQ(e, &engine->eventList[0]);

    // A dropped event is absent from the lookup, not present with an empty action list.
    EXPECT_EQ(engine->getOneStageEventData("e_bad"), nullptr);
    EXPECT_EQ(engine->getOneStageEventData("e_bad_list"), nullptr);
    EXPECT_EQ(engine->getOneStageEventData("e_spawn"), nullptr);
    const ST_EVENT_DATA* odd = engine->getOneStageEventData("e_odd");
    ASSERT_NE(odd, nullptr);
    // An unknown trigger word does not drop the event. It loads with TRIGGER_NONE and can still be
    // run by its id.
    EXPECT_EQ(odd->trigger, TRIGGER_NONE);
}

// If the names failed to match, the event would have no action and be dropped, so finding it at
// all proves the match.
TEST_F(Loader, ListNamesMatchIgnoringCase) {
    load(scriptText({{"e", "ETC_TRIGGER", "N", "N", "N", "My_List"}}, {{"my_list", {"EVENT_RUN_DIALOG,d"}}}));
    ASSERT_NE(engine->getOneStageEventData("e"), nullptr);
}

// An absent key, a number, a null and an array all read like "N". For a condition that means no
// condition, but for the result it means no action, and so event c is lost.
TEST_F(Loader, MissingOrNonTextKeysReadAsNone) {
    load(R"({"events":[
        {"id":"a","trigger":"ETC_TRIGGER","result":"EVENT_RUN_DIALOG,d"},
        {"id":"b","trigger":"ETC_TRIGGER","condition":7,"Mcondition":null,"result":"EVENT_RUN_DIALOG,d","Mresult":[1]},
        {"trigger":"ETC_TRIGGER","result":"EVENT_RUN_DIALOG,d"},
        {"id":"c","trigger":"ETC_TRIGGER","result":5}
    ]})");
    ASSERT_EQ(engine->eventList.size(), 3u);
    EXPECT_TRUE(engine->getOneStageEventData("b")->conditions.empty());
    // The event without an id is kept under an empty one. It sits at index 2 because a and b
    // precede it and c was dropped.
    EXPECT_EQ(engine->eventList[2].id, "");
    EXPECT_EQ(engine->getOneStageEventData("c"), nullptr);
}

// The cases run from text that is not JSON to valid JSON of the wrong shape: an array as root, an
// object for events, and event entries that are not objects. Loads accumulate, so the list stays
// empty only if every case adds nothing.
TEST_F(Loader, BrokenDocumentsLoadNothing) {
    for (const char* text : {"", "{", "[]", R"({"events":{}})", R"({"events":[1,"x",null]})", "\x01\x02"}) {
        load(text);
        EXPECT_TRUE(engine->eventList.empty()) << text;
    }
}

TEST_F(Loader, LoadingResetsTheSerialAndCountsKills) {
    // A starting value other than 0 shows that the load did the reset.
    engine->idSerial = 9;
    load(scriptText({}));
    EXPECT_EQ(engine->idSerial, 0);
    for (int i = 0; i < 3; ++i) engine->addMonsterKill("chmon_wolf");
    EXPECT_EQ(engine->isGetMonsterKillNumberOneData("chmon_wolf"), 3);
    // An id that was never counted reads as 0.
    EXPECT_EQ(engine->isGetMonsterKillNumberOneData("chmon_bat"), 0);
}

// EVENT_SET_MOB_ID takes effect while the script is parsed, without its event being run, so the
// order of events in the file matters. The first registration of a nick stands: "after" gets
// chmon_ogre, although chmon_troll was registered for boss in between.
TEST_F(Loader, NickRegistrationsReachLaterStatementsOnly) {
    load(scriptText({
        {"before", "ETC_TRIGGER", "EVENT_CHECK_MONSTER_KILL,boss,STATUS_EQUAL,1", "EVENT_RUN_DIALOG,d"},
        {"reg", "ETC_TRIGGER", "N", "EVENT_SET_MOB_ID,boss,chmon_ogre"},
        {"again", "ETC_TRIGGER", "N", "EVENT_SET_MOB_ID,boss,chmon_troll"},
        {"after", "ETC_TRIGGER", "EVENT_CHECK_MONSTER_KILL,boss,STATUS_EQUAL,1", "EVENT_RUN_DIALOG,d"},
    }));
    EXPECT_EQ(engine->getOneStageEventData("before")->conditions[0].target, "boss");
    EXPECT_EQ(engine->getOneStageEventData("after")->conditions[0].target, "chmon_ogre");
}

TEST_F(Loader, RandomBoxDrawsOnceAtParse) {
    // Index = draw % (n - 1) + 1 over the stored texts; one candidate always wins.
    load(scriptText({{"one", "ETC_TRIGGER", "N", "EVENT_ARENA_SET_RANDOM_BOX,box_1,-1,-1,cand,-1,-1"},
                     {"none", "ETC_TRIGGER", "N", "EVENT_ARENA_SET_RANDOM_BOX,box_2,-1,-1,-1,-1,-1"}}));
    // For box_1 the stored texts are the box name and cand, so n = 2 and draw % 1 + 1 = 1 picks
    // cand whatever the draw is. For box_2 only the name is stored, n - 1 is 0, and no pick is
    // registered.
    std::string name;
    EXPECT_TRUE(world.getMapNameByMapNick("box_1", name));
    EXPECT_EQ(name, "cand");
    EXPECT_FALSE(world.getMapNameByMapNick("box_2", name));

    // A seeded device gives the same pick on every load.
    std::vector<std::string> picks;
    for (int run = 0; run < 2; ++run) {
        // The device is seeded anew in each run, so both parses start from the same point of the
        // sequence.
        plat::ScopedRandomDevice random(std::make_shared<plat::SeededRandomDevice>(42));
        RecordingEventWorld w;
        GameMsgEvent::getInstance()->loadEventScriptText(
            scriptText({{"r", "ETC_TRIGGER", "N", "EVENT_ARENA_SET_RANDOM_BOX,box,a,b,c,d,e"}}), &w);
        std::string pick;
        ASSERT_TRUE(w.getMapNameByMapNick("box", pick));
        picks.push_back(pick);
        // The engine is destroyed before w, whose address it was given, goes out of scope. The
        // fixture's pointer is stale after that, so it is taken again from bind().
        GameMsgEvent::destroyInstance();
        engine = world.bind();
    }
    EXPECT_EQ(picks[0], picks[1]);
}

// The -1 in the statement is replaced during parsing, so the map level must be set before the
// load. Level 35 is stored as "35", while level 0 gives "10".
TEST_F(Loader, DropLevelFollowsTheMapLevel) {
    for (auto [level, expected] : {std::pair{35, "35"}, {0, "10"}}) {
        world.mapLevel = level;
        // The level is part of the id because the second load adds to the first, and a lookup by a
        // shared id would return the earlier event.
        load(scriptText(
            {{"d" + std::to_string(level), "ETC_TRIGGER", "N", "EVENT_DROP_ITEM,drop_a,-1,field,pt_a"}}));
        EXPECT_EQ(engine->getOneStageEventData("d" + std::to_string(level))->actions[0].texts[1], expected);
    }
}

// Parsing alone writes to the world here: the flag goes from 1 to 0 though no event has run.
TEST_F(Loader, NotRemainResetsItsFlagAtEachParse) {
    addFlags(world, {"flg_cleared"});
    world.flags.set("flg_cleared", 1);
    load(scriptText({{"e", "MONSTER_KILL", "EVENT_CHECK_MONSTER_NOT_REMAIN,wolf_pack,flg_cleared",
                      "EVENT_RUN_DIALOG,d"}}));
    EXPECT_EQ(world.flags.find("flg_cleared")->value, 0);
}

// The waves list names w1, which is itself a list in the same document. Its entries are kept as
// printed JSON text, tabs and line breaks included, and parseWaveEntry reads such text later.
TEST_F(Loader, WaveEntriesArePrintedFormatted) {
    load(R"({"events":[{"id":"w","trigger":"ETC_TRIGGER","condition":"N","Mcondition":"N",
             "result":"EVENT_WAVE_INIT,waves","Mresult":"N"}],
             "waves":[{"value":"w1"}], "w1":[{"value":"EVENT_WAVE_READY"}]})");
    const auto& a = engine->getOneStageEventData("w")->actions[0];
    ASSERT_EQ(a.waves.size(), 1u);
    EXPECT_EQ(a.waves[0].name, "w1");
    EXPECT_EQ(a.waves[0].entries, std::vector<std::string>{"{\n\t\"value\":\t\"EVENT_WAVE_READY\"\n}"});
}

// Without the fixture, this test has to bind its own world and destroy both singletons itself.
TEST(LoaderFile, ReadsTheNamedScriptAndRefusesUnsafeNames) {
    testsupport::TempFolder folder;
    std::filesystem::create_directories(folder.path() + "/res/mevent");
    const std::string text = scriptText({{"e", "ETC_TRIGGER", "N", "EVENT_RUN_DIALOG,d"}});
    ASSERT_TRUE(localDataFileSave(folder.path() + "/res/mevent/evt_a.json", text));
    auto* files = eng::FileUtils::getInstance();
    files->setSearchPaths({folder.path() + "/"});
    RecordingEventWorld world;
    GameMsgEvent* engine = world.bind();
    // The first name would lead back to the file saved above, so an empty list there shows that
    // the name was refused, not that the file was missing. These cases come before the good load
    // because events accumulate.
    for (const char* name : {"../mevent/evt_a.json", "/etc/passwd", "missing.json"}) {
        engine->loadEventFileData(name, &world);
        EXPECT_TRUE(engine->eventList.empty()) << name;
    }
    engine->loadEventFileData("evt_a.json", &world);
    EXPECT_EQ(engine->eventList.size(), 1u);
    EXPECT_EQ(engine->mapNode, &world);
    // The engine still points at the local world, and FileUtils still holds the temporary search
    // path. Neither may reach a later test.
    GameMsgEvent::destroyInstance();
    eng::FileUtils::destroyInstance();
}

// The fixture script holds every keyword, condition form and trigger; all
// of them load.
TEST_F(Loader, TheFixtureScriptHoldsEveryForm) {
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tests/fixtures/events/every_form.json");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    world.addMapNameSetting("res_1", "nk_1");
    load(text.str());
    std::set<int> actionCodes, conditionForms, triggers;
    for (const auto& e : engine->eventList) {
        triggers.insert(e.trigger);
        for (const auto& a : e.actions) {
            actionCodes.insert(a.kind);
            EXPECT_TRUE(eventActionArgumentsFit(a)) << e.id;
        }
        // Kind and mode are packed into one number: kind 5 gives 10 or 11. This relies on mode
        // being 0 or 1, since a mode of 2 would read as the next kind.
        for (const auto& c : e.conditions) conditionForms.insert(c.kind * 2 + c.mode);
    }
    // The loop walks the statement table, not the fixture, so a keyword added to the table fails
    // here until the fixture uses it. Rows with parser 0 are conditions, and either mode satisfies
    // them.
    for (const EventStatementRow& row : eventStatementRows()) {
        if (row.parser == 0)
            EXPECT_TRUE(conditionForms.count(row.code * 2) || conditionForms.count(row.code * 2 + 1))
                << row.keyword;
        else
            EXPECT_TRUE(actionCodes.count(row.code)) << row.keyword;
    }
    // The extra one means the fixture must also keep an event whose trigger word is unknown.
    EXPECT_EQ(triggers.size(), static_cast<size_t>(kEventTriggerCount) + 1);  // and -1
    // checkAdDungeonGiveUp runs the event with this very id, so the id has to stay in the fixture.
    EXPECT_NE(engine->getOneStageEventData("evt_ad_mode_out"), nullptr);
}
