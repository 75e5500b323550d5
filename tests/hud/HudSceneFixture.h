#pragma once
// A loaded play scene on the shipped data with its HUD shown; a test adds
// what the area needs before it loads (the band's hero, for one).

#include <gtest/gtest.h>

#include "eng/Director.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/PlayFixture.h"

class HudSceneFixture : public PlayFixture {
  protected:
    /// Runs before the area loads.
    virtual void beforeLoading() {}
    void SetUp() override {
        PlayFixture::SetUp();
        beforeLoading();
        scene = loadedScene();
        ASSERT_NE(scene, nullptr);
        hud = scene->getHudLayer();
        ASSERT_NE(hud, nullptr);
        hud->showHudMenu();
    }
    void TearDown() override {
        eng::Director::getInstance()->resume();
        PlayFixture::TearDown();
    }
    GamePlayScene* scene = nullptr;
    GamePlayHUDLayer* hud = nullptr;
};
