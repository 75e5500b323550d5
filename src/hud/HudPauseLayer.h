#pragma once
// The pause menu: the layer the HUD lays over play while the director is
// paused (touches and keys still arrive). Resume, Load and Quit (both go
// back to the last save point; nothing is saved), Option, Help,
// Statistics, Achievements and Leaderboard, and two buttons that open the
// game's social pages. It hosts the option, language and control popups
// and the control layout editor.
//
// The menu keeps no input lock: its lock operations do nothing and the
// input flag is always on. The busy indicator is counted by its users
// (`showIndicatorLayer` / `hideIndicatorLayer`); both are safe once the
// help screen has taken the indicator away.

#include <string>

#include "eng/Event.h"
#include "eng/Scene.h"
#include "frontend/IndicatorLayer.h"
#include "hud/CustomizeControlNode.h"
#include "hud/OptionPopups.h"

class GamePlayHUDLayer;

/// What the pause menu's popup slot holds.
enum PAUSE_POPUP_MODE {
    PAUSE_POPUP_NONE = -1,  ///< nothing, or the language popup
    PAUSE_POPUP_LOAD = 0,
    PAUSE_POPUP_OPTION = 2,
    PAUSE_POPUP_QUIT = 3,
    PAUSE_POPUP_STATISTICS = 4,
};

/// The game's social page and video playlist (build settings).
const std::string& pauseSocialPageAddress();
const std::string& pauseVideoPlaylistAddress();

class HudPauseLayer : public eng::Layer, public OptionPopupHost, public CustomizeControlOpener {
  public:
    static constexpr const char* kLayoutFile = "res/ui_pause.csb";
    static constexpr const char* kStatisticsFile = "res/popup_statistics.csb";
    static constexpr int kPopupZ = 2;
    static constexpr int kIndicatorZ = 3;
    static constexpr int kEditorZ = 3;

    static HudPauseLayer* create();
    ~HudPauseLayer() override;
    bool init() override;

    // ---- frame ----
    /// The menu has no input lock: both do nothing.
    void setShowMinTime() override {}
    void checkShowMinTime(float /*dt*/) {}
    /// Every frame from the play scene: the sign-in result when one is due.
    void frameTickUpdate(float dt);

    // ---- menu buttons ----
    void pressResumeButton();
    void pressLoadButton();
    void pressQuitButton();
    void pressOptionButton();
    void pressHelpButton();
    void pressStatisticsButton();
    void pressAchieveButton();
    void pressLeaderboardButton();
    void pressFacebookButton();
    void pressYoutubeButton();

    // ---- popups ----
    /// The Load or Quit question of the current popup mode.
    void showCommonMessageYesNoPopup();
    /// Yes: only in modes Load and Quit, once.
    void pressCommonMsgPopUpYesButton();
    /// No and the close buttons: saves the options when the option popup is open.
    void pressPopUpCloseButton();
    void showPauseStatisticsPopup();
    /// The statistics lines.
    static std::string statisticsText();
    /// Replaces the whole menu by the help screen of the current language.
    void showHelpHud();
    void removePopUpNode() override;
    void removeSubPopupNode() override;
    void pressSubPopupCloseButton() { removeSubPopupNode(); }
    /// Removes the editor, then shows the pause banner when it is available.
    void removeCustomizeControlNode() override;

    // ---- busy indicator ----
    void showIndicatorLayer();
    void hideIndicatorLayer();
    bool isIndicatorShown() const;

    // ---- game-services sign-in ----
    /// The listener: the sign-in state changed; the director runs one tick.
    void chagneLoginStep(int status);
    void checkLoginResult();
    void showSocialConnectTypeString() override;
    void pressSocialButton() override;

    // ---- the option family ----
    void showPauseOptionPopup() { option_popups::showOptionPopup(*this); }
    void pressControlCustomizeButton();

    /// The back key from the HUD; true when consumed.
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);

    // ---- OptionPopupHost ----
    eng::Node* optionHostNode() override { return this; }
    int optionPopupMode() const override { return PAUSE_POPUP_OPTION; }
    eng::Node* getPopupNode() const override { return popupNode_; }
    int getPopupMode() const override { return popupMode_; }
    void putPopupNode(eng::Node* node, int mode) override;
    int languagePopupMode() const override { return PAUSE_POPUP_NONE; }
    eng::Node* getSubPopupNode() const override { return subPopupNode_; }
    void putSubPopupNode(eng::Node* node) override;
    std::string& selectedLanguage() override { return selectedLanguage_; }
    bool isOptionInputReady() const override { return inputFlag_; }
    void closePopupSavingOptions() override { pressPopUpCloseButton(); }
    void openCustomizeControl() override { pressControlCustomizeButton(); }
    void closeLanguagePopupUnchanged() override { removePopUpNode(); }
    /// Hides the interaction button and lets the HUD open a fresh pause menu.
    void rebuildForLanguage() override;
    GamePlayHUDLayer* optionHud() override;

    // ---- CustomizeControlOpener ----
    GamePlayHUDLayer* customizeHud() override { return optionHud(); }

    // ---- state, for the HUD, the host and tests ----
    eng::Node* getBaseNode() const { return baseNode_; }
    CustomizeControlNode* getEditorNode() const { return editorNode_; }
    IndicatorLayer* getIndicator() const { return indicator_; }
    int getIndicatorCount() const { return indicatorUse_.count; }
    int getSignInStep() const { return signInStep_; }
    bool isLeaving() const { return leaving_; }
    const std::string& getSelectedLanguage() const { return selectedLanguage_; }

  protected:
    HudPauseLayer() = default;

  private:
    eng::Node* openPopup(const char* file, int mode);

    // In the order the pause menu describes them.
    eng::Node* baseNode_ = nullptr;
    bool inputFlag_ = true;
    int popupMode_ = PAUSE_POPUP_NONE;
    eng::Node* popupNode_ = nullptr;
    eng::Node* subPopupNode_ = nullptr;
    CustomizeControlNode* editorNode_ = nullptr;
    IndicatorLayer* indicator_ = nullptr;
    IndicatorUseCount indicatorUse_;
    int signInStep_ = 0;  // 0 idle, 1 requested, 2 result arrived
    std::string selectedLanguage_;
    /// Set by the first Yes of Load or Quit: a second tap does nothing.
    bool leaving_ = false;
};
