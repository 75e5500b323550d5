/*
 * Opens and closes the HUD's screens on a loaded play scene and checks what they do to the scene.
 * The state they share is the scene's sub-popup count: a screen that holds the map raises it, and
 * its closer must lower it once and only if that screen had raised it. Further tests send back
 * keys and movement keys through the HUD and the scene, and follow the target panel and the wave
 * announcement into the scene's wave record. A last test, built only without the developer tools,
 * checks that their button and containers stay empty or hidden.
 */
#include <functional>
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "eng/Director.h"
#include "eng/ui/UI.h"
#include "heromenu/HudHeroBaseLayer.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudSceneFixture.h"
#include "hud/HudScreenStandIn.h"
#include "hud/VirtualPadLayer.h"
#include "play/TileMapCombineNode.h"

namespace {

class HudScreensTest : public HudSceneFixture {
  protected:
    void SetUp() override {
        HudSceneFixture::SetUp();
        // The expected counts below are absolute, so they hold only from a start at 0.
        ASSERT_EQ(scene->getSubPopupCount(), 0);
    }
};

// All cases run on the same HUD, one after another. Each must therefore end with everything
// closed, or the next would start from a wrong count.
TEST_F(HudScreensTest, EachHolderLowersTheCountOnlyWhenItRaisedIt) {
    using Step = std::function<void(GamePlayHUDLayer*)>;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int count;
    };
    // Hero menu and pause each hold the map, so together they give 2. The help overlay holds
    // nothing: alone it leaves 0, and closing it over the hero menu must leave that menu's 1.
    // Opening a shop twice gives 1, as the second replaces the first.
    const std::vector<Case> cases = {
        {"shop over the hero menu, shop closed",
         {[](auto* h) { h->showHudHeroBaseLayer(0); }, [](auto* h) { h->showHudShopNode(1, 0); },
          [](auto* h) { h->removeHudShopNode(); }},
         1},
        {"shop opened twice",
         {[](auto* h) { h->showHudShopNode(1, 0); }, [](auto* h) { h->showHudShopNode(1, 2); }},
         1},
        {"closers of screens never opened",
         {[](auto* h) { h->showHudHeroBaseLayer(0); }, [](auto* h) { h->removePopupShopNode(); },
          [](auto* h) { h->removeHudShopNode(); }, [](auto* h) { h->removePauseLayer(); },
          [](auto* h) { h->removeCheatNode(); }, [](auto* h) { h->removePopupNode(); }},
         1},
        {"wave announcement under the hero menu",
         {[](auto* h) { h->showHudHeroBaseLayer(0); }, [](auto* h) { h->showWaveInfoPopUp(); },
          [](auto* h) { h->removeWaveInfoPopUpNode(); }},
         1},
        {"event help overlay goes on beneath",
         {[](auto* h) { h->showEvtHelpPopup("ui_cutscene_cover.csb", 0); }},
         0},
        {"event help overlay closed under the hero menu",
         {[](auto* h) { h->showHudHeroBaseLayer(4); },
          [](auto* h) { h->showEvtHelpPopup("ui_cutscene_cover.csb", 0); },
          [](auto* h) { h->removePopupNode(); }},
         1},
        {"event message popup",
         {[](auto* h) { h->showEventCommonMsgPopup("popup_common_message", "", "Gold"); }},
         1},
        {"pause over the hero menu",
         {[](auto* h) { h->showHudHeroBaseLayer(0); }, [](auto* h) { h->showPauseLayer(); }},
         2},
        {"map shop of an unknown kind", {[](auto* h) { h->showPopupShopNode(9); }}, 0},
        {"map shop replaced",
         {[](auto* h) { h->showPopupShopNode(4); }, [](auto* h) { h->showPopupShopNode(1); }},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Step& step : c.steps) step(hud);
        EXPECT_EQ(scene->getSubPopupCount(), c.count);
        // close everything: the count goes back to 0, never below
        hud->removeHudShopNode();
        hud->removePauseLayer();
        hud->removeHeroBaseLayer();
        hud->removePopupShopNode();
        hud->removePopupNode();
        hud->removeWaveInfoPopUpNode();
        // Most closers find nothing open in a given case. One that lowered the count regardless
        // would show up here as a value other than 0.
        EXPECT_EQ(scene->getSubPopupCount(), 0);
    }
    EXPECT_EQ(hud->getPopupShop(), nullptr);
    // A count of 0 in the table can't tell a shop that was never made from one that holds nothing,
    // so the pointer is checked too.
    hud->showPopupShopNode(9);
    EXPECT_EQ(hud->getPopupShop(), nullptr);  // nothing is created
}

TEST_F(HudScreensTest, PauseStopsTheDirectorAndHeroMenuOpensAtItsTab) {
    hud->showPauseLayer();
    ASSERT_NE(hud->getPauseLayer(), nullptr);
    // The director is shared beyond this test. The fixture resumes it in TearDown, so a failure
    // before the pause layer is removed does not leave it stopped.
    EXPECT_TRUE(eng::Director::getInstance()->isPaused());
    hud->removePauseLayer();
    EXPECT_FALSE(eng::Director::getInstance()->isPaused());
    // The argument is the tab to open at, so 4 must come back as the current tab.
    hud->showHudHeroBaseLayer(4);
    ASSERT_NE(hud->getHeroMenu(), nullptr);
    EXPECT_EQ(hud->getHeroMenu()->getCurrentTab(), 4);
}

TEST_F(HudScreensTest, BackKeyClosesTheFirstOpenScreenInItsOrder) {
    // The screens are opened in the reverse of the expected closing order, so all six are up when
    // the first back key arrives.
    hud->showPopupShopNode(3);
    hud->showEventCommonMsgPopup("popup_common_message", "", "Gold");
    hud->showHudHeroBaseLayer(0);
    hud->showPauseLayer();
    hud->showCheatNode(0);
    hud->showHudShopNode(1, 0);
    auto back = [&] { return hud->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr); };
    struct Expect {
        const char* closes;
        // Asks the HUD anew on each call, so the same probe works before and after the key.
        std::function<bool()> open;
    };
    const std::vector<Expect> order = {
        {"HUD shop", [&] { return hud->getHudShop() != nullptr; }},
        {"cheat node", [&] { return hud->getCheatNode() != nullptr; }},
        {"pause menu", [&] { return hud->getPauseLayer() != nullptr; }},
        {"hero menu", [&] { return hud->getHeroMenu() != nullptr; }},
        {"popup node", [&] { return hud->getPopupNode() != nullptr; }},
        {"map shop", [&] { return hud->getPopupShop() != nullptr; }},
    };
    for (const Expect& e : order) {
        SCOPED_TRACE(e.closes);
        // Checking this before the key shows that the earlier presses left the screen alone: one
        // key closes one screen.
        ASSERT_TRUE(e.open());
        EXPECT_TRUE(back());
        EXPECT_FALSE(e.open());
    }
    EXPECT_EQ(scene->getSubPopupCount(), 0);
    EXPECT_FALSE(back());  // nothing open: the play scene decides

    hud->showWaveInfoPopUp();
    hud->showHudHeroBaseLayer(0);
    EXPECT_TRUE(back());  // the wave announcement swallows the key
    // The key counted as handled, yet the hero menu beneath is untouched.
    EXPECT_NE(hud->getHeroMenu(), nullptr);
    hud->hideHudMenu();
    // The announcement and the hero menu are both still up here, so the refusal comes from the
    // hidden HUD and not from a lack of screens.
    EXPECT_FALSE(back());  // a hidden HUD takes no back key
    EXPECT_FALSE(hud->checkOnKeyReleased(eng::KeyCode::KEY_A, nullptr));
}

}  // namespace

namespace {

TEST_F(HudScreensTest, HeldMovementKeysDragThePadUntilTheLastIsReleased) {
    virtualPadLayer* pad = hud->getVirtualPad();
    ASSERT_NE(pad, nullptr);
    scene->setPlayState(PLAY_STATE_PLAYING);
    using K = eng::KeyCode;
    scene->onKeyPressed(K::KEY_LEFT_ARROW, nullptr);
    scene->onKeyPressed(K::KEY_W, nullptr);
    scene->onKeyPressed(K::KEY_LEFT_ARROW, nullptr);  // again: moves to the end, no copy
    // The list goes from left, to left and W, to W and left.
    EXPECT_EQ(scene->getHeldKeys(),
              (std::vector<int>{static_cast<int>(K::KEY_W), static_cast<int>(K::KEY_LEFT_ARROW)}));
    // The pad is read after one frame of the pressed keys. The releases further down are checked
    // without stepping.
    h.step();
    EXPECT_EQ(pad->touching, 1);
    EXPECT_EQ(pad->moving, 1);
    // left and up: 135 degrees, 70 from the resting ball
    const eng::Vec2 offset = pad->knobTargetPos - pad->baseNode->getPosition();
    // The diagonal keeps the full length of 70 instead of 70 on each axis: 70 times 0.7071 is
    // about 49.5, so the ball aims at (-49.5, 49.5) from the base.
    EXPECT_NEAR(offset.x, -70.f * 0.70710678f, 0.01f);
    EXPECT_NEAR(offset.y, 70.f * 0.70710678f, 0.01f);
    scene->onKeyReleased(K::KEY_W, nullptr);  // one of two released: the drag goes on
    EXPECT_EQ(pad->moving, 1);
    scene->onKeyReleased(K::KEY_LEFT_ARROW, nullptr);
    EXPECT_EQ(pad->touching, 0);
    EXPECT_EQ(pad->moving, 0);
}

TEST_F(HudScreensTest, TargetPanelAndWaveAnnouncementResetTheScenesCounts) {
    WAVE_PLAY_INFO& wave = scene->getWaveInfo();
    // With 7 in every counter beforehand, a 0 or a 3 read later must have been written by the call
    // under test.
    for (int& c : wave.counters) c = 7;
    wave.texts = {"earlier"};
    hud->showTargetInfo({"tgt_a", "tgt_b", "tgt_c"}, "Target");
    EXPECT_EQ(wave.counters[TARGET_COUNT], 3);
    EXPECT_EQ(wave.counters[TARGET_KILLS], 0);
    // The counters start over, but the texts do not: the three ids are appended after the entry
    // that was already there.
    EXPECT_EQ(wave.texts, (std::vector<std::string>{"earlier", "tgt_a", "tgt_b", "tgt_c"}));
    auto* text = eng::findPath<eng::ui::Text>(hud->getTopPanel(), "wave_info_panel/target_txt");
    ASSERT_NE(text, nullptr);
    // The label reads kills, then targets: 0 of the 3 just passed in.
    EXPECT_EQ(text->getString(), "0 / 3");

    hud->showWaveInfoPopUp();
    // The number of monsters is taken from the map's list when the announcement is shown.
    EXPECT_EQ(wave.counters[WAVE_MONSTERS], static_cast<int>(scene->getMapNode()->monsterList.size()));
    EXPECT_EQ(wave.counters[WAVE_KILLS], 0);
    EXPECT_EQ(scene->getSubPopupCount(), 0);  // play goes on beneath the announcement
    hud->removeWaveInfoPopUpNode();
}

}  // namespace

namespace {

TEST_F(HudScreensTest, TheWaveAnnouncementsEffectStartsTheNextWaveAndTakesItAway) {
    WAVE_PLAY_INFO& wave = scene->getWaveInfo();
    wave.waveCount = 3;
    wave.currentWave = 0;
    // The wave list gets as many entries as waveCount says, so the wave about to start has an
    // entry to read.
    wave.waves.resize(3);
    hud->showWaveInfoPopUp();
    ASSERT_NE(hud->getWavePopup(), nullptr);
    h.advance(1.5f);  // the announcement's effect plays 1.5 s
    EXPECT_EQ(wave.currentWave, 0);
    // At 1.5 s the wave is still 0. The extra 0.2 s leaves a few frames for the effect's end to be
    // noticed and the wave to start.
    h.advance(0.2f);
    EXPECT_EQ(wave.currentWave, 1);
    EXPECT_EQ(wave.running, 1);
    EXPECT_FLOAT_EQ(wave.timer, 5.0f);
    // Nothing here called removeWaveInfoPopUpNode; the end of the effect took the popup away.
    EXPECT_EQ(hud->getWavePopup(), nullptr);
}

}  // namespace

#if !GAME_DEVTOOLS
// Without the developer tools the developer button stays hidden, and a
// container asked for holds nothing.
TEST_F(HudScreensTest, TheDeveloperButtonStaysHiddenWithoutTheTools) {
    // Taking front() of an empty list is undefined, so this has to stop the test first. The
    // layout's paths start below that first child.
    ASSERT_FALSE(hud->getChildren().empty());
    eng::Node* button = eng::findPath(hud->getChildren().front(), "base/top_panel/cheat_btn");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());
    for (int kind : {0, 1, 2}) {
        // Each pass asks for another container while the last is still there, and one is removed
        // at the end. The container exists for all three kinds but has no children.
        hud->showCheatNode(kind);
        ASSERT_NE(hud->getCheatNode(), nullptr);
        EXPECT_TRUE(hud->getCheatNode()->getChildren().empty()) << kind;
    }
    hud->removeCheatNode();
}
#endif
