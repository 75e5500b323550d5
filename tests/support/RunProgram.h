#pragma once
// Runs one of the build's programs (build/bin/NAME) through the shell and
// collects what it printed on stdout and stderr; runs the desktop host
// twice where a seeded run must repeat itself.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testsupport {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
};

/// `args` are shell words, quoted by the caller where needed.
inline ProgramRun runBuiltProgram(const std::string& name, const std::string& args) {
    const std::string cmd = std::string(GAME_BINARY_DIR) + "/bin/" + name + " " + args + " 2>&1";
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

/// Runs game-host twice on the same words: a seeded run must print the
/// same and end the same both times, and a difference fails the test here.
/// Answers the first run; its exit status is the caller's to check.
inline ProgramRun runHostTwice(const std::string& args) {
    const ProgramRun first = runBuiltProgram("game-host", args);
    const ProgramRun second = runBuiltProgram("game-host", args);
    EXPECT_EQ(first.status, second.status) << "exit status of the second run of game-host " << args;
    EXPECT_EQ(first.out, second.out) << "the second run of game-host " << args << " printed otherwise";
    return first;
}

/// game-host words for the bundled new game up to play: `frames` frames,
/// seed `seed`, the prologue's intro lines tapped through (frames 300 to
/// 351) and its help overlay closed with the back key at frame 380.
inline std::string newGameIntroArgs(int frames, int seed) {
    std::string args = "--frames " + std::to_string(frames) + " --seed " + std::to_string(seed);
    for (int f = 300; f <= 350; f += 10)
        args += " --tap " + std::to_string(f) + ":monologue --tap " + std::to_string(f + 1) + ":box_dialog";
    return args + " --back 380";
}

}  // namespace testsupport
