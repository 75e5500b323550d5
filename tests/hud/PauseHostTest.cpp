// The desktop host on the shipped prologue: the back key pauses play, the
// options turn the music off, the language popup switches to Korean and
// Quit goes back to the title; on the title the options open the control
// popup and the language popup, and Korean builds a fresh title; a seeded
// run prints the same twice.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

void expectInOrder(const std::string& out, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << out;
        at = found;
    }
}

TEST(PauseHost, BackKeyMusicOffKoreanAndQuitToTheTitle) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    // skip the intro dialogue, close the movement help, then pause
    const std::string args =
        "--seed 5 --frames 700 --tap 400:button_skip --back 410 --back 430 --tap 440:btn_option "
        "--tap 450:btn_bgm_on --tap 460:panel_language --tap 470:panel_korean --tap 480:button_back "
        "--tap 490:btn_quit --tap 500:button_yes";
    const testsupport::ProgramRun run = testsupport::runHostTwice(args);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> inOrder = {
        "frame 430: pause menu opened, director paused",
        "frame 440: pause popup options",
        "audio: stopBackgroundMusic",
        "frame 460: pause popup language",
        "frame 480: pause menu rebuilt, director paused",
        "frame 480: language ko",
        "settings written: currentLanguageType=9",
        "frame 490: pause popup quit question",
        "scene LoadingScene",
        "frame 500: pause menu closed, director running",
        "title up",
    };
    expectInOrder(run.out, inOrder);
}

TEST(PauseHost, TitleOptionsControlPopupAndKorean) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    // the title is up and takes touches from frame 258; Play is never touched
    const std::string args =
        "--seed 5 --frames 400 --play-at 100000 --tap 290:btn_option --tap 300:btn_control "
        "--tap 310:button_back --tap 330:panel_language --tap 360:panel_korean --tap 390:button_back";
    const testsupport::ProgramRun run = testsupport::runHostTwice(args);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> inOrder = {
        "frame 290: title popup options",  "frame 300: control popup opened",
        "frame 310: control popup closed", "frame 330: title popup language",
        "frame 390: title rebuilt",        "frame 390: title popup none",
        "frame 390: language ko",          "settings written: currentLanguageType=9",
    };
    expectInOrder(run.out, inOrder);
}

}  // namespace
