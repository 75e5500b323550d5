#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

// Runs the desktop host and returns what it printed (and its exit status).
std::string runHost(const std::string& args, int& status) {
    testsupport::ProgramRun run = testsupport::runBuiltProgram("game-host", args);
    status = run.status;
    return run.out;
}

TEST(HostRoadTest, SeededRunsPrintTheSameRoad) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    int s1 = 0, s2 = 0, s3 = 0;
    const std::string a = runHost("--frames 170 --seed 11 --background 20 --foreground 40", s1);
    const std::string b = runHost("--frames 170 --seed 11 --background 20 --foreground 40", s2);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find("scene QuenmarkLogoScene"), std::string::npos) << a;
    EXPECT_NE(a.find("scene PlaceholderLoadingScene"), std::string::npos) << a;
    EXPECT_NE(a.find("settings written: currentLanguageType=1"), std::string::npos) << a;
    EXPECT_NE(a.find("frame 20: enter background"), std::string::npos) << a;
    EXPECT_NE(a.find("auto-pause flag 1"), std::string::npos) << a;
    // Another seed draws other numbers.
    const std::string c = runHost("--frames 170 --seed 12 --background 20 --foreground 40", s3);
    EXPECT_NE(a, c);
}

TEST(HostRoadTest, ASecondRunOnTheSameFolderReportsNoUnchangedSettings) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    testsupport::TempFolder dir;
    const std::string args = "--frames 170 --seed 11 --writable '" + dir.path() + "'";
    int s1 = 0, s2 = 0;
    const std::string first = runHost(args, s1);
    const std::string second = runHost(args, s2);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
    EXPECT_NE(first.find("settings written: currentLanguageType=1\n"), std::string::npos) << first;
    // The language is already stored: nothing changed, so nothing is reported.
    EXPECT_EQ(second.find("settings written"), std::string::npos) << second;
}

TEST(HostRoadTest, BadCommandLinesAreRefused) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    for (const char* args : {"--frame 12", "--frame 0x720", "--frames -3", "--seed x", "--bogus"}) {
        int status = 0;
        runHost(args, status);
        EXPECT_NE(status, 0) << args;
    }
}

}  // namespace
