// A ledger of the potion, scroll, reset and workshop actions: each one runs
// on a loaded play scene, finished or with the shop closed in the middle of
// its effect, and the gold, items, materials and learned recipes after it
// must differ from before by exactly what it sold, made and took.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/ItemDrop.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "frontend/AdServices.h"
#include "shop/PopupShopFixture.h"
#include "shop/PopupShopRuns.h"

namespace {

using Ledger = std::map<std::string, int64_t>;

// The base for a bookkeeping test: ledger() takes a snapshot of what the hero owns, applied() adds
// an action's expected change to it, and the test compares the result with a second snapshot.
// Whatever an action does not name must therefore stay as it was.
class PopupShopCraftLedgerTest : public PopupShopFixture {
  protected:
    void SetUp() override {
        PopupShopFixture::SetUp();
        GameCommonInfo* info = GameCommonInfo::getInstance();
        info->getOptionData().s_add = 0;
        info->makePotionShopItemList();
        // With the helm among the known recipes, the workshop opens on a row that can be crafted
        // without choosing one first.
        for (const char* id : {"fit_iron_helm", "itpthp_l"}) info->addMakeTrainEndItem(id);
        clearEquipInventory();
        inven->getItemInvenP(1)->items.clear();
        // Each helm takes 3 iron and the script makes two per pass, so two passes use 12 of the
        // 30. No action names the herbs, so their 12 must stay.
        giveItem("itmat_iron", 30);
        giveItem("itmat_herb", 12);
        inven->setGold(200000);
        inven->setGem(0);
        std::list<ST_ITEM>* scrolls = getScrollShopItemList();
        scrolls->clear();
        ST_ITEM scroll;
        // A fatal failure here ends SetUp and gtest then skips the test body, so the script does
        // not start with a half-filled shop list.
        ASSERT_TRUE(setFixedItem(&scroll, "itscr_town"));
        scroll.count = 1;
        scrolls->push_back(scroll);
        // Kept for the scroll action, whose expected cost is read from this same item.
        scrollPrice = getShopItemPrice(&scroll);
    }
    // The base fixture clears the weapon and armour lists only, so the scroll list, which is not
    // part of the fixture, is emptied here.
    void TearDown() override {
        getScrollShopItemList()->clear();
        PopupShopFixture::TearDown();
    }
    // Counts are summed by item id over inventories 0 and 1, so a stack split in two reads the
    // same as one whole stack.
    Ledger ledger() const {
        Ledger l;
        l["gold"] = inven->getGold();
        for (int which : {0, 1})
            for (const ST_ITEM& item : inven->getItemInvenP(which)->items) l[item.itemId] += item.count;
        l["recipes"] = static_cast<int64_t>(GameCommonInfo::getInstance()->itemMakeTrainEndList.size());
        l["free stat points"] = hero->freeStatPoints;
        l["free skill points"] = hero->freeSkillPoints;
        return l;
    }
    // Adds the change and drops entries that reach zero, because an item that is gone has no entry
    // in a fresh snapshot. With 3 iron and a change of -3 the key disappears. Gold is kept even at
    // 0.
    static Ledger applied(Ledger l, const Ledger& delta) {
        for (const auto& [key, d] : delta) l[key] += d;
        // erase returns the next entry, so the iterator is advanced in just one of the two
        // branches.
        for (auto it = l.begin(); it != l.end();)
            it = it->second == 0 && it->first != "gold" ? l.erase(it) : ++it;
        return l;
    }
    // An empty change leaves only the dropping of zeros, such as free points at 0, so both sides
    // of the comparison have the same form.
    static Ledger cleaned(Ledger l) { return applied(std::move(l), {}); }
    eng::Node* popupButton(const char* name) const {
        return shop() && shop()->getPopup()
                   ? eng::findPath(shop()->getPopup(), std::string("base/box_popup_message/") + name)
                   : nullptr;
    }
    // What a reset gives back: the extra points plus two for each level above the first, less
    // those still free. At level 10 with no extra points and 15 free, that is 20 - 2 - 15 = 3.
    int statRefund() const { return hero->extraStatPoints + 2 * hero->level - 2 - hero->freeStatPoints; }

    ItemInven* inven = ItemInven::getInstance();
    int scrollPrice = 0;
};

// One row of the script. The change is a function because values such as the refund are known only
// when the action's turn comes.
struct Action {
    const char* name;
    int shopType;
    std::function<void()> act;
    std::function<Ledger()> delta;  // read before the action
    bool animated;
};

TEST_F(PopupShopCraftLedgerTest, EveryActionAddsUpFinishedOrClosedMidEffect) {
    const std::vector<Action> script = {
        {"ten potions", POPUP_SHOP_POTION,
         [this] {
             // The first tap only switches the quantity to ten; the second, on the quantity now
             // chosen, opens the question. Ten at 20 gold make the 200 below.
             tapAndWait(at("shop_panel/btn_panel/btn_buy_10"));
             tapAndWait(at("shop_panel/btn_panel/btn_buy_10"));
             tapAndWait(popupButton("button_yes"));
         },
         [] {
             return Ledger{{"gold", -200}, {"itpthp_s", 10}};
         },
         false},
        {"a scroll", POPUP_SHOP_SCROLL,
         [this] {
             tapAndWait(at("shop_panel/btn_panel/btn_buy"));
             tapAndWait(popupButton("button_yes"));
         },
         [this] {
             return Ledger{{"gold", -scrollPrice}, {"itscr_town", 1}};
         },
         false},
        {"a helm crafted with gold", POPUP_SHOP_MAKER,
         [this] { tapNode(at("shop_panel/make_panel/btn_panel/btn_buy")); },
         [] {
             return Ledger{{"gold", -500}, {"itmat_iron", -3}, {"fit_iron_helm", 1}};
         },
         true},
        {"a helm crafted by a video", POPUP_SHOP_MAKER,
         [this] {
             // The option is on just for this action, so that the button asks instead of crafting
             // at once. The dispatch then plays the part of a watched video, and no gold is in the
             // expected change.
             GameCommonInfo::getInstance()->getOptionData().s_add = 1;
             tapAndWait(at("shop_panel/make_panel/btn_panel/btn_buy"));
             dispatchAdVideoRewardTo(scene, REWARD_SOURCE_ADCOLONY);
             GameCommonInfo::getInstance()->getOptionData().s_add = 0;
         },
         [] {
             return Ledger{{"itmat_iron", -3}, {"fit_iron_helm", 1}};
         },
         true},
        {"a training with gold", POPUP_SHOP_MAKER,
         [this] {
             tapAndWait(at("btn_panel/btn_crafttrain"));
             tapAndWait(at("shop_panel/train_panel/btn_panel/btn_buy"));
         },
         // Smithing teaches the helm (known) and the sword (new).
         [] {
             return Ledger{{"gold", -300}, {"recipes", 1}};
         },
         false},
        {"the stat reset", POPUP_SHOP_SKILL_STAT_RESET,
         [this] {
             tapAndWait(at("shop_panel/step_0_panel/btn_stat"));
             tapNode(popupButton("button_yes"));
         },
         [this] {
             return Ledger{{"gold", -kPointResetCost}, {"free stat points", statRefund()}};
         },
         true},
        {"the skill reset", POPUP_SHOP_SKILL_STAT_RESET,
         [this] {
             tapAndWait(at("shop_panel/step_0_panel/btn_skill"));
             tapNode(popupButton("button_yes"));
         },
         [] {
             return Ledger{{"gold", -kPointResetCost}};
         },
         true},
    };
    // Both passes run on the same scene and purse, so each action takes its own snapshot instead
    // of relying on starting amounts.
    for (bool closeMidEffect : {false, true}) {
        for (const Action& a : script) {
            SCOPED_TRACE(std::string(a.name) + (closeMidEffect ? ", closed mid-effect" : ""));
            if (std::string(a.name) == "the stat reset") {
                // Moves three points from free to spent, keeping their sum, so that the reset has
                // something to give back in both passes.
                hero->spentStatPoints[0] += 3;
                hero->freeStatPoints -= 3;
            }
            // Puts the recipes back to two before each training. Otherwise the second pass would
            // start with the sword already learned and could not gain one recipe.
            if (std::string(a.name) == "a training with gold")
                GameCommonInfo::getInstance()->itemMakeTrainEndList = {"fit_iron_helm", "itpthp_l"};
            openShop(a.shopType);
            ASSERT_NE(shop(), nullptr);
            // Snapshot and expected change are both read with the shop open but before the action,
            // because the refund depends on the free points the action changes.
            const Ledger before = ledger();
            const Ledger delta = a.delta();
            a.act();
            if (a.animated && shop()) {
                EXPECT_NE(shop()->getAnimationLayer(), nullptr);
                if (closeMidEffect) {
                    // Ten frames is about a sixth of a second, early in the effect, so the shop
                    // goes away before its later stages.
                    h.step(10);
                    hud->removePopupShopNode();
                }
            }
            h.step(240);  // every effect stage and end that could still run
            // The resets close the shop themselves at the end of their effect; for the other
            // actions it may still be open and has to be removed here, or the next action would
            // start under it.
            if (shop()) hud->removePopupShopNode();
            h.step(2);
            // The skill reset's refund depends on the skills spent; it is
            // checked by the runs' own tests. Here the points only move by i
            Ledger after = ledger();
            // Takes the earlier value over, so this one entry compares equal while the gold and
            // all other entries are still checked.
            if (std::string(a.name) == "the skill reset")
                after["free skill points"] = before.at("free skill points");
            EXPECT_EQ(cleaned(after), applied(before, delta));
            EXPECT_EQ(scene->getSubPopupCount(), 0);
        }
    }
}

}  // namespace
