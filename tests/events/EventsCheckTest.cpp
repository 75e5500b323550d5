// gamedata check reads event scripts as the game does and reports what the
// game would drop or ignore silently.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "events/ScriptText.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

using namespace eventtest;
namespace fs = std::filesystem;

namespace {

// Each tree is a private copy of the shipped data, so a test can add or overwrite files there and
// run the check against it. The checker is a separate program and sees only what is on disk.
struct CheckTree {
    CheckTree() {
        fs::copy(GAME_SOURCE_DIR "/data/res", folder.path(), fs::copy_options::recursive);
        // Opening an ofstream does not create folders, and a failed open would go unnoticed in
        // script(). The call does no harm if the folder came with the copy.
        fs::create_directories(folder.path() + "/mevent");
    }
    void script(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // check() starts.
        std::ofstream(folder.path() + "/mevent/" + name) << text;
    }
    testsupport::ProgramRun check() {
        return testsupport::runBuiltProgram("gamedata", "check " + folder.path());
    }
    testsupport::TempFolder folder;
};

}  // namespace

// The script must name only flags, dialogues and events that the shipped data knows.
// evt_spawn_gate_key_2 is not defined here, so this also shows that a call may reach an event
// outside its own script.
TEST(EventsCheck, ACleanScriptPasses) {
    CheckTree tree;
    tree.script("evt_clean.json",
                scriptText({{"evt_a", "MAP_START", "EVENT_CHECK_EVENT_FLAG,flg_wolf_kill,STATUS_EQUAL,0", "N",
                             "N", "acts"},
                            {"evt_b", "ETC_TRIGGER", "N", "EVENT_SET_EVENT_FLAG,gflg_intro_done,1"}},
                           {{"acts",
                             {"EVENT_CALL_EVENT,evt_b", "EVENT_RUN_DIALOG,dlg_pro_intro",
                              "EVENT_CALL_EVENT,evt_spawn_gate_key_2"}}}));
    const auto run = tree.check();
    EXPECT_EQ(run.status, 0) << run.out;
}

// All faults share one script, and so one run must report them all without stopping at the first.
// Some rows yield several lines: evt_obj is reported for its missing object row and again because
// it is dropped.
TEST(EventsCheck, EachProblemKindIsReported) {
    CheckTree tree;
    tree.script(
        "evt_broken.json",
        scriptText({{"evt_bad", "ETC_TRIGGER", "NO_SUCH_CONDITION,1", "EVENT_NO_SUCH_ACTION"},
                    {"evt_obj", "ETC_TRIGGER", "N", "EVENT_SPAWN_OBJECT_L,obj_nowhere,field,pt,i,-1"},
                    {"evt_gen", "ETC_TRIGGER", "N", "EVENT_SPAWN_MP_SHRINE,field,pt,s1"},
                    {"evt_flag", "ETC_TRIGGER", "EVENT_CHECK_EVENT_FLAG,flg_missing,STATUS_EQUAL,0",
                     "EVENT_SET_EVENT_FLAG,flg_other_missing,1"},
                    {"evt_list", "ETC_TRIGGER", "N", "EVENT_RUN_DIALOG,d", "no_conditions", "no_actions"},
                    {"evt_call", "ETC_TRIGGER", "N", "EVENT_CALL_EVENT,evt_nobody"},
                    {"evt_space", "ETC_TRIGGER", "N", "EVENT_RUN_DIALOG, dlg_a"},
                    {"evt_latch", "MONSTER_KILL", "EVENT_CHECK_LEADER,ch,STATUS_EQUAL", "EVENT_RUN_DIALOG,d",
                     "latch"},
                    {"evt_item", "ETC_TRIGGER", "N", "EVENT_SET_ITEM,ADD,it_nowhere,1"},
                    {"evt_wave", "ETC_TRIGGER", "N", "EVENT_WAVE_INIT,no_waves"},
                    {"evt_bad", "ETC_TRIGGER", "N", "EVENT_RUN_DIALOG,d"}},
                   {{"latch", {"EVENT_CHECK_MONSTER_NOT_REMAIN,wolves,flg_latch_missing"}},
                    {"dup", {"CHECK_DIF_NOR"}},
                    {"DUP", {"CHECK_DIF_NOR"}}}));
    const auto run = tree.check();
    EXPECT_EQ(run.status, 1);
    // Each text may appear anywhere in the output, so neither order nor extra lines matter, but a
    // change of wording in the checker must be repeated here. obj_shrine_mp_on is not in the
    // script: the check derives it from EVENT_SPAWN_MP_SHRINE. The dup and DUP lists are reported
    // though no event uses them.
    for (const char* expected : {
             "condition \"NO_SUCH_CONDITION,1\" matches no keyword",
             "action \"EVENT_NO_SUCH_ACTION\" matches no keyword",
             "event id \"evt_bad\" used twice",
             "places \"obj_nowhere\", which has no object_data row",
             "places \"obj_shrine_mp_on\", which has no object_data row",
             "flag \"flg_missing\" is defined by no flag table",
             "flag \"flg_other_missing\" is defined by no flag table",
             "flag \"flg_latch_missing\" is defined by no flag table",
             "names the list \"no_conditions\", which does not exist",
             "names the list \"no_actions\", which does not exist",
             "names the list \"no_waves\", which does not exist",
             "calls \"evt_nobody\", which no event has",
             "token \" dlg_a\" has edge spaces",
             "pairs a no-monster-remains latch with another condition",
             "item \"it_nowhere\" has no item_data row",
             "keys \"DUP\" and \"dup\" match ignoring case",
             "event \"evt_obj\" has no action left and is dropped",
         })
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
}

// This runs on the source tree itself, so an edit to the game data that breaks a rule fails here.
TEST(EventsCheck, ShippedDataPasses) {
    const auto run = testsupport::runBuiltProgram("gamedata", "check " GAME_SOURCE_DIR "/data/res");
    EXPECT_EQ(run.status, 0) << run.out;
}

TEST(DialogueCheck, EachProblemKindIsReported) {
    CheckTree tree;
    tree.script("evt_talk.json", scriptText({{"evt_t", "ETC_TRIGGER", "N", "EVENT_RUN_DIALOG,dlg_nowhere"}}));
    const std::string dir = tree.folder.path() + "/dialog/";
    // Opening the copied file this way replaces it whole, so dialogues it held before, such as
    // dlg_pro_1_u, are now missing while still being named elsewhere. The entry of dlg_jp_only has
    // no "s", which gives the missing side.
    std::ofstream(dir + "dialog_jp.json")
        << R"({"dlg_pro_intro":[{"t":"no_such_key","n":"spk_hero","s":0}],"DLG_PRO_INTRO":[],)"
        << R"("dlg_jp_only":[{"t":"dlg_pro_intro_0","n":"spk_hero"}]})";
    // The two rows fail for different reasons: the first for the form of its name, the second
    // because no such picture exists.
    std::ofstream(dir + "char_illust.json")
        << R"({"char_illust":[{"id":"a","f":"../escape.png"},{"id":"b","f":"illust_gone.png"}]})";
    const auto run = tree.check();
    EXPECT_NE(run.status, 0);
    for (const char* expected :
         {"\"dlg_nowhere\" named in", "\"DLG_PRO_INTRO\" twice", "\"no_such_key\" of \"dlg_pro_intro\"",
          "has no side", "dialog_en.json: dialogue \"dlg_jp_only\" of dialog_jp.json missing",
          "dialog_jp.json: dialogue \"dlg_pro_1_u\" named in", "not a safe resource name",
          "\"illust_gone.png\" missing"})
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
}
