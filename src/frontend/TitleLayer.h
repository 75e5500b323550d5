#pragma once
// The title screen over the fully loaded play scene: Play, Option and
// Credits, the version, the current difficulty or the offer of the next
// one, the game-services sign-in and the launch's event-message request.
// Play removes the title and hands the scene to the player.
//
// The title holds at most one popup (credits, a question, the
// ad-information popup, or the option and language popups of the option
// screens) and over the option popup a sub-popup (the control popup); the
// popup mode says which question or screen is open. The busy indicator is
// up while the event message is awaited.
//
// The title hosts the option screens and the control layout editor: its
// option popup is mode 1, its 0.5 s lock holds their flagged buttons, a
// language change builds a fresh title through the play scene, and closing
// the language popup on the current language restarts the music as closing
// the credits does.
//
// The event message is requested on the main thread: the HTTP client
// sends asynchronously and answers through the main-thread queue, so a
// title destroyed meanwhile (Play, a difficulty change) only detaches the
// callback and the late answer is dropped.

#include <string>

#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Scene.h"
#include "eng/ui/Widget.h"
#include "frontend/IndicatorLayer.h"
#include "hud/CustomizeControlNode.h"
#include "hud/OptionPopups.h"

namespace eng {
class HttpClient;
class HttpRequest;
class HttpResponse;
}  // namespace eng
namespace eng::ui {
class Button;
class Text;
}  // namespace eng::ui

/// What the title's popup node holds.
enum TITLE_POPUP_MODE {
    TITLE_POPUP_NONE = 0,  ///< nothing, credits, language or ad-information popup
    TITLE_POPUP_OPTION = 1,
    TITLE_POPUP_QUIT = 2,
    TITLE_POPUP_MODE_WARNING = 3,
};

class TitleLayer : public eng::Layer, public OptionPopupHost, public CustomizeControlOpener {
  public:
    static constexpr const char* kLayoutFile = "res/ui_title.csb";
    static constexpr const char* kCreditsFile = "res/ui_menu_credits.csb";
    static constexpr const char* kYesNoFile = "res/popup_common_yesno.csb";
    static constexpr const char* kMessageFile = "res/popup_common_message.csb";
    /// How long the event-message request may take before it is given up.
    static constexpr float kEventRequestSeconds = 7.f;
    /// The credits' text rises to this height in this time, then they close.
    static constexpr float kCreditsSeconds = 15.f;
    static constexpr float kCreditsTextEndY = 1100.f;
    /// The quest whose completion opens the next difficulty.
    static constexpr const char* kModeQuestId = "mq_citadel_2";
    /// The quest whose completion shows the ad-information popup once.
    static constexpr const char* kAdInfoQuestId = "sq_ironspark";
    static constexpr int kPopupZ = 2;
    static constexpr int kIndicatorZ = 3;
    static constexpr int kEditorZ = 3;

    static TitleLayer* create();
    /// Builds the title from its layout (see the class comment); false when
    /// the layout cannot be loaded.
    bool init() override;
    /// Detaches and releases a request still running.
    ~TitleLayer() override;

    // ---- per frame, from the play scene ----
    /// Counts the input lock down.
    void checkShowMinTime(float dt);
    /// The sign-in result while a sign-in runs, the give-up while a request runs.
    void frameTickUpdate(float dt);

    // ---- difficulty ----
    /// The difficulty display: the next difficulty offered as a button once
    /// "mq_citadel_2" is completed, else the current one as text (none in
    /// normal).
    void checkShowGameDifficulty();
    void pressChangeModeButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void showChangeModeWarningPopup();
    /// Normal → nightmare → hell (hell stays): the story state is reset, the
    /// game reloads on the prologue as a new game with the title. Nothing is
    /// written; the next save point writes the new difficulty.
    void pressChangeModeYesButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    // ---- buttons and popups ----
    void pressPlayButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void pressOptionButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    /// The option popup, in mode 1.
    void showTitleOptionPopup() { option_popups::showOptionPopup(*this); }
    void pressCreditsButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void pressCreditsCloseButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    /// Closes the credits and restarts the title music.
    void closeCredits();
    void showCommonMessageYesNoPopup();
    /// Ends the application, only while the quit question is open.
    void pressCommonMsgPopUpYesButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    /// Saves the options when the option popup closes, removes the popup.
    void pressPopUpCloseButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void removePopUpNode() override;
    void removeSubPopupNode() override;
    void pressSubPopupCloseButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    /// Closes any editor and opens a fresh one over the title.
    void pressControlCustomizeButton();
    void removeCustomizeControlNode() override;
    void showAdInfoPopup();

    /// The back key: always consumed. Nothing while the indicator is up;
    /// else the editor (removed when it does not take the key), the control
    /// popup, the open popup (options saved for the option popup) are
    /// closed in that order; with nothing open the quit question opens.
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);

    // ---- game-services sign-in ----
    void checkLogin();
    /// The game-services listener: the sign-in state changed.
    void chagneLoginStep(int status);
    void checkLoginResult();
    void pressSocialButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    /// Signs out when signed in, else starts the sign-in (the caller has
    /// tested the input flag).
    void pressSocialButton() override;
    void showSocialConnectTypeString() override;

    // ---- busy indicator ----
    void showIndicatorLayer();
    void hideIndicatorLayer();

    // ---- event message ----
    /// Shows the indicator and sends the request.
    void getSeverEventData();
    /// Deletes the stored message, builds the address and sends the request
    /// (main thread). An address over its limit is not sent: the request
    /// ends as a failure at once.
    void getSeverEventDataRequest();
    void onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response);
    /// The give-up after kEventRequestSeconds of waiting.
    void checkHttpTime(float dt);
    /// Detaches the callback from the request, releases and forgets it.
    void removeHttpRequest();
    /// The answer body: checked, stored, its costumes and banner pages taken.
    void takeEventMessageBody(const char* body, std::size_t length);

    // ---- state, for the scene, the host and tests ----
    bool isInputReady() const { return inputLock_.ready; }
    int getRequestState() const { return requestState_; }
    float getRequestTime() const { return requestTime_; }
    eng::HttpRequest* getHttpRequest() const { return request_; }
    int eventRequestCount() const { return eventRequests_; }
    int getSignInStep() const { return signInStep_; }
    int getIndicatorCount() const { return indicatorUse_.count; }
    IndicatorLayer* getIndicator() const { return indicator_; }
    bool isIndicatorShown() const;
    int getPopupMode() const override { return popupMode_; }
    eng::Node* getPopupNode() const override { return popupNode_; }
    eng::Node* getSubPopupNode() const override { return subPopupNode_; }
    CustomizeControlNode* getEditorNode() const { return editorNode_; }
    const std::string& getSelectedLanguage() const { return selectedLanguage_; }
    /// Puts `node` into the popup slot in `mode` (the open popup goes
    /// first); null only closes the open popup.
    void putPopupNode(eng::Node* node, int mode) override;
    void putSubPopupNode(eng::Node* node) override;

    // ---- OptionPopupHost ----
    eng::Node* optionHostNode() override { return this; }
    int optionPopupMode() const override { return TITLE_POPUP_OPTION; }
    int languagePopupMode() const override { return TITLE_POPUP_NONE; }
    std::string& selectedLanguage() override { return selectedLanguage_; }
    bool isOptionInputReady() const override { return inputLock_.ready; }
    /// Starts the 0.5 s lock.
    void setShowMinTime() override { inputLock_.start(); }
    void closePopupSavingOptions() override {
        pressPopUpCloseButton(nullptr, eng::ui::Widget::TouchEventType::ENDED);
    }
    void openCustomizeControl() override { pressControlCustomizeButton(); }
    /// Closes the language popup and restarts the music.
    void closeLanguagePopupUnchanged() override;
    /// The play scene replaces this title by a fresh one; without a scene
    /// the language popup only closes.
    void rebuildForLanguage() override;
    GamePlayHUDLayer* optionHud() override;

    // ---- CustomizeControlOpener ----
    GamePlayHUDLayer* customizeHud() override { return optionHud(); }

    eng::Node* getBaseNode() const { return baseNode_; }
    eng::ui::Button* getPlayButton() const { return playButton_; }
    eng::ui::Button* getModeButton() const { return modeButton_; }
    eng::ui::Text* getModeLabel() const { return modeLabel_; }

  protected:
    TitleLayer() = default;

  private:
    /// The yes/no question with `contents`, "Yes" bound to `yesHandler` and
    /// "No" closing it, opened in popup mode `mode`; null without its layout.
    eng::Node* openYesNoPopup(const std::string& contents,
                              void (TitleLayer::*yesHandler)(eng::Ref*, eng::ui::Widget::TouchEventType),
                              int mode);
    /// Stops the music and plays it again with the second requested key cleared.
    void restartMusic();
    /// The end of a request: indicator down, state 0, request released.
    void endHttpRequest();
    /// Banner pages that arrive after the loading, with the title up and no
    /// popup open, open at once (the loading's own call found none).
    void openArrivedBannerPages();

    // In the order the title screen describes them.
    eng::Node* baseNode_ = nullptr;
    ScreenInputLock inputLock_;  // lock time and input flag
    IndicatorLayer* indicator_ = nullptr;
    IndicatorUseCount indicatorUse_;
    eng::HttpRequest* request_ = nullptr;
    float requestTime_ = 0.f;
    int requestState_ = 0;  // 0 idle, 1 waiting, 2 answered
    eng::Node* popupNode_ = nullptr;
    eng::Node* subPopupNode_ = nullptr;
    int popupMode_ = TITLE_POPUP_NONE;
    std::string selectedLanguage_;
    int signInStep_ = 0;  // 0 idle, 1 requested, 2 result arrived
    CustomizeControlNode* editorNode_ = nullptr;

    eng::ui::Button* playButton_ = nullptr;
    eng::ui::Button* modeButton_ = nullptr;
    eng::ui::Text* modeLabel_ = nullptr;
    int eventRequests_ = 0;
};
