#pragma once
// The control layout editor: a full-screen node in which the player drags
// the pad, the interaction button, the quick-slot button and the seven slot
// boxes to new places. Each control is shown at its default place (kept by
// the HUD) plus its saved offset, and Save stores the new offsets in the
// options. Drags are not bounded: Reset, Default or a new drag bring a
// control back.
//
// The editor is opened and closed by its opener (the pause menu, or the
// title screen), which reaches the HUD for the defaults.

#include <array>

#include "eng/Event.h"
#include "eng/Node.h"
#include "eng/ui/Widget.h"
#include "hud/HudSlotInfo.h"

class GamePlayHUDLayer;

/// Who opened the editor.
class CustomizeControlOpener {
  public:
    virtual ~CustomizeControlOpener() = default;
    /// The HUD whose controls the editor shows and moves (null when none).
    virtual GamePlayHUDLayer* customizeHud() = 0;
    /// Closes the editor (the opener's own removal).
    virtual void removeCustomizeControlNode() = 0;
};

class CustomizeControlNode : public eng::Node {
  public:
    static constexpr const char* kLayoutFile = "res/popup_hud_custom.csb";
    static constexpr int kOpenerTitle = 1;
    static constexpr int kOpenerPause = 2;
    static constexpr int kSkillBoxes = 4;
    static constexpr int kItemBoxes = 3;

    static CustomizeControlNode* create(CustomizeControlOpener* opener);
    ~CustomizeControlNode() override;
    bool init() override;

    /// Stores the opener kind and puts every control at its default plus
    /// its saved offset; Save is disabled.
    void setCustomizeControPos(int opener);
    void setHUDLeaderSkillButton();
    void setHUDLeaderPotionButton();

    // ---- drags (each: began remembers, moved follows and enables Save) ----
    void pressVpadButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);
    void pressNpcClickButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);
    void pressQuickSlotButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);
    void pressHeroLeaderSkillButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);
    void pressHeroLeaderPotionButton(eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);

    /// Offsets := current places - defaults, written with the options; the
    /// HUD moves its controls. A failed write keeps Save enabled.
    void pressSaveButton();
    /// Back to the last saved layout.
    void pressResetButton();
    void changeSaveButtonStat(bool enabled);
    bool isSaveEnabled() const;

    /// The back button: asks first when moves are unsaved.
    void pressPopUpCloseButton();
    void showUnSaveAskPopup();
    /// Yes closes the editor without saving; No closes the question.
    void pressAskPopupYesButton();
    void pressAskPopupNoButton();
    void removeAskPopupNode();

    /// The back key: closes the question when it is open (consumed);
    /// otherwise not consumed, and the opener closes the editor.
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);

    // ---- for the host and tests ----
    eng::Node* getBaseNode() const { return baseNode_; }
    eng::Node* getAskPopup() const { return askPopup_; }
    int getOpener() const { return openerKind_; }
    eng::ui::Widget* getPadCircle() const { return padCircle_; }
    eng::ui::Widget* getNpcButton() const { return npcButton_; }
    eng::ui::Widget* getQuickSlotButton() const { return quickSlotButton_; }
    const HUD_POTION_BOX_INFO& skillBox(int i) const { return skillBoxes_[i]; }
    const HUD_POTION_BOX_INFO& itemBox(int j) const { return itemBoxes_[j]; }

  protected:
    explicit CustomizeControlNode(CustomizeControlOpener* opener) : opener_(opener) {}

  private:
    void drag(eng::Node* node, eng::Vec2& start, eng::ui::Widget* widget,
              eng::ui::Widget::TouchEventType type);

    CustomizeControlOpener* opener_;
    eng::Node* baseNode_ = nullptr;
    eng::Node* askPopup_ = nullptr;
    eng::Vec2 padStart_, npcStart_, quickStart_;
    std::array<eng::Vec2, kSkillBoxes> skillStarts_{};
    std::array<eng::Vec2, kItemBoxes> itemStarts_{};
    int openerKind_ = kOpenerPause;
    std::array<HUD_POTION_BOX_INFO, kSkillBoxes> skillBoxes_{};
    std::array<HUD_POTION_BOX_INFO, kItemBoxes> itemBoxes_{};

    eng::ui::Widget* padCircle_ = nullptr;
    eng::ui::Widget* npcButton_ = nullptr;
    eng::ui::Widget* quickSlotButton_ = nullptr;
    eng::ui::Button* saveButton_ = nullptr;
};
