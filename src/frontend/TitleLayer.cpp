/*
 * Runs the title screen: its buttons, popups, sign-in and event message request. There is one slot
 * each for the main popup, the popup above it and the controls editor, and filling a slot first
 * empties it. popupMode_ tells what the main popup is, which decides whether closing it saves the
 * options. Two small state machines, signInStep_ and requestState_, rest at 0 and are looked at in
 * frameTickUpdate, while an input lock spaces out most presses. Work on the game itself goes
 * through the parent GamePlayScene, and a title without that parent skips it.
 */
#include "frontend/TitleLayer.h"

#include <cstdio>
#include <filesystem>

#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/GameSound.h"
#include "core/LocalDataFiles.h"
#include "core/TableCells.h"
#include "eng/Action.h"
#include "eng/Director.h"
#include "eng/net/HttpClient.h"
#include "eng/net/HttpRequest.h"
#include "eng/ui/UI.h"
#include "events/GameMsgEvent.h"
#include "events/QuestFunctions.h"
#include "frontend/EventMessage.h"
#include "hud/GamePlayHUDLayer.h"
#include "plat/GameServices.h"
#include "play/GamePlayScene.h"
#include "play/LoadingScene.h"
#include "play/TileMapCombineNode.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

bool ended(TouchType type) {
    return type == TouchType::ENDED;
}

// The layer must be a direct child of the play scene; with no parent or another kind of parent the
// result is null.
GamePlayScene* playSceneOf(eng::Node* node) {
    return node ? dynamic_cast<GamePlayScene*>(node->getParent()) : nullptr;
}

// The node at "base/<path>" of a popup built from a layout.
template <class T = eng::Node>
T* popupPart(eng::Node* popup, const char* path) {
    // The path "box_popup_message/button_yes" is looked up as "base/box_popup_message/button_yes".
    // A null popup gives a null part, so callers need one check for both.
    return popup ? eng::findPath<T>(popup, std::string("base/") + path) : nullptr;
}

void setText(eng::ui::Text* text, const std::string& s) {
    if (text) text->setString(s);
}

bool isQuestCompleted(const char* id) {
    const QUEST_INFO* quest = getOneQuestInfo(id);
    // An id that is not in the quest table counts as not completed.
    return quest && quest->status == QUEST_COMPLETED;
}

}  // namespace

TitleLayer* TitleLayer::create() {
    return eng::createWithInit(new TitleLayer());
}

TitleLayer::~TitleLayer() {
    // The response callback captures this layer, so it has to be detached before the layer is
    // gone.
    removeHttpRequest();
}

bool TitleLayer::init() {
    if (!eng::Layer::init()) return false;
    selectedLanguage_ = GameCommonInfo::getInstance()->getLanguageType();

    eng::Node* root = eng::ui::createNode(kLayoutFile);
    if (!root) return false;
    addChild(root);
    baseNode_ = root->getChildByName("base");
    if (!baseNode_) return false;
    eng::Node* bgPanel = baseNode_->getChildByName("bg_panel");
    eng::Node* uiPanel = baseNode_->getChildByName("ui_panel");

    if (auto* sub = bgPanel ? bgPanel->getChildByName<eng::ui::Text>("sub_title") : nullptr) {
        sub->setString(getLocalString("title_sub"));
        const std::string& lang = selectedLanguage_;
        // The text is set for every language but shown for these three alone.
        sub->setVisible(lang == "ko" || lang == "en" || lang == "jp");
        if (lang == "jp") {
            // Japanese gets a larger line set lower: a y of 400 becomes 370, at one and a half
            // times the size.
            sub->setPositionY(sub->getPositionY() - 30.f);
            sub->setScale(1.5f);
        }
    }

    if (uiPanel) {
        // Finds a button, gives it its text and routes its touches to a member function. It
        // returns null for a button the layout lacks, so playButton_ may stay null.
        auto bind = [this, uiPanel](const char* name, const char* title,
                                    void (TitleLayer::*handler)(eng::Ref*, TouchType)) {
            auto* b = uiPanel->getChildByName<eng::ui::Button>(name);
            if (!b) return b;
            b->setTitleText(getLocalString(title));
            b->addTouchEventListener([this, handler](eng::Ref* s, TouchType t) { (this->*handler)(s, t); });
            return b;
        };
        playButton_ = bind("btn_play", "Play", &TitleLayer::pressPlayButton);
        bind("btn_option", "Option", &TitleLayer::pressOptionButton);
        bind("btn_credits", "Credits", &TitleLayer::pressCreditsButton);
        modeButton_ = uiPanel->getChildByName<eng::ui::Button>("btn_mode");
        modeLabel_ = uiPanel->getChildByName<eng::ui::Text>("mode_text");
        // A version row without its cell keeps the laid-out text.
        const auto& rows = tableRows("version");
        const std::string* version = rows.empty() ? nullptr : rowCell(&rows.front(), 1);
        if (version) setText(uiPanel->getChildByName<eng::ui::Text>("ver_text"), *version);
    }

    indicator_ = IndicatorLayer::create();
    if (indicator_) {
        indicator_->setBgOpacity(50);
        indicator_->setVisible(false);
        addChild(indicator_, kIndicatorZ);
    }
    // Sets the use count to 0 and keeps the indicator hidden, which is the state the first
    // showIndicatorLayer expects.
    hideIndicatorLayer();

    // While the tutorial flag is set, the curtain gets an opacity of 200 out of 255.
    if (GameProgress::getInstance()->tutorialFlag) {
        if (eng::Node* curtain = bgPanel ? bgPanel->getChildByName("black_curtain") : nullptr)
            curtain->setOpacity(200);
    }

    if (isQuestCompleted(kAdInfoQuestId) && getIntegerForKey("adinpop") == 0) {
        // The setting is written before the popup opens, so a later title finds 1 and does not
        // show it again.
        setIntegerForKey("adinpop", 1);
        showAdInfoPopup();
    }
    // A new title ignores most presses until the lock is ready, so a touch left over from the
    // screen before starts nothing.
    inputLock_.start();
    return true;
}

// ---- per frame ----

void TitleLayer::checkShowMinTime(float dt) {
    inputLock_.tick(dt);
}

void TitleLayer::frameTickUpdate(float dt) {
    // Both checks are skipped at 0, the resting state. The sign-in answer is handled here, not in
    // the plug-in's callback.
    if (signInStep_ != 0) checkLoginResult();
    if (requestState_ != 0) checkHttpTime(dt);
}

// ---- difficulty ----

void TitleLayer::checkShowGameDifficulty() {
    // Both parts are hidden first, so a second call after a change leaves nothing from the earlier
    // state on screen.
    if (modeButton_) modeButton_->setVisible(false);
    if (modeLabel_) modeLabel_->setVisible(false);
    const int difficulty = GameProgress::getInstance()->difficulty;
    const bool questDone = isQuestCompleted(kModeQuestId);
    std::string buttonKey;
    std::string labelKey;
    // The button offers the next mode and the label names the current one, and at most one of them
    // gets a key. Normal with the quest done offers "mode_nightmare", and without it shows
    // nothing. Nightmare offers "mode_hell" once the quest is done, else it is labelled
    // "mode_nightmare". Any other difficulty is labelled "mode_hell".
    if (difficulty == DIFFICULTY_NORMAL) {
        if (questDone) buttonKey = "mode_nightmare";
    } else if (difficulty == DIFFICULTY_NIGHTMARE) {
        (questDone ? buttonKey : labelKey) = questDone ? "mode_hell" : "mode_nightmare";
    } else {
        labelKey = "mode_hell";
    }
    if (modeButton_ && !buttonKey.empty()) {
        modeButton_->setVisible(true);
        modeButton_->setTitleText(getLocalString(buttonKey));
        modeButton_->addTouchEventListener([this](eng::Ref* s, TouchType t) { pressChangeModeButton(s, t); });
    }
    if (modeLabel_ && !labelKey.empty()) {
        modeLabel_->setVisible(true);
        modeLabel_->setString(getLocalString(labelKey));
    }
}

void TitleLayer::pressChangeModeButton(eng::Ref* /*sender*/, TouchType type) {
    if (!ended(type) || !inputLock_.ready) return;
    inputLock_.start();
    removePopUpNode();
    showChangeModeWarningPopup();
}

void TitleLayer::showChangeModeWarningPopup() {
    // The texts name the mode about to start: nightmare from normal, hell from any other
    // difficulty.
    const bool fromNormal = GameProgress::getInstance()->difficulty == DIFFICULTY_NORMAL;
    eng::Node* popup = openYesNoPopup(getLocalString(fromNormal ? "ask_start_nightmare" : "ask_start_hell") +
                                          "\n" + getLocalString("warning_mode"),
                                      &TitleLayer::pressChangeModeYesButton, TITLE_POPUP_MODE_WARNING);
    if (auto* title = popupPart<eng::ui::Text>(popup, "box_popup_message/text_title")) {
        title->setVisible(true);
        title->setString(getLocalString(fromNormal ? "mode_nightmare" : "mode_hell"));
    }
}

eng::Node* TitleLayer::openYesNoPopup(const std::string& contents,
                                      void (TitleLayer::*yesHandler)(eng::Ref*, TouchType), int mode) {
    // Without the layout it returns null before putPopupNode is reached, so a popup already open
    // stays open.
    eng::Node* popup = eng::ui::createNode(kYesNoFile);
    if (!popup) return nullptr;
    setText(popupPart<eng::ui::Text>(popup, "box_popup_message/text_contents"), contents);
    if (auto* yes = popupPart<eng::ui::Button>(popup, "box_popup_message/button_yes")) {
        yes->setTitleText(getLocalString("Yes"));
        yes->addTouchEventListener(
            [this, yesHandler](eng::Ref* s, TouchType t) { (this->*yesHandler)(s, t); });
    }
    if (auto* no = popupPart<eng::ui::Button>(popup, "box_popup_message/button_no")) {
        no->setTitleText(getLocalString("No"));
        no->addTouchEventListener([this](eng::Ref* s, TouchType t) { pressPopUpCloseButton(s, t); });
    }
    putPopupNode(popup, mode);
    return popup;
}

void TitleLayer::pressChangeModeYesButton(eng::Ref* /*sender*/, TouchType type) {
    if (!ended(type) || !inputLock_.ready) return;
    inputLock_.start();
    GameProgress* progress = GameProgress::getInstance();
    // One step up, stopping at DIFFICULTY_HELL.
    if (progress->difficulty < DIFFICULTY_HELL) ++progress->difficulty;
    GameCommonInfo* common = GameCommonInfo::getInstance();
    common->changeModeResetData();
    // The map ids and flags are set after the reset, so the reset cannot overwrite them. The
    // current and the saved map both go back to the prologue.
    progress->setCurrentMapId("map_prologue");
    progress->setLastSavedMapId("map_prologue");
    // With this flag set, the next press on Play runs the opening story instead of showing the
    // area banner.
    progress->tutorialFlag = 1;
    common->showTitleFlag = 1;
    goLoadingScene(false);
}

// ---- buttons and popups ----

void TitleLayer::pressPlayButton(eng::Ref* /*sender*/, TouchType type) {
    if (!ended(type) || !inputLock_.ready) return;
    GamePlayScene* scene = playSceneOf(this);
    // Tested before the lock starts, so a press without a play scene has no effect at all.
    if (!scene) return;
    inputLock_.start();

    GameSound* sound = GameSound::getInstance();
    sound->gameStopBackgroundMusic(true);
    // Both keys are cleared between stop and play, so neither an old screen key nor an old event
    // key applies to the new start.
    sound->setScreenMusicKey("");
    sound->setEventMusicKey("");
    sound->gamePlayBackgroundMusic();
    GamePlayHUDLayer* hud = scene->getHudLayer();
    if (hud) hud->showHudMenu();
    // A new game opens with its story sequence; a continue greets the
    // player with the area banner.
    GameProgress* progress = GameProgress::getInstance();
    if (progress->tutorialFlag) {
        // peekInstance may give null, and the story sequence is then left out while play still
        // begins.
        if (GameMsgEvent* events = GameMsgEvent::peekInstance()) events->checkRunCallEvent("evt_set_seq_1");
    } else if (hud) {
        hud->checkShowShopNewItemAlert();
        hud->startAreaNameAni(progress->currentMapId);
    }
    scene->setPlayState(PLAY_STATE_PLAYING);
    scene->checkShowAchievementRewardPopup();
    scene->removeTitleLayer();  // this layer goes here: nothing of it is touched after
}

void TitleLayer::pressOptionButton(eng::Ref* /*sender*/, TouchType type) {
    if (!ended(type) || !inputLock_.ready) return;
    inputLock_.start();
    showTitleOptionPopup();
}

void TitleLayer::pressCreditsButton(eng::Ref* /*sender*/, TouchType type) {
    if (!ended(type) || !inputLock_.ready) return;
    inputLock_.start();
    removePopUpNode();
    eng::Node* popup = eng::ui::createNode(kCreditsFile);
    if (!popup) return;
    if (auto* back = popupPart<eng::ui::Button>(popup, "button_back"))
        back->addTouchEventListener([this](eng::Ref* s, TouchType t) { pressCreditsCloseButton(s, t); });
    // The mode is TITLE_POPUP_NONE, so closing the credits does not save the options.
    putPopupNode(popup, TITLE_POPUP_NONE);
    // The roll goes with the popup: an early close stops it, so the timed
    // close never comes after it.
    if (eng::Node* text = popupPart(popup, "text")) {
        text->runAction(eng::Sequence::create(
            eng::MoveTo::create(kCreditsSeconds, eng::Vec2(text->getPositionX(), kCreditsTextEndY)),
            eng::CallFunc::create([this] { closeCredits(); })));
    }
}

void TitleLayer::pressCreditsCloseButton(eng::Ref* /*sender*/, TouchType type) {
    if (!ended(type)) return;
    closeCredits();
}

// Both the back button and the end of the roll finish here.
void TitleLayer::closeCredits() {
    removePopUpNode();
    restartMusic();
}

void TitleLayer::restartMusic() {
    GameSound* sound = GameSound::getInstance();
    sound->gameStopBackgroundMusic(true);
    // Unlike the start of play, this leaves the screen's music key alone and clears just the
    // event's.
    sound->setEventMusicKey("");
    sound->gamePlayBackgroundMusic();
}

void TitleLayer::showCommonMessageYesNoPopup() {
    openYesNoPopup(getLocalString("msg_game_quit"), &TitleLayer::pressCommonMsgPopUpYesButton,
                   TITLE_POPUP_QUIT);
}

void TitleLayer::pressCommonMsgPopUpYesButton(eng::Ref* /*sender*/, TouchType type) {
    if (!ended(type) || !inputLock_.ready) return;
    inputLock_.start();
    // The handler acts only while the open popup is the quit question.
    if (popupMode_ == TITLE_POPUP_QUIT) eng::Director::getInstance()->end();
}

void TitleLayer::pressPopUpCloseButton(eng::Ref* /*sender*/, TouchType type) {
    if (!ended(type) || !inputLock_.ready) return;
    // The options must be saved before removePopUpNode, which resets popupMode_ and with it the
    // knowledge of what was open.
    if (popupMode_ == TITLE_POPUP_OPTION) GameCommonInfo::getInstance()->saveOptionData();
    removePopUpNode();
    inputLock_.start();
}

void TitleLayer::removePopUpNode() {
    popupMode_ = TITLE_POPUP_NONE;
    if (!popupNode_) return;
    eng::Node* popup = popupNode_;
    // The member is cleared before the node is detached, so anything that runs during the removal
    // already finds no popup open.
    popupNode_ = nullptr;
    popup->removeFromParent();
}

void TitleLayer::removeSubPopupNode() {
    // This slot is separate, so closing the upper popup leaves the one below it open.
    if (!subPopupNode_) return;
    eng::Node* popup = subPopupNode_;
    subPopupNode_ = nullptr;
    popup->removeFromParent();
}

void TitleLayer::pressSubPopupCloseButton(eng::Ref* /*sender*/, TouchType type) {
    if (!ended(type)) return;
    removeSubPopupNode();
}

void TitleLayer::removeCustomizeControlNode() {
    if (!editorNode_) return;
    eng::Node* editor = editorNode_;
    editorNode_ = nullptr;
    editor->removeFromParent();
}

void TitleLayer::showAdInfoPopup() {
    removePopUpNode();
    eng::Node* holder = eng::Node::create();
    eng::Node* popup = eng::ui::createNode(kMessageFile);
    if (!holder || !popup) return;
    // The layout sits inside a plain holder, and the holder fills the popup slot. The parts are
    // therefore looked up from the layout's own root, not from the holder.
    holder->addChild(popup);
    if (auto* title = popupPart<eng::ui::Text>(popup, "box_popup_message/text_title")) {
        title->setVisible(true);
        title->setString(getLocalString("tut_ads_t"));
    }
    setText(popupPart<eng::ui::Text>(popup, "box_popup_message/text_contents"), getLocalString("tut_ads_d"));
    for (const char* name : {"box_popup_message/button_close", "box_popup_message/button_ok"}) {
        if (auto* b = popupPart<eng::ui::Button>(popup, name))
            b->addTouchEventListener([this](eng::Ref* s, TouchType t) { pressPopUpCloseButton(s, t); });
    }
    putPopupNode(holder, TITLE_POPUP_NONE);
}

void TitleLayer::putPopupNode(eng::Node* node, int mode) {
    // The old popup goes first because its removal resets the mode; the new mode is set
    // afterwards. A null node just closes what was open.
    removePopUpNode();
    if (!node) return;
    popupNode_ = node;
    popupMode_ = mode;
    addChild(node, kPopupZ);
}

void TitleLayer::putSubPopupNode(eng::Node* node) {
    removeSubPopupNode();
    if (!node) return;
    subPopupNode_ = node;
    // One level above the main popup, so it is drawn over it.
    addChild(node, kPopupZ + 1);
}

void TitleLayer::pressControlCustomizeButton() {
    removeCustomizeControlNode();
    editorNode_ = CustomizeControlNode::create(this);
    if (!editorNode_) return;
    addChild(editorNode_, kEditorZ);
    // The editor is placed in the layer first and then told that the title opened it.
    editorNode_->setCustomizeControPos(CustomizeControlNode::kOpenerTitle);
}

// ---- the option screens ----

void TitleLayer::closeLanguagePopupUnchanged() {
    removePopUpNode();
    restartMusic();
}

void TitleLayer::rebuildForLanguage() {
    // Inside a play scene a new title is built in the new language. Without one, just the popup
    // closes and the texts stay.
    if (GamePlayScene* scene = playSceneOf(this))
        scene->showTitleLayer();  // this title leaves the scene; the caller holds it until it returns
    else
        removePopUpNode();
}

GamePlayHUDLayer* TitleLayer::optionHud() {
    GamePlayScene* scene = playSceneOf(this);
    return scene ? scene->getHudLayer() : nullptr;
}

bool TitleLayer::checkOnKeyReleased(eng::KeyCode code, eng::Event* event) {
    if (code != eng::KeyCode::KEY_BACK) return false;
    // The back key closes one thing at a time, from the top down: the editor, the upper popup, the
    // main popup, and with nothing open the quit question. While the indicator shows, the key is
    // swallowed and nothing closes.
    if (isIndicatorShown()) return true;
    if (editorNode_) {
        // The editor sees the key first and is removed only if it did not use it.
        if (!editorNode_->checkOnKeyReleased(code, event)) removeCustomizeControlNode();
    } else if (subPopupNode_) {
        removeSubPopupNode();
    } else if (popupNode_) {
        // Read before the removal, which resets popupMode_.
        const bool options = popupMode_ == TITLE_POPUP_OPTION;
        removePopUpNode();
        if (options) GameCommonInfo::getInstance()->saveOptionData();
    } else {
        showCommonMessageYesNoPopup();
    }
    return true;
}

// ---- game-services sign-in ----

void TitleLayer::checkLogin() {
    if (plat::GameServices::isSignedIn()) return;
    // The step is set before signIn is called, so an answer that arrives during the call is not
    // overwritten with 1.
    signInStep_ = 1;
    plat::GameServices::signIn();
}

void TitleLayer::chagneLoginStep(int /*status*/) {
    // Any status counts as an answer, a failure too. The result is read later from isSignedIn, so
    // the status itself is not kept.
    signInStep_ = 2;
}

void TitleLayer::checkLoginResult() {
    if (signInStep_ != 2) return;
    // The indicator belongs to the event request: the sign-in leaves it be.
    signInStep_ = 0;
    // The connection text is part of the option popup, so with another popup or none there is
    // nothing to refresh.
    if (popupMode_ == TITLE_POPUP_OPTION) showSocialConnectTypeString();
}

void TitleLayer::pressSocialButton(eng::Ref* /*sender*/, TouchType type) {
    if (!ended(type) || !inputLock_.ready) return;
    inputLock_.start();
    pressSocialButton();
}

void TitleLayer::pressSocialButton() {
    if (plat::GameServices::isSignedIn()) {
        plat::GameServices::signOut();
        // A sign-out refreshes the text at once, while a sign-in waits for its answer and is
        // refreshed in checkLoginResult.
        showSocialConnectTypeString();
    } else {
        signInStep_ = 1;
        plat::GameServices::signIn();
    }
}

void TitleLayer::showSocialConnectTypeString() {
    if (popupMode_ != TITLE_POPUP_OPTION || !popupNode_) return;
    const bool signedIn = plat::GameServices::isSignedIn();
    // Exactly one of the two texts is meant to show, so they get opposite values.
    if (eng::Node* n = popupPart(popupNode_, "panel_social/text_connect")) n->setVisible(signedIn);
    if (eng::Node* n = popupPart(popupNode_, "panel_social/text_disconnect")) n->setVisible(!signedIn);
}

// ---- busy indicator ----

void TitleLayer::showIndicatorLayer() {
    indicatorUse_.show(indicator_);
}

void TitleLayer::hideIndicatorLayer() {
    indicatorUse_.hide(indicator_);
}

bool TitleLayer::isIndicatorShown() const {
    return indicator_ && indicator_->isVisible();
}

// ---- event message ----

void TitleLayer::getSeverEventData() {
    ++eventRequests_;
    // Shown before the request is made, because a request without an address ends at once and
    // takes this use back.
    showIndicatorLayer();
    getSeverEventDataRequest();
}

void TitleLayer::getSeverEventDataRequest() {
    // The file holds only this launch's answer: a failed, given-up or
    // abandoned request leaves none.
    std::error_code ec;
    // The error code form does not throw, and a file that is not there is no problem.
    std::filesystem::remove(getSaveDataFilePath(LOCAL_DATA_EVENT_MESSAGE), ec);

    const std::string cc = eventMessageLanguage(GameCommonInfo::getInstance()->getLanguageType());
    const std::string url = makeEventRequestUrl(getEventEndpoint(), cc);
    // An earlier request still held is dropped first, so its late answer cannot be taken for this
    // one's.
    removeHttpRequest();
    if (url.empty()) {
        // Without an address nothing is sent; this takes back the indicator use and leaves the
        // state at 0.
        endHttpRequest();
        return;
    }
    // The layer keeps its own reference to the request until removeHttpRequest releases it.
    request_ = new eng::HttpRequest();
    request_->setRequestType(eng::HttpRequest::Type::Get);
    request_->setUrl(url);
    request_->setResponseCallback([this](eng::HttpClient* client, eng::HttpResponse* response) {
        onHttpRequestCompleted(client, response);
    });
    // State 1 means waiting and is what lets checkHttpTime count. It is set before sending, so the
    // answer finds the request already marked.
    requestState_ = 1;
    requestTime_ = 0.f;
    eng::HttpClient::getInstance()->send(request_);
}

void TitleLayer::onHttpRequestCompleted(eng::HttpClient* /*client*/, eng::HttpResponse* response) {
    if (!response) return;
    requestState_ = 2;
    if (response->isSucceed()) {
        const std::vector<char>* data = response->getResponseData();
        // An empty body is treated like a failure: the request still ends normally, but no message
        // is taken.
        if (data && !data->empty()) takeEventMessageBody(data->data(), data->size());
    }
    // The request is finished and the indicator use given back before any banner page opens over
    // the title.
    endHttpRequest();
    openArrivedBannerPages();
}

void TitleLayer::takeEventMessageBody(const char* body, std::size_t length) {
    // The body goes with its length, as the response data need not end in a zero. A refused answer
    // leaves the map untouched.
    if (!takeEventMessageAnswer(body, length)) return;
    // The map dresses its characters in the new costumes.
    GamePlayScene* scene = playSceneOf(this);
    if (TileMapCombineNode* map = scene ? scene->getMapNode() : nullptr) map->checkEvtCostumeShowCharAni();
}

void TitleLayer::openArrivedBannerPages() {
    GamePlayScene* scene = playSceneOf(this);
    // The pages open only over a title at rest: not during loading, over another web popup or over
    // an open title popup.
    if (!scene || scene->getLoadingLayer() || scene->getWebviewPopup() || popupNode_) return;
    if (GameCommonInfo::getInstance()->bannerPageIds.empty()) return;
    scene->showWebviewPopup(0);
}

void TitleLayer::checkHttpTime(float dt) {
    if (requestState_ != 1) return;
    requestTime_ += dt;
    // The wait ends on the first call that reaches the limit. The callback is detached before the
    // state returns to 0, so an answer that comes later is ignored.
    if (requestTime_ < kEventRequestSeconds) return;
    removeHttpRequest();
    hideIndicatorLayer();
    requestState_ = 0;
    requestTime_ = 0.f;
}

void TitleLayer::endHttpRequest() {
    hideIndicatorLayer();
    requestState_ = 0;
    removeHttpRequest();
}

void TitleLayer::removeHttpRequest() {
    if (!request_) return;
    eng::HttpRequest* request = request_;
    request_ = nullptr;
    // The client may still hold the request after our release, so the callback is emptied first
    // and can no longer call into this layer.
    request->setResponseCallback({});
    request->release();
}
