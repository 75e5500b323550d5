#pragma once
// A loaded play scene on the shipped data with the HUD shown, and helpers to
// open the pause menu and touch its widgets the way a finger does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/HeroBandInfo.h"
#include "core/LocalDataFiles.h"
#include "eng/Director.h"
#include "eng/ui/UI.h"
#include "frontend/GameServicesGlue.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudPauseLayer.h"
#include "play/PlayFixture.h"

class PauseFixture : public PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        setGameServicesListener();
        HeroBandInfo* band = HeroBandInfo::getInstance();
        band->addHeroToBand("chhero_heyni", 1);
        band->addCashuToBand(nullptr);
        scene = loadedScene();
        ASSERT_NE(scene, nullptr);
        hud = scene->getHudLayer();
        ASSERT_NE(hud, nullptr);
        hud->showHudMenu();
        h.step(40);  // the HUD's lock runs out
    }
    void TearDown() override {
        eng::Director::getInstance()->resume();
        PlayFixture::TearDown();
    }

    HudPauseLayer* openPause() {
        hud->showPauseLayer();
        return hud->getPauseLayer();
    }
    /// Taps the middle of `node` (which must be the front-most widget there).
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size size = node->getContentSize();
        h.tap(node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f)));
    }
    /// Taps the widget at `path` below the layer.
    void tapPath(eng::Node* layer, const std::string& path) {
        eng::Node* node = eng::findPath(layer, path);
        ASSERT_NE(node, nullptr) << path;
        tapNode(node);
    }
    static bool optionsFileExists() {
        return std::filesystem::exists(getSaveDataFilePath(LOCAL_DATA_OPTIONS));
    }
    static void removeOptionsFile() { std::filesystem::remove(getSaveDataFilePath(LOCAL_DATA_OPTIONS)); }

    GamePlayScene* scene = nullptr;
    GamePlayHUDLayer* hud = nullptr;
};
