#include "HostPlay.h"

#include <cstdio>

#include "eng/Director.h"
#include "eng/Scene.h"
#include "eng/ui/Button.h"
#include "frontend/QuenmarkLogoScene.h"
#include "frontend/TitleLayer.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/GamePlayScene.h"
#include "play/LoadingLayer.h"
#include "play/LoadingScene.h"
#include "play/TileMapCombineNode.h"

std::string hostSceneName(eng::Scene* scene) {
    if (!scene) return "(none)";
    if (!scene->getName().empty()) return scene->getName();
    if (scene->getChildByTag<QuenmarkLogoScene>(QuenmarkLogoScene::kLayerTag)) return "QuenmarkLogoScene";
    if (scene->getChildByTag<LoadingScene>(LoadingScene::kLayerTag)) return "LoadingScene";
    if (scene->getChildByTag<GamePlayScene>(GamePlayScene::kSceneTag)) return "GamePlayScene";
    return "(unnamed scene)";
}

void PlayReporter::beforeFrame(int frame) {
    GamePlayScene* play = GamePlayScene::getRunningPlayScene();
    TitleLayer* title = play ? play->getTitleLayer() : nullptr;
    if (!title || touched_ || frame < nextTry_) return;
    // By default the host waits until the loading screen has gone and the
    // title takes touches; --play-at touches at that frame whatever covers it.
    const bool due = playAt_ >= 0 ? frame >= playAt_ : title->isInputReady() && !play->getLoadingLayer();
    eng::ui::Button* button = title->getPlayButton();
    if (!due || !button) return;
    const eng::Size size = button->getContentSize();
    const eng::Vec2 at = button->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    events->handleTouchBegan(0, at);
    events->handleTouchEnded(0, at);
    touched_ = !play->getTitleLayer();
    std::printf("frame %d: touch on \"btn_play\" at (%g, %g): %s\n", frame, at.x, at.y,
                touched_ ? "Play" : "no effect, tried again in 30 frames");
    if (!touched_) nextTry_ = frame + 30;
}

void PlayReporter::afterFrame(int frame) {
    GamePlayScene* play = GamePlayScene::getRunningPlayScene();
    if (!play) return;
    if (LoadingLayer* loading = play->getLoadingLayer()) {
        sawLoading_ = true;
        const int p = loading->getProgress();
        if (p != lastProgress_) {
            const int step = LoadingLayer::loadStepAt(p);
            const bool milestone = p <= 6 || step > 0 || p == LoadingLayer::kEventProgress;
            if (milestone) {
                std::printf("frame %d: loading %d%%", frame, p);
                if (step > 1) std::printf(", load step %d", step);
                if (p == LoadingLayer::kEventProgress) std::printf(", quest and start events");
                if (loading->isWorkerInFlight()) std::printf(", first-play worker running");
                std::printf("\n");
            }
            lastProgress_ = p;
        }
    } else if (sawLoading_) {
        sawLoading_ = false;
        lastProgress_ = -1;
        GamePlayHUDLayer* hud = play->getHudLayer();
        std::printf("frame %d: loading done; title %s, HUD %s\n", frame,
                    play->getTitleLayer() ? "up" : "not up",
                    hud && hud->isHudMenuShown() ? "shown" : "hidden");
    }
    const bool title = play->getTitleLayer() != nullptr;
    if (play->getPlayState() != lastState_ || play->getSubPopupCount() != lastPopups_ ||
        title != lastTitle_) {
        std::printf("frame %d: play state %d, sub-popups %d, title %s\n", frame, play->getPlayState(),
                    play->getSubPopupCount(), title ? "up" : "not up");
        lastState_ = play->getPlayState();
        lastPopups_ = play->getSubPopupCount();
        lastTitle_ = title;
    }
}

void PlayReporter::summary() const {
    GamePlayScene* play = GamePlayScene::getRunningPlayScene();
    if (!play) return;
    const TileMapCombineNode* map = play->getMapNode();
    std::printf("play: area %s (%zu sub-maps), state %d, sub-popups %d, %d map ticks, play time %.3f s\n",
                map ? map->mapId.c_str() : "(no map)", map ? map->subMapList.size() : size_t{0},
                play->getPlayState(), play->getSubPopupCount(), play->mapTickCount(),
                play->getPlayTimeSeconds());
}
