// The desktop host's gem shop run on the bundled new game: the shop
// button's mark, a gem purchase, a fire gacha with its results and a white
// egg with its pet card, each through the real screen; two seeded runs
// print the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"

namespace {

TEST(HostGemShopTest, SeededRunBuysGemsAGachaAndAnEgg) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    const std::string args = testsupport::newGameIntroArgs(1400, 3) + " --gem-shop 400";
    const testsupport::ProgramRun run = testsupport::runHostTwice(args);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string& out = run.out;
    auto has = [&](const std::string& text) { return out.find(text) != std::string::npos; };
    EXPECT_TRUE(has("shop button: news mark")) << out;
    EXPECT_TRUE(has("host purse: 300 gems, 30000 gold"));
    // Gems for gold: 20000 gold for 50 gems, saved, the thank-you message.
    EXPECT_TRUE(has("gems 350 gold 10000, popup message")) << out;
    EXPECT_TRUE(has("save written"));
    // The gacha's opening and its end code; results one at a time.
    EXPECT_TRUE(has("popup opening 1400"));
    EXPECT_TRUE(has("gem shop opening 1400 ended"));
    EXPECT_TRUE(has("detail equipment, pending 1"));  // the seeded draw: a piece
    EXPECT_TRUE(has("detail none, pending 0"));       // its close empties the queue
    // The egg: both stages, then a pet card.
    EXPECT_TRUE(has("popup opening 1501"));
    EXPECT_TRUE(has("gem shop opening 1501 ended"));
    EXPECT_TRUE(has("gem shop opening 1502 ended"));
    EXPECT_TRUE(has("detail pet"));
    EXPECT_TRUE(has("gem shop closed, sub-popups 0"));
    EXPECT_TRUE(has("gem shop run: done"));
}

}  // namespace
