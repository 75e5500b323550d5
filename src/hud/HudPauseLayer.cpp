/*
 * Builds the pause menu from a layout, wires its buttons to handlers, and runs the popups, help
 * screen, control editor and sign-in reached from it. One popup slot pairs a node with a mode, and
 * the Yes, close and back-key handlers read that mode to decide what to do. Menu handlers
 * therefore empty the slot, set the new mode and then build the popup. Sign-in spans frames: the
 * button sets a step, the listener advances it and resumes the director, and the next tick
 * refreshes the labels and pauses again.
 */
#include "hud/HudPauseLayer.h"

#include <cmath>
#include <cstdio>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameConstants.h"
#include "core/GameFileDataInfo.h"
#include "core/GameStatistic.h"
#include "eng/Application.h"
#include "eng/Director.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/UI.h"
#include "frontend/AdServices.h"
#include "frontend/GameServicesGlue.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/ScreenHelpers.h"
#include "plat/Clock.h"
#include "plat/GameServices.h"
#include "plat/SystemBrowser.h"
#include "play/LoadingScene.h"

#ifndef GAME_SOCIAL_PAGE_URL
#define GAME_SOCIAL_PAGE_URL ""
#endif
#ifndef GAME_VIDEO_PLAYLIST_URL
#define GAME_VIDEO_PLAYLIST_URL ""
#endif

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

// Goes through the running application when there is one and calls the platform browser directly
// otherwise, so it also works without an application instance.
void openAddress(const std::string& address) {
    if (eng::Application* app = eng::Application::getInstance())
        app->openURL(address);
    else
        plat::SystemBrowser::openURL(address);
}

}  // namespace

const std::string& pauseSocialPageAddress() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold it.
    static const std::string address = GAME_SOCIAL_PAGE_URL;
    return address;
}

const std::string& pauseVideoPlaylistAddress() {
    static const std::string address = GAME_VIDEO_PLAYLIST_URL;
    return address;
}

HudPauseLayer* HudPauseLayer::create() {
    return eng::createWithInit(new HudPauseLayer());
}

HudPauseLayer::~HudPauseLayer() = default;

GamePlayHUDLayer* HudPauseLayer::optionHud() {
    // Gives null while the layer has no parent or sits under another kind of node, so callers must
    // test the result before using it.
    return dynamic_cast<GamePlayHUDLayer*>(getParent());
}

bool HudPauseLayer::init() {
    if (!eng::Layer::init()) return false;
    popupMode_ = PAUSE_POPUP_NONE;
    inputFlag_ = true;
    selectedLanguage_ = GameCommonInfo::getInstance()->getLanguageType();
    eng::Node* root = eng::ui::createNode(kLayoutFile);
    if (root) {
        addChild(root);
        baseNode_ = root->getChildByName("base");
    }
    // A layout that fails to load or has no "base" node leaves baseNode_ null. The wiring is then
    // skipped, but init still succeeds and the layer exists without buttons.
    if (baseNode_) {
        using Handler = void (HudPauseLayer::*)();
        struct Row {
            const char* button;
            const char* title;
            Handler handler;
        };
        // The title is the key passed to getLocalString, not the text shown. A new button needs a
        // row here and a node of the same name under "panel_button".
        const Row rows[] = {
            {"btn_resume", "Resume", &HudPauseLayer::pressResumeButton},
            {"btn_load", "Load", &HudPauseLayer::pressLoadButton},
            {"btn_option", "Option", &HudPauseLayer::pressOptionButton},
            {"btn_help", "Help", &HudPauseLayer::pressHelpButton},
            {"btn_quit", "Quit", &HudPauseLayer::pressQuitButton},
            {"btn_stat", "Statistics", &HudPauseLayer::pressStatisticsButton},
            {"btn_achieve", "Achievements", &HudPauseLayer::pressAchieveButton},
            {"btn_leaderboard", "Leaderboard", &HudPauseLayer::pressLeaderboardButton},
        };
        eng::Node* panel = baseNode_->getChildByName("panel_button");
        for (const Row& row : rows) {
            auto* button = panel ? panel->getChildByName<eng::ui::Button>(row.button) : nullptr;
            // A button absent from the layout is skipped, and the remaining rows are still wired.
            if (!button) continue;
            button->setTitleText(getLocalString(row.title));
            // The listener runs long after this table has gone out of scope, so it captures its
            // own copy of the handler rather than a reference to the row.
            const Handler handler = row.handler;
            button->addTouchEventListener([this, handler](eng::Ref*, TouchType type) {
                // Acting on ENDED alone makes one tap call the handler once; the other touch
                // phases are ignored.
                if (type == TouchType::ENDED) (this->*handler)();
            });
        }
        if (eng::Node* side = baseNode_->getChildByName("panel_side")) {
            side->setVisible(true);
            for (const auto& social :
                 {std::pair<const char*, Handler>{"btn_facebook", &HudPauseLayer::pressFacebookButton},
                  std::pair<const char*, Handler>{"btn_youtube", &HudPauseLayer::pressYoutubeButton}}) {
                auto* button = side->getChildByName<eng::ui::Widget>(social.first);
                if (!button) continue;
                const Handler handler = social.second;
                button->addTouchEventListener([this, handler](eng::Ref*, TouchType type) {
                    if (type == TouchType::ENDED) (this->*handler)();
                });
            }
        }
    }
    indicator_ = IndicatorLayer::create();
    if (indicator_) {
        indicator_->setBgOpacity(50);
        // Must start hidden: isIndicatorShown reads this visibility, and while it is true the back
        // key is consumed without closing a popup.
        indicator_->setVisible(false);
        addChild(indicator_, kIndicatorZ);
    }
    hideIndicatorLayer();
    if (adMobIsAvailable(ADMOB_PAUSE_BOTTOM_BANNER)) showAdMobScreen(ADMOB_PAUSE_BOTTOM_BANNER);
    return true;
}

void HudPauseLayer::frameTickUpdate(float /*dt*/) {
    // Steps 1 and 2 both get through here, but checkLoginResult acts on step 2 alone, so a pending
    // request just waits.
    if (signInStep_ != 0) checkLoginResult();
}

// ---- menu buttons ----

void HudPauseLayer::pressResumeButton() {
    if (!inputFlag_) return;
    if (GamePlayHUDLayer* hud = optionHud()) hud->removePauseLayer();
}

void HudPauseLayer::pressLoadButton() {
    removePopUpNode();
    // Set after removePopUpNode, which resets the mode to none; in the reverse order the question
    // popup would not know it was opened for Load.
    popupMode_ = PAUSE_POPUP_LOAD;
    showCommonMessageYesNoPopup();
}

void HudPauseLayer::pressQuitButton() {
    removePopUpNode();
    popupMode_ = PAUSE_POPUP_QUIT;
    showCommonMessageYesNoPopup();
}

void HudPauseLayer::pressOptionButton() {
    removePopUpNode();
    popupMode_ = PAUSE_POPUP_OPTION;
    showPauseOptionPopup();
}

void HudPauseLayer::pressHelpButton() {
    if (!inputFlag_) return;
    hideAdMobScreen(ADMOB_PAUSE_BOTTOM_BANNER);
    showHelpHud();
}

void HudPauseLayer::pressStatisticsButton() {
    if (!inputFlag_) return;
    removePopUpNode();
    popupMode_ = PAUSE_POPUP_STATISTICS;
    showPauseStatisticsPopup();
}

void HudPauseLayer::pressAchieveButton() {
    // Without a signed-in player the tap does nothing; no sign-in is started from here.
    if (!inputFlag_ || !plat::GameServices::isSignedIn()) return;
    plat::GameServices::showAchievements();
}

void HudPauseLayer::pressLeaderboardButton() {
    if (!inputFlag_ || !plat::GameServices::isSignedIn()) return;
    plat::GameServices::showLeaderboard(GAME_LEADERBOARD_ID);
}

void HudPauseLayer::pressFacebookButton() {
    if (inputFlag_) openAddress(pauseSocialPageAddress());
}

void HudPauseLayer::pressYoutubeButton() {
    if (inputFlag_) openAddress(pauseVideoPlaylistAddress());
}

// ---- popups ----

eng::Node* HudPauseLayer::openPopup(const char* file, int mode) {
    eng::Node* tree = eng::ui::createNode(file);
    // Checked before the slot is touched, so a tree without "base" never replaces the popup node
    // already there. On success callers get the "base" node, while the slot keeps the whole tree.
    if (!tree || !tree->getChildByName("base")) return nullptr;
    putPopupNode(tree, mode);
    return tree->getChildByName("base");
}

void HudPauseLayer::putPopupNode(eng::Node* node, int mode) {
    // The old popup leaves the layer before its pointer is overwritten, since the slot is the only
    // handle kept to it. A null node empties the slot but still stores the given mode.
    if (popupNode_) popupNode_->removeFromParent();
    popupNode_ = node;
    popupMode_ = mode;
    if (node) addChild(node, kPopupZ);
}

void HudPauseLayer::putSubPopupNode(eng::Node* node) {
    removeSubPopupNode();
    subPopupNode_ = node;
    if (node) addChild(node, kPopupZ);
}

void HudPauseLayer::showCommonMessageYesNoPopup() {
    const int mode = popupMode_;
    // Load asks its own warning; any other mode gets the move-to-title text. Both callbacks look
    // at popupMode_ when pressed, so the mode must stay in step with the popup on screen.
    eng::Node* popup = createYesNoPopup(
        getLocalString(mode == PAUSE_POPUP_LOAD ? "msg_warning_load" : "msg_move_title"),
        [this] { pressCommonMsgPopUpYesButton(); }, [this] { pressPopUpCloseButton(); });
    if (popup) putPopupNode(popup, mode);
}

// The game data are reset only once this scene is gone (the loading scene
// does it as it enters), so the scene's last frame and its destructor still
// find their records.
void HudPauseLayer::pressCommonMsgPopUpYesButton() {
    if (leaving_ || (popupMode_ != PAUSE_POPUP_LOAD && popupMode_ != PAUSE_POPUP_QUIT)) return;
    // Set before the scene change starts, so a second Yes arriving while this layer is still alive
    // returns at the check above.
    leaving_ = true;
    hideAdMobScreen(ADMOB_PAUSE_BOTTOM_BANNER);
    // The argument is true for Quit and false for Load; the popup stays in its slot, so the mode
    // is still intact here.
    goLastSavePointLoadingScene(popupMode_ == PAUSE_POPUP_QUIT);
}

void HudPauseLayer::pressPopUpCloseButton() {
    // The mode has to be read before removePopUpNode clears it, or the option changes would not be
    // saved.
    if (popupMode_ == PAUSE_POPUP_OPTION) GameCommonInfo::getInstance()->saveOptionData();
    removePopUpNode();
}

std::string HudPauseLayer::statisticsText() {
    GameStatistic* stats = GameStatistic::getInstance();
    // Holds just the formatted numbers. Translated labels are appended to the string directly, so
    // their length is not limited by this buffer.
    char line[64];
    std::string text;
    const auto m = stats->totalPlayTime;
    // Splits minutes into hours and a remainder: 135 gives h = 2 and r = 135 - 120 = 15, shown as
    // " : 2h 15m". With 45, h is 0 and the hour part is dropped, giving " : 45m".
    const auto h = static_cast<long long>(std::floor(static_cast<double>(m) / 60.0));
    const long long r = static_cast<long long>(m) - 60 * h;
    text += getLocalString("statistics_ptime");
    if (h < 1) {
        std::snprintf(line, sizeof line, " : %lldm\n", r);
    } else {
        std::snprintf(line, sizeof line, " : %lldh %lldm\n", h, r);
    }
    text += line;
    std::snprintf(line, sizeof line, " : %lld\n", static_cast<long long>(stats->getKillMonNum()));
    text += getLocalString("statistics_kill") + line;
    std::snprintf(line, sizeof line, " : %d\n", stats->getHeroDeadNum());
    text += getLocalString("statistics_dead") + line;
    std::snprintf(line, sizeof line, " : %d\n", stats->scrReviveNum);
    text += getLocalString("statistics_res") + line;
    const plat::LocalDate date = plat::clock()->dateAt(stats->firstTime);
    // Month and day are padded to two digits, as in " : 2024-03-07". This is the last entry, so it
    // has no line break.
    std::snprintf(line, sizeof line, " : %d-%02d-%02d", date.year, date.month, date.day);
    text += getLocalString("statistics_start") + line;
    return text;
}

void HudPauseLayer::showPauseStatisticsPopup() {
    eng::Node* base = openPopup(kStatisticsFile, PAUSE_POPUP_STATISTICS);
    if (!base) return;
    setPathText(base, "title_board/text", getLocalString("Statistics"));
    eng::Node* box = base->getChildByName("box_popup_message");
    if (!box) return;
    // Both buttons close the popup through the same handler, and either may be missing from the
    // layout.
    for (const char* name : {"button_close", "button_ok"}) {
        if (auto* b = box->getChildByName<eng::ui::Widget>(name)) {
            b->addTouchEventListener([this](eng::Ref*, TouchType type) {
                if (type == TouchType::ENDED) pressPopUpCloseButton();
            });
        }
    }
    setPathText(box, "text_contents", statisticsText());
}

void HudPauseLayer::showHelpHud() {
    // This takes the menu, popups, editor and indicator off the layer together, so the pointers to
    // them are cleared right after; otherwise later calls such as removePopUpNode would use stale
    // nodes.
    removeAllChildren();
    baseNode_ = nullptr;
    popupNode_ = nullptr;
    subPopupNode_ = nullptr;
    editorNode_ = nullptr;
    indicator_ = nullptr;
    // The count belonged to the indicator just removed, so it restarts at zero along with the null
    // pointer.
    indicatorUse_.count = 0;
    popupMode_ = PAUSE_POPUP_NONE;
    const std::string& lang = GameCommonInfo::getInstance()->getLanguageType();
    // Korean and Japanese have their own layouts, and any other language code falls back to the
    // English one.
    const char* file = lang == "ko"   ? "res/help_playhud_kr.csb"
                       : lang == "jp" ? "res/help_playhud_jp.csb"
                                      : "res/help_playhud_en.csb";
    eng::Node* tree = eng::ui::createNode(file);
    if (!tree) return;
    addChild(tree);
    eng::Node* base = tree->getChildByName("base");
    if (!base) return;
    if (auto* close = base->getChildByName<eng::ui::Widget>("btn_close")) {
        close->addTouchEventListener([this](eng::Ref*, TouchType type) {
            // Closing help resumes play instead of returning to the menu, because the menu's nodes
            // were removed when help opened.
            if (type == TouchType::ENDED) pressResumeButton();
        });
    }
    nodeMoveToBottomPos(eng::findPath(base, "bg_panel_pad/bottom_panel"), false);
    nodeMoveToTopPos(eng::findPath(base, "bg_panel_pad/top_panel"), false);
}

void HudPauseLayer::removePopUpNode() {
    // Works on an empty slot too, so handlers can call it without checking. Node and mode are
    // reset together.
    if (popupNode_) popupNode_->removeFromParent();
    popupNode_ = nullptr;
    popupMode_ = PAUSE_POPUP_NONE;
}

void HudPauseLayer::removeSubPopupNode() {
    if (subPopupNode_) subPopupNode_->removeFromParent();
    subPopupNode_ = nullptr;
}

void HudPauseLayer::removeCustomizeControlNode() {
    if (editorNode_) editorNode_->removeFromParent();
    editorNode_ = nullptr;
    if (adMobIsAvailable(ADMOB_PAUSE_BOTTOM_BANNER)) showAdMobScreen(ADMOB_PAUSE_BOTTOM_BANNER);
}

void HudPauseLayer::pressControlCustomizeButton() {
    removeCustomizeControlNode();
    // Has to follow removeCustomizeControlNode, which may show the banner again.
    hideAdMobScreen(ADMOB_PAUSE_BOTTOM_BANNER);
    editorNode_ = CustomizeControlNode::create(this);
    if (!editorNode_) return;
    addChild(editorNode_, kEditorZ);
    editorNode_->setCustomizeControPos(CustomizeControlNode::kOpenerPause);
}

// ---- busy indicator ----

void HudPauseLayer::showIndicatorLayer() {
    indicatorUse_.show(indicator_);
}

void HudPauseLayer::hideIndicatorLayer() {
    indicatorUse_.hide(indicator_);
}

bool HudPauseLayer::isIndicatorShown() const {
    return indicator_ && indicator_->isVisible();
}

// ---- game-services sign-in ----

void HudPauseLayer::chagneLoginStep(int /*status*/) {
    // The status is ignored; the labels later ask isSignedIn instead. Resuming the director lets a
    // frame tick run, and that tick picks up step 2.
    signInStep_ = 2;
    eng::Director::getInstance()->resume();
}

void HudPauseLayer::checkLoginResult() {
    if (signInStep_ != 2) return;
    hideIndicatorLayer();
    // Back to idle, so the following ticks skip this work until another result arrives.
    signInStep_ = 0;
    // The player may have closed or changed the popup while sign-in was pending, so the labels are
    // refreshed only if the option popup is still open.
    if (popupNode_ && popupMode_ == PAUSE_POPUP_OPTION) showSocialConnectTypeString();
    // Undoes the resume made by chagneLoginStep, so play stays stopped behind the menu.
    eng::Director::getInstance()->pause();
}

void HudPauseLayer::showSocialConnectTypeString() {
    if (popupMode_ != PAUSE_POPUP_OPTION || !popupNode_) return;
    eng::Node* panel = eng::findPath(popupNode_, "base/panel_social");
    if (!panel) return;
    const bool signedIn = plat::GameServices::isSignedIn();
    // The two texts get opposite visibility, so with both in the layout exactly one shows.
    if (eng::Node* n = panel->getChildByName("text_connect")) n->setVisible(signedIn);
    if (eng::Node* n = panel->getChildByName("text_disconnect")) n->setVisible(!signedIn);
}

void HudPauseLayer::pressSocialButton() {
    // The button is a toggle. Signing out updates the labels at once, while signing in leaves them
    // until the result is handled in checkLoginResult.
    if (plat::GameServices::isSignedIn()) {
        plat::GameServices::signOut();
        showSocialConnectTypeString();
        return;
    }
    // Set before the call, so a listener that fired during signIn would have its step 2 kept
    // rather than overwritten by 1.
    signInStep_ = 1;
    plat::GameServices::signIn();
}

// ---- the option family ----

void HudPauseLayer::rebuildForLanguage() {
    GamePlayHUDLayer* hud = optionHud();
    if (!hud) return;
    hud->setActionButtonShow(false, nullptr);
    hud->showPauseLayer();
}

// ---- back key ----

bool HudPauseLayer::checkOnKeyReleased(eng::KeyCode code, eng::Event* event) {
    if (code != eng::KeyCode::KEY_BACK) return false;
    bool consumed = false;
    // A visible indicator swallows the key, so popups stay open while work is in progress.
    // Otherwise the sub popup goes before the popup beneath it, one per press.
    if (isIndicatorShown()) {
        consumed = true;
    } else if (subPopupNode_) {
        removeSubPopupNode();
        consumed = true;
    } else if (popupNode_) {
        // Saves as the close button does, and again before removal resets the mode.
        if (popupMode_ == PAUSE_POPUP_OPTION) GameCommonInfo::getInstance()->saveOptionData();
        removePopUpNode();
        consumed = true;
    }
    if (editorNode_) {
        // The editor gets the key first and may handle it itself; if it declines, it is closed.
        // Either way the key counts as consumed.
        if (editorNode_->checkOnKeyReleased(code, event)) return true;
        removeCustomizeControlNode();
        return true;
    }
    // False when nothing was open, which leaves the key to the caller.
    return consumed;
}
