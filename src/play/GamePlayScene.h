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

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/PlaySceneServices.h"
#include "core/ScreenInputLock.h"
#include "core/StoryState.h"
#include "eng/Event.h"
#include "eng/Ref.h"
#include "eng/Scene.h"
#include "events/EventCameraServices.h"
#include "events/EventRecords.h"
#include "frontend/AdServices.h"
#include "play/MapSceneServices.h"

namespace eng {
class Action;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace eng
class EffColorLayer;
class EmptyNode;
class MiniMapNode;
class GamePlayHUDLayer;
class HudQuickSlotNode;
class LoadingLayer;
class PlaySceneEventReceivers;
class PopupWebviewNode;
class ReviewNode;
class TileMapCombineNode;
class TitleLayer;

enum PLAY_STATE { PLAY_STATE_LOADING = 0, PLAY_STATE_PLAYING = 1, PLAY_STATE_DEAD = 2 };

/// One queued map tap: the touch (compared only, never owned), the drag flag,
/// the drag delta (start location minus current location) and the end point
/// in the play scene's coordinates.
struct SCREEN_TOUCH_INFO {
    const eng::Touch* touch = nullptr;
    bool dragging = false;
    eng::Vec2 dragDelta;
    eng::Vec2 touchPoint;
};

/// The counters of the wave-play record.
enum WAVE_COUNTER { WAVE_MONSTERS = 0, WAVE_KILLS = 1, TARGET_COUNT = 2, TARGET_KILLS = 3 };

/// The wave-play record the map's wave play reads and advances.
struct WAVE_PLAY_INFO {
    int startWave = 0;
    int waveCount = 0;
    int currentWave = -1;
    int running = 0;
    /// By WAVE_COUNTER: the monsters of the running wave and their kills, the
    /// kill targets of a target list and the targets killed.
    int counters[4] = {};
    float timer = 0.f;
    /// The ids of the kill targets the target panel counts.
    std::vector<std::string> texts;
    /// Each wave: its name and the event actions (JSON texts) it runs.
    std::vector<ST_WAVE_INFO> waves;
};

/// Back to the reset state (indices 0 and -1, counters and timer 0, lists empty).
void initWavePlayInfo(WAVE_PLAY_INFO* info);

class GamePlayScene : public eng::Layer,
                      public GamePlaySceneServices,
                      public MapSceneServices,
                      public EventCameraServices,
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
    /// The quick-slot popup one level above the HUD (an open one goes
    /// first); it stops the map while open.
    void showHudQuickSlotNode();
    void removeHudQuickSlotNode();
    HudQuickSlotNode* getQuickSlotNode() const;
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
    /// file. False when the id names no area with a map file (nothing moves).
    bool moveArea(const std::string& mapId);
    /// Wave play: the record reset and filled with the action's waves.
    void initWaveInfo(const ST_EVENT_ACTION& action);
    WAVE_PLAY_INFO& getWaveInfo() { return waveInfo_; }
    WAVE_PLAY_INFO* getWavePlayInfo() override { return &waveInfo_; }
    /// The HUD's wave announcement goes (the end of its effect).
    void removeWaveInfoPopUpNode() override;
    int waveMode = 0;
    /// The scene, its units and its HUD as the map events reach them.
    PlaySceneEventReceivers* eventReceivers();

    // ---- GamePlaySceneServices ----
    void showShortMessage(int kind, const std::string& text, int colour, float seconds,
                          const std::string& icon, bool iconFromAtlas) override;
    bool isTitleLayerShown() const override { return titleLayer_ != nullptr; }
    /// The kill-quest progress notice in its normal layout.
    void showQuestInfoMessage(const QUEST_INFO& quest) override { showQuestInfoMessage(false, quest); }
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
    // The HUD calls of hits, buffs, deaths and levels go to the HUD layer
    // (PlaySceneUnitServices.cpp).
    eng::Node* addLeaderBuffDeBuff(const std::string& image) override;
    void setHUDLeaderBuffDeBuff(GameUnitB2DBodyNode* unit) override;
    void showAttackedMonsterInfo(GameUnitB2DBodyNode* unit) override;
    void showHudPetUnitIcon() override;
    void setHUDLeaderLevel(GameUnitB2DBodyNode* unit) override;
    void showLevelUpTutorial() override;
    void checkWavePlay(float dt) override;
    bool hasHudLayer() const override { return hudLayer_ != nullptr; }
    virtualPadLayer* getVirtualPad() const override;
    void setActionButtonShow(bool show, std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>* list) override;
    void forgetActionTarget(const MAP_OBJ_NODE* object, const GameUnitB2DBodyNode* unit) override;
    // What the unit AI asks (PlaySceneUnitServices.cpp).
    bool isDialogShown() const override { return dialogLayer_ != nullptr; }
    bool isScreenEffectRunning() const override { return scaleAction_ || colorAction_; }
    int getWaveMode() const override { return waveMode; }
    void checkShowSkillButtonCoolTime(const std::string& skillId) override;
    void setHUDLeaderGaugeBar(GameUnitB2DBodyNode* unit, int kind) override;
    void allSkillBtnTouch() override;
    float getSkillPressLockTime() const override;
    bool isAttackButtonHeld() const override;
    /// Frames in which the map ticked.
    int mapTickCount() const { return mapTicks_; }

    // ---- AdRewardTargets: the screens that take a video's reward ----
    // The revive popup and the ad-dungeon offer take it here; the others
    // answer "not open" until their screens exist. A dialogue layer stops
    // the dispatch.
    bool isRevivePopupOpen() const override { return revivePopup_ != nullptr; }
    /// The watched video's revive.
    void adShowHeroLeaderRevive() override { heroLeaderRevive(); }
    bool isAdDungeonOfferOpen() const override { return arenaPopup_ != nullptr; }
    /// The watched video's entry: a dim cover over the offer, then the move.
    void moveAdDungeon() override;
    /// The HUD's gem shop takes every reward while it is open.
    bool isGemShopOpen() const override;
    void checkAdFreeOkShopItem() override;
    bool hasDialogLayer() const override { return dialogLayer_ != nullptr; }
    /// The dialogue's video bonus popup is up.
    bool isQuestRewardAdBonusOpen() const override;
    /// The bonus box's first result over the dialogue.
    void showQuestRewardAdBonusResultPopup(int kind) override;
    bool isEquipSlotQuestionOpen() const override;
    void addEquipInvenSlotRun(int source) override;
    bool isPetSlotQuestionOpen() const override;
    void addPetInvenSlotRun(int source) override;
    /// The open popup shop's kind and the sub-tab its reward row needs.
    bool getPopupShopTab(int* shopKind, int* subTab) const override;
    /// The popup shop runs the action its open tab installed.
    void runPopupShopRewardAction(POPUP_SHOP_REWARD_ACTION action, int source) override;

    // ---- input ----
    /// Movement keys are held in `getHeldKeys` (last pressed last); the back
    /// key acts on the top-most open screen, in a fixed order.
    void onKeyPressed(eng::KeyCode code, eng::Event* event) override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    /// One touch is tracked at a time and only while playing; every touch is
    /// claimed. An end without a drag queues a tap for the next frame.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    /// An end or a cancel always lets go of the tracked touch, in any play
    /// state (a touch held through a death must not block every later one);
    /// only an end while playing queues a tap.
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    /// Hands the queued taps to the map's monster test or the touch-position
    /// events; taps that are drags or came outside play are dropped.
    void screenTouchInfoRun();
    const eng::Touch* getTrackedTouch() const { return trackedTouch_; }
    bool isDragging() const { return dragging_; }
    const std::deque<SCREEN_TOUCH_INFO>& getTapQueue() const { return tapQueue_; }

    // ---- camera ----
    /// Puts the map node where the open minimap, a developer drag, the
    /// camera node or the leader wants it (the first that applies).
    void updateCamera();
    void combineMapNodeMoveByDrag();
    void moveMapPointToCamMoveNode();
    void moveMapPointToHeroLeader();
    bool isCameraLocked() const { return cameraLocked_; }

    // ---- screen effects (one running instance of each kind) ----
    /// "amplitude,count,seconds per move"; texts of 3 characters or fewer are
    /// ignored, counts outside 3..8 make 2 moves.
    void screenEffect_Shake(const char* text) override;
    void screenEffect_Shake_b() override;
    void screenEffect_Shake_m() override;
    void screenEffect_Shake_s() override;
    void screenEffect_Shake_t() override;
    void screenEffect_EvtShake(float amplitude, float seconds) override;
    /// "colour name,alpha,seconds": up to alpha over half the time, back to 0.
    void screenEffect_Color(const char* text) override;
    void screenEffect_Color_white_out() override;
    /// Mode 1 comes out of the colour, mode 2 goes into it (and stays when
    /// `keep` is 1).
    void setFullScreenFadeInOutAni(int mode, float seconds, const eng::Color3B& colour, int keep) override;
    /// "seconds,scale,return flag": a non-zero flag snaps back to the play scale.
    void screenEffect_Scale(const char* text) override;
    /// Event zooms: to `scale` over `seconds`, then after a positive `hold`
    /// back to `endScale` at once (the shuttle form over `endSeconds`).
    void setMapScaleAni(float seconds, float scale, float hold, float endScale) override;
    void setMapShuttleScaleAni(float seconds, float scale, float hold, float endSeconds,
                               float endScale) override;
    /// Moves the camera to the map point and holds it; code 1 keeps the
    /// camera locked on the point after the move.
    void setCamMoveAni(int code, const eng::Vec2& point, float seconds, float hold) override;
    /// The camera node, made under a unit by its AI, slides to the unit and
    /// the focus skeleton plays while it holds.
    void screenEffect_SoldierSkillRunCamAni(float seconds, float hold) override;
    void screenEffect_Focusline(const std::string& name) override;
    void initMapShakeEffRun();
    void initScrColorEffRun();
    void initScrScaleEffRun();
    void delCamMoveAni();
    /// Removes the camera node and the focus skeleton together; every path
    /// that takes the camera node away (its unit leaving the map included)
    /// ends here.
    void removeCamMoveNode();
    void showFocusSpineAniNode();
    void removeFocusSpineAniNode();
    /// The AI hands over the camera node it made under a unit.
    void setCamMoveNode(eng::Node* node) override;
    eng::Node* getCamMoveNode() const override { return camMoveNode_.get(); }
    eng::Node* getFocusNode() const { return focusNode_; }
    EffColorLayer* getColorLayer() const { return colorLayer_; }
    eng::Action* getShakeAction() const { return shakeAction_.get(); }
    eng::Action* getScaleAction() const { return scaleAction_.get(); }
    eng::Action* getColorAction() const { return colorAction_.get(); }
    eng::Action* getCamMoveAction() const { return camMoveAction_.get(); }

    // ---- the minimap ----
    /// The map button: the map node shrinks until the whole area fits the
    /// window and the minimap lays its marks over it. An area without sub-maps
    /// (empty bounds) opens nothing.
    void showPopupMiniMapNode();
    /// Back to the play scale 1.2 and the leader's camera.
    void removePopupMiniMapNode();
    MiniMapNode* getMiniMap() const;

    bool hasMiniMap() const override { return miniMap_ != nullptr; }
    void addSetMarkQuest(const std::string& questId, const std::string& subMap,
                         const std::string& point) override;
    void addSetMarkQuestD(const std::string& questId, const std::string& subMap,
                          const std::string& point) override;

    // ---- the revive popup (PlayScenePopups.cpp) ----
    // Every button below acts on a touch end while the scene's input lock is
    // off, and starts the lock when it acts.
    /// The leader's death is final: revive by video or scroll, or give up.
    /// The play state already stops the map, so the popup counts no popup.
    void showRevivePopUp() override;
    void removeRevivePopupNode();
    /// Counts the day's video revive (even with no video to show), then
    /// shows one; the revive comes with the video's reward.
    void pressAdReviveButton();
    void pressScrollReviveButton();
    void showReviveUseScrollAskPopup();
    void pressReviveUseScrollAskPopupYesButton();
    /// In the ad dungeon the area's give-up event takes over and the data
    /// stay; elsewhere the player goes back to the title at the last save.
    void pressReviveDieButton();
    /// The leader stands up with full hit points and mana, 5 s unbeatable,
    /// and play goes on.
    void heroLeaderRevive();
    eng::Node* getRevivePopup() const { return revivePopup_; }

    // ---- yes/no popups (one at a time; a new one replaces the old) ----
    /// Closes the question; it lowers the popup count only when it raised
    /// it (the revive's scroll question does not).
    void removeAskPopUpNode();
    void pressCommonMsgPopUpNoButton();
    /// The save point's question; the yes button carries `mapId`.
    void showSaveAskPopup(const std::string& mapId) override;
    /// Saves everything; a non-empty id other than "-1" becomes the current
    /// and the last saved area first. The message tells whether it worked.
    void pressSaveAskPopupYesButton(const std::string& mapId);
    void showBossCombatAskPopup(const std::string& mapId) override;
    void pressBossCombatAskPopupYesButton(const std::string& mapId);
    eng::Node* getAskPopup() const { return askPopup_; }

    // ---- achievement rewards ----
    /// Pays the first reached, unrewarded achievement and shows its popup;
    /// with none left the pending flag clears and an open popup closes.
    void checkShowAchievementRewardPopup();
    /// `kind` 0 gems, 1 a revive scroll. Replacing an open popup keeps its
    /// one raise of the popup count.
    void showGameAchievementRewardPopup(int slot, int kind);
    void pressGameAchievementRewardPopupCloseButton();
    void removeAchRewardPopUpNode();
    eng::Node* getAchievementPopup() const { return achievementPopup_; }

    // ---- the ad-dungeon offer (it counts no popup: play goes on) ----
    void showAdDumgeonAskPopup(const std::string& mapId, const std::string& stepEvent, int step) override;
    /// Marks the ad dungeon as being entered and shows the video.
    void pressAdDunButton(const std::string& mapId);
    /// Takes one ticket only when the move acts.
    void pressAdDunTicketButton(const std::string& mapId);
    void pressAdDunPopupCloseButton();
    /// Closes the offer; an ad-dungeon id that no move has used yet is
    /// forgotten with it, so a later death is not taken for a dungeon death.
    void removeAdArenaPopupNode();
    eng::Node* getArenaPopup() const { return arenaPopup_; }

    // ---- the boss panel ----
    void showBossInfo(const std::string& charId) override;
    void setBossMonHpGauge() override;
    /// Forgets the panel, the boss and its gauge.
    void removeBossInfo() override;
    GameUnitB2DBodyNode* getBossUnit() const { return bossUnit_.get(); }
    eng::Node* getBossPanel() const { return bossPanel_; }

    // ---- the quest progress notice (made once per scene) ----
    /// The first call picks the layout for the scene's life: the bold one
    /// when `bold` is set.
    void showQuestInfoMessage(bool bold, const QUEST_INFO& quest);
    void checkQuestActInfoNodeShowTime(float dt);
    eng::Node* getQuestInfoPopup() const { return questInfoPopup_; }
    float getQuestInfoTime() const { return questInfoTime_; }

    /// The banner of won wave play (3 s).
    void showWaveClearWinPopup() override;

    // ---- taming (PlaySceneTaming.cpp) ----
    /// The chance in percent of the taming item on a monster of `grade`.
    static int tamingChance(const std::string& itemId, int grade);
    /// One hit of the taming skill on the marked monster rolls the attempt;
    /// nothing in wave play.
    void checkPetTamingByb2dBodyId(GameUnitB2DBodyNode* unit) override;
    void pteTamingSuccess(GameUnitB2DBodyNode* unit);
    void pteTamingFail(GameUnitB2DBodyNode* unit);
    /// A new pet record of the band from `unit` (a unit of the monster on the
    /// map, or a stand-in of it) at `level` with `grade`; nothing is saved.
    /// Needs no scene: the hatchery calls it too.
    static void addPetUnitInfo(GameUnitB2DBodyNode* unit, int level, int grade);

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

    // The screens over the map that the back key reaches (and the dialogue
    // layer), open or none.
    eng::Node* dialogLayer_ = nullptr;
    eng::Node* quickSlotNode_ = nullptr;
    PopupWebviewNode* webviewPopup_ = nullptr;
    eng::Node* miniMap_ = nullptr;
    eng::Node* revivePopup_ = nullptr;
    eng::Node* askPopup_ = nullptr;
    eng::Node* achievementPopup_ = nullptr;
    eng::Node* arenaPopup_ = nullptr;

  private:
    /// Where the open minimap holds the map node.
    eng::Vec2 miniMapMapPos_;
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
    eng::Node* questInfoPopup_ = nullptr;
    float questInfoTime_ = 0.f;
    // The open question raised the popup count (the scroll question does not).
    bool askPopupCounted_ = false;
    // The ad-dungeon id has been handed to a move (the offer's scene goes).
    bool adDungeonMoved_ = false;
    // The boss is held, so a boss that left the map is never a dangling pointer.
    eng::RefPtr<GameUnitB2DBodyNode> bossUnit_;
    eng::Node* bossPanel_ = nullptr;
    eng::Node* bossHpGauge_ = nullptr;
    eng::Node* newPopupLayout(const char* file, int z);
    /// A counted question whose yes button is named by the map id it carries.
    void showMapQuestion(const char* textKey, const std::string& mapId,
                         void (GamePlayScene::*yesHandler)(const std::string&));
    void bindPopupButton(eng::Node* button, std::function<void(const std::string&)> handler);
    // The effects' actions and the camera node are held, so a finished
    // action or a camera node whose unit left the map is never a dangling
    // pointer.
    eng::RefPtr<eng::Node> camMoveNode_;
    eng::Node* focusNode_ = nullptr;
    EffColorLayer* colorLayer_ = nullptr;
    eng::RefPtr<eng::Action> shakeAction_;
    eng::RefPtr<eng::Action> shakeStopAction_;
    eng::RefPtr<eng::Action> scaleAction_;
    eng::RefPtr<eng::Action> colorAction_;
    eng::RefPtr<eng::Action> camMoveAction_;
    bool cameraLocked_ = false;
    const eng::Touch* trackedTouch_ = nullptr;
    bool dragging_ = false;
    eng::Vec2 dragDelta_;
    eng::Vec2 touchPoint_;
    std::deque<SCREEN_TOUCH_INFO> tapQueue_;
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
