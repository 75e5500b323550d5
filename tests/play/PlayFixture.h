#pragma once
// A play scene on the shipped data: the tables loaded, a fresh writable
// folder, a headless director, and the flow flags of a later loading (no
// worker, no title, no web view) unless a test sets them.

#include <gtest/gtest.h>

#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/GameSound.h"
#include "eng/Scene.h"
#include "plat/PluginLog.h"
#include "play/GamePlayScene.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"

class PlayFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::resetPluginFakes();
        GameCommonInfo* common = GameCommonInfo::getInstance();
        common->firstLoadFlag = 0;
        common->showTitleFlag = 0;
        common->webViewFlag = 0;
        common->loadGlobalEventFlageData();
        common->loadQuestStatusData();
        GameProgress* progress = GameProgress::getInstance();
        progress->setFirstGameProgress();
        progress->tutorialFlag = 0;
    }
    void TearDown() override { GameSound::destroyInstance(); }

    /// A fresh play scene made the running scene.
    template <class T = GamePlayScene>
    T* startScene(T* layer = nullptr) {
        eng::Scene* scene = eng::Scene::create();
        if (!layer) layer = dynamic_cast<T*>(GamePlayScene::create());
        layer->setTag(GamePlayScene::kSceneTag);
        scene->addChild(layer);
        h.runScene(scene);
        return layer;
    }
    /// A play scene whose loading has run to its end (101 frames).
    GamePlayScene* loadedScene() {
        GamePlayScene* scene = startScene();
        h.step(101);
        return scene;
    }

    testsupport::GameDataScope data;
    EngineHarness h;
};
