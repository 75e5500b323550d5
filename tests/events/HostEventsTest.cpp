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
