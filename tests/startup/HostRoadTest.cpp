/*
 * Runs the built game-host as a separate process and checks the text it prints, a running record
 * of scenes, loading steps, touches and settings. The command line fixes the seed, the number of
 * frames and the input, so expected lines can name exact frames. Where order matters, a test
 * searches for its lines one after another from the last place found. Each test is skipped when
 * the program hasn't been built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/LoopbackHttpServer.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

// Runs the desktop host and returns what it printed (and its exit status).
std::string runHost(const std::string& args, int& status) {
    // args is a single command-line string, so callers put paths in single quotes to keep a space
    // from splitting them.
    testsupport::ProgramRun run = testsupport::runBuiltProgram("game-host", args);
    status = run.status;
    return run.out;
}

TEST(HostRoadTest, SeededRunsPrintTheSameRoad) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    const testsupport::ProgramRun road =
        testsupport::runHostTwice("--frames 200 --seed 11 --background 20 --foreground 40");
    EXPECT_EQ(road.status, 0);
    const std::string& a = road.out;
    EXPECT_NE(a.find("scene QuenmarkLogoScene"), std::string::npos) << a;
    EXPECT_NE(a.find("scene LoadingScene"), std::string::npos) << a;
    EXPECT_NE(a.find("scene GamePlayScene"), std::string::npos) << a;
    EXPECT_NE(a.find("settings written: currentLanguageType=1"), std::string::npos) << a;
    EXPECT_NE(a.find("frame 20: enter background"), std::string::npos) << a;
    EXPECT_NE(a.find("auto-pause flag 1"), std::string::npos) << a;
    // Another seed draws other numbers.
    int s3 = 0;
    const std::string c = runHost("--frames 200 --seed 12 --background 20 --foreground 40", s3);
    // Compares the whole output, so one differing number is enough.
    EXPECT_NE(a, c);
}

TEST(HostRoadTest, ASecondRunOnTheSameFolderReportsNoUnchangedSettings) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    // Both runs write to this folder, so the second finds the settings that the first one stored.
    testsupport::TempFolder dir;
    // Within the logo, before a new game issues its first keys.
    const std::string args = "--frames 100 --seed 11 --writable '" + dir.path() + "'";
    int s1 = 0, s2 = 0;
    const std::string first = runHost(args, s1);
    const std::string second = runHost(args, s2);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
    // The newline at the end shows that the language is the last member named in the report.
    EXPECT_NE(first.find("settings written: currentLanguageType=1\n"), std::string::npos) << first;
    // The language is already stored: the launch changes nothing, so nothing is reported there, and later
    // reports name only the members that changed (the key counters of the first load).
    const size_t launchEnd = second.find("scene QuenmarkLogoScene");
    // Needed before the substr below, which with npos would take in the whole output and not just
    // the launch.
    ASSERT_NE(launchEnd, std::string::npos) << second;
    EXPECT_EQ(second.substr(0, launchEnd).find("settings written"), std::string::npos) << second;
    EXPECT_EQ(second.find("currentLanguageType"), std::string::npos) << second;
}

TEST(HostRoadTest, LogoLoadingTitleAndPlay) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    // the worker finishes before the next frame: the same road twice
    const testsupport::ProgramRun road = testsupport::runHostTwice("--frames 300 --seed 5");
    EXPECT_EQ(road.status, 0);
    const std::string& a = road.out;
    // Each line may stand anywhere in the output; the frame numbers in them carry the order. Times
    // count 60 frames to the second: 163 / 60 = 2.717.
    for (const char* line :
         {"frame 163 (2.717 s of play): scene GamePlayScene", "frame 164: loading 6%\n",
          "frame 168: loading 10%, load step 2", "frame 168: play state 0, sub-popups 1, title up",
          "frame 253: loading 95%, quest and start events", "frame 256: loading 98%, load step 9",
          "frame 258: loading done; title up, HUD hidden",
          "frame 259: touch on \"btn_play\" at (640, 220): Play",
          // the prologue's intro dialogue opens at Play and holds the map until tapped
          "frame 259: play state 1, sub-popups 1, title not up", "play: area map_prologue (",
          "sub-maps), state 1, sub-popups 1, 0 map ticks"}) {
        EXPECT_NE(a.find(line), std::string::npos) << line << "\n" << a;
    }
    // Play touched while the loading screen covers the title does nothing.
    int status = 0;
    // In the run above loading ends at frame 258, so a touch at 200 still meets the loading
    // screen. It isn't the only try: Play goes through at frame 260.
    const std::string early = runHost("--frames 300 --seed 5 --play-at 200", status);
    EXPECT_NE(early.find("frame 200: touch on \"btn_play\" at (640, 220): no effect"), std::string::npos)
        << early;
    EXPECT_NE(early.find("frame 260: touch on \"btn_play\" at (640, 220): Play"), std::string::npos) << early;
}

TEST(HostRoadTest, BadCommandLinesAreRefused) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    // Mixes malformed and out-of-range values with an option the host doesn't know. Only a nonzero
    // exit status is asked for, no particular message.
    for (const char* args :
         {"--frame 12", "--frame 0x720", "--frames -3", "--seed x", "--play-at y", "--bogus"}) {
        int status = 0;
        runHost(args, status);
        EXPECT_NE(status, 0) << args;
    }
}

}  // namespace

namespace {

TEST(HostRoadTest, TheTitleFetchesTheEventMessageAndShowsItsPages) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tests/fixtures/event/good.json");
    std::stringstream body;
    body << in.rdbuf();
    // The server's handler refers to this string, so it is declared before the server and outlives
    // it.
    const std::string message = body.str();
    // Answers whatever path is asked for with the same message; the path itself is checked through
    // the printed line and the request count.
    testnet::LoopbackHttpServer server([&](const std::string&) {
        testnet::Reply r;
        r.body = message;
        return r;
    });
    int status = 0;
    // The pages finish loading at once but the third fails; each close waits
    // for the popup's lock. The default Play touch lands once the pages are gone.
    const std::string out =
        runHost("--frames 380 --seed 5 --event-endpoint " + server.url("") +
                    " --page 'http://events.example/pages/notice.html?pl=an&cc=en#top=fail'"
                    " --tap 300:button_close --tap 340:button_close",
                status);
    EXPECT_EQ(status, 0);
    // Three pages are announced but two appear: after the second close the failing third is passed
    // over and the view closes. ": Play" comes last to show that the title takes touches again.
    const std::vector<std::string> lines = {
        "event endpoint: " + server.url(""),
        "event message request state 1, sent to " + server.url("/pelkar/msg/qzevent.php?pl=and&cc=en&v=5") +
            ", indicator up",
        "event message request state 0, indicator down",
        "event message: 3 banner pages, 4 costumes",
        "web view page 0: https://events.example/pages/winter.html?pl=an&cc=en",
        "frame 300: tap on \"button_close\"",
        "web view page 1: https://events.example/pages/gift.html?from=title&pl=an&cc=en",
        "frame 340: tap on \"button_close\"",
        "web view closed",
        ": Play",
    };
    // Each search starts where the previous line was found, so a line that is printed too early
    // counts as missing.
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << out;
        at = found;
    }
    // The event message is requested once, and the banner pages aren't fetched from this server.
    EXPECT_EQ(server.targets().size(), 1u);
}

}  // namespace

namespace {

TEST(HostRoadTest, TheVillageInputScriptTapsOpensTheMinimapAndPauses) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    const std::string args =
        "--frames 640 --seed 5 --input '" + std::string(GAME_SOURCE_DIR) + "/host/scripts/village.input'";
    const testsupport::ProgramRun road = testsupport::runHostTwice(args);
    EXPECT_EQ(road.status, 0);
    const std::string& out = road.out;
    // The back key depends on what is open: at frame 560 it closes the minimap and the camera
    // returns to the leader, and at 600, with nothing open, it brings up the pause menu.
    const std::vector<std::string> lines = {
        "input area map_village: moving",
        "camera follows the leader, scale 1.20",
        "area banner \"Village\"",
        "frame 480: input tap at (900, 200): a tap on the map",
        "frame 520: tap on \"button_map\"",
        "frame 520: open: minimap (sub-popups 1, play state 1)",
        "frame 520: camera minimap fit",
        "frame 560: input back key",
        "frame 560: open: none (sub-popups 0, play state 1)",
        "frame 560: camera follows the leader, scale 1.20",
        "frame 600: input back key",
        "frame 600: open: pause menu (sub-popups 1, play state 1)",
    };
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << out;
        at = found;
    }
}

TEST(HostRoadTest, BadInputScriptsAreRefused) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    testsupport::TempFolder dir;
    // In turn: no frame number, a tap without its y, an unknown action, frame 0, a key that isn't
    // a number, and a word too many.
    for (const char* script :
         {"tap 10 10\n", "10 tap 10\n", "10 jump\n", "0 back\n", "10 key six\n", "10 back now\n"}) {
        const std::string path = dir.path() + "/bad.input";
        std::ofstream(path) << "# a comment\n\n" << script;
        int status = 0;
        const std::string out = runHost("--frames 5 --input '" + path + "'", status);
        EXPECT_NE(status, 0) << script;
        EXPECT_NE(out.find("input line 3"), std::string::npos) << script << out;
    }
    int status = 0;
    // A script that can't be opened must fail the run as well, not count as an empty one.
    runHost("--frames 5 --input '" + dir.path() + "/missing.input'", status);
    EXPECT_NE(status, 0);
}

}  // namespace
