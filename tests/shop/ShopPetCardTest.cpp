// The pet card of hatched eggs: its hit-point gauge and the small pet panel.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "core/GameFileDataInfo.h"
#include "core/PetSummonInfo.h"
#include "core/TableCells.h"
#include "eng/ui/UI.h"
#include "shop/ShopPetCard.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"

namespace {

// A row reads hit points, maximum, expected percent: 50 of 200 is 25. The result stays within 0 to
// 100, so 300 of 200 gives 100 and -5 of 10 gives 0. A maximum of 0 or below gives 0 instead of a
// quotient.
TEST(ShopPetCardGauge, PercentOfHitPointsAndZeroForABrokenMaximum) {
    for (auto [hp, maxHp, percent] : std::vector<std::tuple<float, float, float>>{
             {50, 200, 25}, {200, 200, 100}, {300, 200, 100}, {5, 0, 0}, {5, -10, 0}, {-5, 10, 0}})
        EXPECT_FLOAT_EQ(petCardHpPercent(hp, maxHp), percent) << hp << " of " << maxHp;
}

class ShopPetCardTest : public ::testing::Test {
  protected:
    // Declared before the harness, so the game data is set up first and torn down last.
    testsupport::GameDataScope data;
    EngineHarness h;
};

TEST_F(ShopPetCardTest, CardShowsGradeStarsNameGaugeAndAbilities) {
    const auto& rows = tableRows("tame_mon_data");
    ASSERT_FALSE(rows.empty());
    ST_PET_UNIT_INFO pet;
    // The id is read from the loaded table, so the test follows the data; the assertion above
    // guards front() on an empty table.
    pet.unitId = rows.front()[0];
    // Grade 1 lights two stars, star_0 and star_1, as the list of four flags below expects.
    pet.petGrade = 1;
    pet.level = 7;
    pet.hp = 30;
    pet.maxHp = 0;  // a broken record: the gauge shows 0
    pet.attackKey = "attack_fire";
    pet.attackValue = 12.9f;
    pet.defenceValue = 4.2f;
    pet.abilities = {{"no_such_skill", 1}, {"no_such_skill_2", 1}};
    int closedWith = 0;
    eng::Node* card = createPetCardPopup(&pet, 3, [&](int tag) { closedWith = tag; });
    ASSERT_NE(card, nullptr);
    eng::Node* box = eng::findPath(card, "base/box_popup_message");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getChildByName("button_ok")->getTag(), 3);
    EXPECT_FALSE(box->getChildByName("text_contents")->isVisible());
    // The title shows only when char_data has a cell in column 1 for this unit, so the expectation
    // is looked up in the same table.
    EXPECT_EQ(box->getChildByName("text_title")->isVisible(),
              tableCell("char_data", pet.unitId, 1) != nullptr);

    // The info panel is found as the last child of the box; a child added after it would break
    // this lookup.
    eng::Node* info = eng::findPath(box->getChildren().back(), "base/info_panel");
    ASSERT_NE(info, nullptr);
    std::vector<bool> stars;
    for (int i = 0; i < 4; ++i)
        stars.push_back(eng::findPath(info, "star_panel/star_" + std::to_string(i))->isVisible());
    EXPECT_EQ(stars, (std::vector<bool>{true, true, false, false}));
    EXPECT_FLOAT_EQ(eng::findPath<eng::ui::LoadingBar>(info, "gauge_hp_back/gauge")->getPercent(), 0.f);
    EXPECT_EQ(eng::findPath<eng::ui::Text>(info, "gauge_hp_back/num")->getString(), "30");
    EXPECT_EQ(eng::findPath<eng::ui::Text>(info, "stat_panel/number_level")->getString(), "7");
    // Fractions are cut off, not rounded: 12.9 shows as 12 and 4.2 as 4.
    EXPECT_EQ(eng::findPath<eng::ui::Text>(info, "stat_panel/dmg_num")->getString(), "12");
    EXPECT_EQ(eng::findPath<eng::ui::Text>(info, "stat_panel/def_num")->getString(), "4");
    EXPECT_FALSE(eng::findPath(info, "icon_panel/bg_active")->isVisible());
    // Two abilities: two panels shown, their text hidden; no skill row, no icon.
    for (int i = 0; i < 3; ++i) {
        eng::Node* option = eng::findPath(info, "option_panel_" + std::to_string(i));
        EXPECT_EQ(option->isVisible(), i < 2) << i;
        EXPECT_FALSE(option->getChildByName("icon")->isVisible()) << i;
    }
    // Without a pet no card is built, and the null is returned to the caller.
    EXPECT_EQ(createPetCardPopup(nullptr, 1, nullptr), nullptr);
}

}  // namespace
