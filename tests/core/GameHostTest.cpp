// game-host on the bundled data, run as the build made it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/TempFolder.h"

namespace {

int runHost(const std::string& args, std::string& out) {
    std::string cmd = std::string(GAME_BINARY_DIR) + "/bin/game-host " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}  // namespace

TEST(GameHost, PrintsTheBundledData) {
    testsupport::TempFolder writable;
    std::string out;
    ASSERT_EQ(runHost("--tables --lang ko --writable '" + writable.path() + "'", out), 0) << out;
    EXPECT_NE(out.find("tables: 68 loaded, 0 missing or unreadable"), std::string::npos) << out;
    EXPECT_NE(out.find("version"), std::string::npos) << out;
    EXPECT_NE(out.find("strings (ko): "), std::string::npos) << out;
    EXPECT_EQ(out.find("strings (ko): 0\n"), std::string::npos) << out;
}

TEST(GameHost, BadOptionsAndFolders) {
    std::string out;
    EXPECT_EQ(runHost("--lang fr", out), 2);
    EXPECT_EQ(runHost("--res", out), 2);
    EXPECT_EQ(runHost("--res /no/such/res", out), 1);
    EXPECT_NE(out.find("no res folder"), std::string::npos) << out;
}
