/*
 * Builds one map area in nine load steps and then drives it from a single per-frame tick. Setup
 * registers the scene with the inventory, puts up the loading screen and starts touch, keys and
 * the tick; the load steps then make the HUD, the map and the music, each relying on what the
 * earlier ones made. The tick runs in every play state, but the HUD and the map advance only while
 * the state is playing and the popup count is zero, so the title, quick-slot and dialogue screens
 * must release exactly the holds they took. Event flags, quest links and wave data live here for
 * the life of the area, and much of the rest passes calls on to the HUD.
 */
#include "play/GamePlayScene.h"

#include <algorithm>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/GameSound.h"
#include "core/GameStatistic.h"
#include "core/ItemInven.h"
#include "core/LocalDataFiles.h"
#include "core/TableCells.h"
#include "eng/Action.h"
#include "eng/Director.h"
#include "eng/Sprite.h"
#include "eng/ui/Widget.h"
#include "events/DialogLayer.h"
#include "events/GameMsgEvent.h"
#include "events/QuestFunctions.h"
#include "frontend/PopupWebviewNode.h"
#include "frontend/ReviewNode.h"
#include "frontend/TitleLayer.h"
#include "heromenu/HudHeroBaseLayer.h"
#include "heromenu/HudPartPetLayer.h"
#include "heromenu/InvenEquipSlotInfoNode.h"
#include "hud/EmptyNode.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudPauseLayer.h"
#include "hud/HudQuickSlotNode.h"
#include "hud/ShortMessage.h"
#include "hud/VirtualPadLayer.h"
#include "play/LoadingLayer.h"
#include "play/LoadingScene.h"
#include "play/PlaySceneEventReceivers.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"
#include "shop/GamePopupShopNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// Drawing order against the HUD at 1 and the quick-slot popup at 2: the review prompt and the web
// view lie above both, yet below the loading holder at 100. The delay nodes sit under the map
// holder at 0.
constexpr int kReviewZ = 3;
constexpr int kWebviewZ = 5;
constexpr int kDelayNodeZ = -1;
constexpr const char* kDefaultMusicKey = "sdbgm_stg0";

// Whole ids are compared, not a prefix, so an id such as "field_arena_orc2" does not count.
bool isArenaFieldMap(const std::string& id) {
    return id == "field_arena_orc" || id == "field_arena_nec" || id == "field_arena_hero";
}

// Cells and event texts write "no value" either as an empty text or as "-1"; a "0" counts as set.
bool isSet(const std::string& cell) {
    return !cell.empty() && cell != "-1";
}

}  // namespace

// The reset values come from the struct's own initialisers, so a field added there is reset here
// without further work. Null is ignored.
void initWavePlayInfo(WAVE_PLAY_INFO* info) {
    if (info) *info = WAVE_PLAY_INFO{};
}

// ---- creation and destruction ----

eng::Scene* GamePlayScene::createScene() {
    return createSceneWithLayer(GamePlayScene::create(), kSceneTag);
}

GamePlayScene* GamePlayScene::create() {
    return eng::createWithInit(new GamePlayScene());
}

// Gives null when no scene runs or the running one has no child with the play tag, so callers must
// test the result.
GamePlayScene* GamePlayScene::getRunningPlayScene() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    return running ? running->getChildByTag<GamePlayScene>(kSceneTag) : nullptr;
}

GamePlayScene::GamePlayScene() = default;

GamePlayScene::~GamePlayScene() {
    // A worker still loading runs load step 1 on this scene: it must end first.
    if (loadingLayer_) loadingLayer_->waitForWorker();
    // Still null when init stopped early at the base layer. The listener's callbacks capture this
    // scene, so it must not outlive it.
    if (touchListener_)
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener_);
    // The event engine goes with the scene, so every loading starts a fresh one.
    GameMsgEvent::destroyInstance();
    // Another play scene may have registered itself since; only this scene's own entry is cleared,
    // or the newer one would lose its link.
    if (ItemInven::hasInstance() && ItemInven::getInstance()->getPlayScene() == this)
        ItemInven::getInstance()->setPlayScene(nullptr);
    // Quests point at their kill flags; the play-scope ones die here.
    if (GameCommonInfo::hasInstance()) {
        for (QUEST_INFO& quest : GameCommonInfo::getInstance()->questInfoList) {
            if (!quest.killFlag) continue;
            // Addresses are compared, not names: a quest linked to a game-wide flag matches
            // nothing here and keeps its link. The list is a member, so its elements still exist
            // while the destructor body runs.
            for (const EVENT_FLAGE_DATA& flag : playFlags_) {
                if (quest.killFlag == &flag) {
                    quest.killFlag = nullptr;
                    break;
                }
            }
        }
    }
}

bool GamePlayScene::init() {
    playState_ = PLAY_STATE_LOADING;
    subPopupCount_ = 0;
    // Done before the base layer can fail; the destructor takes the registration back in that case
    // too.
    ItemInven::getInstance()->setPlayScene(this);
    if (!eng::Layer::init()) return false;
    winSize_ = eng::Director::getInstance()->getWinSize();
    nodeMoveToCenterPos(this, true);
    showLoadingLayer();

    touchListener_ = eng::EventListenerTouchOneByOne::create();
    touchListener_->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    touchListener_->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    touchListener_->setSwallowTouches(true);
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touchListener_, 1);
    setKeyboardEnabled(true);

    // Ticking begins while the loading screen is still up. The loading state set above keeps
    // tickPlay away from a HUD and map that are not built yet.
    schedule([this](float dt) { frameTickUpdate(dt); }, "play_tick");
    setShowMinTime();
    return true;
}

// ---- loading ----

void GamePlayScene::showLoadingLayer() {
    removeLoadingLayer();
    // The holder exists even when the loading layer cannot be made. The tick and the auto pause
    // test the holder, not the layer, to learn whether loading is still going on.
    loadingHolder_ = eng::Node::create();
    addChild(loadingHolder_, kLoadingHolderZ);
    loadingLayer_ = LoadingLayer::create();
    if (loadingLayer_) loadingHolder_->addChild(loadingLayer_);

    GameProgress* progress = GameProgress::getInstance();
    progress->checkCurrentMapVillage();
    if (!loadingLayer_) return;
    // A search that may start only at position 0 is a prefix test: "house_1" matches, "my_house"
    // does not. It comes first, so a house gets the short screen even when the village flag is
    // set.
    if (progress->currentMapId.rfind("house", 0) == 0)
        loadingLayer_->setLoadingScreen(LoadingLayer::SCREEN_SHORT);
    else if (progress->villageFlag)
        loadingLayer_->setLoadingScreen(LoadingLayer::SCREEN_VILLAGE);
}

void GamePlayScene::removeLoadingLayer() {
    if (!loadingHolder_) return;
    // The layer is a child of the holder and leaves with it, so both pointers must be cleared
    // together.
    loadingHolder_->removeFromParent();
    loadingHolder_ = nullptr;
    loadingLayer_ = nullptr;
}

// The steps count on ascending order: step 2 makes the holder into which step 3 puts the map,
// steps 4 to 8 work on that map, and step 9 hands it to the HUD and reads its music key. When the
// map cannot be made, the later map steps do nothing and loading still runs to its end.
void GamePlayScene::playDataLoaing(int step) {
    switch (step) {
        case 1:
            // The list must be filled before the linking call, which looks the flags up by name
            // and stores pointers to them.
            initEventFlageDataList(playFlags_, "event_flag_data");
            checkQuestInfoEvtFlageDataLink();
            break;
        case 2:
            loadStepHudAndTitle();
            break;
        case 3:
            loadStepMapNode();
            break;
        case 4:
            if (mapNode_) mapNode_->loadAllSubTileMapInof();
            break;
        case 5:
            if (mapNode_) mapNode_->loadAllSubTmxTileMap();
            break;
        case 6:
            if (mapNode_) mapNode_->loadAllSubMapDecoObjdect();
            break;
        case 7:
            if (mapNode_) mapNode_->loadAllHeroCharacter();
            break;
        case 8:
            if (mapNode_) mapNode_->loadAllSubMapMonster();
            break;
        case 9:
            loadStepMusic();
            break;
        default:
            break;
    }
}

void GamePlayScene::loadStepHudAndTitle() {
    mapHolder_ = eng::Node::create();
    mapHolder_->setContentSize(winSize_);
    mapHolder_->setAnchorPoint(eng::Vec2(0.f, 0.f));
    mapHolder_->setPosition(eng::Vec2(0.f, 0.f));
    addChild(mapHolder_, 0);

    hudLayer_ = GamePlayHUDLayer::create();
    if (hudLayer_) {
        addChild(hudLayer_, kHudZ);
        hudLayer_->hideHudMenu();
        if (auto* button = dynamic_cast<eng::ui::Widget*>(hudLayer_->getMapButton())) {
            button->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
                if (type == eng::ui::Widget::TouchEventType::ENDED && hudLayer_->isInputReady())
                    showPopupMiniMapNode();
            });
        }
    }
    // The area's event engine reaches the scene, its units and its HUD
    // from here on; the map node binds itself when it reads the script.
    GameMsgEvent::getInstance()->setReceivers(eventReceivers()->receivers());
    GameCommonInfo* common = GameCommonInfo::getInstance();
    if (common->showTitleFlag) {
        // Cleared before the title is made, so one request shows the title once and the next area
        // loads without it unless the flag is set again.
        common->showTitleFlag = 0;
        showTitleLayer();
    }
    if (isArenaFieldMap(GameProgress::getInstance()->currentMapId)) common->adDungeonMapId.clear();
}

void GamePlayScene::loadStepMapNode() {
    if (!mapHolder_) return;
    mapNode_ = TileMapCombineNode::create();
    if (!mapNode_) return;
    mapHolder_->addChild(mapNode_);
    mapNode_->setScale(kMapScale);
}

void GamePlayScene::loadStepMusic() {
    if (hudLayer_) hudLayer_->setPlayHUDHeroInfo(mapNode_);
    GameSound* sound = GameSound::getInstance();
    // The running track is stopped first, then the area's music is chosen, and an open title adds
    // its own key; playback is started only after these choices. The review prompt is left out
    // while the title is up.
    sound->gameStopBackgroundMusic(true);
    checkGameBackgroundMusic();
    if (titleLayer_) {
        sound->setScreenMusicKey("sdbgm_title");
        titleLayer_->checkLogin();
        if (GameCommonInfo::getInstance()->webViewFlag) titleLayer_->getSeverEventData();
    }
    sound->gamePlayBackgroundMusic();
    if (!titleLayer_) checkAddReviewNode();
}

// ---- the tick ----

void GamePlayScene::frameTickUpdate(float dt) {
    // Taps and event actions run before the map step, so a counted popup they open stops the map
    // in the same frame. The camera comes last and thus works with the positions the units took in
    // this frame.
    tickAutoPause();
    tickSceneTimers(dt);
    tickMapTaps();
    tickEventActions();
    tickHudLocks(dt);
    tickQuickSlotLock(dt);
    tickTitle(dt);
    tickWebview(dt);
    tickQuestNotice(dt);
    tickCommonInfo();
    tickPauseLayer(dt);
    tickPlay(dt);
    tickCamera(dt);
}

void GamePlayScene::tickAutoPause() {
    if (GameCommonInfo::getInstance()->autoPauseFlag) checkShowAutoPausePopup();
}

void GamePlayScene::tickSceneTimers(float dt) {
    checkShowMinTime(dt);
    // A boss that left the map (removed by an event, say) takes its panel along.
    if (bossUnit_ && (!bossUnit_->getParent() || !bossUnit_->isRunning())) removeBossInfo();
}

void GamePlayScene::tickMapTaps() {
    screenTouchInfoRun();
}

void GamePlayScene::tickEventActions() {
    if (GameMsgEvent* events = GameMsgEvent::peekInstance()) events->gmMsgEventAction();
}

void GamePlayScene::tickHudLocks(float dt) {
    if (hudLayer_) hudLayer_->checkShowMinTime(dt);
}

void GamePlayScene::tickQuickSlotLock(float dt) {
    if (HudQuickSlotNode* quick = getQuickSlotNode()) quick->checkShowMinTime(dt);
}

void GamePlayScene::tickTitle(float dt) {
    if (!titleLayer_) return;
    // The title's Play may remove the title, but not from inside its tick.
    titleLayer_->frameTickUpdate(dt);
    titleLayer_->checkShowMinTime(dt);
}

void GamePlayScene::tickWebview(float dt) {
    if (!webviewPopup_) return;
    // The give-up removes the popup from inside its own tick.
    eng::RefPtr<PopupWebviewNode> keep(webviewPopup_);
    webviewPopup_->checkShowMinTime(dt);
}

void GamePlayScene::tickQuestNotice(float dt) {
    checkQuestActInfoNodeShowTime(dt);
}

void GamePlayScene::tickCommonInfo() {
    // While the loading layer is up the first-play worker may be filling the
    // inventory and gems: a pending achievement reward waits for the end of
    // the loading (its flag stays set).
    if (loadingHolder_) return;
    // No further reward is handled while a reward popup is open; the flag is tested again on each
    // later tick.
    if (GameCommonInfo::getInstance()->achievementRewardFlag && !achievementPopup_)
        checkShowAchievementRewardPopup();
}

void GamePlayScene::tickPauseLayer(float dt) {
    if (HudPauseLayer* pause = hudLayer_ ? hudLayer_->getPauseLayer() : nullptr) pause->frameTickUpdate(dt);
}

void GamePlayScene::tickPlay(float dt) {
    // One counted popup is enough to hold the HUD, the map and the play time. The other steps of
    // the tick go on, so popups and locks keep their timers.
    if (playState_ != PLAY_STATE_PLAYING || subPopupCount_ != 0) return;
    if (hudLayer_) hudLayer_->frameTickUpdate(dt);
    if (mapNode_) {
        mapNode_->frameTickUpdate(this, dt);
        ++mapTicks_;
    }
    // From 59.99 a dt of 0.02 gives 60.01: one minute is counted and 0.01 carried over. At most
    // one minute is counted per frame. After a dt of 130 from zero, 70 is left; the next frame
    // skips the addition, counts a second minute and leaves 10.
    if (playTimeSeconds_ < kPlayMinute) playTimeSeconds_ += dt;
    if (playTimeSeconds_ >= kPlayMinute) {
        playTimeSeconds_ -= kPlayMinute;
        GameStatistic::getInstance()->addStatisticPlayTime(1);
    }
}

void GamePlayScene::tickCamera(float /*dt*/) {
    updateCamera();
}

void GamePlayScene::setShowMinTime() {
    inputLock_.start();
}

void GamePlayScene::checkShowMinTime(float dt) {
    inputLock_.tick(dt);

    // Zero means that no countdown runs. Set to 1.0 with a dt of 0.4 it goes 0.6, 0.2, -0.2 and
    // ends on the third tick. It is put back to zero and the state set to dead before the popup
    // opens, so the popup comes once and the map is already stopped. Open popups do not hold this
    // countdown, as it runs outside tickPlay.
    if (deathCountdown_ > 0.f) {
        deathCountdown_ -= dt;
        if (deathCountdown_ <= 0.f) {
            deathCountdown_ = 0.f;
            playState_ = PLAY_STATE_DEAD;
            // The map clears every pending move path here once units walk.
            showRevivePopUp();
        }
    }

    if (hudLayer_) {
        if (eng::Node* button = hudLayer_->getMapButton()) {
            const bool effectRuns = camMoveNode_ || shakeAction_ || colorAction_ || scaleAction_;
            // The two values are equal just when the button is wrong: visible during an effect, or
            // hidden without one. It is therefore touched only when its visibility has to change.
            if (button->isVisible() == effectRuns) button->setVisible(!effectRuns);
        }
    }
}

void GamePlayScene::addRunSubPopupCount() {
    if (subPopupCount_ < 0) subPopupCount_ = 0;
    ++subPopupCount_;
}

void GamePlayScene::delRunSubPopupCount() {
    // The floor keeps a surplus release from eating the next popup's hold: from 0 it stays 0, and
    // the next raise gives 1. It cannot help while another popup is open, whose hold would be
    // lost, so the remove methods test their own pointer before they call this.
    subPopupCount_ = std::max(subPopupCount_ - 1, 0);
}

// ---- child screens ----

void GamePlayScene::showTitleLayer() {
    // Replacing an open title keeps its one raise of the popup counter.
    const bool replacing = titleLayer_ != nullptr;
    if (titleLayer_) {
        titleLayer_->removeFromParent();
        titleLayer_ = nullptr;
    }
    if (hudLayer_) hudLayer_->hideHudMenu();
    titleLayer_ = TitleLayer::create();
    if (titleLayer_) {
        addChild(titleLayer_, kHudZ);
        titleLayer_->checkShowGameDifficulty();
        if (!replacing) addRunSubPopupCount();
    } else if (replacing) {
        // The old title is gone and no new one came, so its hold is given back; otherwise the map
        // would stay stopped.
        delRunSubPopupCount();
    }
}

void GamePlayScene::removeTitleLayer() {
    // This test ties the release to a title that is really open, which makes a second call
    // harmless to the count.
    if (!titleLayer_) return;
    titleLayer_->removeFromParent();
    titleLayer_ = nullptr;
    delRunSubPopupCount();
}

void GamePlayScene::showHudQuickSlotNode() {
    // Removing an open popup releases its hold, and the new one takes its own below, so the count
    // ends where it was. If creation fails, the count is left without a hold for this popup.
    removeHudQuickSlotNode();
    HudQuickSlotNode* quick = HudQuickSlotNode::create();
    if (!quick) return;
    quickSlotNode_ = quick;
    addChild(quick, kHudZ + 1);
    addRunSubPopupCount();
    quick->showQuickSlotInfo();
}

HudQuickSlotNode* GamePlayScene::getQuickSlotNode() const {
    // The member is a plain node pointer, so the cast gives null both when nothing is open and
    // when the node is of another type.
    return dynamic_cast<HudQuickSlotNode*>(quickSlotNode_);
}

void GamePlayScene::removeHudQuickSlotNode() {
    if (!quickSlotNode_) return;
    quickSlotNode_->removeFromParent();
    quickSlotNode_ = nullptr;
    delRunSubPopupCount();
}

void GamePlayScene::removeDialogNode() {
    if (!dialogLayer_) return;
    dialogLayer_->removeFromParent();
    dialogLayer_ = nullptr;
    delRunSubPopupCount();
}

bool GamePlayScene::isQuestRewardAdBonusOpen() const {
    // Casting null gives null, so a missing dialogue and a layer of another type both answer no.
    const auto* dialog = dynamic_cast<const DialogLayer*>(dialogLayer_);
    return dialog && dialog->getRewardPopupKind() == DialogLayer::REWARD_POPUP_BONUS;
}

void GamePlayScene::showQuestRewardAdBonusResultPopup(int /*kind*/) {
    if (auto* dialog = dynamic_cast<DialogLayer*>(dialogLayer_)) dialog->showQuestRewardAdBonusResultPopup(0);
}

void GamePlayScene::showWebviewPopup(int page) {
    // Counts requests, not popups: a negative page or a list without a usable page raises it as
    // well.
    ++webviewShowCount_;
    removeWebviewPopupNode();
    const auto& pages = GameCommonInfo::getInstance()->bannerPageIds;
    if (page < 0) return;
    // With three pages and a start at page 1, a failure there takes the trial popup away again and
    // page 2 is tried. When the last page fails too, the stored pointer stays null. The popup
    // takes no hold on the popup count here.
    for (; page < static_cast<int>(pages.size()); ++page) {
        PopupWebviewNode* popup = PopupWebviewNode::create();
        if (!popup) return;
        addChild(popup, kWebviewZ);
        if (popup->showWebViewUrl(page)) {
            webviewPopup_ = popup;
            return;
        }
        popup->removeFromParent();
    }
}

void GamePlayScene::removeWebviewPopupNode() {
    if (!webviewPopup_) return;
    webviewPopup_->removeFromParent();
    webviewPopup_ = nullptr;
}

void GamePlayScene::checkAddReviewNode() {
    if (getIntegerForKey("review") != 0 || !GameProgress::getInstance()->villageFlag) return;
    reviewNode_ = ReviewNode::create();
    if (reviewNode_) addChild(reviewNode_, kReviewZ);
}

void GamePlayScene::checkShowAutoPausePopup() {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    // The loading holder, the revive popup and the ad-dungeon offer are tested by pointer because
    // they do not raise the popup count, so the count alone would miss them.
    if (subPopupCount_ < 1 && !loadingHolder_ && !titleLayer_ && !revivePopup_ && !arenaPopup_ && hudLayer_ &&
        !hudLayer_->hasPauseLayer()) {
        if (!hudLayer_->isVisible()) hudLayer_->setVisible(true);
        hudLayer_->showPauseLayer();
    }
    // A request that comes at a bad moment is dropped rather than kept, so no pause menu springs
    // up later when the blocking screen closes.
    common->autoPauseFlag = 0;
}

// ---- play-scope event flags ----

EVENT_FLAGE_DATA* GamePlayScene::getOneEventFlageData(const std::string& name) {
    // A play flag that shares its name with a game-wide one can never be reached through this
    // lookup. The setters below all use it and silently ignore an unknown name.
    for (EVENT_FLAGE_DATA& f : GameCommonInfo::getInstance()->globalEventFlagList)
        if (f.flagId == name) return &f;
    for (EVENT_FLAGE_DATA& f : playFlags_)
        if (f.flagId == name) return &f;
    return nullptr;
}

void GamePlayScene::setEventFlageArrayOneData(const std::string& name, int value) {
    if (EVENT_FLAGE_DATA* f = getOneEventFlageData(name)) f->value = value;
}

void GamePlayScene::addEventFlageArrayOneData(const std::string& name, int amount) {
    if (EVENT_FLAGE_DATA* f = getOneEventFlageData(name)) f->value += amount;
}

bool GamePlayScene::isGetEventFlageArrayOneData(const std::string& name, int* value) {
    EVENT_FLAGE_DATA* f = getOneEventFlageData(name);
    // An unknown name leaves the caller's value untouched, so a default set beforehand survives.
    if (!f) return false;
    if (value) *value = f->value;
    return true;
}

void GamePlayScene::setEventSequenceArrayOneData(const std::string& name, int value) {
    EVENT_FLAGE_DATA* f = getOneEventFlageData(name);
    if (!f) return;
    f->value = value;
    // The engine is asked even when the new value equals the old one. The plain set and add
    // methods above never ask it.
    if (GameMsgEvent* events = GameMsgEvent::peekInstance()) events->checkRunSequenceEvent();
}

void GamePlayScene::resetPlayEventFlageArrayData() {
    // Only the values go back to zero. The entries stay in place, so quest links into the list
    // remain valid, and game-wide flags are not touched.
    for (EVENT_FLAGE_DATA& f : playFlags_) f.value = 0;
}

void GamePlayScene::checkQuestInfoEvtFlageDataLink() {
    // Columns by index: 0 flag id, 1 quest id, 2 kill target, 3 kill goal, 4 map id, 5 chance. A
    // row whose quest or flag is not found is passed over.
    for (const auto& row : tableRows("quest_feedback_data")) {
        if (row.size() < 2) continue;
        QUEST_INFO* quest = getOneQuestInfo(row[1]);
        EVENT_FLAGE_DATA* flag = getOneEventFlageData(row[0]);
        if (!quest || !flag) continue;
        const std::string target = rowCellText(&row, 2);
        // A target the quest already has is kept, so of several rows for one quest the first with
        // a set target wins. Goal, map id, chance and flag are taken from the last such row.
        if (quest->killTargetId.empty() && isSet(target)) quest->killTargetId = target;
        quest->killGoalCount = rowCellInt(&row, 3);
        quest->killRemainCount = quest->killGoalCount;
        // Kills already recorded in the flag count: a goal of 10 with a flag of 4 leaves 6, and a
        // flag of 12 leaves 0 rather than -2.
        if (flag->value > 0) quest->killRemainCount = std::max(quest->killGoalCount - flag->value, 0);
        quest->killMapId = rowCellText(&row, 4);
        if (const std::string* name = tableCell("map_data", quest->killMapId, 1))
            quest->killMapNameKey = *name;
        quest->killChance = rowCellFloat(&row, 5);
        // Points at the list element itself. For a play-scope flag the destructor has to clear
        // this link before the list goes.
        quest->killFlag = flag;
    }
}

// ---- services ----

PlaySceneEventReceivers* GamePlayScene::eventReceivers() {
    // Made at first use and kept until the scene goes. The event engine is given its receivers in
    // load step 2 and is destroyed in the destructor body, before this member is.
    if (!eventReceivers_) eventReceivers_ = std::make_unique<PlaySceneEventReceivers>(this);
    return eventReceivers_.get();
}

EmptyNode* GamePlayScene::addNextEventDataNode(const std::string& name, float delay) {
    EmptyNode* node = EmptyNode::create();
    if (!node) return nullptr;
    node->nameString = name;
    node->setVisible(false);
    addChild(node, kDelayNodeZ);
    // The action belongs to the node and the node to this scene, which is what the two captured
    // raw pointers rely on.
    node->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([this, node] {
                                              checkNextEventDataNode(node);
                                          })));
    return node;
}

void GamePlayScene::checkNextEventDataNode(EmptyNode* node) {
    if (!node) return;
    // The event runs before the removal because the name is stored in the node, which may be gone
    // afterwards.
    if (GameMsgEvent* events = GameMsgEvent::peekInstance()) events->checkRunCallEvent(node->nameString);
    node->removeFromParent();
}

void GamePlayScene::setGamePlaySceneBgColorBgImg(const std::string& colour, const std::string& image) {
    // One level below the map holder: 0 - 1 gives -1, and the same -1 results when there is no
    // holder yet.
    const int z = (mapHolder_ ? mapHolder_->getLocalZOrder() : 0) - 1;
    // A set colour wins; the image is then not even looked at.
    if (isSet(colour)) {
        const eng::Color3B c = getCommonColor3B(colour);
        eng::LayerColor* layer =
            eng::LayerColor::create(eng::Color4B(c, 255), winSize_.width, winSize_.height);
        if (!layer) return;
        addChild(layer, z);
        background_ = layer;
        return;
    }
    if (!isSet(image)) return;
    eng::Sprite* sprite = eng::Sprite::create(image);
    // A missing or empty image is left out rather than scaled by zero.
    if (!sprite) return;
    const eng::Size size = sprite->getContentSize();
    if (size.width <= 0.f || size.height <= 0.f) return;
    sprite->setAnchorPoint(eng::Vec2(0.f, 0.f));
    sprite->setPosition(eng::Vec2(0.f, 0.f));
    // The larger ratio covers the window. For a 1280x720 window and a 640x480 image the ratios are
    // 2 and 1.5; scale 2 gives 1280x960 and 240 pixels of height overhang, while 1.5 would leave
    // the width at 960 and bare strips.
    sprite->setScale(std::max(winSize_.width / size.width, winSize_.height / size.height));
    addChild(sprite, z);
    nodeMoveToBottomPos(sprite, false);
    background_ = sprite;
}

void GamePlayScene::checkGameBackgroundMusic() {
    // A missing map and a map without a music key both fall back to the default key, so this must
    // run after the map has been loaded.
    const bool own = mapNode_ && isSet(mapNode_->musicKey);
    GameSound::getInstance()->setPlayBackgroundMusic(own ? mapNode_->musicKey : kDefaultMusicKey, true);
}

bool GamePlayScene::moveArea(const std::string& mapId) {
    const std::vector<std::string>* target = tableRow("map_data", mapId);
    const std::string targetFile = rowCellText(target, 2);
    if (!target || targetFile.empty()) return false;
    GameProgress* progress = GameProgress::getInstance();
    // Must be read before setCurrentMapId replaces the id. Read afterwards, both file names would
    // be the same and no other map file would ever be loaded.
    const std::string currentFile = rowCellText(tableRow("map_data", progress->currentMapId), 2);
    const std::string entry = rowCellText(target, 3);
    progress->setCurrentMapId(mapId);
    // Files are compared, not ids, since several area ids may name the same map file.
    if (currentFile != targetFile) {
        goLoadingScene(false);
        return true;
    }
    // Within the same file and without an entry point only the current map id changes; the heroes
    // stay where they stand.
    if (!isSet(entry)) return true;
    // The target lies in the loaded map file: the heroes walk over to its
    // entry point, or the area is loaded again when the map lacks it.
    const MAP_NICK_POINT_INFO* point = mapNode_ ? mapNode_->getOneMapNickPointInfo("", entry, 2) : nullptr;
    TileMapNode* subMap = point ? mapNode_->getOneTileMapNode(point->mapName) : nullptr;
    if (!point) {
        goLoadingScene(false);
        return true;
    }
    mapNode_->changeAllHeroLocation(subMap, eng::Vec2(point->x, point->y), 0);
    return true;
}

void GamePlayScene::initWaveInfo(const ST_EVENT_ACTION& action) {
    // Clears the counters, the timer and the current wave of an earlier run before the new waves
    // go in. The waves are copied, so the record does not depend on the action afterwards.
    initWavePlayInfo(&waveInfo_);
    waveInfo_.waveCount = static_cast<int>(action.waves.size());
    waveInfo_.waves = action.waves;
}

// The leading :: in the call picks the free function; without it, name lookup would stop at this
// member.
void GamePlayScene::showShortMessage(int kind, const std::string& text, int colour, float seconds,
                                     const std::string& icon, bool iconFromAtlas) {
    ::showShortMessage(this, kind, text, colour, seconds, icon, iconFromAtlas);
}

// ---- the map's view of the scene ----

virtualPadLayer* GamePlayScene::getVirtualPad() const {
    // This and the calls below give null or do nothing while there is no HUD, which is the case
    // before load step 2 and when its creation failed. The map therefore needs no test of its own.
    return hudLayer_ ? hudLayer_->getVirtualPad() : nullptr;
}

void GamePlayScene::setActionButtonShow(bool show, std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>* list) {
    if (hudLayer_) hudLayer_->setActionButtonShow(show, list);
}

void GamePlayScene::forgetActionTarget(const MAP_OBJ_NODE* object, const GameUnitB2DBodyNode* unit) {
    if (hudLayer_) hudLayer_->forgetActionTarget(object, unit);
}

void GamePlayScene::showGetDropGoldSymbol(int goldTotal) {
    if (hudLayer_) hudLayer_->showGetDropGoldSymbol(goldTotal);
}

void GamePlayScene::checkPotionScrollSlotNum(const std::string& itemId) {
    if (hudLayer_) hudLayer_->checkPotionScrollSlotNum(itemId);
}

void GamePlayScene::showMapDropItemGetMessage(const std::string& name, int grade, int group, int gold) {
    if (hudLayer_) hudLayer_->showMapDropItemGetMessage(name, grade, group, gold);
}

// ---- rewarded videos ----

namespace {

// Walks from the HUD over the hero menu to the panel at every call and stores nothing. A gap
// anywhere on the way gives null, which the callers read as "no question open".
InvenEquipSlotInfoNode* equipSlotQuestion(const GamePlayHUDLayer* hud) {
    HudHeroBaseLayer* menu = hud ? hud->getHeroMenu() : nullptr;
    return menu ? menu->getEquipSlotQuestionOwner() : nullptr;
}

HudPartPetLayer* petSlotQuestion(const GamePlayHUDLayer* hud) {
    HudHeroBaseLayer* menu = hud ? hud->getHeroMenu() : nullptr;
    return menu ? menu->getPetSlotQuestionOwner() : nullptr;
}

}  // namespace

bool GamePlayScene::isEquipSlotQuestionOpen() const {
    return equipSlotQuestion(hudLayer_) != nullptr;
}

void GamePlayScene::addEquipInvenSlotRun(int source) {
    // The owner is looked up anew instead of relying on an earlier answer: if the question has
    // closed in the meantime, the call does nothing.
    if (InvenEquipSlotInfoNode* panel = equipSlotQuestion(hudLayer_)) panel->addEquipInvenSlotRun(source);
}

bool GamePlayScene::isPetSlotQuestionOpen() const {
    return petSlotQuestion(hudLayer_) != nullptr;
}

void GamePlayScene::addPetInvenSlotRun(int source) {
    if (HudPartPetLayer* tab = petSlotQuestion(hudLayer_)) tab->addPetInvenSlotRun(source);
}

bool GamePlayScene::getPopupShopTab(int* shopKind, int* subTab) const {
    GamePopupShopNode* shop = hudLayer_ ? hudLayer_->getPopupShopNode() : nullptr;
    // Without an open shop both outputs keep their old values. Either pointer may be null when the
    // caller needs only the other value.
    if (!shop) return false;
    if (shopKind) *shopKind = shop->getType();
    if (subTab) *subTab = shop->rewardSubTab();
    return true;
}

void GamePlayScene::runPopupShopRewardAction(POPUP_SHOP_REWARD_ACTION action, int source) {
    // Which action runs is left to the shop; with the shop closed the request is dropped.
    if (GamePopupShopNode* shop = hudLayer_ ? hudLayer_->getPopupShopNode() : nullptr)
        shop->runRewardAction(action, source);
}
