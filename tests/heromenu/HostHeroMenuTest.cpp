// The desktop host opens the hero menu on the bundled new game and runs an
// unequip / equip / remove script through real taps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"

namespace {

std::string script() {
    std::string args = "--frames 640 --seed 3";
    // the prologue's intro lines, then the help overlay
    for (int f = 300; f <= 350; f += 10)
        args += " --tap " + std::to_string(f) + ":monologue --tap " + std::to_string(f + 1) + ":box_dialog";
    args +=
        " --back 380 --tap 400:party_panel --tap 440:btn_unequip --tap 480:btn_equip --tap 520:btn_unequip";
    args += " --tap 560:btn_sell --tap 620:btn_close";
    return args;
}

TEST(HostHeroMenuTest, NewGameScriptEquipsRemovesAndSaves) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    const testsupport::ProgramRun a = testsupport::runBuiltProgram("game-host", script());
    const testsupport::ProgramRun b = testsupport::runBuiltProgram("game-host", script());
    ASSERT_EQ(a.status, 0) << a.out;
    EXPECT_EQ(a.out, b.out);  // seeded runs match
    const std::string& out = a.out;
    auto after = [&](const std::string& mark) {
        const size_t at = out.find(mark);
        return at == std::string::npos ? std::string() : out.substr(at, 400);
    };
    EXPECT_NE(
        after("frame 400: hero menu tab 0").find("> Training Flail Lv 1 arrow icon_arrow_equal.png (worn)"),
        std::string::npos)
        << out;
    EXPECT_NE(after("frame 440: hero menu").find("weapon=empty"), std::string::npos);
    EXPECT_NE(after("frame 480: hero menu").find("weapon=worn"), std::string::npos);
    EXPECT_NE(after("frame 560: hero menu").find("inven_num 0/20"), std::string::npos);
    EXPECT_NE(out.find("frame 620: hero menu closed"), std::string::npos);
    EXPECT_NE(out.find("hero menu: save written"), std::string::npos);
}

}  // namespace
