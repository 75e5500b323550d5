/*
 * Opens the pause menu over a running play scene, works it by taps, direct button calls and the
 * back key, and checks what is left in the HUD, the director and the scene's popup count. The
 * platform side (banner, sign-in, browser, call log) is played by fakes set through static calls,
 * so a test puts them in the wanted state before the step that reads them. Frames are stepped by
 * hand, and the map ticks, the HUD's input lock and a moving node show whether play really stood
 * still. The layer returned by openPause() is used only while the menu is expected to be open.
 */
#include <functional>
#include <string>
#include <vector>

#include "PauseFixture.h"
#include "core/GameCommonInfo.h"
#include "core/GameConstants.h"
#include "core/GameStatistic.h"
#include "eng/Action.h"
#include "eng/AudioEngine.h"
#include "eng/ui/UI.h"
#include "frontend/IndicatorLayer.h"
#include "hud/CustomizeControlNode.h"
#include "plat/Ads.h"
#include "plat/GameServices.h"
#include "plat/PluginLog.h"
#include "plat/SystemBrowser.h"

namespace {

using K = eng::KeyCode;

// Counts by prefix: rfind(op, 0) can match only at position 0, so an entry that goes on after the
// name still counts, while one that has the name further in does not. The log runs on until it is
// cleared, so a caller clears it first.
int callCount(const std::string& op) {
    int n = 0;
    for (const std::string& entry : plat::pluginCallLog())
        if (entry.rfind(op, 0) == 0) ++n;
    return n;
}

class PauseMenuTest : public PauseFixture {};

TEST_F(PauseMenuTest, PauseFreezesPlayWhileTapsActAndResumeGivesItBack) {
    plat::AdsFake::setBannerAvailable(ADMOB_PAUSE_BOTTOM_BANNER, true);
    // Taken before the menu opens, so the later comparison covers the opening as well as the ten
    // steps.
    const int ticks = scene->mapTickCount();
    // A probe for the action system: it would travel 60 units in one second, so any action time
    // that passes moves x away from 0.
    eng::Node* mover = eng::Node::create();
    scene->addChild(mover);
    mover->runAction(eng::MoveBy::create(1.f, eng::Vec2(60.f, 0.f)));
    HudPauseLayer* pause = openPause();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(plat::AdsFake::isBannerShown(ADMOB_PAUSE_BOTTOM_BANNER));
    EXPECT_EQ(scene->getSubPopupCount(), 1);
    EXPECT_TRUE(h.director()->isPaused());
    // Read after opening, so that only the steps below can make a difference to it.
    const float lock = hud->getInputLockTime();
    h.step(10);
    EXPECT_EQ(scene->mapTickCount(), ticks);
    EXPECT_FLOAT_EQ(hud->getInputLockTime(), lock);  // no tick runs
    EXPECT_FLOAT_EQ(mover->getPositionX(), 0.f);     // no action runs

    tapPath(pause->getBaseNode(), "panel_button/btn_stat");  // taps act while paused
    EXPECT_EQ(pause->getPopupMode(), PAUSE_POPUP_STATISTICS);
    tapPath(pause->getPopupNode(), "base/box_popup_message/button_ok");
    EXPECT_EQ(pause->getPopupNode(), nullptr);

    // Resume has to undo everything the opening did: the layer, the popup count, the director's
    // pause and the banner.
    tapPath(pause->getBaseNode(), "panel_button/btn_resume");
    EXPECT_EQ(hud->getPauseLayer(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 0);
    EXPECT_FALSE(h.director()->isPaused());
    EXPECT_FALSE(plat::AdsFake::isBannerShown(ADMOB_PAUSE_BOTTOM_BANNER));
    // Six frames are only part of the one-second move, so the check asks for any progress and not
    // for an exact place.
    h.step(6);
    EXPECT_GT(mover->getPositionX(), 0.f);

    // Without an available banner none is shown.
    plat::AdsFake::setBannerAvailable(ADMOB_PAUSE_BOTTOM_BANNER, false);
    // This also shows that the menu can be opened a second time in the same scene.
    openPause();
    EXPECT_FALSE(plat::AdsFake::isBannerShown(ADMOB_PAUSE_BOTTOM_BANNER));
}

// Each row opens one state, sends a single Back and checks what that one press took away. The rows
// together fix the order: indicator, control popup or editor question, then the popup below, and
// the menu itself last.
TEST_F(PauseMenuTest, BackKeyTakesTheFirstOpenThingInItsOrder) {
    // Asks the HUD's handler directly; true means that the key was used up.
    auto back = [&] { return hud->checkOnKeyReleased(K::KEY_BACK, nullptr); };
    struct Case {
        const char* name;
        std::function<void(HudPauseLayer*)> open;
        std::function<void(HudPauseLayer*)> expect;
        // When true, the same layer must still be there with the director paused, and expect looks
        // at the rest. When false, the menu must be gone and play running, and expect is not
        // called.
        bool menuStays;
    };
    const std::vector<Case> cases = {
        {"indicator up: consumed, nothing closes",
         [](HudPauseLayer* p) {
             // The option popup lies under the indicator so that there is something Back could
             // wrongly close.
             p->pressOptionButton();
             p->showIndicatorLayer();
         },
         [](HudPauseLayer* p) {
             EXPECT_NE(p->getPopupNode(), nullptr);
             EXPECT_TRUE(p->isIndicatorShown());
         },
         true},
        {"control popup over the option popup: only the control popup",
         [](HudPauseLayer* p) {
             p->pressOptionButton();
             // Two levels are open now: getSubPopupNode() is the control popup, getPopupNode() the
             // option popup under it.
             option_popups::showControlPopup(*p);
         },
         [](HudPauseLayer* p) {
             EXPECT_EQ(p->getSubPopupNode(), nullptr);
             EXPECT_NE(p->getPopupNode(), nullptr);
             // The options are written when the option popup closes, not when the control popup
             // above it does.
             EXPECT_FALSE(optionsFileExists());
         },
         true},
        {"option popup: closed and the options written", [](HudPauseLayer* p) { p->pressOptionButton(); },
         [](HudPauseLayer* p) {
             EXPECT_EQ(p->getPopupNode(), nullptr);
             EXPECT_EQ(p->getPopupMode(), PAUSE_POPUP_NONE);
             EXPECT_TRUE(optionsFileExists());
         },
         true},
        {"statistics popup: closed, nothing written", [](HudPauseLayer* p) { p->pressStatisticsButton(); },
         [](HudPauseLayer* p) {
             EXPECT_EQ(p->getPopupNode(), nullptr);
             EXPECT_FALSE(optionsFileExists());
         },
         true},
        {"editor without its question: editor and control popup close, option popup stays",
         [](HudPauseLayer* p) {
             // Three things are stacked here and one Back takes the upper two, the editor together
             // with the control popup it was opened from.
             p->pressOptionButton();
             option_popups::showControlPopup(*p);
             p->pressControlCustomizeButton();
         },
         [](HudPauseLayer* p) {
             EXPECT_EQ(p->getEditorNode(), nullptr);
             EXPECT_EQ(p->getSubPopupNode(), nullptr);
             EXPECT_NE(p->getPopupNode(), nullptr);
         },
         true},
        {"editor with its question: only the question",
         [](HudPauseLayer* p) {
             p->pressControlCustomizeButton();
             p->getEditorNode()->showUnSaveAskPopup();
         },
         [](HudPauseLayer* p) {
             // The ASSERT leaves only this lambda, not the test, but that is enough to keep the
             // next line from using a null editor.
             ASSERT_NE(p->getEditorNode(), nullptr);
             EXPECT_EQ(p->getEditorNode()->getAskPopup(), nullptr);
         },
         true},
        {"help screen: the menu closes and play resumes", [](HudPauseLayer* p) { p->pressHelpButton(); },
         [](HudPauseLayer*) {}, false},
        {"nothing open: the menu closes", [](HudPauseLayer*) {}, [](HudPauseLayer*) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by an earlier row would let the option row pass without a write and make the
        // rows that expect no file fail.
        removeOptionsFile();
        HudPauseLayer* pause = openPause();
        ASSERT_NE(pause, nullptr);
        c.open(pause);
        EXPECT_TRUE(back());
        if (c.menuStays) {
            // Compares pointers before c.expect uses the layer; if Back had closed the menu, the
            // old pointer must not be followed.
            ASSERT_EQ(hud->getPauseLayer(), pause);
            c.expect(pause);
            EXPECT_TRUE(h.director()->isPaused());
        } else {
            EXPECT_EQ(hud->getPauseLayer(), nullptr);
            EXPECT_FALSE(h.director()->isPaused());
            EXPECT_EQ(scene->getSubPopupCount(), 0);
        }
        // Takes down the menu of the rows where it stayed, so that the next openPause() starts
        // from running play. For the last rows it is called with no menu left.
        hud->removePauseLayer();
    }
    EXPECT_FALSE(pauseSocialPageAddress().empty());
}

TEST_F(PauseMenuTest, StatisticsLinesFromTheCounters) {
    GameStatistic* stats = GameStatistic::getInstance();
    // The statistics are a shared instance, so entries already there would be added to the sum.
    stats->unitList.clear();
    // The third field is the number of kills. The two chmon entries give 7 + 5 = 12 in the text
    // below, and the 3 of the chhero entry must not be added.
    stats->unitList.push_back({"chmon_wolf_b", 0, 7});
    stats->unitList.push_back({"chmon_slime", 0, 5});
    stats->unitList.push_back({"chhero_heyni", 0, 3});
    stats->scrReviveNum = 2;
    stats->firstTime = 1800000000;  // 2027-01-15 in the fixed clock's zone
    struct Case {
        // Whole minutes: 59 is the last value without hours, 60 the first with them, and 125 is 2
        // * 60 + 5. Zero still gets its line.
        long long minutes;
        const char* time;
    };
    for (const Case& c : {Case{59, "Play time : 59m\n"}, Case{60, "Play time : 1h 0m\n"},
                          Case{125, "Play time : 2h 5m\n"}, Case{0, "Play time : 0m\n"}}) {
        stats->totalPlayTime = c.minutes;
        const std::string text = HudPauseLayer::statisticsText();
        // Cuts out the first line with its line break. Without any break, find() gives npos, npos
        // + 1 is 0, and the empty result fails the comparison.
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.time);
    }
    // The loop ended with 0 minutes, so the time is set again for the full text.
    stats->totalPlayTime = 125;
    // The death count is not set by this test and is therefore read back; the other lines are
    // fixed by the values above.
    EXPECT_EQ(HudPauseLayer::statisticsText(), "Play time : 2h 5m\nMonsters defeated : 12\nDeaths : " +
                                                   std::to_string(stats->getHeroDeadNum()) +
                                                   "\nScroll revivals : 2\nStarted : 2027-01-15");

    HudPauseLayer* pause = openPause();
    pause->pressStatisticsButton();
    // Ties the popup to the text checked above: it must show the same string, not one of its own.
    auto* text = eng::findPath<eng::ui::Text>(pause->getPopupNode(), "base/box_popup_message/text_contents");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), HudPauseLayer::statisticsText());
}

TEST_F(PauseMenuTest, ServicesActOnlySignedInAndTheSocialButtonsOpenTheAddresses) {
    plat::SystemBrowserFake::reset();
    HudPauseLayer* pause = openPause();
    plat::GameServicesFake::setSignedIn(false);
    // Cleared after the opening and the sign-out, so the counts cover nothing but the presses that
    // follow.
    plat::clearPluginCallLog();
    // Signed out, both presses must end without a call to the service. The signed-in half goes
    // through taps instead and so also checks that the buttons are connected.
    pause->pressAchieveButton();
    pause->pressLeaderboardButton();
    EXPECT_EQ(callCount("GameServices.showAchievements"), 0);
    EXPECT_EQ(callCount("GameServices.showLeaderboard"), 0);
    plat::GameServicesFake::setSignedIn(true);
    tapPath(pause->getBaseNode(), "panel_button/btn_achieve");
    tapPath(pause->getBaseNode(), "panel_button/btn_leaderboard");
    EXPECT_EQ(callCount("GameServices.showAchievements"), 1);
    EXPECT_EQ(callCount("GameServices.showLeaderboard"), 1);

    tapPath(pause->getBaseNode(), "panel_side/btn_facebook");
    tapPath(pause->getBaseNode(), "panel_side/btn_youtube");
    // The list is compared in order, so each button must open its own address and open it once.
    EXPECT_EQ(plat::SystemBrowserFake::openedUrls(),
              (std::vector<std::string>{pauseSocialPageAddress(), pauseVideoPlaylistAddress()}));
}

// Follows the sign-in step through a full round: 0 at rest, 1 after the tap while the answer is
// awaited, 2 once it has come and the director runs, then 0 again with the director paused.
TEST_F(PauseMenuTest, SignInWhilePausedRunsOneTickAndShowsTheConnectedText) {
    plat::GameServicesFake::setSignedIn(false);
    HudPauseLayer* pause = openPause();
    pause->pressOptionButton();
    // Looks the node up anew at each call, so it reads the popup as it is at that moment.
    auto text = [&](const char* name) {
        return eng::findPath(pause->getPopupNode(), std::string("base/panel_social/") + name);
    };
    ASSERT_NE(text("text_connect"), nullptr);
    EXPECT_FALSE(text("text_connect")->isVisible());
    EXPECT_TRUE(text("text_disconnect")->isVisible());

    tapPath(pause->getPopupNode(), "base/panel_social");
    EXPECT_EQ(pause->getSignInStep(), 1);
    h.step(5);  // no answer yet, nothing runs
    const float lock = hud->getInputLockTime();
    // A lock that had already run out could not get shorter, and the count of ticks below would
    // prove nothing.
    ASSERT_GT(lock, 0.f);

    // Hands over the answer held back until now. The director is released in the same call, before
    // any frame has run.
    plat::GameServicesFake::deliverPending();
    EXPECT_EQ(pause->getSignInStep(), 2);
    EXPECT_FALSE(h.director()->isPaused());
    // Three frames for one expected tick: the first pauses the director again, so the other two
    // must leave the lock alone. It falls by one kDt, not by three.
    h.step(3);
    EXPECT_TRUE(h.director()->isPaused());
    EXPECT_EQ(pause->getSignInStep(), 0);
    EXPECT_NEAR(hud->getInputLockTime(), lock - EngineHarness::kDt, 1e-5f);  // exactly one tick
    EXPECT_TRUE(text("text_connect")->isVisible());
    EXPECT_FALSE(text("text_disconnect")->isVisible());

    // A report nobody asked for passes through the same steps.
    plat::GameServicesFake::fireConnectionStatus(plat::GameServices::kDisconnected);
    // With no request waiting, the step goes from 0 straight to 2.
    EXPECT_EQ(pause->getSignInStep(), 2);
    h.step();
    EXPECT_EQ(pause->getSignInStep(), 0);
    EXPECT_TRUE(h.director()->isPaused());

    // Signed in: the panel signs out at once.
    plat::GameServicesFake::setSignedIn(true);
    // No frame is stepped before the checks, so signing out and the change of text must both
    // happen within the call.
    pause->pressSocialButton();
    EXPECT_FALSE(plat::GameServices::isSignedIn());
    EXPECT_TRUE(text("text_disconnect")->isVisible());
}

TEST_F(PauseMenuTest, HelpReplacesTheMenuAndALaterAnswerIsHarmless) {
    plat::AdsFake::setBannerAvailable(ADMOB_PAUSE_BOTTOM_BANNER, true);
    HudPauseLayer* pause = openPause();
    // The option popup and the indicator are open on purpose, so that Help has something to clear
    // away besides the menu itself.
    pause->pressOptionButton();
    pause->showIndicatorLayer();
    pause->pressHelpButton();
    EXPECT_FALSE(plat::AdsFake::isBannerShown(ADMOB_PAUSE_BOTTOM_BANNER));
    EXPECT_EQ(pause->getBaseNode(), nullptr);
    EXPECT_EQ(pause->getPopupNode(), nullptr);
    EXPECT_EQ(pause->getIndicator(), nullptr);
    // Only the help screen may be left; the ASSERT also guards the getChildren()[0] used below.
    ASSERT_EQ(pause->getChildrenCount(), 1u);
    // The help of the current language, with its pad panel moved down.
    auto* menuText =
        eng::findPath<eng::ui::Text>(pause->getChildren()[0], "base/bg_panel_pad/top_panel/text");
    ASSERT_NE(menuText, nullptr);
    EXPECT_EQ(menuText->getString(), "Menu");

    // The sign-in answer after Help: the indicator operations find none.
    pause->chagneLoginStep(plat::GameServices::kConnected);
    h.step();
    EXPECT_EQ(pause->getSignInStep(), 0);
    pause->showIndicatorLayer();
    pause->hideIndicatorLayer();
    EXPECT_FALSE(pause->isIndicatorShown());

    // Closing the help ends the whole pause, because there is no menu left to return to.
    tapPath(pause->getChildren()[0], "base/btn_close");
    EXPECT_EQ(hud->getPauseLayer(), nullptr);
    EXPECT_FALSE(h.director()->isPaused());
}

// Two shows need two hides: the count goes 1, 2, 1 with the indicator still up, and at 0 it
// disappears.
TEST_F(PauseMenuTest, IndicatorCountsItsUsers) {
    HudPauseLayer* pause = openPause();
    ASSERT_NE(pause->getIndicator(), nullptr);
    EXPECT_FALSE(pause->isIndicatorShown());
    pause->showIndicatorLayer();
    pause->showIndicatorLayer();
    pause->hideIndicatorLayer();
    EXPECT_TRUE(pause->isIndicatorShown());
    pause->hideIndicatorLayer();
    EXPECT_FALSE(pause->isIndicatorShown());
    // One hide too many must stop at 0. At -1 the next show would only bring the count back to 0.
    pause->hideIndicatorLayer();
    EXPECT_EQ(pause->getIndicatorCount(), 0);
    EXPECT_EQ(pause->getIndicator()->getLocalZOrder(), HudPauseLayer::kIndicatorZ);
}

}  // namespace
