#include "frontend/TitleLayer.h"

#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/GameSound.h"
#include "eng/ui/UI.h"
#include "events/GameMsgEvent.h"
#include "events/QuestFunctions.h"
#include "hud/GamePlayHUDLayer.h"
#include "plat/GameServices.h"
#include "play/GamePlayScene.h"

TitleLayer* TitleLayer::create() {
    return eng::createWithInit(new TitleLayer());
}

bool TitleLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::Node* root = eng::ui::createNode(kLayoutFile);
    if (!root) return false;
    addChild(root);
    if (eng::Node* panel = eng::findPath(root, "base/ui_panel")) {
        playButton_ = panel->getChildByName<eng::ui::Button>("btn_play");
        modeButton_ = panel->getChildByName<eng::ui::Button>("btn_mode");
        modeLabel_ = panel->getChildByName<eng::ui::Text>("text_mode");
    }
    if (eng::Node* panel = eng::findPath(root, "base/ui_panel")) {
        // Options and credits open their screens once those exist.
        if (auto* b = panel->getChildByName<eng::ui::Button>("btn_option"))
            b->setTitleText(getLocalString("Option"));
        if (auto* b = panel->getChildByName<eng::ui::Button>("btn_credits"))
            b->setTitleText(getLocalString("Credits"));
    }
    if (playButton_) {
        playButton_->setTitleText(getLocalString("Play"));
        playButton_->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            pressPlayButton(sender, type);
        });
    }
    inputLock_.start();
    return true;
}

void TitleLayer::checkShowGameDifficulty() {
    const int difficulty = GameProgress::getInstance()->difficulty;
    const QUEST_INFO* quest = getOneQuestInfo(kModeQuestId);
    const bool questDone = quest && quest->status == QUEST_COMPLETED;
    std::string buttonKey;
    std::string labelKey;
    if (difficulty == DIFFICULTY_NORMAL) {
        if (questDone) buttonKey = "mode_nightmare";
    } else if (difficulty == DIFFICULTY_NIGHTMARE) {
        if (questDone)
            buttonKey = "mode_hell";
        else
            labelKey = "mode_nightmare";
    } else {
        labelKey = "mode_hell";
    }
    if (modeButton_) {
        modeButton_->setVisible(!buttonKey.empty());
        if (!buttonKey.empty()) modeButton_->setTitleText(getLocalString(buttonKey));
    }
    if (modeLabel_) {
        modeLabel_->setVisible(!labelKey.empty());
        if (!labelKey.empty()) modeLabel_->setString(getLocalString(labelKey));
    }
}

void TitleLayer::checkLogin() {
    if (plat::GameServices::isSignedIn()) return;
    signInPending_ = true;
    plat::GameServices::signIn();
}

void TitleLayer::getSeverEventData() {
    ++eventRequests_;
    eventRequestTime_ = kEventRequestSeconds;
}

void TitleLayer::frameTickUpdate(float dt) {
    if (signInPending_ && plat::GameServices::isSignedIn()) signInPending_ = false;
    if (eventRequestTime_ > 0.f) {
        eventRequestTime_ -= dt;
        if (eventRequestTime_ <= 0.f) eventRequestTime_ = 0.f;  // given up
    }
}

void TitleLayer::checkShowMinTime(float dt) {
    inputLock_.tick(dt);
}

bool TitleLayer::checkOnKeyReleased(eng::KeyCode code, eng::Event* /*event*/) {
    if (code != eng::KeyCode::KEY_BACK) return false;
    if (isEventRequestPending()) return true;
    ++quitAsks_;
    return true;
}

void TitleLayer::pressPlayButton(eng::Ref* /*sender*/, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED || !inputLock_.ready) return;
    auto* scene = dynamic_cast<GamePlayScene*>(getParent());
    if (!scene) return;
    inputLock_.start();

    GameSound* sound = GameSound::getInstance();
    sound->setScreenMusicKey("");
    sound->setEventMusicKey("");
    sound->gamePlayBackgroundMusic();
    GamePlayHUDLayer* hud = scene->getHudLayer();
    if (hud) hud->showHudMenu();
    // In the tutorial the event engine runs its opening sequence; outside it
    // the area banner greets the player (and the shop's new-item alert shows
    // once the shop exists).
    if (GameProgress::getInstance()->tutorialFlag) {
        if (GameMsgEvent* events = GameMsgEvent::peekInstance()) events->checkRunCallEvent("evt_set_seq_1");
    } else if (hud) {
        hud->startAreaNameAni(GameProgress::getInstance()->currentMapId);
    }
    scene->setPlayState(PLAY_STATE_PLAYING);
    scene->checkShowAchievementRewardPopup();
    scene->removeTitleLayer();
}
