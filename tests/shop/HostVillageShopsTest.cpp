// The desktop host visits the village's scroll keeper, potion keeper,
// potion booth, workshop and reset keeper, one action at each, and prints
// the gold and the inventory after every action; seeded runs match.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

TEST(HostVillageShopsTest, OneActionAtEachKeeperAddsUp) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    std::string args = "--frames 1700 --seed 5 --gold 60000@620";
    for (const char* at :
         {"evt_village_scroll_shop@640", "evt_village_potion_shop@800", "evt_village_potion_booth@960",
          "evt_village_workshop@1120", "evt_village_reset_shop@1320"})
        args += std::string(" --call-event ") + at;
    args += " --input '" + std::string(GAME_SOURCE_DIR) + "/host/scripts/village_shops.input'";
    const testsupport::ProgramRun run = testsupport::runHostTwice(args);
    ASSERT_EQ(run.status, 0) << run.out;
    // In order: each shop opens, its action changes the purse and the
    // inventory by what it sold, and it closes (the reset shop by itself).
    const std::vector<std::string> lines = {"frame 640: popup shop type 3",
                                            "frame 720: popup shop type 3",
                                            "equipment 2",
                                            "popup shop closed",
                                            "frame 800: popup shop type 4",
                                            "frame 880: popup shop type 4",
                                            "items itpthp_sx1",
                                            "frame 960: popup shop type 5",
                                            "frame 1040: popup shop type 5",
                                            "items itpthp_sx2",
                                            "frame 1120: popup shop type 7",
                                            "frame 1240: popup shop type 7",
                                            "frame 1320: popup shop type 0",
                                            "frame 1400: popup shop type 0",
                                            "popup shop closed"};
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = run.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.out;
        at = found;
    }
    // The gold after each action: one scroll-shop piece, two potions (20
    // each), a training (300) and a reset (25000).
    auto goldAt = [&](const std::string& mark) {
        const size_t p = run.out.find(mark);
        const size_t g = p == std::string::npos ? p : run.out.find("gold ", p);
        return g == std::string::npos ? -1 : std::stoi(run.out.substr(g + 5));
    };
    const int afterScroll = goldAt("frame 720: popup shop");
    ASSERT_GT(afterScroll, 0);
    EXPECT_LT(afterScroll, 60000);
    EXPECT_EQ(goldAt("frame 880: popup shop"), afterScroll - 20);
    EXPECT_EQ(goldAt("frame 1040: popup shop"), afterScroll - 40);
    EXPECT_EQ(goldAt("frame 1240: popup shop"), afterScroll - 340);
    EXPECT_EQ(goldAt("frame 1400: popup shop"), afterScroll - 340 - 25000);
}

}  // namespace
