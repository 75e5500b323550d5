// game-host on the bundled data, run as the build made it.
#include <gtest/gtest.h>

#include <string>

#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

// Appends what the host printed to `out`; returns its exit status.
int runHost(const std::string& args, std::string& out) {
    const testsupport::ProgramRun run = testsupport::runBuiltProgram("game-host", args);
    out += run.out;
    return run.status;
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
