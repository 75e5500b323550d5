#pragma once
// The sell and dismantle lists of the popup shop: the player's equipment
// inventory as a list (worn pieces greyed and untouchable), several pieces
// marked and sold together for gold, or one piece broken up into a random
// material that a small popup then shows. Items bought with gems (`it_SC`
// 1) are marked only by the seventh tap in a row on that item.
//
// The part is one object the popup shop holds; it works on any root that
// has a "shop_panel" (the weapon, armour, scroll and potion shops for
// selling, the workshop's dismantle tab) and reaches its screen only
// through `ShopEquipItemPartHost`, so a test can run it on a bare root.

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/ItemKeyValues.h"
#include "eng/Math.h"
#include "eng/ui/Widget.h"
#include "heromenu/ItemListRecords.h"

namespace eng {
class Node;
namespace ui {
class ScrollView;
struct LayoutDocument;
}  // namespace ui
}  // namespace eng
struct ST_ITEM;

/// What the part needs from the screen that holds it.
class ShopEquipItemPartHost {
  public:
    virtual ~ShopEquipItemPartHost() = default;
    /// Where the gained-material popup goes.
    virtual eng::Node* partPopupParent() = 0;
    virtual bool isPartInputReady() const = 0;
    virtual void startPartInputLock() = 0;
    /// Gold changed: the screen redraws its gold-and-gem panel.
    virtual void refreshPartGold() = 0;
    /// The leader's sale bonus in percent ("mastery_sell"), 0 without one.
    virtual float partSellBonusPercent() const = 0;
    virtual void showPartMessage(const std::string& text, int colour, float seconds) = 0;
};

/// Three rows to a column from the template origin (x0, y0) with the
/// pitches dx (between columns) and dy (between rows): row n at
/// (x0 + dx (n div 3), y0 + dy (n mod 3)). The inner container keeps
/// `baseSize` and widens to the last row's right edge plus x0 when that is
/// wider. Null rows are skipped without taking a place.
struct ROW_GRID {
    eng::Vec2 origin;  ///< the left and bottom edge of the first template
    float dx = 0.f;
    float dy = 0.f;
};
/// The grid of a scroll view's templates "box_item_0" (origin), "box_item_1"
/// (dy) and "box_item_2" (dx); the templates are hidden.
ROW_GRID rowGridFromTemplates(eng::ui::ScrollView* scroll);
void placeRowsThreeToAColumn(eng::ui::ScrollView* scroll, const ROW_GRID& grid, const eng::Size& baseSize,
                             const std::vector<eng::Node*>& rows);

class ShopEquipItemPart {
  public:
    using TouchType = eng::ui::Widget::TouchEventType;

    static constexpr const char* kSellLayout = "res/part_item_sell.csb";
    static constexpr const char* kDismantleLayout = "res/part_item_dismantle.csb";
    static constexpr const char* kRowLayout = "res/part_item_simpleinfo.csb";
    static constexpr const char* kGainedLayout = "res/popup_common_basic.csb";
    static constexpr const char* kWornRowImage = "res/slot/list_basic.png";
    /// The image in a row that shows the item's icon.
    static constexpr const char* kRowIconImage = "base/equip_panel/backbox/icon";
    /// Taps in a row an item bought with gems needs before it is marked.
    static constexpr int kGuardTaps = 7;

    enum Mode { PART_NONE = 0, PART_SELL = 1, PART_DISMANTLE = 2 };

    explicit ShopEquipItemPart(ShopEquipItemPartHost* host) : host_(host) {}
    ShopEquipItemPart(const ShopEquipItemPart&) = delete;
    ShopEquipItemPart& operator=(const ShopEquipItemPart&) = delete;

    /// Sale value of one piece: int(price x 0.05) + int(price x bonus / 100),
    /// each product truncated on its own.
    static int itemSaleValue(int price, float bonusPercent);
    /// The dismantle_data key of an equipment piece: grade 1 "item_rare",
    /// 2 "item_epic", 4 "item_legend", any other grade item_data cell 8;
    /// "" for none ("-1", no cell, not equipment).
    static std::string dismantleMaterialKey(const ST_ITEM& item);

    /// Builds the sell list / the dismantle list over `root` (the part is
    /// placed at the root's "shop_panel"); any part already built goes first.
    /// False when a layout or a node it needs is missing (nothing is left).
    bool showEquipItemSellNode(eng::Node* root);
    bool showMakerShopEquipItemDismantleNode(eng::Node* root);
    /// Removes the part and forgets its rows; the gained popup stays.
    void removeEquipItemSellNode();

    // ---- selling ----
    void pressSellItemSelectButton(eng::ui::Widget* widget, TouchType type);
    void showSelectedSellItemTotalPrice(int tag);
    void pressItemSellButton(eng::ui::Widget* widget, TouchType type);
    void repotionSellItemListItem();
    /// The total of the marked rows that still hold an item.
    int selectedSellTotal() const;

    // ---- dismantling ----
    void pressMaketShopDismantleItemSelectButton(eng::ui::Widget* widget, TouchType type);
    void showMaketShopDismantleSelectedItem(int tag);
    void pressMakerShopItemDismantleButton(eng::ui::Widget* widget, TouchType type);
    /// Rolls one material for `item` into the other-items inventory (forced)
    /// and the gained items; false when none was granted.
    bool addMaterialByEquipItemDismantle(const ST_ITEM* item);
    void repotionMakerShopDismantleItemList();

    // ---- the gained-material popup (crafting uses it too) ----
    void showAddMatItemInfo();
    void pressAddMatItemInfoPopUpCloseButton(eng::ui::Widget* widget, TouchType type);
    void removeAddMatItemPopupNode();
    std::list<ST_KEY_INT_VALUE_INFO>& gainedItems() { return gained_; }

    Mode mode() const { return mode_; }
    eng::Node* getPartNode() const { return partNode_; }
    eng::Node* getPartRoot() const { return partRoot_; }
    eng::Node* getPartHolder() const { return holder_; }
    eng::Node* getGainedPopup() const { return gainedPopup_; }
    std::list<ITEM_INVEN_POPUP_INFO>& rows() { return rows_; }
    const std::list<ITEM_INVEN_POPUP_INFO>& rows() const { return rows_; }
    ITEM_INVEN_POPUP_INFO* selectedRow() const { return selected_; }
    int guardTaps() const { return guardTaps_; }
    eng::ui::ScrollView* partScroll() const { return scroll_; }
    /// The list's rectangle in world space.
    eng::Rect listRect() const;

  private:
    bool buildPart(eng::Node* root, Mode mode);
    ITEM_INVEN_POPUP_INFO* rowWithTag(int tag);
    bool rowShown(const ITEM_INVEN_POPUP_INFO& row) const;
    /// A guarded tap: true once it is the seventh in a row (the guard then
    /// stays full until reset). One count serves every row of the part: taps
    /// on two gem-bought rows add up, and a full count lets the next gem-bought
    /// row be marked by one tap.
    bool guardTap();
    void placeDismantleRows(bool keepScroll);
    void tintDismantleButton();
    bool rowTapped(eng::ui::Widget* widget, TouchType type);
    /// The row layout with its item icon already in place, made once and
    /// kept while the two layouts it comes from stay the cached ones; the
    /// plain row layout when the two cannot be joined (the fill then places
    /// a new icon).
    const eng::ui::LayoutDocument* rowWithIconLayout();

    ShopEquipItemPartHost* host_;
    Mode mode_ = PART_NONE;
    eng::Node* partNode_ = nullptr;
    eng::Node* partRoot_ = nullptr;
    eng::Node* shopRoot_ = nullptr;
    eng::ui::ScrollView* scroll_ = nullptr;
    eng::Node* holder_ = nullptr;
    eng::Size listSize_;
    std::list<ITEM_INVEN_POPUP_INFO> rows_;
    ITEM_INVEN_POPUP_INFO* selected_ = nullptr;
    int guardTaps_ = 0;
    std::list<ST_KEY_INT_VALUE_INFO> gained_;
    eng::Node* gainedPopup_ = nullptr;
    eng::Vec2 scrollPos_{-10.f, -10.f};
    ROW_GRID grid_;
    eng::Node* sellButton_ = nullptr;
    eng::Node* dismantleButton_ = nullptr;
    std::shared_ptr<const eng::ui::LayoutDocument> rowLayoutSource_;
    std::shared_ptr<const eng::ui::LayoutDocument> iconLayoutSource_;
    std::shared_ptr<const eng::ui::LayoutDocument> rowWithIconLayout_;
};
