/*
 * Swaps the running scene for a short interlude that frees memory and then builds the next play
 * scene. A file-level int carries the request for a return to the last save across that swap:
 * goLastSavePointLoadingScene sets it while the old scene still runs, and onEnter of the new layer
 * uses it up. createScene arms the delayed jump, so callers need nothing beyond goLoadingScene.
 */
#include "play/LoadingScene.h"

#include "core/AppActivityBridge.h"
#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/GameSound.h"
#include "eng/Action.h"
#include "eng/Director.h"
#include "hud/ScreenHelpers.h"
#include "play/GamePlayScene.h"

namespace {

// 0 nothing pending, 1 back to the last save with the title, 2 without it.
int g_lastSaveReturn = 0;

}  // namespace

eng::Scene* LoadingScene::createScene() {
    LoadingScene* layer = LoadingScene::create();
    eng::Scene* scene = createSceneWithLayer(layer, kLayerTag);
    if (scene) layer->checkRunNextAction();
    return scene;
}

LoadingScene* LoadingScene::create() {
    return eng::createWithInit(new LoadingScene());
}

bool LoadingScene::init() {
    if (!eng::Layer::init()) return false;
    nodeMoveToCenterPos(this, true);
    return true;
}

void LoadingScene::onEnter() {
    eng::Layer::onEnter();
    if (g_lastSaveReturn == 0) return;
    const bool showTitle = g_lastSaveReturn == 1;
    // Cleared before the reload so that one request resets the data once; a later plain change of
    // area finds 0 and returns early above.
    g_lastSaveReturn = 0;
    gamePlayDataReload();
    GameProgress* progress = GameProgress::getInstance();
    const std::string saved = progress->lastSavedMapId;
    // Both an empty id and "-1" mean no saved map; the map id left by the reload then stands.
    if (!saved.empty() && saved != "-1") progress->setCurrentMapId(saved);
    if (!showTitle) GameCommonInfo::getInstance()->showTitleFlag = 0;
}

void LoadingScene::checkRunNextAction() {
    runAction(eng::Sequence::create(eng::DelayTime::create(kDelaySeconds),
                                    eng::CallFunc::create([this] { memoryCleanAndMoveGamePlayScene(); })));
}

void LoadingScene::memoryCleanAndMoveGamePlayScene() {
    GameSound* sound = GameSound::getInstance();
    sound->gameStopBackgroundMusic(true);
    sound->clearRequestedMusicKeys();
    removeAllChildrenWithCleanup(true);
    allCleanupMemory();
    androidGarbageGollection();
    if (eng::Scene* play = GamePlayScene::createScene()) eng::Director::getInstance()->replaceScene(play);
}

void goLoadingScene(bool save) {
    GameSound::getInstance()->clearRequestedMusicKeys();
    if (save) GameProgress::getInstance()->savePlayAllData();
    if (eng::Scene* scene = LoadingScene::createScene()) eng::Director::getInstance()->replaceScene(scene);
}

void goLastSavePointLoadingScene(bool showTitle) {
    g_lastSaveReturn = showTitle ? 1 : 2;
    eng::Director::getInstance()->resume();
    // No save here: it would write the very state the player is leaving.
    goLoadingScene(false);
}

bool isLastSavePointReturnPending() {
    return g_lastSaveReturn != 0;
}
