// The reset shop, the potion shops, the scroll shop and the workshop on a
// loaded play scene: what their buttons show and do, the reward rows of
// the video dispatch, and the effect stages up to their ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "eng/ui/Button.h"
#include "eng/ui/Text.h"
#include "frontend/AdServices.h"
#include "shop/PopupShopFixture.h"
#include "shop/PopupShopRuns.h"
#include "shop/SocketShopRuns.h"
#include "shop/WorkshopRecipes.h"

namespace {

// The colour of a quantity button that would be refused; grey() compares with it exactly.
const eng::Color3B kGrey(80, 80, 80);
const eng::Color3B kRed(255, 0, 0);

// Screen tests that press the shops' buttons and read back widgets, inventory and hero. The option
// s_add is 0 at the start, so buttons act for gold alone; the tests of video rewards turn it on
// themselves.
class PopupShopCraftScreensTest : public PopupShopFixture {
  protected:
    void SetUp() override {
        PopupShopFixture::SetUp();
        GameCommonInfo::getInstance()->getOptionData().s_add = 0;
        GameCommonInfo::getInstance()->makePotionShopItemList();
    }
    ItemInven* inven = ItemInven::getInstance();
    // A missing node gives false, so a TRUE check also proves that the path exists.
    bool grey(const std::string& path) const {
        eng::Node* n = at(path);
        return n && n->getColor() == kGrey;
    }
    std::string text(const std::string& path) const {
        auto* t = dynamic_cast<eng::ui::Text*>(at(path));
        return t ? t->getString() : "<none>";
    }
    // Looks inside the popup currently in the shop's slot and gives null without a shop or popup,
    // so it must be called again after each change.
    eng::Node* popupButton(const char* name) const {
        return shop() && shop()->getPopup()
                   ? eng::findPath(shop()->getPopup(), std::string("base/box_popup_message/") + name)
                   : nullptr;
    }
    /// Runs the frames of both effect stages and their ends.
    void runEffects() { h.step(240); }
};

// ---------------------------------------------------------------- potions

TEST_F(PopupShopCraftScreensTest, PotionQuantitiesFollowTheStackLimitAndTheGold) {
    // Gold for far more than a hundred pieces (2000), so the grey buttons below come from the
    // stack limit of 999 and not from the purse.
    inven->setGold(100000);
    giveItem("itpthp_s", 990);  // the first row: 20 gold each
    openShop(POPUP_SHOP_POTION);
    ASSERT_NE(shop(), nullptr);
    EXPECT_EQ(shop()->getShopRows().size(), 7u);
    const std::string actions = "shop_panel/btn_panel/";
    EXPECT_FALSE(grey(actions + "btn_buy"));
    EXPECT_TRUE(grey(actions + "btn_buy_10"));
    EXPECT_TRUE(grey(actions + "btn_buy_100"));
    tapAndWait(at(actions + "btn_buy_10"));  // 990 + 10 is past 999: refused
    // This number is the button chosen, 1 for one piece and 2 for ten, not a count of pieces.
    EXPECT_EQ(shop()->getPotionQuantity(), 1);
    tapAndWait(at(actions + "btn_buy"));  // the chosen quantity: the question
    ASSERT_NE(popupButton("button_yes"), nullptr);
    tapAndWait(popupButton("button_yes"));
    EXPECT_EQ(inven->getItemTotalCountWithID("itpthp_s"), 991);
    EXPECT_EQ(inven->getGold(), 100000 - 20);
    EXPECT_EQ(shop()->getPopup(), nullptr);

    giveItem("itpthp_s", 8);  // 999 held: nothing more
    // The pieces were added behind the shop's back, so the row is shown again to work out its
    // buttons anew: 991 + 8 = 999 leaves no room even for one.
    shop()->showSelectedPotionItemPrice(0);
    for (const char* b : {"btn_buy", "btn_buy_10", "btn_buy_100"}) EXPECT_TRUE(grey(actions + b)) << b;
    tapAndWait(at(actions + "btn_buy"));
    EXPECT_EQ(shop()->getPopup(), nullptr);
}

TEST_F(PopupShopCraftScreensTest, TheQuantitySwitchesOnlyWhenAffordable) {
    inven->setGold(200);  // ten pieces at 20, not a hundred
    openShop(POPUP_SHOP_POTION);
    const std::string actions = "shop_panel/btn_panel/";
    // A hundred pieces would cost 2000 against 200 held, so the tap is refused and one piece stays
    // chosen.
    tapAndWait(at(actions + "btn_buy_100"));
    EXPECT_EQ(shop()->getPotionQuantity(), 1);
    tapAndWait(at(actions + "btn_buy_10"));
    EXPECT_EQ(shop()->getPotionQuantity(), 2);
    EXPECT_EQ(text(actions + "gold_box/num"), "200");
    EXPECT_EQ(shop()->getPopup(), nullptr);  // switching asks nothing
    // A refused tap must leave the earlier choice of ten alone, not fall back to one.
    tapAndWait(at(actions + "btn_buy_100"));
    EXPECT_EQ(shop()->getPotionQuantity(), 2);
    // Ten is already chosen, so this tap opens the question. The price equals the purse, which
    // ends at exactly 0.
    tapAndWait(at(actions + "btn_buy_10"));
    tapAndWait(popupButton("button_yes"));
    EXPECT_EQ(inven->getItemTotalCountWithID("itpthp_s"), 10);
    EXPECT_EQ(inven->getGold(), 0);
}

TEST_F(PopupShopCraftScreensTest, TheBoothSellsTheSamePotionsUnderItsOwnTitle) {
    for (int type : {POPUP_SHOP_POTION, POPUP_SHOP_POTION_BOX}) {
        openShop(type);
        ASSERT_NE(shop(), nullptr) << type;
        const bool booth = type == POPUP_SHOP_POTION_BOX;
        EXPECT_EQ(at("illust")->isVisible(), !booth);
        EXPECT_EQ(at("illust_booth")->isVisible(), booth);
        EXPECT_EQ(text("text_title"), booth ? "Potion Booth" : "Potion Shop");
        EXPECT_EQ(shop()->getShopRows().front().item->itemId, "itpthp_s");
        // Removed before the next type is opened, so each round reads a freshly built shop.
        hud->removePopupShopNode();
    }
}

TEST_F(PopupShopCraftScreensTest, SellingInTheConsumableShopsListsEquipmentOnly) {
    clearEquipInventory();
    // Two pieces of equipment beside two consumable stacks: a sell list of 2 rows shows that the
    // potions and scrolls were left out.
    addEquip("rit_sickle_0", EQT_SICKLE, "attack_normal", 5.f);
    addEquip("rit_whip_0", EQT_WHIP, "attack_normal", 5.f);
    giveItem("itpthp_s", 5);
    giveItem("itscr_town", 2);
    for (int type : {POPUP_SHOP_SCROLL, POPUP_SHOP_POTION, POPUP_SHOP_POTION_BOX}) {
        openShop(type);
        // The sell tab hides the shop panel and the buy tab brings it back. Nothing is sold, so
        // the same two rows are expected for each type.
        tapAndWait(at("btn_panel/btn_sell"));
        EXPECT_FALSE(at("shop_panel")->isVisible()) << type;
        EXPECT_EQ(shop()->equipPart().rows().size(), 2u) << type;
        tapAndWait(at("btn_panel/btn_buy"));
        EXPECT_TRUE(at("shop_panel")->isVisible()) << type;
        hud->removePopupShopNode();
    }
}

TEST_F(PopupShopCraftScreensTest, TheScrollShopShowsDetailsForEquipmentOnly) {
    std::list<ST_ITEM>* list = getScrollShopItemList();
    // Emptied first, so that row 0 is certain to be the scroll and row 1 the sickle.
    list->clear();
    ST_ITEM scroll;
    ASSERT_TRUE(setFixedItem(&scroll, "itscr_town"));
    scroll.count = 1;
    list->push_back(scroll);
    list->push_back(shopWeapon("rit_sickle_0"));
    inven->setGold(100000);
    openShop(POPUP_SHOP_SCROLL);
    ASSERT_EQ(shop()->getShopRows().size(), 2u);
    EXPECT_FALSE(at("shop_panel/btn_panel/btn_info")->isVisible());
    shop()->showSelectedScrollItemPrice(1);
    EXPECT_TRUE(at("shop_panel/btn_panel/btn_info")->isVisible());
    // Goes back to the scroll, so that the purchase below takes row 0 and not the weapon.
    shop()->showSelectedScrollItemPrice(0);
    tapAndWait(at("shop_panel/btn_panel/btn_buy"));
    tapAndWait(popupButton("button_yes"));
    EXPECT_EQ(inven->getItemTotalCountWithID("itscr_town"), 1);
    // The shop list holds a copy, so the local scroll can still be priced after its row was
    // bought.
    EXPECT_EQ(inven->getGold(), 100000 - getShopItemPrice(&scroll));
    // The list outlives the test and the fixture's TearDown does not clear this one.
    list->clear();
}

// ---------------------------------------------------------------- resets

TEST_F(PopupShopCraftScreensTest, ExactlyTheCostResetsOnceAndTheShopClosesAfterTheEffect) {
    // The lowest purse that may reset; the next test covers one gold less.
    inven->setGold(kPointResetCost);
    hero->spentStatPoints[0] = 4;
    openShop(POPUP_SHOP_SKILL_STAT_RESET);
    ASSERT_NE(shop(), nullptr);
    tapAndWait(at("shop_panel/step_0_panel/btn_stat"));
    ASSERT_NE(popupButton("button_yes"), nullptr);
    // The wait after the yes covers the input lock but not the whole effect, so the checks below
    // find the points and gold already settled while the layer is still up.
    tapAndWait(popupButton("button_yes"));
    EXPECT_EQ(inven->getGold(), 0);
    EXPECT_EQ(hero->spentStatPoints[0], 0);
    ASSERT_NE(shop(), nullptr);
    EXPECT_NE(shop()->getAnimationLayer(), nullptr);
    // Runs both stages to their ends. The shop then removes itself and must lower the sub-popup
    // count as well.
    runEffects();
    EXPECT_EQ(shop(), nullptr);  // closed at the end of the second stage
    EXPECT_EQ(scene->getSubPopupCount(), 0);
}

TEST_F(PopupShopCraftScreensTest, ResetButtonsTestGemsAndTheYesTestsGoldAgain) {
    inven->setGold(kPointResetCost);
    // Too many gems for the stat button. The skill button still asks its question with the same
    // amount, so this ceiling holds for the stat reset alone.
    inven->setGem(18532);
    openShop(POPUP_SHOP_SKILL_STAT_RESET);
    tapAndWait(at("shop_panel/step_0_panel/btn_stat"));
    EXPECT_EQ(shop()->getPopup(), nullptr);  // above the gem ceiling
    tapAndWait(at("shop_panel/step_0_panel/btn_skill"));
    ASSERT_NE(popupButton("button_yes"), nullptr);
    // Changed while the popup is open, so the yes cannot rely on the check made when the button
    // was pressed. It must take nothing and start no effect.
    inven->setGold(100);  // spent in the gem shop while the question was open
    tapAndWait(popupButton("button_yes"));
    EXPECT_EQ(inven->getGold(), 100);
    EXPECT_EQ(shop()->getAnimationLayer(), nullptr);

    hud->removePopupShopNode();
    // One gold short. The shop is opened anew because the price colour and the button's binding
    // are looked at as they are after opening.
    inven->setGold(kPointResetCost - 1);
    openShop(POPUP_SHOP_SKILL_STAT_RESET);
    EXPECT_EQ(dynamic_cast<eng::ui::Text*>(at("shop_panel/step_0_panel/skill_gold_box/num"))->getTextColor(),
              eng::Color4B(255, 0, 0, 255));
    tapAndWait(at("shop_panel/step_0_panel/btn_skill"));  // unbound
    EXPECT_EQ(shop()->getPopup(), nullptr);
}

// ---------------------------------------------------------------- workshop

TEST_F(PopupShopCraftScreensTest, WithoutRecipesTheCraftTabAsksForTraining) {
    openShop(POPUP_SHOP_MAKER);
    ASSERT_NE(shop(), nullptr);
    EXPECT_TRUE(at("shop_panel/need_train_txt")->isVisible());
    EXPECT_EQ(text("shop_panel/need_train_txt"), getLocalString("msg_need_train"));
}

TEST_F(PopupShopCraftScreensTest, RecipesShowOnePanelPerMaterial) {
    // Two recipes with different needs, three materials and four, so changing the row must also
    // change the number of visible panels.
    GameCommonInfo* info = GameCommonInfo::getInstance();
    info->addMakeTrainEndItem("fit_loop_sword");
    info->addMakeTrainEndItem("fit_fan_charm");
    openShop(POPUP_SHOP_MAKER);
    ASSERT_EQ(shop()->getTrainRows().size(), 2u);
    EXPECT_FALSE(at("shop_panel/need_train_txt")->isVisible());
    // Reads the visibility of the four material panels in order, so one comparison also catches a
    // gap in the row.
    auto shown = [&] {
        std::vector<bool> out;
        for (int k = 0; k < 4; ++k)
            out.push_back(at("shop_panel/make_panel/mat_panel_" + std::to_string(k))->isVisible());
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false}));
    // The panel is only a holder; the material's card is its first child.
    eng::Node* firstMaterial = at("shop_panel/make_panel/mat_panel_0");
    ASSERT_FALSE(firstMaterial->getChildren().empty());
    auto* count = eng::findPath<eng::ui::Text>(firstMaterial->getChildren().front(), "base/icon_panel/num");
    ASSERT_NE(count, nullptr);
    // Pieces held against pieces needed: none of this material was given, and the sword takes two.
    EXPECT_EQ(count->getString(), "0/2");
    shop()->showSokcetSelectedTrainItem(1);
    ASSERT_NE(shop()->getSelectedTrainRow(), nullptr);
    // Taps the row's own panel, so the choice goes through the touch handling and the material
    // panels must follow it.
    tapAndWait(shop()->getTrainRows().back().rowNode->getChildByName("etc_panel"));
    EXPECT_EQ(shop()->getWorkingRow().id, "fit_fan_charm");
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(PopupShopCraftScreensTest, TheTrainingTreeLocksReopensAndPassesTheSelection) {
    inven->setGold(100000);
    // Below the 30 the last training needs, so two kinds of lock show at once: a missing earlier
    // training and a missing level.
    leader->unitLevel = 10;
    openShop(POPUP_SHOP_MAKER);
    tapAndWait(at("btn_panel/btn_crafttrain"));
    ASSERT_EQ(shop()->getWorkshopTab(), 2);
    // A reference into the shop's own list: it follows the changes made by the training below, but
    // must not be used once that shop is removed.
    const auto& rows = shop()->getTrainRows();
    ASSERT_EQ(rows.size(), 5u);
    // Returns the address of the live row, so a state read after the purchase is the new one.
    auto row = [&](int i) { return &*std::next(rows.begin(), i); };
    EXPECT_EQ(row(1)->state, TRAIN_ROW_LOCKED);  // fine smithing waits for smithing
    EXPECT_EQ(eng::findPath(row(1)->rowNode, "etc_panel/name")->getColor(), kRed);
    EXPECT_EQ(row(4)->state, TRAIN_ROW_LOCKED);  // the master needs level 30
    EXPECT_EQ(shop()->getWorkingRow().id, "trn_smith_1");
    tapAndWait(at("shop_panel/train_panel/btn_panel/btn_buy"));
    EXPECT_TRUE(GameCommonInfo::getInstance()->isMakeTrainEndItem("fit_iron_helm"));
    EXPECT_EQ(inven->getGold(), 100000 - 300);
    // The finished row is hidden but stays in the list, so row(1) still means the same training
    // afterwards.
    EXPECT_FALSE(row(0)->rowNode->isVisible());
    // Reopened by the re-layout, and the next row takes the selection.
    EXPECT_EQ(row(1)->state, TRAIN_ROW_OPEN);
    EXPECT_EQ(shop()->getWorkingRow().id, "trn_smith_2");

    // The last row, once open, hands the selection back to the one before it.
    leader->unitLevel = 30;
    hud->removePopupShopNode();
    openShop(POPUP_SHOP_MAKER);
    tapAndWait(at("btn_panel/btn_crafttrain"));
    // A new reference, because the old list went away with the shop closed just before.
    const auto& again = shop()->getTrainRows();
    ASSERT_EQ(again.back().id, "trn_master");
    EXPECT_EQ(again.back().state, TRAIN_ROW_OPEN);
    tapAndWait(again.back().rowNode->getChildByName("etc_panel"));
    ASSERT_EQ(shop()->getWorkingRow().id, "trn_master");
    tapAndWait(at("shop_panel/train_panel/btn_panel/btn_buy"));
    // There is no row after the last one, so the selection goes back to its neighbour instead of
    // forward.
    EXPECT_EQ(shop()->getWorkingRow().id, "trn_brew_1");
}

TEST_F(PopupShopCraftScreensTest, AVideoCraftTakesMaterialsButNoGoldAndOnlyOnItsTab) {
    GameCommonInfo* info = GameCommonInfo::getInstance();
    // With the option on, the create button opens a question with gold and video instead of
    // crafting directly.
    info->getOptionData().s_add = 1;
    info->addMakeTrainEndItem("fit_iron_helm");
    // Enough for two helms at 3 iron each, so a reward wrongly taken on another tab would show as
    // a smaller count.
    giveItem("itmat_iron", 6);
    inven->setGold(0);
    clearEquipInventory();
    openShop(POPUP_SHOP_MAKER);
    tapAndWait(at("btn_panel/btn_dismantle"));
    dispatchAdVideoRewardTo(scene, REWARD_SOURCE_ADCOLONY);  // the dismantle tab takes no reward
    EXPECT_EQ(countOtherItems("itmat_iron"), 6);
    tapAndWait(at("btn_panel/btn_craft"));
    tapAndWait(at("shop_panel/make_panel/btn_panel/btn_buy"));
    ASSERT_NE(popupButton("button_gold"), nullptr);  // the option on: gold or video
    // Without gold this button is there but disabled, which leaves the video as the way to pay.
    EXPECT_FALSE(dynamic_cast<eng::ui::Button*>(popupButton("button_gold"))->isEnabled());
    // A different reward source from the other dispatches here: it must craft in the same way and
    // also close the open question.
    dispatchAdVideoRewardTo(scene, REWARD_SOURCE_APPNEXT);
    EXPECT_EQ(countOtherItems("itmat_iron"), 3);
    EXPECT_EQ(inven->getGold(), 0);
    EXPECT_EQ(inven->getItemTotalCountWithID("fit_iron_helm"), 1);
    EXPECT_EQ(shop()->getPopup(), nullptr);
    EXPECT_NE(shop()->getAnimationLayer(), nullptr);
    // The crafted item is shown only after the effect has ended, so the frames have to run before
    // its popup is checked.
    runEffects();
    EXPECT_EQ(shop()->getAnimationLayer(), nullptr);
    ASSERT_NE(shop()->equipPart().getGainedPopup(), nullptr);  // the crafted item

    // A full equipment list refuses the item: nothing is taken.
    inven->getItemInvenP(0)->maxSize = static_cast<int32_t>(inven->getItemInvenP(0)->items.size());
    dispatchAdVideoRewardTo(scene, REWARD_SOURCE_ADCOLONY);
    EXPECT_EQ(countOtherItems("itmat_iron"), 3);
    EXPECT_EQ(inven->getItemTotalCountWithID("fit_iron_helm"), 1);
}

TEST_F(PopupShopCraftScreensTest, TheCreateButtonCraftsOncePerTouch) {
    // The potion is learned first, yet the helm is the working row on opening, so the row order is
    // not the order of learning.
    GameCommonInfo::getInstance()->addMakeTrainEndItem("itpthp_l");
    GameCommonInfo::getInstance()->addMakeTrainEndItem("fit_iron_helm");
    // Iron for three helms: with two expected crafts, a third one by mistake would still be
    // possible and so would be noticed.
    giveItem("itmat_iron", 9);
    inven->setGold(100000);
    openShop(POPUP_SHOP_MAKER);
    ASSERT_EQ(shop()->getWorkingRow().id, "fit_iron_helm");
    using T = eng::ui::Widget::TouchEventType;
    // The handler is called directly to send the touch phases one at a time. The craft already
    // happens on BEGAN: 9 - 3 = 6.
    shop()->pressMakerCreateButton(nullptr, T::BEGAN);
    EXPECT_EQ(countOtherItems("itmat_iron"), 6);
    // Lets the effect and the lock pass, so it is not the lock that holds back the craft in the
    // phases that follow.
    runEffects();
    // Held past the lock: moving does not craft again, nor does lifting.
    shop()->pressMakerCreateButton(nullptr, T::MOVED);
    shop()->pressMakerCreateButton(nullptr, T::ENDED);
    EXPECT_EQ(countOtherItems("itmat_iron"), 6);
    // A second BEGAN counts as a new touch and crafts again. Two helms at 500 gold make the 1000
    // checked below.
    shop()->pressMakerCreateButton(nullptr, T::BEGAN);  // a new touch
    EXPECT_EQ(countOtherItems("itmat_iron"), 3);
    EXPECT_EQ(inven->getGold(), 100000 - 1000);
}

TEST_F(PopupShopCraftScreensTest, AVideoTrainingTeachesTheSelectedRowAndAnEmptyTabTakesNothing) {
    GameCommonInfo* info = GameCommonInfo::getInstance();
    info->getOptionData().s_add = 1;
    // An empty purse, so anything learned below can only have come from the reward.
    inven->setGold(0);
    openShop(POPUP_SHOP_MAKER);
    // The craft tab without a learned recipe: a reward finds no selection.
    dispatchAdVideoRewardTo(scene, REWARD_SOURCE_ADCOLONY);
    // The reward arrives with nothing selected: it must teach nothing and start no effect, and
    // must not be saved up for the training tab opened next.
    EXPECT_TRUE(info->itemMakeTrainEndList.empty());
    EXPECT_EQ(shop()->getAnimationLayer(), nullptr);
    tapAndWait(at("btn_panel/btn_crafttrain"));
    ASSERT_EQ(shop()->getWorkingRow().id, "trn_smith_1");
    tapAndWait(at("shop_panel/train_panel/btn_panel/btn_buy"));
    ASSERT_NE(popupButton("button_ad"), nullptr);  // gold or video
    // Arrives while the question is open; the selected row is trained and the popup closed, with
    // no gold taken.
    dispatchAdVideoRewardTo(scene, REWARD_SOURCE_APPNEXT);
    EXPECT_TRUE(info->isMakeTrainEndItem("fit_iron_helm"));
    EXPECT_TRUE(info->isMakeTrainEndItem("fit_loop_sword"));
    // One training teaches both the helm and the sword, so two recipes still mean a single
    // training.
    EXPECT_EQ(info->itemMakeTrainEndList.size(), 2u);  // one training for one reward
    EXPECT_EQ(inven->getGold(), 0);
    EXPECT_EQ(shop()->getPopup(), nullptr);
}

}  // namespace
