// The desktop host on the shipped prologue: the leader walks to the elder,
// the interaction button offers his quest and opens the accept popup; a
// seeded run prints the same twice.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"

namespace {

TEST(HudHost, WalkingToTheQuestGiverOffersHisQuestAndOpensTheAcceptPopup) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    // skip the intro dialogue, close the movement help, walk up to the well
    // and press the button, which carries the quest id as its name
    const std::string args =
        "--seed 7 --frames 640 --tap 400:button_skip --back 410 --key 28@420-560 --tap 600:mq_prologue_1";
    const testsupport::ProgramRun run = testsupport::runHostTwice(args);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string& out = run.out;
    const size_t walk = out.find("pad dragging");
    const size_t button = out.find("interaction button tag 111111 \"mq_prologue_1\" label \"Accept\"");
    const size_t popup = out.find("HUD popup \"The Elder's Call\", sub-popups 1");
    ASSERT_NE(walk, std::string::npos) << out;
    ASSERT_NE(button, std::string::npos) << out;
    ASSERT_NE(popup, std::string::npos) << out;
    EXPECT_LT(walk, button);
    EXPECT_LT(button, popup);
}

}  // namespace
