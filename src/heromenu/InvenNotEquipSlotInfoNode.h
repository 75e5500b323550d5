#pragma once
// The grid of one kind of other items in the inventory tab (potions and
// scrolls with taming items and eggs, runes, materials): icons with their
// counts, and the name, description, icon and count of the selected one.
// It only shows; nothing is used or moved from here.

#include <vector>

#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Node.h"
#include "eng/ui/Layout.h"
#include "eng/ui/Widget.h"

class HudHeroBaseLayer;

class InvenNotEquipSlotInfoNode : public eng::Node {
  public:
    static constexpr const char* kPotionLayout = "res/part_inven_potion.csb";
    static constexpr const char* kRuneLayout = "res/part_inven_rune.csb";
    static constexpr const char* kCellLayout = "res/part_item_icon.csb";

    static InvenNotEquipSlotInfoNode* create();
    bool init() override;

    void setHeroBaseLayer(HudHeroBaseLayer* frame) { frame_ = frame; }
    void showNotEquipSlotInfo(int kind);
    void showInvenPotionScrollList();
    void showInvenRuneList();
    void showInvenMaterialList();
    void showSelectedPotionScrolltemInfo();
    void showSelectedRunetemInfo();
    void checkShowMinTime(float dt) { lock_.tick(dt); }
    void setShowMinTime() { lock_.start(); }
    /// Never takes the key.
    bool checkOnKeyReleased(eng::KeyCode /*code*/, eng::Event* /*event*/) { return false; }

    void pressPotionScrollListItemIconButton(eng::ui::Widget* cell, eng::ui::Widget::TouchEventType type);
    void pressRuneListItemIconButton(eng::ui::Widget* cell, eng::ui::Widget::TouchEventType type);

    eng::Node* getBase() const { return base_; }
    const std::vector<eng::ui::Widget*>& getCells() const { return cells_; }
    eng::ui::Widget* getSelectedCell() const { return selected_; }
    eng::Node* getListContainer() const { return container_; }
    int getKind() const { return kind_; }
    bool isInputReady() const { return lock_.ready; }
    eng::Rect listRect() const;

  protected:
    InvenNotEquipSlotInfoNode() = default;

  private:
    /// The grid of the groups in `groups`; `runes` adds the rune marks.
    void buildGrid(const std::vector<int>& groups, bool runes);
    void tapCell(eng::ui::Widget* cell, eng::ui::Widget::TouchEventType type, bool runes);

    HudHeroBaseLayer* frame_ = nullptr;
    eng::Node* base_ = nullptr;
    eng::ui::ScrollView* scroll_ = nullptr;
    ScreenInputLock lock_;
    eng::ui::Widget* selected_ = nullptr;
    std::vector<eng::ui::Widget*> cells_;
    eng::Size listSize_;
    eng::Node* container_ = nullptr;
    int kind_ = -1;
};
