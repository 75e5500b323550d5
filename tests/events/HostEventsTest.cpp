// game-host calls map events by id at a frame and prints what runs.
#include <gtest/gtest.h>

#include "support/RunProgram.h"

TEST(HostEvents, CallEventTakesAnIdAtAFrame) {
    const auto run =
        testsupport::runBuiltProgram("game-host", "--seed 2 --frames 12 --call-event evt_none@10");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("frame 10: no map event evt_none"), std::string::npos) << run.out;
    for (const char* bad : {"--call-event evt_none", "--call-event @3", "--call-event evt@x"}) {
        const auto refused = testsupport::runBuiltProgram("game-host", bad);
        EXPECT_NE(refused.status, 0) << bad;
        EXPECT_NE(refused.out.find("--call-event takes ID@FRAME"), std::string::npos) << refused.out;
    }
}

// A new game starts in the prologue: Play runs its opening cut-scene, whose
// sequence step runs the next one; seeded runs print the same.
TEST(HostEvents, PlayOnANewGameRunsTheOpeningSequence) {
    const auto a = testsupport::runHostTwice("--seed 5 --frames 300");
    EXPECT_EQ(a.status, 0) << a.out;
    for (const char* line :
         {"frame 253: event evt_pro_start MAP_START", "frame 259: event evt_set_seq_1 SEQ_TRIGGER",
          "frame 259: action SET_SEQ seq_intro,1", "frame 259: event evt_set_seq_2 SEQ_TRIGGER"})
        EXPECT_NE(a.out.find(line), std::string::npos) << line << "\n" << a.out;
    EXPECT_LT(a.out.find("event evt_set_seq_1"), a.out.find("event evt_set_seq_2"));
}

// With --talk a seeded new game runs from Play through the prologue's
// dialogues to its first reward, printing each line in the run's language:
// after the intro the leader walks up to the elder at the well (the arrow
// key), and the talk taps take the quest, its dialogues and its reward.
TEST(HostEvents, TalkRunsThePrologueToItsFirstRewardInEveryLanguage) {
    struct Case {
        const char* lang;
        const char* elderLine;  // the elder's first line, as printed
    };
    for (const Case& c : {Case{"en", "line spk_elder \"Old Hale\": \"You are awake at last."},
                          Case{"ko", "line spk_elder \""}, Case{"jp", "line spk_elder \""}}) {
        SCOPED_TRACE(c.lang);
        const auto run = testsupport::runBuiltProgram(
            "game-host",
            std::string("--seed 3 --frames 760 --talk 20 --back 400 --key 28@400-540 --lang ") + c.lang);
        EXPECT_EQ(run.status, 0) << run.out;
        const size_t intro = run.out.find("line (mono_center) \"");
        const size_t elder = run.out.find(c.elderLine);
        const size_t reward = run.out.find("reward of mq_prologue_1 \"");
        ASSERT_NE(intro, std::string::npos) << run.out;
        ASSERT_NE(elder, std::string::npos) << run.out;
        ASSERT_NE(reward, std::string::npos) << run.out;
        EXPECT_LT(intro, elder);
        EXPECT_LT(elder, reward);
        EXPECT_NE(run.out.find("gold 50, experience 30, item itpthp_s x3", reward), std::string::npos)
            << run.out;
        // the English text never stands in for another language's
        if (std::string(c.lang) != "en") {
            EXPECT_EQ(run.out.find("You are awake at last."), std::string::npos);
        }
    }
    const auto refused = testsupport::runBuiltProgram("game-host", "--talk 0");
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.out.find("--talk takes a frame count above 0"), std::string::npos) << refused.out;
}
