#include "play/LoadingScene.h"

#include "core/AppActivityBridge.h"
#include "core/CommonUtil.h"
#include "core/GameProgress.h"
#include "core/GameSound.h"
#include "eng/Action.h"
#include "eng/Director.h"
#include "play/GamePlayScene.h"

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
