#pragma once
// The developer's item adder: every row of the item table in a grid, five
// to a row, and an add button that puts the selected item into the
// inventory, either as the fixed item of that id or as a random item of a
// chosen level and grade; a successful add saves the play data. It lives in
// the HUD's cheat container until its back button or another developer
// popup replaces it. The first row is selected and the fixed kind checked
// when it opens.

#include <string>
#include <vector>

#include "eng/Scene.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Widget.h"

namespace eng {
class Ref;
namespace ui {
class Button;
}  // namespace ui
}  // namespace eng

/// One row of the list: its selection mark (null after a reset) and the
/// item_data cells it shows.
struct CHEAT_ITEM_INFO {
    eng::Node* select = nullptr;
    std::string itemId;     // cell 0
    std::string nameKey;    // cell 1
    std::string groupWord;  // cell 3
    std::string iconFile;   // cell 4
    int value = -1;
};

void initCheatItemInfo(CHEAT_ITEM_INFO* info);

class CheatItemInvenPopup : public eng::Layer {
  public:
    using TouchType = eng::ui::Widget::TouchEventType;
    static constexpr const char* kLayout = "res/popup_cheat_inventory.csb";
    static constexpr const char* kCellLayout = "res/part_cheat_inventory_icon_info.csb";
    static constexpr const char* kPanelLayout = "res/part_item_simpleinfo.csb";
    static constexpr int kColumns = 5;
    /// Item kinds: the tags of the two check boxes.
    static constexpr int kFixedItem = 0;
    static constexpr int kRandomItem = 1;

    static CheatItemInvenPopup* create();
    ~CheatItemInvenPopup() override;
    bool init() override;

    void showItemList();
    /// Unselects both boxes, then selects the one of the item kind.
    void showCheckBox();
    void showSelectedItem(int index);
    void showEquipItemInfo(eng::Node* panel);
    void showNotEquipItemInfo(eng::Node* panel);

    void pressItemSelectButton(eng::Ref* widget, TouchType type);
    /// On "selected" the kind becomes the box's tag; every event re-shows
    /// the boxes, so unselecting the checked box checks it again.
    void pressItemTypeCheckBox(eng::Ref* box, eng::ui::CheckBox::EventType event);
    void pressItemAddButton(eng::Ref* widget, TouchType type);
    void cancel_btn_run(eng::Ref* widget, TouchType type);

    eng::Node* getBaseNode() const { return base_; }
    int getItemKind() const { return itemKind_; }
    const std::vector<CHEAT_ITEM_INFO>& getRows() const { return rows_; }
    const CHEAT_ITEM_INFO* getSelectedRow() const { return selected_; }
    eng::ui::Button* getAddButton() const { return addButton_; }

  private:
    CheatItemInvenPopup() = default;
    eng::Node* box(const char* path) const;
    void setRunMessage(const char* text);

    eng::Node* base_ = nullptr;
    int itemKind_ = kFixedItem;
    std::vector<CHEAT_ITEM_INFO> rows_;
    eng::ui::Button* addButton_ = nullptr;
    const CHEAT_ITEM_INFO* selected_ = nullptr;
};
