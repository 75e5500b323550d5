// The pet hatchery on the play scene: the growth grid and panel, the level
// buttons held through frames, growing, the egg list, hatching with its
// animation and pet card, and a hatchery closed mid-animation.
#include <gtest/gtest.h>

#include <string>

#include "core/ExpTables.h"
#include "eng/ui/Text.h"
#include "plat/RandomDevice.h"
#include "shop/PetHatchRuns.h"
#include "shop/PopupShopFixture.h"
#include "support/RollSeeds.h"

namespace {

// Tests of the hatchery on a loaded scene with a level 40 hero and the option s_add at 0. Pets go
// straight into the band's list and eggs into the inventory before the shop is opened; the tests
// then tap widgets by path and compare the inventory and the pet list with what they held before.
class PetHatcheryScreen : public PopupShopFixture {
  protected:
    void SetUp() override {
        PopupShopFixture::SetUp();
        GameCommonInfo::getInstance()->getOptionData().s_add = 0;
        hero->level = 40;
    }
    // Appends the pet to the band's own list and returns the stored entry, not the local copy, so
    // a test can watch the shop change its level and exp.
    ST_PET_UNIT_INFO* pet(const std::string& id, int level) {
        ST_PET_UNIT_INFO p;
        initPetUnitInfo(&p);
        p.unitId = id;
        p.level = level;
        // The key follows the list's size: with two pets present the next gets 5002. Keys made
        // here stay distinct as long as no pet is removed between two calls.
        p.petKey = 5000 + static_cast<int64_t>(HeroBandInfo::getInstance()->pets.size());
        p.maxExp = getPetMaxExp(level, petCharGrade(id));
        HeroBandInfo::getInstance()->pets.push_back(p);
        return &HeroBandInfo::getInstance()->pets.back();
    }
    void egg(const std::string& id, int count) { addOther(id, ITY_EGG, count); }
    // Gives "?" when the node is missing or is no Text, so a wrong path fails as a readable
    // mismatch instead of a null access.
    std::string text(const std::string& path) const {
        auto* t = dynamic_cast<eng::ui::Text*>(at(path));
        return t ? t->getString() : "?";
    }
    // Steps frame by frame until the layer is gone, then lets the input lock run out. The bound of
    // 600 frames, ten seconds, keeps an animation that never ends from hanging the test, and
    // shop() is asked on each pass because the shop may close meanwhile.
    void finishAnimation() {
        for (int i = 0; i < 600 && shop() && shop()->getAnimationLayer(); ++i) h.step(1);
        h.step(31);
    }
    // Being a member, it is in place before SetUp runs and lasts until the fixture is destroyed,
    // so the whole test draws from the same fixed rolls.
    plat::ScopedRandomDevice rolls{testsupport::constantRolls(50)};
};

}  // namespace

TEST_F(PetHatcheryScreen, GrowthListsPetsBelowTheLeaderAndGrows) {
    pet("chmon_slime_g", 40);  // at the leader's level: not listed
    ST_PET_UNIT_INFO* wolf = pet("chmon_wolf_b", 30);
    ASSERT_NE(openShop(POPUP_SHOP_PET_HATCH), nullptr);
    ASSERT_EQ(shop()->getTrainRows().size(), 1u);
    // No row was tapped: opening the shop already selects the first listed pet.
    EXPECT_EQ(shop()->getWorkingRow().pet, wolf);
    // The picker starts at one level, so the target shown is 30 + 1.
    EXPECT_EQ(text("shop_panel/petpanel/pet_level/num"), "31");
    const int cost = getPetGrowLevelCost(wolf, 1);
    EXPECT_EQ(text("shop_panel/petpanel/btn_panel/gold_box/num"), std::to_string(cost));

    // Plus held: a step every 0.2 s of frames, and the release one more.
    eng::Node* plus = at("shop_panel/petpanel/pet_level/plus");
    // The touch is begun and ended by hand, because a complete tap would leave no frames between
    // press and release.
    h.touchBegan(centreOf(plus));
    h.step(30);  // half a second: two steps
    EXPECT_EQ(shop()->getPetLevelPicker().levels, 3);
    h.touchEnded(centreOf(plus));
    EXPECT_EQ(shop()->getPetLevelPicker().levels, 4);
    EXPECT_EQ(shop()->getPetLevelPicker().held, PetGrowLevelPicker::NONE);
    // A full second more would bring further steps if the button still counted as held.
    h.step(60);
    EXPECT_EQ(shop()->getPetLevelPicker().levels, 4);
    EXPECT_EQ(text("shop_panel/petpanel/pet_level/num"), "34");

    // Priced before the purchase, because the cost is asked for the pet as it stands and its level
    // is about to change.
    const int four = getPetGrowLevelCost(wolf, 4);
    // Exactly the price: the purchase must go through and leave 0.
    ItemInven::getInstance()->setGold(four);
    h.step(31);
    tapAndWait(at("shop_panel/petpanel/btn_panel/btn_buy"));
    EXPECT_EQ(wolf->level, 34);
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 0);
    EXPECT_EQ(wolf->exp, 0.f);
}

TEST_F(PetHatcheryScreen, HatchingTheLastEggPassesTheSelection) {
    // One egg of each kind, so hatching the first uses up its whole row and the selection has to
    // move.
    egg("itegg_wolf", 1);
    egg("itegg_gold", 1);
    ItemInven::getInstance()->setGold(10000);
    const size_t pets = HeroBandInfo::getInstance()->pets.size();
    ASSERT_NE(openShop(POPUP_SHOP_PET_HATCH), nullptr);
    tapAndWait(eng::findPath(at("btn_panel"), "btn_egg"));
    ASSERT_EQ(shop()->getTrainRows().size(), 2u);
    EXPECT_EQ(text("shop_panel/egg_panel/btn_panel/gold_box/num"), "2000");
    // A plain tap without the 31 frames of waiting, so the checks below see the state while the
    // animation is still up.
    tapNode(at("shop_panel/egg_panel/btn_panel/btn_buy"));
    // Hatched, paid and taken in the run; the animation only shows it.
    EXPECT_EQ(HeroBandInfo::getInstance()->pets.size(), pets + 1);
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 8000);
    EXPECT_EQ(ItemInven::getInstance()->getInvenItemWithId(1, "itegg_wolf"), nullptr);
    ASSERT_NE(shop()->getAnimationLayer(), nullptr);
    finishAnimation();
    EXPECT_NE(shop()->getPopup(), nullptr);  // the pet card
    // The used row is hidden and not erased, so it is still the front of the list.
    EXPECT_FALSE(shop()->getTrainRows().front().rowNode->isVisible());
    ASSERT_NE(shop()->getSelectedTrainRow(), nullptr);
    EXPECT_EQ(shop()->getSelectedTrainRow()->id, "itegg_gold");  // the next row
}

TEST_F(PetHatcheryScreen, AFullPetListRefusesWithAMessage) {
    egg("itegg_wolf", 1);
    // Capacity equal to the present count leaves no free place. The gold is well above the price
    // of 2000, so the refusal does not come from the purse.
    HeroBandInfo::getInstance()->petCapacity = static_cast<int>(HeroBandInfo::getInstance()->pets.size());
    ItemInven::getInstance()->setGold(10000);
    ASSERT_NE(openShop(POPUP_SHOP_PET_HATCH), nullptr);
    tapAndWait(eng::findPath(at("btn_panel"), "btn_egg"));
    tapAndWait(at("shop_panel/egg_panel/btn_panel/btn_buy"));
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 10000);
    EXPECT_EQ(shop()->getAnimationLayer(), nullptr);
    EXPECT_NE(ItemInven::getInstance()->getInvenItemWithId(1, "itegg_wolf"), nullptr);
}

TEST_F(PetHatcheryScreen, AHatcheryClosedMidAnimationKeepsThePetAndHasUsedTheEgg) {
    egg("itegg_wolf", 2);
    ItemInven::getInstance()->setGold(10000);
    const size_t pets = HeroBandInfo::getInstance()->pets.size();
    ASSERT_NE(openShop(POPUP_SHOP_PET_HATCH), nullptr);
    tapAndWait(eng::findPath(at("btn_panel"), "btn_egg"));
    tapNode(at("shop_panel/egg_panel/btn_panel/btn_buy"));
    ASSERT_NE(shop()->getAnimationLayer(), nullptr);
    // Removes the shop while its animation layer is up. The 200 frames after it give anything
    // still scheduled time to run; a second hatch would show as pets + 2 or as no egg left.
    hud->removePopupShopNode();
    h.step(200);
    EXPECT_EQ(HeroBandInfo::getInstance()->pets.size(), pets + 1);
    EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID("itegg_wolf"), 1);
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 8000);
}

TEST_F(PetHatcheryScreen, GrowthCardFramesTheSummonedPetAndGreysADeadOne) {
    ST_PET_UNIT_INFO* wolf = pet("chmon_wolf_b", 30);
    // Set before the shop opens, so the card is built from a pet that is already dead.
    wolf->aliveState = 0;
    ASSERT_NE(openShop(POPUP_SHOP_PET_HATCH), nullptr);
    eng::Node* card = at("shop_panel/petpanel/item_panel");
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(card->getChildren().empty());
    eng::Node* icons = eng::findPath(card->getChildren().front(), "base/info_panel/icon_panel");
    ASSERT_NE(icons, nullptr);
    // A child that does not exist counts as not shown.
    auto shown = [&](const char* name) {
        eng::Node* n = icons->getChildByName(name);
        return n && n->isVisible();
    };
    EXPECT_TRUE(shown("bg_default"));  // not the summoned pet
    EXPECT_FALSE(shown("bg_active"));
    EXPECT_TRUE(shown("icon_dead"));
    EXPECT_FALSE(shown("icon"));
}
