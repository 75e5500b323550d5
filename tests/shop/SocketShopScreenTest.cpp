// The socket shop on the play scene: its tabs, lists and panels, the payment
// rule with the advertisement option off and on, each work animation, and
// a shop closed while an animation plays.
#include <gtest/gtest.h>

#include <string>

#include "eng/ui/Button.h"
#include "eng/ui/Layout.h"
#include "eng/ui/Text.h"
#include "frontend/AdServices.h"
#include "shop/PopupShopFixture.h"
#include "shop/SocketShopRuns.h"

namespace {

// The helpers put equipment and runes into the inventories and hand back pointers to the stored
// entries, so a test can press a shop button and read the result on the same object. Nodes are
// looked up by path on each call, so no helper holds a node across a tab switch or a reopened
// shop.
class SocketShopScreen : public PopupShopFixture {
  protected:
    // The option is cleared after the base set-up, so a test starts with plain payment by gold.
    // The test that needs the question sets the option to 1 itself before it opens the shop.
    void SetUp() override {
        PopupShopFixture::SetUp();
        GameCommonInfo::getInstance()->getOptionData().s_add = 0;
    }
    // The id comes from the level alone, so two pieces of level 4 are both "fit_shop_4"; the key
    // tells them apart, and the lookup goes by that. A piece has room for a new socket while
    // `open` is below `capacity`.
    ST_ITEM* piece(int equipType, int level, int capacity, int open) {
        const int64_t key =
            addEquip("fit_shop_" + std::to_string(level), equipType, "attack_normal", 5.f, level);
        ST_ITEM* item = ItemInven::getInstance()->getInvenItemWithPK(0, key);
        item->maxSockets = capacity;
        item->openSockets = open;
        return item;
    }
    // Runes sit in inventory 1 and equipment in inventory 0, so a key is looked up together with
    // its inventory number. Inserting the last rune of a stack removes its entry, so the pointer
    // must not be read after that.
    ST_ITEM* rune(const std::string& id, int count) {
        const int64_t key = addOther(id, ITY_RUNE, count);
        return ItemInven::getInstance()->getInvenItemWithPK(1, key);
    }
    // A cast of null gives null, so a missing node and a node that is no label both return "?".
    // That matches no expected text, so a wrong path fails the comparison instead of crashing.
    std::string text(const std::string& path) const {
        auto* t = dynamic_cast<eng::ui::Text*>(at(path));
        return t ? t->getString() : "?";
    }
    bool shown(const std::string& path) const {
        eng::Node* n = at(path);
        return n && n->isVisible();
    }
    // Reads the node's own colour. With the option off, a buy button is white when the gold covers
    // its action and tinted otherwise. A missing node also gives false.
    bool white(const std::string& path) const {
        eng::Node* n = at(path);
        return n && n->getColor() == eng::Color3B::white();
    }
    /// A label drawn red (its text colour).
    bool red(const std::string& path) const {
        // The text colour is separate from the node colour that white() reads, so a red label has
        // to be tested here.
        auto* t = dynamic_cast<eng::ui::Text*>(at(path));
        return t && t->getTextColor().r == 255 && t->getTextColor().g == 0 && t->getTextColor().b == 0;
    }
    void tab(int i) { tapAndWait(eng::findPath(at("btn_panel"), std::string(kTabs[i]))); }
    /// Steps frames until the shop's work animation has ended (at most 10 s).
    void finishAnimation() {
        // 600 frames for 10 s means 60 frames a second. The loop also ends when the shop has been
        // closed, because shop() is tested before it is used. The 31 frames after it add just over
        // half a second.
        for (int i = 0; i < 600 && shop() && shop()->getAnimationLayer(); ++i) h.step(1);
        h.step(31);
    }
    // The position is the tab number that tab() takes: 0 opens sockets, 1 inserts runes, 2
    // upgrades them, 3 trains and 4 removes. A changed order would send the tests to the wrong
    // panels.
    static constexpr const char* kTabs[5] = {"btn_socket", "btn_insert", "btn_upgrade", "btn_runetrain",
                                             "btn_separate"};
};

}  // namespace

TEST_F(SocketShopScreen, SocketTabListsOpenablePiecesAndPrices) {
    piece(EQT_SWORD, 12, 3, 2);  // 30000
    piece(EQT_RING, 4, 1, 1);    // full: not listed
    piece(EQT_ARMOR, 4, 2, 1);   // 5000
    const int popups = scene->getSubPopupCount();
    ASSERT_NE(openShop(POPUP_SHOP_SOCKET), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), popups + 1);  // raised once
    EXPECT_EQ(shop()->getShopRows().size(), 2u);
    EXPECT_TRUE(shown("btn_info"));
    // The gold changes while the shop is already open, so the selected piece must be shown again
    // before the button reflects it. 30000 gold against a price of 30000 leaves the button white:
    // the exact sum is enough.
    ItemInven::getInstance()->setGold(30000);
    shop()->showSelectedSoketMakeEquipItem();
    EXPECT_EQ(text("shop_panel/socket_panel/btn_panel/gold_box/num"), "30000");
    EXPECT_TRUE(white("shop_panel/socket_panel/btn_panel/btn_buy"));
    // The index counts listed rows, not pieces. The full ring is skipped, so row 1 is the armour,
    // although it was the third piece added.
    shop()->showSokcetSelectedItem(1);
    EXPECT_EQ(shop()->getSelectedRow()->item->equipType, EQT_ARMOR);
}

TEST_F(SocketShopScreen, ShortGoldWithTheOptionOffDoesNothingAndStartsNoLock) {
    ST_ITEM* sword = piece(EQT_SWORD, 0, 2, 0);  // 2000
    // One gold below the price of 2000, right at the limit.
    ItemInven::getInstance()->setGold(1999);
    ASSERT_NE(openShop(POPUP_SHOP_SOCKET), nullptr);
    // No frames are waited for here, so that isReady() is read before a lock could run out.
    tapNode(at("shop_panel/socket_panel/btn_panel/btn_buy"));
    EXPECT_TRUE(shop()->isReady());  // no lock
    EXPECT_EQ(shop()->getPopup(), nullptr);
    EXPECT_EQ(shop()->getAnimationLayer(), nullptr);
    EXPECT_EQ(sword->openSockets, 0);
    EXPECT_FALSE(white("shop_panel/socket_panel/btn_panel/btn_buy"));
}

TEST_F(SocketShopScreen, TheOptionOnAsksEvenWhenTheGoldCovers) {
    piece(EQT_SWORD, 0, 2, 0);
    GameCommonInfo::getInstance()->getOptionData().s_add = 1;
    ItemInven::getInstance()->setGold(1999);
    ASSERT_NE(openShop(POPUP_SHOP_SOCKET), nullptr);
    tapAndWait(at("shop_panel/socket_panel/btn_panel/btn_buy"));
    ASSERT_NE(shop()->getPopup(), nullptr);
    auto* goldButton =
        eng::findPath<eng::ui::Button>(shop()->getPopup(), "base/box_popup_message/button_gold");
    ASSERT_NE(goldButton, nullptr);
    EXPECT_FALSE(goldButton->isEnabled());  // gold below the price
    ItemInven::getInstance()->setGold(2000);
    // The open question was built for 1999 gold. Removing it and tapping again builds a new one
    // for 2000, so the button pointer has to be fetched again as well.
    shop()->removePopupNode();
    tapAndWait(at("shop_panel/socket_panel/btn_panel/btn_buy"));
    goldButton = eng::findPath<eng::ui::Button>(shop()->getPopup(), "base/box_popup_message/button_gold");
    ASSERT_NE(goldButton, nullptr);
    EXPECT_TRUE(goldButton->isEnabled());
    // This one tap pays 2000 - 2000 = 0, closes the question and starts the work.
    tapNode(goldButton);
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 0);
    EXPECT_EQ(shop()->getPopup(), nullptr);
    EXPECT_NE(shop()->getAnimationLayer(), nullptr);
}

TEST_F(SocketShopScreen, TheLastSocketKeepsTheRowWithMaxShown) {
    ST_ITEM* ring = piece(EQT_RING, 5, 2, 1);  // 10000
    ItemInven::getInstance()->setGold(10000);
    ASSERT_NE(openShop(POPUP_SHOP_SOCKET), nullptr);
    tapNode(at("shop_panel/socket_panel/btn_panel/btn_buy"));
    EXPECT_EQ(ring->openSockets, 2);  // made in the run ...
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 0);
    ASSERT_NE(shop()->getAnimationLayer(), nullptr);  // ... the animation only shows it
    finishAnimation();
    EXPECT_EQ(shop()->getAnimationLayer(), nullptr);
    // A newly built list leaves full pieces out, but the open list keeps this one, so the panel
    // can show it at 2 of 2 with a price of 0.
    EXPECT_EQ(shop()->getShopRows().size(), 1u);  // the row stays
    EXPECT_TRUE(shown("shop_panel/socket_panel/max_socketrune"));
    EXPECT_EQ(text("shop_panel/socket_panel/btn_panel/gold_box/num"), "0");
    EXPECT_FALSE(white("shop_panel/socket_panel/btn_panel/btn_buy"));
}

TEST_F(SocketShopScreen, InsertionAndRemovalThroughTheTabs) {
    ST_ITEM* sword = piece(EQT_SWORD, 1, 3, 2);
    rune("itrune_fire_0", 1);
    rune("itrune_water_0", 1);  // armour only: not offered for a sword
    rune("itrune_magic_0", 1);
    ASSERT_NE(openShop(POPUP_SHOP_SOCKET), nullptr);
    tab(1);
    ASSERT_EQ(shop()->getShopRows().size(), 1u);
    EXPECT_TRUE(shown("shop_panel/box_scroll"));
    shop()->showInsertRuneList();  // the item row's tap
    EXPECT_TRUE(shown("shop_panel/rune_scroll"));
    // Three runes are held and the water rune is filtered out, which leaves fire and magic. The
    // buy button below inserts the fire rune without a row being tapped first.
    EXPECT_EQ(shop()->getRuneRows().size(), 2u);
    tapNode(at("shop_panel/insert_panel/btn_panel/btn_buy"));
    EXPECT_EQ(sword->runes.size(), 1u);
    EXPECT_EQ(ItemInven::getInstance()->getInvenItemWithId(1, "itrune_fire_0"), nullptr);  // taken at once
    EXPECT_EQ(shop()->getSecondItemRecord().item, nullptr);  // the last piece: no rune selected
    finishAnimation();
    EXPECT_TRUE(shown("shop_panel/rune_scroll"));  // a free socket is left

    tab(4);
    ASSERT_EQ(shop()->getShopRows().size(), 1u);
    ItemInven::getInstance()->setGold(3000);
    // Removal is the reverse of the insertion above: the fire rune leaves the sword, returns to
    // the inventory and costs the whole 3000 gold.
    tapNode(at("shop_panel/dis_panel/btn_panel/btn_buy"));
    EXPECT_TRUE(sword->runes.empty());
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 0);
    EXPECT_EQ(countOtherItems("itrune_fire_0"), 1);
    finishAnimation();
    // The row is hidden, not erased, so front() is still valid after the sword has lost its only
    // rune.
    EXPECT_FALSE(shop()->getShopRows().front().rowNode->isVisible());
    EXPECT_EQ(shop()->getSelectedRow(), nullptr);
}

TEST_F(SocketShopScreen, UpgradeAndTrainingTabs) {
    ASSERT_NE(openShop(POPUP_SHOP_SOCKET), nullptr);
    tab(2);
    EXPECT_TRUE(shown("shop_panel/need_train_txt"));
    EXPECT_TRUE(shop()->getTrainRows().empty());
    EXPECT_FALSE(white("shop_panel/upgrade_panel/btn_panel/btn_buy"));

    tab(3);
    ASSERT_EQ(shop()->getTrainRows().size(), 3u);
    // Exactly the price of the first training. It teaches two runes at once, and these become the
    // two rows of the upgrade tab further down.
    ItemInven::getInstance()->setGold(10000);
    tapNode(at("shop_panel/train_panel/btn_panel/btn_buy"));  // fire 2 and fire 3
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 0);
    EXPECT_FALSE(shop()->getTrainRows().front().rowNode->isVisible());
    ASSERT_NE(shop()->getSelectedTrainRow(), nullptr);
    EXPECT_EQ(shop()->getSelectedTrainRow()->id, "itrune_water_3");  // the next row
    // Its price is 0: grey, and the gold path does nothing.
    EXPECT_EQ(text("shop_panel/train_panel/btn_panel/gold_box/num"), "0");
    EXPECT_FALSE(white("shop_panel/train_panel/btn_panel/btn_buy"));
    h.step(31);
    tapNode(at("shop_panel/train_panel/btn_panel/btn_buy"));
    // State 0 is a row still open for training, so the second tap taught nothing.
    EXPECT_EQ(shop()->getSelectedTrainRow()->state, 0);

    tab(2);
    ASSERT_EQ(shop()->getTrainRows().size(), 2u);  // fire 2 and fire 3 now
    rune("itrune_fire_1", 1);                      // one of two
    // The rune was added while the tab was already open, so the panel must be redrawn to count it.
    shop()->showSelectedUpgradeRune();
    EXPECT_EQ(text("shop_panel/upgrade_panel/num"), "1/2");
    EXPECT_TRUE(red("shop_panel/upgrade_panel/num"));
}

TEST_F(SocketShopScreen, AShopClosedMidAnimationKeepsEveryRunWhole) {
    ST_ITEM* sword = piece(EQT_SWORD, 1, 3, 1);
    rune("itrune_fire_0", 2);
    ItemInven::getInstance()->setGold(100000);
    struct Step {
        int tab;
        const char* button;
    };
    // The three passes share one sword, and their order matters: the first raises its open sockets
    // from 1 to 2, the second puts in a rune, and the third needs that rune to remove.
    for (const Step& s : {Step{0, "socket_panel"}, Step{1, "insert_panel"}, Step{4, "dis_panel"}}) {
        SCOPED_TRACE(s.button);
        ASSERT_NE(openShop(POPUP_SHOP_SOCKET), nullptr);
        // The shop opens on tab 0, so that pass needs no tap.
        if (s.tab) tab(s.tab);
        if (s.tab == 1) shop()->showInsertRuneList();
        const int gold = ItemInven::getInstance()->getGold();
        const size_t runes = sword->runes.size();
        // Runes on the sword plus runes held must stay at 2: 0 + 2 before the insertion, 1 + 1
        // after it, and 0 + 2 again after the removal.
        const int64_t held = countOtherItems("itrune_fire_0");
        const int open = sword->openSockets;
        // Read before the tap, because the price is worked out from the sword and the run changes
        // its sockets.
        const int price = getSockMakeGold(sword);
        tapNode(at(std::string("shop_panel/") + s.button + "/btn_panel/btn_buy"));
        ASSERT_NE(shop()->getAnimationLayer(), nullptr);
        hud->removePopupShopNode();  // closed while the anvil plays
        // Two seconds of frames after the close give any late step of the animation time to run,
        // so work done twice would show in the checks below.
        h.step(120);
        // Whatever the run made, it paid for and took, and nothing more.
        EXPECT_EQ(static_cast<int64_t>(sword->runes.size()) + countOtherItems("itrune_fire_0"),
                  static_cast<int64_t>(runes) + held);
        const int paid = gold - ItemInven::getInstance()->getGold();
        if (s.tab == 0) {
            EXPECT_EQ(sword->openSockets, open + 1);
            EXPECT_EQ(paid, price);
        } else if (s.tab == 1) {
            EXPECT_EQ(sword->runes.size(), runes + 1);
            EXPECT_EQ(paid, 0);
        } else {
            EXPECT_TRUE(sword->runes.empty());
            EXPECT_EQ(paid, kRuneRemovePrice);
        }
    }
}

TEST_F(SocketShopScreen, AVideoRewardRunsTheOpenTabsActionOnceWithoutGold) {
    ST_ITEM* ring = piece(EQT_RING, 5, 3, 1);
    ItemInven::getInstance()->setGold(0);
    ASSERT_NE(openShop(POPUP_SHOP_SOCKET), nullptr);
    dispatchAdVideoReward(REWARD_SOURCE_ADCOLONY);
    EXPECT_EQ(ring->openSockets, 2);
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 0);
    // The first animation must be over, or its layer would still be there when the later checks
    // expect none.
    finishAnimation();
    // The removal tab with nothing socketed: no selection, the reward does nothing.
    tab(4);
    EXPECT_EQ(shop()->getSelectedRow(), nullptr);
    dispatchAdVideoReward(REWARD_SOURCE_APPNEXT);
    EXPECT_EQ(shop()->getAnimationLayer(), nullptr);
    EXPECT_EQ(ring->openSockets, 2);
    // The insertion tab takes no reward at all.
    tab(1);
    dispatchAdVideoReward(REWARD_SOURCE_ADCOLONY);
    EXPECT_EQ(shop()->getAnimationLayer(), nullptr);
    // The training tab: the selected training is learned, once.
    tab(3);
    const size_t trained = GameCommonInfo::getInstance()->runeUpgradeTrainEndList.size();
    dispatchAdVideoReward(REWARD_SOURCE_ADCOLONY);
    // One training teaches two runes, so a single run adds exactly 2 entries.
    EXPECT_EQ(GameCommonInfo::getInstance()->runeUpgradeTrainEndList.size(), trained + 2);
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 0);
}
