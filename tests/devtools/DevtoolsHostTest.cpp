// The desktop host of a developer build: the HUD's developer button opens
// the menu, a map row jumps to the dungeon, the map switches turn the
// physics overlay on and the host prints its counts; a seeded run prints
// the same twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"

TEST(DevtoolsHost, TheMenuJumpsToTheDungeonAndTheFirstSwitchDrawsItsPhysics) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    // skip the intro dialogue, close the movement help, then the menu
    const std::string args =
        "--seed 3 --frames 1000 --tap 400:button_skip --back 410 --tap 440:cheat_btn "
        "--tap 460:'Move Map List' --tap 480:map_dungeon_1 --tap 900:cheat_btn --tap 920:'Map Info' "
        "--tap 940:btn_0 --tap 960:apply_btn --tap 980:cancel_btn";
    const testsupport::ProgramRun run = testsupport::runHostTwice(args);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string& out = run.out;
    const size_t menu = out.find("frame 440: developer popup main menu: 18 rows from \"Map Info\"");
    const size_t jump = out.find("frame 480 (8.000 s of play): scene LoadingScene");
    const size_t switches = out.find("frame 920: developer popup map switches");
    const size_t applied = out.find("frame 960: debug switches 1000000000");
    const size_t overlay = out.find("frame 960: physics overlay ");
    const size_t closed = out.find("frame 980: developer popup closed");
    for (size_t at : {menu, jump, switches, applied, overlay, closed})
        ASSERT_NE(at, std::string::npos) << out;
    EXPECT_LT(menu, jump);
    EXPECT_LT(jump, switches);
    EXPECT_LT(overlay, closed);
    EXPECT_EQ(out.find("physics overlay 0 batches"), std::string::npos);
    EXPECT_NE(out.find("area map_dungeon_1"), std::string::npos);
}
