// The weapon and armour shop: the list three rows to a column, taps that
// count, the price line, buying (add first, then pay) and the switches.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "eng/ui/Layout.h"
#include "eng/ui/Text.h"
#include "shop/PopupShopFixture.h"

namespace {

// The shop's rows point at entries of the shared shop lists, so a test fills a list before it
// opens the shop and closes the shop before it refills the list. The helpers then read the rows,
// the price line and inventory 0 to see what a tap did.
class WeaponShopTest : public PopupShopFixture {
  protected:
    // Replaces the whole list, so 0 gives an empty shop. clear() destroys the old entries, so no
    // open shop may still have rows pointing at them. The ids follow the row order, which lets a
    // purchase be traced to its row.
    void fillWeapons(int n) {
        std::list<ST_ITEM>* list = getWeaponShopItemList();
        list->clear();
        for (int i = 0; i < n; ++i) list->push_back(shopWeapon("fit_shop_" + std::to_string(i), 1 + i));
    }
    eng::ui::ScrollView* scroll() const {
        return eng::findPath<eng::ui::ScrollView>(at("shop_panel"), "box_scroll");
    }
    // The rows are a linked list without an index, so the walk counts them. A row's base is the
    // parent of its select mark; the result is null when `i` is past the end or the row has no
    // mark.
    eng::Node* rowBase(int i) const {
        int n = 0;
        for (const ITEM_INVEN_POPUP_INFO& row : shop()->getShopRows())
            if (n++ == i) return row.selectMark ? row.selectMark->getParent() : nullptr;
        return nullptr;
    }
    std::string priceText() const {
        auto* t = dynamic_cast<eng::ui::Text*>(at("shop_panel/btn_panel/gold_box/num"));
        return t ? t->getString() : "?";
    }
    bool white(const char* path) const {
        eng::Node* n = at(path);
        return n && n->getColor() == eng::Color3B::white();
    }
    int equipCount() const {
        return static_cast<int>(ItemInven::getInstance()->getItemInvenP(0)->items.size());
    }
    /// Selects row `i`, presses Buy and answers Yes.
    void buy(int i) {
        // Selecting the row again also redraws the price line for the current gold, which the
        // tests change after opening the shop.
        shop()->showSelectedItemPrice(i);
        tapAndWait(at("shop_panel/btn_panel/btn_buy"));
        // A failed assertion leaves only this helper; the calling test runs on to its own checks.
        ASSERT_NE(shop()->getPopup(), nullptr);
        tapAndWait(eng::findPath(shop()->getPopup(), "base/box_popup_message/button_yes"));
    }
};

TEST_F(WeaponShopTest, RowsGoThreeToAColumnAndWidenOnlyPastTheView) {
    struct Case {
        int rows;
        bool wider;
    };
    // The view holds three columns exactly; the tenth row opens a fourth.
    for (const Case& c : {Case{1, false}, Case{4, false}, Case{9, false}, Case{10, true}}) {
        SCOPED_TRACE(c.rows);
        fillWeapons(c.rows);
        ASSERT_NE(openShop(POPUP_SHOP_WEAPON), nullptr);
        ASSERT_EQ(shop()->getShopRows().size(), static_cast<size_t>(c.rows));
        const eng::Vec2 first = rowBase(0)->getPosition();
        // Index 3 exists only from four rows on. Rows of one column share their x, and y falls
        // from row to row.
        if (c.rows >= 4) {
            const eng::Vec2 fourth = rowBase(3)->getPosition();
            EXPECT_GT(fourth.x, first.x);  // a new column ...
            EXPECT_EQ(fourth.y, first.y);  // ... starting at the top
            EXPECT_EQ(rowBase(1)->getPositionX(), first.x);
            EXPECT_LT(rowBase(1)->getPositionY(), first.y);
        }
        const eng::Size view = scroll()->getContentSize();
        EXPECT_EQ(scroll()->getInnerContainerSize().width > view.width, c.wider);
        // Only the width may grow, so the list scrolls sideways and never up or down.
        EXPECT_EQ(scroll()->getInnerContainerSize().height, view.height);
        EXPECT_TRUE(shop()->getShopRows().front().selectMark->isVisible());  // row 0 selected
        // Closed before the next pass clears the list its rows point into.
        hud->removePopupShopNode();
    }
}

TEST_F(WeaponShopTest, EmptyListShowsZeroAndGreyButtons) {
    fillWeapons(0);
    ASSERT_NE(openShop(POPUP_SHOP_WEAPON), nullptr);
    EXPECT_TRUE(shop()->getShopRows().empty());
    EXPECT_EQ(shop()->getSelectedRow(), nullptr);
    EXPECT_EQ(priceText(), "0");
    EXPECT_FALSE(white("shop_panel/btn_panel/btn_buy"));
    EXPECT_FALSE(white("shop_panel/btn_panel/btn_info"));
    // With no row selected there is no item to buy or describe, so neither button may open a
    // popup.
    tapAndWait(at("shop_panel/btn_panel/btn_buy"));
    tapAndWait(at("shop_panel/btn_panel/btn_info"));
    EXPECT_EQ(shop()->getPopup(), nullptr);
}

TEST_F(WeaponShopTest, OnlyATapWithinTenPointsInsideTheListSelects) {
    fillWeapons(3);
    ASSERT_NE(openShop(POPUP_SHOP_WEAPON), nullptr);
    eng::Node* panel = rowBase(1)->getChildByName("equip_panel");
    // Taken once, before the list moves, so both passes start their touch at the same point.
    const eng::Vec2 p = centreOf(panel);
    struct Case {
        const char* name;
        float drag;  // the list moves under the finger by this much
        bool selects;
    };
    for (const Case& c : {Case{"drag of 11", 11.f, false}, Case{"drag of 10", 10.f, true}}) {
        SCOPED_TRACE(c.name);
        // Starting from row 0 makes a change to row 1 proof that the tap counted.
        shop()->showSelectedItemPrice(0);
        h.touchBegan(p);
        // The list is moved by hand between the start and end of the touch, and the finger by the
        // same distance. The limit is inclusive: 10 still selects, 11 does not.
        scroll()->setInnerContainerPosition(scroll()->getInnerContainerPosition() + eng::Vec2(c.drag, 0.f));
        h.touchEnded(p + eng::Vec2(c.drag, 0.f));
        // Puts row 1 back under the touch point for the next pass.
        scroll()->setInnerContainerPosition(eng::Vec2());
        EXPECT_EQ(shop()->getSelectedRow() == &*std::next(shop()->getShopRows().begin()), c.selects);
        h.step(31);
    }
    // A row reaching out of the view, touched outside it, is not chosen.
    shop()->showSelectedItemPrice(0);
    GameCommonInfo::getInstance()->setNodeMoveToHalfDiffHeight(1000.f);
    // The undragged centre of row 1 now counts as outside the list, so row 0 stays selected.
    tapAndWait(panel);
    EXPECT_EQ(shop()->getSelectedRow(), &shop()->getShopRows().front());
}

TEST_F(WeaponShopTest, BuyingAddsACopyWithItsOwnKeyThenPaysExactly) {
    fillWeapons(2);
    clearEquipInventory();
    ASSERT_NE(openShop(POPUP_SHOP_WEAPON), nullptr);
    const int price = shop()->getShopRows().front().price;
    ASSERT_GT(price, 0);
    // Enough for exactly two purchases, so a wrong charge would leave gold over or block the
    // second one.
    ItemInven::getInstance()->setGold(2 * price);
    buy(0);
    buy(0);
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 0);  // exactly the price, twice
    ASSERT_EQ(equipCount(), 2);
    // A set drops duplicates, so a size of 2 proves that the two copies have different keys.
    std::set<int64_t> keys;
    for (const ST_ITEM& item : ItemInven::getInstance()->getItemInvenP(0)->items) {
        EXPECT_EQ(item.itemId, "fit_shop_0");
        keys.insert(item.pk);
    }
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_EQ(getWeaponShopItemList()->size(), 2u);  // the row stays
    // The shop's own entry keeps the key -1; only the bought copy receives a real one.
    EXPECT_EQ(getWeaponShopItemList()->front().pk, -1);

    // Without the gold the button does nothing and the price is red.
    shop()->showSelectedItemPrice(0);
    EXPECT_FALSE(white("shop_panel/btn_panel/btn_buy"));
    tapAndWait(at("shop_panel/btn_panel/btn_buy"));
    EXPECT_EQ(shop()->getPopup(), nullptr);
}

TEST_F(WeaponShopTest, FullInventoryRefusesUnpaid) {
    fillWeapons(1);
    clearEquipInventory();
    ITEM_INVEN_INFO* equip = ItemInven::getInstance()->getItemInvenP(0);
    for (int i = 0; i < equip->maxSize; ++i) addEquip("filler", EQT_SICKLE, "attack_normal", 1.f);
    ASSERT_NE(openShop(POPUP_SHOP_WEAPON), nullptr);
    // The gold has to cover the price, or the question would not open and buy() would stop at its
    // assertion. The refusal therefore comes from the full inventory, and since adding precedes
    // paying, all 100000 remain.
    ItemInven::getInstance()->setGold(100000);
    buy(0);
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 100000);
    EXPECT_EQ(equipCount(), equip->maxSize);
    EXPECT_EQ(shop()->getPopup(), nullptr);  // the question is gone
}

TEST_F(WeaponShopTest, SwitchesRebuildOrHideTheList) {
    fillWeapons(2);
    // Added without clearing first, so the single row expected below relies on the armour list
    // starting empty.
    getArmorShopItemList()->push_back(shopWeapon("fit_armor_row"));
    ASSERT_NE(openShop(POPUP_SHOP_WEAPON), nullptr);
    tapAndWait(at("btn_shop/btn_armor"));
    ASSERT_NE(shop(), nullptr);
    EXPECT_EQ(shop()->getType(), POPUP_SHOP_ARMOR);
    ASSERT_EQ(shop()->getShopRows().size(), 1u);
    // Compares addresses: the row refers to the list's own entry, not to a copy.
    EXPECT_EQ(shop()->getShopRows().front().item, &getArmorShopItemList()->front());
    // The switch leaves one popup open and does not stack a second on the first.
    EXPECT_EQ(scene->getSubPopupCount(), 1);

    shop()->hideShopBuyEquipItemList(2);  // dismantle: nothing shown here
    EXPECT_FALSE(at("shop_panel")->isVisible());
    EXPECT_FALSE(at("btn_shop/btn_weapon")->isVisible());
    EXPECT_EQ(shop()->equipPart().getPartNode(), nullptr);
    // Selling builds the equipment part while the shop panel stays hidden; going back to buying
    // removes that part and shows the panel again.
    tapAndWait(at("btn_panel/btn_sell"));
    EXPECT_NE(shop()->equipPart().getPartNode(), nullptr);
    EXPECT_FALSE(at("shop_panel")->isVisible());
    tapAndWait(at("btn_panel/btn_buy"));
    EXPECT_EQ(shop()->equipPart().getPartNode(), nullptr);
    EXPECT_TRUE(at("shop_panel")->isVisible());
    EXPECT_TRUE(at("btn_shop/btn_armor")->isVisible());
    EXPECT_TRUE(shop()->getShopRows().front().selectMark->isVisible());  // the selection kept
}

}  // namespace
