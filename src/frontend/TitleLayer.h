#pragma once
// The title screen over the loaded area: the Play button, the difficulty
// display, the game-services sign-in check and the event-message request
// time. Options, language, credits and the message pages open from here
// as they are added.

#include "core/ScreenInputLock.h"
#include "eng/Event.h"
#include "eng/Scene.h"
#include "eng/ui/Widget.h"

namespace eng::ui {
class Button;
class Text;
}  // namespace eng::ui

class TitleLayer : public eng::Layer {
  public:
    static constexpr const char* kLayoutFile = "res/ui_title.csb";
    /// How long the event-message request may take before it is given up.
    static constexpr float kEventRequestSeconds = 7.f;
    /// The quest whose completion opens the next difficulty.
    static constexpr const char* kModeQuestId = "mq_citadel_2";

    static TitleLayer* create();
    /// Loads the title layout, binds "btn_play" and starts the input lock;
    /// false when the layout cannot be loaded.
    bool init() override;

    /// The difficulty display: in normal a mode button "mode_nightmare" once
    /// the mode quest is completed; in nightmare the label "mode_nightmare",
    /// or the mode button "mode_hell" once the quest is completed; in hell
    /// the label "mode_hell".
    void checkShowGameDifficulty();
    /// When the player is not signed in: marks a sign-in pending and starts it.
    void checkLogin();
    /// Starts the event-message request (shown as waiting; the request itself
    /// is sent by the message fetch once it exists) with its give-up time.
    void getSeverEventData();

    /// The pending sign-in and the event-message request time.
    void frameTickUpdate(float dt);
    /// Counts the title's input lock down.
    void checkShowMinTime(float dt);
    /// The back key: nothing while waiting for the event message; with no
    /// popup of the title open it asks whether to quit (counted until the
    /// question popup exists). Other keys: false.
    bool checkOnKeyReleased(eng::KeyCode code, eng::Event* event);

    /// Play: after the input lock, restarts the music without the screen and
    /// event keys, shows the HUD, starts the area banner (outside the
    /// tutorial), switches the play scene to playing and removes the title.
    void pressPlayButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    bool isInputReady() const { return inputLock_.ready; }
    bool isSignInPending() const { return signInPending_; }
    bool isEventRequestPending() const { return eventRequestTime_ > 0.f; }
    int eventRequestCount() const { return eventRequests_; }
    int quitAskCount() const { return quitAsks_; }

    eng::ui::Button* getPlayButton() const { return playButton_; }
    eng::ui::Button* getModeButton() const { return modeButton_; }
    eng::ui::Text* getModeLabel() const { return modeLabel_; }

  protected:
    TitleLayer() = default;

  private:
    eng::ui::Button* playButton_ = nullptr;
    eng::ui::Button* modeButton_ = nullptr;
    eng::ui::Text* modeLabel_ = nullptr;
    ScreenInputLock inputLock_;
    bool signInPending_ = false;
    float eventRequestTime_ = 0.f;
    int eventRequests_ = 0;
    int quitAsks_ = 0;
};
