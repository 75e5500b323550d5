#pragma once
// The layer on which all play happens. A fresh one is made for every area
// (the loading scene replaces the old scene); its loading layer fires the
// nine load steps that build the area, and from then on its one per-frame
// tick drives everything that acts in play: its own timers, queued map
// taps, the event engine's queue, the timers of the open screens, the HUD,
// the map and the camera. It owns the screens over the map, keeps the play
// state and the count of open popups that stops the map while any is open,
// holds the area's play-scope event flags and the wave-play record.
//
// Other code finds it as the running scene's child with the tag 1000000.

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/PlaySceneServices.h"
#include "core/ScreenInputLock.h"
#include "core/StoryState.h"
#include "eng/Event.h"
#include "eng/Scene.h"
#include "events/EventRecords.h"
#include "frontend/AdServices.h"
#include "play/MapSceneServices.h"

namespace eng {
class Action;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace eng
class EmptyNode;
class GamePlayHUDLayer;
class LoadingLayer;
class PlaySceneEventReceivers;
class PopupWebviewNode;
class ReviewNode;
class TileMapCombineNode;
class TitleLayer;

enum PLAY_STATE { PLAY_STATE_LOADING = 0, PLAY_STATE_PLAYING = 1, PLAY_STATE_DEAD = 2 };

/// The wave-play record the map's wave play reads and advances.
struct WAVE_PLAY_INFO {
    int startWave = 0;
    int waveCount = 0;
    int currentWave = -1;
    int running = 0;
    int counters[4] = {};
    float timer = 0.f;
    std::vector<std::string> texts;
    /// Each wave: its name and the event actions (JSON texts) it runs.
    std::vector<ST_WAVE_INFO> waves;
};

/// Back to the reset state (indices 0 and -1, counters and timer 0, lists empty).
void initWavePlayInfo(WAVE_PLAY_INFO* info);

class GamePlayScene : public eng::Layer,
                      public GamePlaySceneServices,
                      public MapSceneServices,
                      public AdRewardTargets {
  public:
    static constexpr int kSceneTag = 1000000;
    static constexpr float kMapScale = 1.2f;
    static constexpr int kHudZ = 1;
    static constexpr int kLoadingHolderZ = 100;
    /// Seconds of the play-time count that make one minute of statistics.
    static constexpr float kPlayMinute = 60.f;

    /// A scene holding a fresh play scene tagged 1000000; null when it
    /// cannot be built.
    static eng::Scene* createScene();
    static GamePlayScene* create();
    /// The running scene's play scene, or null.
    static GamePlayScene* getRunningPlayScene();

    /// Waits for a loading worker still in flight, unregisters from the
    /// inventory, drops the quest links into the play-scope flags and the
    /// touch listener.
    ~GamePlayScene() override;
    bool init() override;

    // ---- loading ----
    void showLoadingLayer();
    void removeLoadingLayer();
    LoadingLayer* getLoadingLayer() const { return loadingLayer_; }
    bool hasLoadingHolder() const { return loadingHolder_ != nullptr; }
    /// Load step `step` (1 to 9); any other number does nothing. Step 1 runs
    /// on the first-play worker after a reset of the game data.
    void playDataLoaing(int step);

    // ---- the tick and the timers ----
    void frameTickUpdate(float dt);
    /// Starts the scene's 0.5 s input lock.
    void setShowMinTime();
    /// The input lock, the death countdown and the map button.
    void checkShowMinTime(float dt);
    bool isInputReady() const { return inputLock_.ready; }

    void addRunSubPopupCount();
    void delRunSubPopupCount();
    int getSubPopupCount() const { return subPopupCount_; }

    int getPlayState() const { return playState_; }
    void setPlayState(int state) { playState_ = state; }
    float getPlayTimeSeconds() const { return playTimeSeconds_; }
    float getDeathCountdown() const { return deathCountdown_; }
    /// The damage code starts the countdown when the leader falls; the
    /// revive popup clears it.
    void setDeathCountdown(float seconds) { deathCountdown_ = seconds; }

    // ---- child screens ----
    void showTitleLayer();
    void removeTitleLayer();
    TitleLayer* getTitleLayer() const { return titleLayer_; }
    /// The quick-slot popup comes with the quick-slot setup.
    void showHudQuickSlotNode();
    void removeHudQuickSlotNode();
    /// Removes the open dialogue layer, if any, and only then lowers the
    /// sub-popup count: each open layer raised it once, so a hold another
    /// screen keeps is never released by a dialogue.
    void removeDialogNode();
    /// The open dialogue layer (the units' AI stands still while it is set).
    eng::Node* getDialogLayer() const { return dialogLayer_; }
    void setDialogLayer(eng::Node* layer) { dialogLayer_ = layer; }
    /// Shows banner page `page` of the event message; nothing without pages
    /// or for a page out of range.
    /// Shows banner page `page` of the event message in a new web-view
    /// popup (the open one goes first); a page whose address cannot be built
    /// is skipped for the next.
    void showWebviewPopup(int page);
    void removeWebviewPopupNode();
    PopupWebviewNode* getWebviewPopup() const { return webviewPopup_; }
    /// How often the web view was asked for (the loading asks at most once
    /// per launch).
    int webviewShowCount() const { return webviewShowCount_; }
    /// The rate-the-app prompt in a village, until the player has rated.
    void checkAddReviewNode();
    ReviewNode* getReviewNode() const { return reviewNode_; }
    /// The achievement reward and revive popups come with the scene's popups.
    void checkShowAchievementRewardPopup();
    void showRevivePopUp();
    /// The pause menu after a return from the background, when nothing else
    /// is up; the flag is cleared in every case.
    void checkShowAutoPausePopup();

    GamePlayHUDLayer* getHudLayer() const { return hudLayer_; }
    eng::Node* getMapHolder() const { return mapHolder_; }
    TileMapCombineNode* getMapNode() const { return mapNode_; }

    // ---- play-scope event flags (the game-wide list is searched first) ----
    std::list<EVENT_FLAGE_DATA>& getPlayFlags() { return playFlags_; }
    void setEventFlageArrayOneData(const std::string& name, int value);
    void addEventFlageArrayOneData(const std::string& name, int amount);
    bool isGetEventFlageArrayOneData(const std::string& name, int* value);
    EVENT_FLAGE_DATA* getOneEventFlageData(const std::string& name);
    /// Sets the flag and, when it exists, lets the event engine run its
    /// sequence events.
    void setEventSequenceArrayOneData(const std::string& name, int value);
    void resetPlayEventFlageArrayData();
    /// Links the kill quests of quest_feedback_data to their flags.
    void checkQuestInfoEvtFlageDataLink();

    // ---- services of the event engine and the map ----
    /// A hidden holder of `name` that asks the event engine to run that
    /// event after `delay` seconds and removes itself.
    EmptyNode* addNextEventDataNode(const std::string& name, float delay);
    void checkNextEventDataNode(EmptyNode* node);
    /// The area's background: a colour layer, or else an image scaled to
    /// cover the window; "-1" or empty means none.
    void setGamePlaySceneBgColorBgImg(const std::string& colour, const std::string& image) override;
    eng::Node* getBackgroundNode() const { return background_; }
    /// The area's music, or "sdbgm_stg0", becomes the default music.
    void checkGameBackgroundMusic();
    /// Change of area by map id: a reload through the loading scene for
    /// another map file, a move of the heroes to the entry point in the same
    /// file.
    void moveArea(const std::string& mapId);
    /// Wave play: the record reset and filled with the action's waves.
    void initWaveInfo(const ST_EVENT_ACTION& action);
    WAVE_PLAY_INFO& getWaveInfo() { return waveInfo_; }
    int waveMode = 0;
    /// The scene, its units and its HUD as the map events reach them.
    PlaySceneEventReceivers* eventReceivers();

    // ---- GamePlaySceneServices ----
    void showShortMessage(int kind, const std::string& text, int colour, float seconds,
                          const std::string& icon, bool iconFromAtlas) override;
    bool isTitleLayerShown() const override { return titleLayer_ != nullptr; }
    /// The kill-quest progress notice comes with the scene's popups.
    void showQuestInfoMessage(const QUEST_INFO& quest) override;
    void showGetDropGoldSymbol(int goldTotal) override;
    void checkPotionScrollSlotNum(const std::string& itemId) override;
    void showMapDropItemGetMessage(const std::string& name, int grade, int group, int gold) override;

    // ---- MapSceneServices ----
    GameUnitB2DBodyNode* getLeaderUnit() const override { return leaderUnit_; }
    /// The map sets the leader when it makes the leader's body.
    void setLeaderUnit(GameUnitB2DBodyNode* unit) override { leaderUnit_ = unit; }
    GameUnitB2DBodyNode* getPetUnit() const { return petUnit_; }
    void setPetUnit(GameUnitB2DBodyNode* unit) override { petUnit_ = unit; }
    const std::vector<int>& getHeldKeys() const override { return pressedKeys_; }
    bool hasHudLayer() const override { return hudLayer_ != nullptr; }
    virtualPadLayer* getVirtualPad() const override;
    void setActionButtonShow(bool show, std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>* list) override;
    void forgetActionTarget(const MAP_OBJ_NODE* object, const GameUnitB2DBodyNode* unit) override;
    /// Frames in which the map ticked.
    int mapTickCount() const { return mapTicks_; }

    // ---- AdRewardTargets: the screens that take a video's reward ----
    // Each answers "not open" until its screen exists; a dialogue layer
    // stops the dispatch.
    bool isRevivePopupOpen() const override { return false; }
    void adShowHeroLeaderRevive() override {}
    bool isAdDungeonOfferOpen() const override { return false; }
    void moveAdDungeon() override {}
    bool isGemShopOpen() const override { return false; }
    void checkAdFreeOkShopItem() override {}
    bool hasDialogLayer() const override { return dialogLayer_ != nullptr; }
    bool isQuestRewardAdBonusOpen() const override { return false; }
    void showQuestRewardAdBonusResultPopup(int /*kind*/) override {}
    bool isEquipSlotQuestionOpen() const override { return false; }
    void addEquipInvenSlotRun(int /*source*/) override {}
    bool isPetSlotQuestionOpen() const override { return false; }
    void addPetInvenSlotRun(int /*source*/) override {}
    bool getPopupShopTab(int* /*shopKind*/, int* /*subTab*/) const override { return false; }
    void runPopupShopRewardAction(POPUP_SHOP_REWARD_ACTION /*action*/, int /*source*/) override {}

    // ---- input (the handlers come with the scene's input) ----
    void onKeyPressed(eng::KeyCode code, eng::Event* event) override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

  protected:
    GamePlayScene();

    // The thirteen steps of the tick, in their order.
    virtual void tickAutoPause();
    virtual void tickSceneTimers(float dt);
    virtual void tickMapTaps();
    virtual void tickEventActions();
    virtual void tickHudLocks(float dt);
    virtual void tickQuickSlotLock(float dt);
    virtual void tickTitle(float dt);
    virtual void tickWebview(float dt);
    virtual void tickQuestNotice(float dt);
    virtual void tickCommonInfo();
    virtual void tickPauseLayer(float dt);
    virtual void tickPlay(float dt);
    virtual void tickCamera(float dt);

  private:
    void loadStepHudAndTitle();
    void loadStepMapNode();
    void loadStepMusic();

    eng::Size winSize_;
    int playState_ = PLAY_STATE_LOADING;
    int subPopupCount_ = 0;
    eng::Node* loadingHolder_ = nullptr;
    LoadingLayer* loadingLayer_ = nullptr;
    eng::Node* mapHolder_ = nullptr;
    TileMapCombineNode* mapNode_ = nullptr;
    GamePlayHUDLayer* hudLayer_ = nullptr;
    TitleLayer* titleLayer_ = nullptr;
    ReviewNode* reviewNode_ = nullptr;
    eng::Node* background_ = nullptr;
    // The screens and effects below open with later parts of the scene.
    eng::Node* dialogLayer_ = nullptr;
    eng::Node* quickSlotNode_ = nullptr;
    PopupWebviewNode* webviewPopup_ = nullptr;
    eng::Node* miniMap_ = nullptr;
    eng::Node* revivePopup_ = nullptr;
    eng::Node* askPopup_ = nullptr;
    eng::Node* achievementPopup_ = nullptr;
    eng::Node* arenaPopup_ = nullptr;
    eng::Node* questInfoPopup_ = nullptr;
    float questInfoTime_ = 0.f;
    eng::Node* camMoveNode_ = nullptr;
    eng::Action* shakeAction_ = nullptr;
    eng::Action* scaleAction_ = nullptr;
    eng::Action* colorAction_ = nullptr;
    eng::EventListenerTouchOneByOne* touchListener_ = nullptr;

    std::unique_ptr<PlaySceneEventReceivers> eventReceivers_;
    std::list<EVENT_FLAGE_DATA> playFlags_;  // stable addresses: quests link into it
    WAVE_PLAY_INFO waveInfo_;
    std::vector<int> pressedKeys_;
    GameUnitB2DBodyNode* leaderUnit_ = nullptr;
    GameUnitB2DBodyNode* petUnit_ = nullptr;
    int mapTicks_ = 0;
    float deathCountdown_ = 0.f;
    ScreenInputLock inputLock_;
    float playTimeSeconds_ = 0.f;
    int webviewShowCount_ = 0;
};
