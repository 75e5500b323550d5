/*
 * Drives a loading screen from 0 to 100, loading game data behind it and then handing over to the
 * play scene. On a first load a worker thread runs the stages of FirstPlayLoadStages in a fixed
 * order, because tables must be in place before the play data that refers to them; later loads
 * skip the worker. The worker and the layer share only the atomics in handoff_, and autoCount is
 * the signal that ends the worker's part. From then on the frame tick adds one per frame and
 * starts the scene's remaining steps at set progress values. Reaching 100 ends the tick and
 * removes the layer.
 */
#include "play/LoadingLayer.h"

#include <cjson/cJSON.h>

#include <filesystem>
#include <list>
#include <mutex>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/GameRandom.h"
#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/HeroSkillRules.h"
#include "core/ItemDrop.h"
#include "core/ItemInven.h"
#include "core/LocalDataFiles.h"
#include "core/LocalSaveSet.h"
#include "core/PlaySceneServices.h"
#include "core/TableCells.h"
#include "eng/Application.h"
#include "eng/ui/UI.h"
#include "events/GameMsgEvent.h"
#include "frontend/GameServicesGlue.h"
#include "hud/GamePlayHUDLayer.h"
#include "plat/WorkerThreads.h"
#include "play/GamePlayScene.h"
#include "play/TileMapCombineNode.h"
#include "shop/ShopItemInfo.h"

namespace {

// Indexed directly by the screen kind, so the order must match the SCREEN_ values that
// setLoadingScreen accepts.
constexpr const char* kScreenLayouts[] = {"res/ui_loading.csb", "res/ui_loading_area.csb",
                                          "res/ui_loading_short.csb"};
// Fallback area for saves with an unknown map. It is not looked up again after being set, so it
// must itself have a row in map_data.
constexpr const char* kNewGameMapId = "map_prologue";

std::mutex g_stagesMutex;
std::shared_ptr<FirstPlayLoadStages> g_stages;

// Builds the default stages on first use. The caller gets its own shared_ptr, so a worker already
// running keeps its stages alive even if setFirstPlayLoadStages swaps them meanwhile.
std::shared_ptr<FirstPlayLoadStages> currentStages() {
    std::lock_guard<std::mutex> lock(g_stagesMutex);
    if (!g_stages) g_stages = std::make_shared<FirstPlayLoadStages>();
    return g_stages;
}

}  // namespace

// ---- the worker's stages ----

void FirstPlayLoadStages::loadTables() {
    GameFileDataInfo::getInstance()->allLoadFileData();
}

void FirstPlayLoadStages::initAchievements() {
    GameCommonInfo::getInstance()->initGameAchievementArray();
}

void FirstPlayLoadStages::addStartingHero() {
    HeroBandInfo::getInstance()->addHeroToBand(LoadingLayer::kStartingHeroId, 1);
}

void FirstPlayLoadStages::loadPlayData() {
    LoadingLayer::loadFirstLocalPlayData();
}

void FirstPlayLoadStages::loadOtherLocalData() {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    common->loadGlobalEventFlageData();
    common->loadQuestStatusData();
    common->loadWaypointStatusData();
    common->loadAdReviveCount();
    common->loadAdDungeonCount();
    HeroBandInfo::getInstance()->loadPetCollectionArrayInfo();
    GameStatistic::getInstance()->loadStatisticInfo();
}

// The list is filled only to learn whether the catalogue holds news; it is dropped on return and
// just the flag reaches the layer.
bool FirstPlayLoadStages::loadShopCatalogue() {
    std::list<SHOP_ITEM_INFO> list;
    bool news = false;
    loadBaseShopItemListByJsonFile(kHudShopModeGem, list, 0, &news);
    return news;
}

// Affects only workers started afterwards. Passing null brings the default stages back, since
// currentStages creates them whenever the pointer is empty.
void setFirstPlayLoadStages(std::shared_ptr<FirstPlayLoadStages> stages) {
    std::lock_guard<std::mutex> lock(g_stagesMutex);
    g_stages = std::move(stages);
}

// ---- the play-data file ----

std::string LoadingLayer::unreadablePlayDataPath() {
    // The game writes only the ten slot names, their ".tmp-" and ".saving"
    // partners and the save set's commit record.
    return getSaveDataFilePath(LOCAL_DATA_PLAY_DATA) + ".unreadable";
}

// Ends in one of two states: a parsed save is applied, or a new game is set up. A missing file, an
// empty path and an unreadable file all lead to the new game, but only the unreadable file is
// moved aside.
void LoadingLayer::loadFirstLocalPlayData() {
    // A save set left pending by a failed rename is finished first, so the
    // test for a started game sees the files the reads will see.
    finishPendingLocalSaveSet();
    const std::string path = getSaveDataFilePath(LOCAL_DATA_PLAY_DATA);
    std::error_code ec;
    const bool exists = !path.empty() && std::filesystem::exists(path, ec);
    cJSON* doc = exists ? readJsonLocalDataFile(LOCAL_DATA_PLAY_DATA) : nullptr;
    // With the error_code overload a failed rename does not throw; ec then only selects the log
    // text and the new game goes ahead.
    if (exists && !doc) {
        // A file that cannot be read or parsed would be overwritten by the
        // next save; it is kept aside and the game starts anew.
        std::filesystem::rename(path, unreadablePlayDataPath(), ec);
        eng::logLine("loading", ec ? "play data unreadable; it could not be moved aside; new game"
                                   : "play data unreadable; moved aside; new game");
    }

    HeroBandInfo* band = HeroBandInfo::getInstance();
    GameProgress* progress = GameProgress::getInstance();
    if (doc) {
        progress->loadPlayDataDocument(doc);
        cJSON_Delete(doc);
        setAllHeroEquipBaseSkill();
        if (!band->heroes.empty()) GameCommonInfo::getInstance()->shopBaseLevel = band->heroes.front().level;
        prepareShopItemLists();
        // The cast drops the fraction: a front hero with a bonus of 2.7 gives 10 + 2 = 12 places,
        // and an empty band gets the plain 10.
        band->petCapacity =
            band->heroes.empty() ? 10 : 10 + static_cast<int>(band->heroes.front().masteryBonus[10]);
    } else {
        progress->setFirstGameProgress();
        setAllHeroEquipBaseSkill();
        prepareShopItemLists();
        if (!band->heroes.empty()) ItemInven::getInstance()->setTutoItemEquip(&band->heroes.front());
        band->addCashuToBand(nullptr);
    }

    // A save whose area the tables do not know would load an empty area
    // without a leader: it starts on the new-game area instead.
    if (!tableRow("map_data", progress->currentMapId)) {
        // Logged before the map is replaced, since the message quotes the bad id from
        // currentMapId.
        eng::logLine("loading",
                     "saved area \"" + progress->currentMapId + "\" unknown; starting on " + kNewGameMapId);
        progress->setCurrentMapId(kNewGameMapId);
    }
}

// ---- the layer ----

int LoadingLayer::loadStepAt(int progress) {
    for (int i = 0; i < 9; ++i)
        if (kLoadStepProgress[i] == progress) return i + 1;
    return 0;
}

LoadingLayer* LoadingLayer::create() {
    return eng::createWithInit(new LoadingLayer());
}

bool LoadingLayer::init() {
    handoff_->progress.store(0, std::memory_order_relaxed);
    handoff_->autoCount.store(false, std::memory_order_relaxed);
    if (!eng::Layer::init()) return false;
    setLoadingScreen(SCREEN_DEFAULT);
    schedule([this](float dt) { frameTickUpdate(dt); }, "loading_tick");
    return true;
}

// Replaces the whole screen. An unknown kind leaves the current one untouched, whereas a layout
// that fails to load leaves the layer blank with base_ and gauge_ null, which is why users of
// gauge_ test it first.
void LoadingLayer::setLoadingScreen(int kind) {
    if (kind < SCREEN_DEFAULT || kind > SCREEN_SHORT) return;
    removeAllChildrenWithCleanup(true);
    // Both pointers refer to nodes under the children just removed, so they are cleared before any
    // early return can leave them dangling.
    base_ = nullptr;
    gauge_ = nullptr;
    screenKind_ = kind;
    eng::Node* root = eng::ui::createNode(kScreenLayouts[kind]);
    if (!root) return;
    base_ = root->getChildByName("base");
    if (base_) gauge_ = base_->getChildByName<eng::ui::LoadingBar>("gauge_loading");
    if (gauge_) gauge_->setPercent(0.f);
    addChild(root);
    if (!base_) return;

    if (kind == SCREEN_VILLAGE) {
        static const char* const kPanels[] = {"bg_panel/town_panel",          "bg_panel/west_panel",
                                              "bg_panel/north_panel",         "info_panel/box_tip/name",
                                              "info_panel/box_tip/text_desc", "info_panel/box_tip/text_tip"};
        // Everything is hidden first, so without villageFlag the area screen shows none of these
        // panels or texts.
        for (const char* p : kPanels)
            if (eng::Node* n = eng::findPath(base_, p)) n->setVisible(false);
        if (GameProgress::getInstance()->villageFlag) {
            if (eng::Node* town = eng::findPath(base_, "bg_panel/town_panel")) town->setVisible(true);
            if (auto* name = eng::findPath<eng::ui::Text>(base_, "info_panel/box_tip/name")) {
                name->setVisible(true);
                name->setString(getLocalString("load_msg_town"));
            }
            if (auto* desc = eng::findPath<eng::ui::Text>(base_, "info_panel/box_tip/text_desc")) {
                desc->setVisible(true);
                desc->setString(getLocalString("load_msg_town_d1"));
            }
        }
    } else if (kind == SCREEN_DEFAULT) {
        // The remainder keeps the number between 0 and kTipCount - 1; with a count of 20, a draw
        // of 57 picks tip_17.
        const int n = uniformRand(0, 100000) % kTipCount;
        const std::string key = "tip_" + std::to_string(n);
        const std::string text = getLocalString(key);
        // A tip the string table lacks keeps the layout's own text.
        if (text != key) {
            if (auto* tip = eng::findPath<eng::ui::Text>(base_, "info_panel/box_tip/text_tip"))
                tip->setString(text);
        }
    }
}

// The scene is the layer's grandparent, reached through a holder node. The result is null while
// the layer is unattached or sits under another kind of node, so callers must check it.
GamePlayScene* LoadingLayer::playScene() const {
    eng::Node* holder = getParent();
    return holder ? dynamic_cast<GamePlayScene*>(holder->getParent()) : nullptr;
}

// Moves progress to 1 before the worker starts, so the next tick no longer sees 0 and cannot start
// a second worker.
void LoadingLayer::startFirstPlayWorker(GamePlayScene* scene) {
    handoff_->autoCount.store(false, std::memory_order_relaxed);
    handoff_->shopNews.store(false, std::memory_order_relaxed);
    handoff_->progress.store(1, std::memory_order_relaxed);
    workerStarted_ = true;
    // The game services keep their achievement answers until the worker has
    // filled the achievement table.
    holdAchievementWrites(true);
    // The worker gets copies of the shared pointers and never this, so it touches no field of the
    // layer. The scene, however, is a raw pointer and must outlive the worker.
    std::shared_ptr<LOADING_HANDOFF> handoff = handoff_;
    std::shared_ptr<FirstPlayLoadStages> stages = currentStages();
    plat::startWorker([handoff, stages, scene] {
        stages->loadTables();
        handoff->progress.store(3, std::memory_order_relaxed);
        stages->initAchievements();
        handoff->progress.store(4, std::memory_order_relaxed);
        stages->addStartingHero();
        handoff->progress.store(5, std::memory_order_relaxed);
        stages->loadPlayData();
        handoff->progress.store(6, std::memory_order_relaxed);
        stages->loadOtherLocalData();
        handoff->shopNews.store(stages->loadShopCatalogue(), std::memory_order_relaxed);
        // Step 1 of the scene's loading runs here on the worker thread, after the tables and play
        // data it follows; the tick handles steps from 2 up.
        if (scene) scene->playDataLoaing(1);
        GameCommonInfo::getInstance()->firstLoadFlag = 0;
        // Must stay the last store. Its release pairs with the acquire in frameTickUpdate, so a
        // tick that sees true also sees shopNews, firstLoadFlag and all the loaded data.
        handoff->autoCount.store(true, std::memory_order_release);
    });
}

// A layer destroyed before the handover waits for its worker and then drops the held achievement
// writes, as no later tick would release them.
LoadingLayer::~LoadingLayer() {
    if (workerStarted_ && !handedOver_) {
        waitForWorker();
        discardHeldAchievementWrites();
    }
}

void LoadingLayer::waitForWorker() const {
    if (isWorkerInFlight()) plat::waitForWorkers();
}

// Runs once, on the first tick that sees the worker done. Setting handedOver_ also tells the
// destructor that nothing is left to wait for or discard.
void LoadingLayer::onWorkerHandedOver() {
    handedOver_ = true;
    holdAchievementWrites(false);
    if (handoff_->shopNews.load(std::memory_order_relaxed)) raiseShopNewsAlert();
}

// Progress stands still at the worker's values until autoCount is set, then grows by one per tick.
// After the worker's final 6 the next value handled is 7, so each later value is met exactly once
// and the equality tests below cannot miss one.
void LoadingLayer::frameTickUpdate(float /*dt*/) {
    GamePlayScene* scene = playScene();
    if (handoff_->autoCount.load(std::memory_order_acquire)) {
        if (workerStarted_ && !handedOver_) onWorkerHandedOver();
        handoff_->progress.fetch_add(1, std::memory_order_relaxed);
    }
    const int progress = getProgress();
    if (gauge_) gauge_->setPercent(static_cast<float>(progress));

    if (progress == 0) {
        if (GameCommonInfo::getInstance()->firstLoadFlag) {
            startFirstPlayWorker(scene);
        } else {
            // Without a worker, step 1 runs inside this tick and counting starts with the next
            // one, which handles progress 1.
            if (scene) scene->playDataLoaing(1);
            handoff_->autoCount.store(true, std::memory_order_release);
        }
    } else if (const int step = loadStepAt(progress); step > 1) {
        if (scene) scene->playDataLoaing(step);
    } else if (progress == kEventProgress) {
        // The quest check, the map's start events and portal labels, then
        // the events that wait on quest states.
        if (QuestEventServices* events = questEventServices()) events->checkQuestCheckEvent();
        if (GameMsgEvent* events = GameMsgEvent::peekInstance()) events->checkMapStartEvent();
        if (scene && scene->getMapNode()) scene->getMapNode()->showPotalMoveAreaName();
        if (QuestEventServices* events = questEventServices()) events->checkRunQuestEvent();
    }
    if (progress == 100) finishLoading(scene);
}

// Stops the tick first so that 100 is handled once. Each path clears webViewFlag, so a pending web
// view request does not carry over to the next load.
void LoadingLayer::finishLoading(GamePlayScene* scene) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    unschedule("loading_tick");
    if (!scene) {
        common->webViewFlag = 0;
        return;
    }
    // Play starts only when no title layer is up; under a title the HUD and play state are left
    // alone and at most the web view popup opens.
    if (!scene->getTitleLayer()) {
        if (GamePlayHUDLayer* hud = scene->getHudLayer()) {
            hud->showHudMenu();
            hud->startAreaNameAni(GameProgress::getInstance()->currentMapId);
        }
        scene->setPlayState(PLAY_STATE_PLAYING);
    } else if (common->webViewFlag) {
        scene->showWebviewPopup(0);
    }
    common->webViewFlag = 0;
    // Kept last, because this layer may be destroyed by the call and no member may be used after
    // it.
    scene->removeLoadingLayer();
}
