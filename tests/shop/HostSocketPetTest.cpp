// The desktop host on the bundled new game: one action at the socket keeper
// (a socket paid with gold) and one at the hatchery (an egg hatched), with
// the gold, the equipment, the other items and the pets after each; two
// seeded runs print the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"

namespace {

std::string script() {
    return std::string("--frames 1200 --seed 5 --input ") + GAME_SOURCE_DIR +
           "/host/scripts/village_keepers.input"
           " --give fit_iron_helm@480 --give itegg_wolf@480 --gold 200000@480"
           " --call-event evt_village_socket_shop@500 --tap 540:btn_buy --tap 580:button_gold --tap "
           "760:btn_close"
           " --call-event evt_village_hatchery@800 --tap 840:btn_egg --tap 880:btn_buy --tap 920:button_gold"
           " --tap 1100:button_ok --tap 1140:btn_close";
}

}  // namespace

TEST(HostSocketPetTest, OneActionAtEachKeeperWithTheGoodsAfterIt) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    const testsupport::ProgramRun run = testsupport::runHostTwice(script());
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string& out = run.out;
    auto after = [&](const std::string& mark) {
        const size_t at = out.find(mark);
        return at == std::string::npos ? std::string() : out.substr(at, 300);
    };
    EXPECT_NE(out.find("frame 500: popup shop type 6 tab 0"), std::string::npos) << out;
    // The socket is paid and made in the run; the anvil only shows it.
    const std::string socket = after("frame 580: popup shop type 6 tab 0, animation");
    EXPECT_NE(socket.find("fit_iron_helm (sockets 2/2)"), std::string::npos) << out;
    EXPECT_NE(socket.find("gold 175000"), std::string::npos) << socket;
    EXPECT_NE(out.find("frame 760: popup shop closed"), std::string::npos);
    // The egg hatches for 2000 gold: one pet more, no egg left.
    EXPECT_NE(out.find("frame 840: popup shop type 8 tab 1"), std::string::npos);
    const std::string hatch = after("frame 920: popup shop type 8 tab 1, animation");
    EXPECT_NE(hatch.find("gold 173000"), std::string::npos) << out;
    EXPECT_NE(hatch.find("other items:\n"), std::string::npos);
    // The hatched pet is one of the egg's two candidates (which one depends
    // on the seeded draws made before the hatch).
    EXPECT_TRUE(hatch.find("chhero_cashu Lv 1 grade 0 chmon_wolf_b Lv 1") != std::string::npos ||
                hatch.find("chhero_cashu Lv 1 grade 0 chmon_slime_g Lv 1") != std::string::npos)
        << hatch;
    EXPECT_NE(out.find("frame 1140: popup shop closed"), std::string::npos);
}
