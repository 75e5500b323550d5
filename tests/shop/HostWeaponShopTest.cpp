// The desktop host at the village's weapon keeper: a buy and a sale through
// real taps, the gold and the equipment count after each, and two seeded
// runs that print the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/RunProgram.h"

namespace {

std::string script() {
    return "--frames 740 --seed 5 --gold 5000@460 --call-event evt_village_shop@470 --input '" +
           std::string(GAME_SOURCE_DIR) + "/host/scripts/weapon_shop.input'";
}

// The report of the popup shop printed at `frame`.
std::string shopAt(const std::string& out, int frame) {
    const std::string mark = "frame " + std::to_string(frame) + ": popup shop";
    const size_t at = out.find(mark);
    if (at == std::string::npos) return {};
    const size_t end = out.find("\nframe ", at + mark.size());
    return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

int number(const std::string& text, const char* pattern) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? std::stoi(m[1]) : -1;
}

TEST(HostWeaponShopTest, BuysAndSellsAtTheWeaponKeeper) {
    if (!std::filesystem::exists(GAME_BINARY_DIR "/bin/game-host")) GTEST_SKIP() << "game-host not built";
    const testsupport::ProgramRun run = testsupport::runHostTwice(script());
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string& out = run.out;

    const std::string opened = shopAt(out, 470);
    ASSERT_NE(opened.find("popup shop type 1, buying:"), std::string::npos) << out;
    const int price = number(opened, R"(\n    > .* for (\d+))");
    ASSERT_GT(price, 0) << opened;
    EXPECT_NE(opened.find("gold 5000 (panel 5000), equipment 1"), std::string::npos) << opened;
    EXPECT_NE(shopAt(out, 510).find("question: Buy "), std::string::npos) << out;

    const std::string bought = shopAt(out, 550);
    const int afterBuy = 5000 - price;
    EXPECT_NE(bought.find("gold " + std::to_string(afterBuy) + " (panel " + std::to_string(afterBuy) +
                          "), equipment 2"),
              std::string::npos)
        << bought;
    EXPECT_EQ(bought.find("question:"), std::string::npos);

    const std::string selling = shopAt(out, 590);
    EXPECT_NE(selling.find("selling:"), std::string::npos) << selling;
    EXPECT_NE(selling.find("Training Flail Lv 1 (worn)"), std::string::npos);  // the leader's, not for sale
    const int total = number(shopAt(out, 630), R"(total (\d+))");
    EXPECT_EQ(total, price / 20);  // 5 % of the price, no sale bonus on a new hero
    const std::string sold = shopAt(out, 670);
    EXPECT_NE(sold.find("gold " + std::to_string(afterBuy + total) + " (panel " +
                        std::to_string(afterBuy + total) + "), equipment 1"),
              std::string::npos)
        << sold;
    EXPECT_NE(out.find("frame 710: popup shop closed"), std::string::npos);
    EXPECT_NE(out.find("frame 710: play state 1, sub-popups 0"), std::string::npos);
}

}  // namespace
