// The desktop host opens the hero menu on the bundled new game and runs an
// unequip / equip / remove script through real taps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"

namespace {

// The prologue's intro lines, then the help overlay.
std::string intro(int frames) {
    return testsupport::newGameIntroArgs(frames, 3);
}

// The output of a seeded host run, which a second run must repeat; empty
// (with the failure reported) when the run fails.
std::string seededRun(const std::string& args) {
    const testsupport::ProgramRun run = testsupport::runHostTwice(args);
    EXPECT_EQ(run.status, 0) << run.out;
    return run.status == 0 ? run.out : std::string();
}

// `length` characters of `out` from the first `mark` on ("" without one).
std::string after(const std::string& out, const std::string& mark, size_t length) {
    const size_t at = out.find(mark);
    return at == std::string::npos ? std::string() : out.substr(at, length);
}

std::string script() {
    std::string args = intro(640);
    args += " --tap 400:party_panel --tap 440:btn_unequip --tap 480:btn_equip --tap 520:btn_unequip";
    args += " --tap 560:btn_sell --tap 620:btn_close";
    return args;
}

TEST(HostHeroMenuTest, NewGameScriptEquipsRemovesAndSaves) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    const std::string out = seededRun(script());
    ASSERT_FALSE(out.empty());
    auto at = [&](const std::string& mark) { return after(out, mark, 400); };
    EXPECT_NE(
        at("frame 400: hero menu tab 0").find("> Training Flail Lv 1 arrow icon_arrow_equal.png (worn)"),
        std::string::npos)
        << out;
    EXPECT_NE(at("frame 440: hero menu").find("weapon=empty"), std::string::npos);
    EXPECT_NE(at("frame 480: hero menu").find("weapon=worn"), std::string::npos);
    EXPECT_NE(at("frame 560: hero menu").find("inven_num 0/20"), std::string::npos);
    EXPECT_NE(out.find("frame 620: hero menu closed"), std::string::npos);
    EXPECT_NE(out.find("hero menu: save written"), std::string::npos);
}

// The skill tab: the new hero's tree, then the free level of the taming
// skill; then the quest journal with the prologue's first quest.
TEST(HostHeroMenuTest, NewGameSkillTabRaisesAFreeSkill) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    const std::string args = intro(560) +
                             " --tap 400:party_panel --tap 440:skill --tap 480:skd_taming_catch --tap "
                             "520:point_panel --tap 540:quest";
    const std::string out = seededRun(args);
    ASSERT_FALSE(out.empty());
    auto at = [&](const std::string& mark) { return after(out, mark, 300); };
    const std::string tree = at("frame 440: hero menu tab 1");
    EXPECT_NE(tree.find("> skd_demonroar 1/10"), std::string::npos) << out;
    EXPECT_NE(tree.find("skd_fireball locked 3"), std::string::npos);
    EXPECT_EQ(tree.find("skd_spore_bomb"), std::string::npos);  // tree flag 0
    EXPECT_NE(at("frame 480: hero menu").find("> skd_taming_catch 1/10"), std::string::npos);
    EXPECT_NE(at("frame 520: hero menu").find("> skd_taming_catch 2/10"), std::string::npos);
    EXPECT_NE(at("frame 540: hero menu tab 3").find("The Elder's Call @ Prologue"), std::string::npos);
    EXPECT_NE(out.find("hero menu: save written"), std::string::npos);
}

// The pet box opens the pet tab at once: the special pet of the new game,
// summoned and selected; a treat raises it and the count goes down.
TEST(HostHeroMenuTest, NewGamePetBoxOpensThePetsAndFeedsThePet) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    const std::string args = intro(560) + " --give itboost_pet@390 --give itboost_pet@390 --tap 400:box_pet" +
                             " --tap 440:btn_exp --tap 480:btn_collect --tap 520:btn_pet";
    const std::string out = seededRun(args);
    ASSERT_FALSE(out.empty());
    auto at = [&](const std::string& mark) { return after(out, mark, 400); };
    const std::string tab = at("frame 400: hero menu tab 4");
    EXPECT_NE(tab.find("> chhero_cashu Lv 1 (summoned)"), std::string::npos) << out;
    EXPECT_NE(tab.find("Lv 1, exp 0"), std::string::npos);
    EXPECT_NE(tab.find(", Rest"), std::string::npos);
    EXPECT_NE(tab.find("itboost_pet=2 "), std::string::npos);
    const std::string fed = at("frame 440: hero menu tab 4");
    EXPECT_NE(fed.find("itboost_pet=1 "), std::string::npos) << out;
    EXPECT_EQ(fed.find("> chhero_cashu Lv 1 "), std::string::npos);  // it rose
    EXPECT_NE(at("frame 480: hero menu tab 4").find("collection:"), std::string::npos);
    EXPECT_NE(at("frame 520: hero menu tab 4").find("> chhero_cashu"), std::string::npos);
    EXPECT_NE(out.find("hero menu: save written"), std::string::npos);
}

// The mastery tab: a wolf card broken down into a dim crystal (its only
// candidate), which raises the health mastery.
TEST(HostHeroMenuTest, NewGameMasteryTabBreaksACardAndRaisesAMastery) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    const std::string out =
        seededRun(intro(660) +
                  " --give itcard_wolf@390 --tap 400:party_panel --tap 440:mastery --tap "
                  "480:skill_upgrade_panel --tap 520:btn_upgrade --tap 560:button_ok --tap "
                  "600:button_close --tap 640:btn_upgrade");
    ASSERT_FALSE(out.empty());
    auto at = [&](const std::string& mark) { return after(out, mark, 1200); };
    const std::string tree = at("frame 440: hero menu tab 2");
    EXPECT_NE(tree.find("> mastery_hp 0/10"), std::string::npos) << out;
    EXPECT_NE(tree.find("mastery_def locked 5"), std::string::npos);
    EXPECT_NE(tree.find("detail: Max HP + 30, materials 0/1, upgrade"), std::string::npos);
    EXPECT_NE(at("frame 480: hero menu").find("cards: >itcard_wolf x1"), std::string::npos);
    EXPECT_NE(at("frame 520: hero menu").find("gained: Dim Crystal"), std::string::npos);
    EXPECT_NE(at("frame 600: hero menu").find("materials 1/1"), std::string::npos);
    const std::string raised = at("frame 640: hero menu");
    EXPECT_NE(raised.find("> mastery_hp 1/10"), std::string::npos);
    EXPECT_NE(raised.find("detail: Max HP + 60, materials 0/1"), std::string::npos);
    EXPECT_NE(out.find("hero menu: save written"), std::string::npos);
}

}  // namespace
