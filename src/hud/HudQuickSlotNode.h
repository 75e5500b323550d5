#pragma once
// The quick-slot setup: a popup in play in which the player picks the skills
// of the leader's skill slots 1 to 3 and the potions, scrolls or taming
// items of the three item slots. The slot panel slides up from the bottom;
// tapping an empty box lists the candidates, tapping a filled one empties
// it. Choices go straight into the leader's hero record (saved at the next
// save point); closing refreshes the HUD's slot buttons and cool-downs.
//
// Cool-downs on closing: a slot left alone keeps its exact remaining time
// and length, a slot that got another skill starts that skill's whole
// cool-down (less the leader's reduction), and an item slot that got
// another item waits 0.5 s. The back key (which the popup never consumes)
// runs the same refresh at once, without the slide, before the play scene
// removes the popup.
//
// Rows of the candidate list carry their row number as tag; the item or
// skill a row stands for is kept in the popup's own row records (item keys
// are 64-bit).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Node.h"
#include "eng/ui/Widget.h"

namespace eng {
class ClippingNode;
namespace ui {
class ScrollView;
}
}  // namespace eng
struct COMBAT_SKILL_INFO;
struct ST_ITEM;
class GameUnitB2DBodyNode;
class GamePlayScene;

class HudQuickSlotNode : public eng::Node {
  public:
    static constexpr const char* kLayoutFile = "res/popup_quickslot.csb";
    static constexpr const char* kRowFile = "res/part_item_icon.csb";
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kHideWaitSeconds = 0.1f;

    enum LIST_MODE { LIST_NONE = 0, LIST_SKILLS = 1, LIST_ITEMS = 2 };

    /// One slot box of the popup.
    struct SLOT_BOX {
        eng::ui::Widget* box = nullptr;
        eng::ClippingNode* iconHolder = nullptr;
        COMBAT_SKILL_INFO* skill = nullptr;  // skill boxes
        ST_ITEM* item = nullptr;             // item boxes
    };
    /// One row of the candidate list: its widget and what it stands for.
    struct LIST_ROW {
        eng::ui::Widget* widget = nullptr;
        std::string id;        // the skill or item id
        int64_t itemKey = -1;  // items: the inventory key
    };

    static HudQuickSlotNode* create();
    ~HudQuickSlotNode() override;
    /// Builds the popup hidden; false without its layout.
    bool init() override;

    /// Fills and shows the popup and remembers the slots as they are.
    void showQuickSlotInfo();
    void setQuickSlotSkillButton();
    void setQuickSlotPotionButton();

    /// A skill box (tag 1..3) or an item box (tag 0..2) was tapped.
    void pressQuickSlotSkillButton(int tag);
    void pressQuickSlotPotionButton(int tag);
    void showEquipPossibleSkillList();
    void showEquipPotionScrollItemList();
    /// A list row's touch (began stores the row's place; ended may tap it).
    void pressSkillListSkIconButton(eng::ui::Widget* row, eng::ui::Widget::TouchEventType type);
    void pressPotionListItemIconButton(eng::ui::Widget* row, eng::ui::Widget::TouchEventType type);
    void changeListItemPanelSelectedImg(eng::ui::Widget* row);

    /// Close: the HUD redraws its slots, the panel slides down, then the
    /// cool-downs are set and the play scene removes the popup.
    void pressCloseButton();
    void slotPanelHideMoveAniEnd();
    /// The HUD redraws its slot buttons from the leader and frees the skill buttons.
    void refreshHudSlots();
    /// The HUD's cool-downs for the slots as the popup leaves them.
    void setHudCoolDowns();

    void setShowMinTime() { inputLock_.start(); }
    void checkShowMinTime(float dt) { inputLock_.tick(dt); }
    bool isInputReady() const { return inputLock_.ready; }
    /// Never consumes the key; first runs the close refresh, so the HUD
    /// shows and fires what the popup set.
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);

    // ---- for the scene, the host and tests ----
    eng::Node* getBaseNode() const { return baseNode_; }
    int getListMode() const { return listMode_; }
    const std::vector<LIST_ROW>& getListRows() const { return listRows_; }
    const SLOT_BOX& skillBox(int tag) const { return skillBoxes_[tag]; }
    const SLOT_BOX& itemBox(int tag) const { return itemBoxes_[tag]; }
    eng::ui::Widget* getSelectedBox() const { return selectedBox_; }
    eng::ui::ScrollView* getListView() const { return listView_; }

  protected:
    HudQuickSlotNode() = default;

  private:
    GamePlayScene* playScene() const;
    GameUnitB2DBodyNode* leader() const;
    void markSelectedBox(eng::ui::Widget* box);
    void pressSlotBox(SLOT_BOX& slot, int64_t* key, int mode);
    /// Hides the list's name, resets the list and starts a fresh row holder.
    bool beginList();
    eng::ui::Widget* addListRow(int number, const std::string& id, int64_t itemKey, const std::string& icon,
                                int count,
                                void (HudQuickSlotNode::*handler)(eng::ui::Widget*,
                                                                  eng::ui::Widget::TouchEventType));
    /// The row record of a tapped row, or null when it was no tap.
    const LIST_ROW* tappedRow(eng::ui::Widget* row, eng::ui::Widget::TouchEventType type);

    eng::Node* baseNode_ = nullptr;
    ScreenInputLock inputLock_;
    std::array<SLOT_BOX, 4> skillBoxes_{};  // entries 1..3
    std::array<SLOT_BOX, 3> itemBoxes_{};
    /// Per HUD skill slot: the leader's key, the cool-down left and its length at opening.
    struct REMEMBERED_SKILL {
        int64_t key = -1;
        float left = 0.f;
        float full = 0.f;
    };
    std::array<REMEMBERED_SKILL, 4> rememberedSkills_{};
    std::array<int64_t, 3> rememberedItems_{-1, -1, -1};
    eng::ui::Widget* selectedBox_ = nullptr;
    std::vector<LIST_ROW> listRows_;
    eng::Size listSize_;
    eng::Node* listHolder_ = nullptr;
    int listMode_ = LIST_NONE;

    eng::Node* slotPanel_ = nullptr;
    eng::Node* listPanel_ = nullptr;
    eng::ui::ScrollView* listView_ = nullptr;
    eng::Vec2 slotPanelHome_;
    bool closing_ = false;
};
