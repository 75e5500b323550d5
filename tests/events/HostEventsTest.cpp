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
    const auto a = testsupport::runBuiltProgram("game-host", "--seed 5 --frames 300");
    const auto b = testsupport::runBuiltProgram("game-host", "--seed 5 --frames 300");
    EXPECT_EQ(a.status, 0) << a.out;
    EXPECT_EQ(a.out, b.out);
    for (const char* line :
         {"frame 253: event evt_pro_start MAP_START", "frame 259: event evt_set_seq_1 SEQ_TRIGGER",
          "frame 259: action SET_SEQ seq_intro,1", "frame 259: event evt_set_seq_2 SEQ_TRIGGER"})
        EXPECT_NE(a.out.find(line), std::string::npos) << line << "\n" << a.out;
    EXPECT_LT(a.out.find("event evt_set_seq_1"), a.out.find("event evt_set_seq_2"));
}
