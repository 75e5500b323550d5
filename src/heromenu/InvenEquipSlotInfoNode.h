#pragma once
// The equipment list of one slot in the inventory tab: every fitting item
// of the equipment inventory (the worn one marked), the detail view of the
// selected one with comparison arrows, equip / remove / unequip, and, while
// the inventory mastery can still grow, an add-slot row that buys one more
// level of it (for gold or a rewarded video).

#include <list>

#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Node.h"
#include "eng/ui/Layout.h"
#include "eng/ui/Widget.h"
#include "heromenu/ItemListRecords.h"

class HudHeroBaseLayer;
class HudPartInventoryLayer;
class GameUnitB2DBodyNode;
struct HERO_MASTERY_INFO;

class InvenEquipSlotInfoNode : public eng::Node {
  public:
    static constexpr const char* kLayoutFile = "res/part_inven_equip.csb";
    static constexpr const char* kRowLayout = "res/part_item_simpleinfo.csb";
    static constexpr const char* kAddRowLayout = "res/part_item_invenmore.csb";
    static constexpr const char* kDetailLayout = "res/part_equip_info_scroll.csb";
    static constexpr int kAddRowTag = 100000;
    /// Taps on the remove button an item from the gem shop needs before the
    /// one that removes it.
    static constexpr int kShopMarkTaps = 7;

    static InvenEquipSlotInfoNode* create();
    bool init() override;

    void setHeroBaseLayer(HudHeroBaseLayer* frame) { frame_ = frame; }
    void showEquipSlotInfo(int slot);
    void showInvenItemList();
    void showSelectedItemInfo(int tag);
    /// The detail view of the selected row again (stats may have changed).
    void reshowSelectedItem();
    void checkAllButtonTouchEnable();
    void checkSlotItemListBgImg();
    void changeItemListButtonLocation();
    void invenCountInfo();
    /// Arrows of every row against the inventory tab's compare record.
    void refreshArrows();
    void addEquipInvenSlotRun(int source);
    /// Removes the selected item; true when the panel was replaced (the
    /// list became empty and the inventory tab built a new one).
    bool selectedItemSellRun();
    void removeItemSellAskPopupNode();
    void showAddEquipInvenSlotPopup();
    void showAddEquipInvenSlotAdPopup();
    void checkShowMinTime(float dt);
    void setShowMinTime() { lock_.start(); }
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);

    /// A row touch (`row` is the touched row panel).
    void pressItemSelectButton(eng::ui::Widget* row, eng::ui::Widget::TouchEventType type);
    void pressItemEquipButton();
    void pressItemUnEquipButton();
    void pressItemSellButton();
    void pressAddEquipInvenSlotAskPopupYesButton();
    void pressAddEquipInvenSlotAskPopupAdButton();
    void pressItemSellAskPopupNoButton();

    eng::Node* getBase() const { return base_; }
    eng::Node* getPopup() const { return popup_; }
    const std::list<ITEM_INVEN_POPUP_INFO>& getRows() const { return rows_; }
    const ITEM_INVEN_POPUP_INFO* getSelectedRow() const { return selected_; }
    int getSlot() const { return slot_; }
    int getEquippedKey() const { return static_cast<int>(equippedKey_); }
    int getRemoveTapCount() const { return removeTaps_; }
    eng::Node* getListContainer() const { return container_; }
    /// The price of the next mastery level (cell 3 + cell 4 x level).
    int addSlotCost() const;
    bool isInputReady() const { return lock_.ready; }
    /// The list's rectangle in world space (frame's middle panel + the
    /// tab's info panel + the scroll view, the view's size).
    eng::Rect listRect() const;

  protected:
    InvenEquipSlotInfoNode() = default;

  private:
    HudPartInventoryLayer* inventory() const;
    GameUnitB2DBodyNode* leader() const;
    eng::Vec2 rowPosition(int n) const;
    float listBottom() const;
    void growContainerFor(float bottom, bool keepScroll);
    void refreshVcPanel();

    HudHeroBaseLayer* frame_ = nullptr;
    eng::Node* base_ = nullptr;
    eng::ui::ScrollView* scroll_ = nullptr;
    ScreenInputLock lock_;
    eng::Node* popup_ = nullptr;
    std::list<ITEM_INVEN_POPUP_INFO> rows_;
    ITEM_INVEN_POPUP_INFO* selected_ = nullptr;
    int slot_ = -1;
    eng::Size listSize_;
    int64_t equippedKey_ = -1;
    eng::Vec2 scrollPos_{-10.f, -10.f};
    eng::Node* container_ = nullptr;
    int removeTaps_ = 0;
    HERO_MASTERY_INFO* mastery_ = nullptr;
};
