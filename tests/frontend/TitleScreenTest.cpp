/*
 * Exercises the title screen from its first frame to the start of play: texts, popups, option
 * screens, sign-in and the event message fetched at launch. Most tests load a play scene, tap
 * widgets of its title and read the outcome from the scene, the HUD, the shared singletons and the
 * save files; some create a bare title and call its handlers. A short input lock runs between
 * touches, so tests wait it out or end it by hand. The event request passes through a fake client
 * or a loopback server, and an accepted answer fills the costume list, the banner pages and the
 * stored file.
 */
#include <gtest/gtest.h>

#include "FrontendFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/GameSound.h"
#include "core/LocalDataFiles.h"
#include "eng/AudioEngine.h"
#include "eng/Director.h"
#include "eng/net/HttpClient.h"
#include "eng/net/HttpFake.h"
#include "eng/net/HttpRequest.h"
#include "eng/net/WebView.h"
#include "eng/ui/UI.h"
#include "events/QuestFunctions.h"
#include "frontend/EventMessage.h"
#include "frontend/GameServicesGlue.h"
#include "frontend/PopupWebviewNode.h"
#include "frontend/TitleLayer.h"
#include "hud/CustomizeControlNode.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/OptionPopups.h"
#include "plat/GameServices.h"
#include "plat/PluginLog.h"
#include "play/GamePlayScene.h"
#include "play/LoadingScene.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"
#include "support/LoopbackHttpServer.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

std::string fixture(const std::string& name) {
    return frontendtest::eventFixture(name);
}

// Tells whether an event message is on disk, which the request tests use to see if an answer was
// accepted or refused.
bool eventFileExists() {
    return std::filesystem::exists(getSaveDataFilePath(LOCAL_DATA_EVENT_MESSAGE));
}

/// The title's lock runs on the play scene's tick; outside one a test ends it.
void unlock(TitleLayer* title) {
    // The whole lock time is passed as if it were one frame, so a single call ends the lock.
    title->checkShowMinTime(ScreenInputLock::kSeconds);
}

// The helper returns void because the fatal assertion needs it. A missing widget ends only this
// helper, and the calling test goes on.
void tapWidget(EngineHarness& h, eng::Node* w) {
    ASSERT_NE(w, nullptr);
    const eng::Size size = w->getContentSize();
    // The centre is taken in the widget's own coordinates and turned into world space, so the tap
    // travels through the normal touch handling and can be blocked by a lock or a layer above.
    h.tap(w->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f)));
}

class TitleScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frontendtest::prepareTitleLoading();
        eng::WebViewFake::reset();
        setGameServicesListener();
        // The address has to be set before a scene loads, because the request goes out during the
        // loading.
        setEventEndpoint("https://events.example");
    }
    void TearDown() override { setEventEndpoint(""); }

    /// A play scene loaded to its end (frame 101) with the title up.
    GamePlayScene* loadScene(int frames = 101) {
        // Set on each load, since several tests load more than one scene and need the title every
        // time.
        GameCommonInfo::getInstance()->showTitleFlag = 1;
        eng::Scene* s = GamePlayScene::createScene();
        h.runScene(s);
        h.step(frames);
        return s->getChildByTag<GamePlayScene>(GamePlayScene::kSceneTag);
    }
    /// The same with the launch's request asked for at load step 9.
    GamePlayScene* loadSceneWithRequest(int frames = 101) {
        // The flag must be up before the loading starts, as the request is made in the middle of
        // it.
        GameCommonInfo::getInstance()->webViewFlag = 1;
        return loadScene(frames);
    }

    // The data scope is built before the harness and destroyed after it, so the game data exists
    // for as long as scenes can run.
    testsupport::GameDataScope data;
    EngineHarness h;
};

// ---- the title ----

TEST_F(TitleScreenTest, SubTitleVersionCurtainAndTexts) {
    struct Case {
        int platformCode;
        bool moved;
    };
    // Platform codes 0 and 8 keep the subtitle at height 470 and scale 1. Code 9 moves it down to
    // 440 and enlarges it to 1.5.
    for (const Case& c : {Case{0, false}, Case{8, false}, Case{9, true}}) {
        SCOPED_TRACE(c.platformCode);
        GameCommonInfo::getInstance()->setLanguageType(c.platformCode);
        TitleLayer* title = TitleLayer::create();
        ASSERT_NE(title, nullptr);
        auto* sub = eng::findPath<eng::ui::Text>(title->getBaseNode(), "bg_panel/sub_title");
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(sub->isVisible());
        EXPECT_EQ(sub->getString(), getLocalString("title_sub"));
        EXPECT_FLOAT_EQ(sub->getPositionY(), c.moved ? 440.f : 470.f);
        EXPECT_FLOAT_EQ(sub->getScale(), c.moved ? 1.5f : 1.f);
        EXPECT_EQ(title->getSelectedLanguage(), GameCommonInfo::getInstance()->getLanguageType());
    }
    // Goes back to language 0, so the checks below do not run in the last case's language.
    GameCommonInfo::getInstance()->setLanguageType(0);

    for (int newGame : {1, 0}) {
        GameProgress::getInstance()->tutorialFlag = newGame;
        TitleLayer* title = TitleLayer::create();
        // On a new game the curtain has opacity 200 of 255, which darkens the background but does
        // not hide it; on a continue it is fully transparent.
        EXPECT_EQ(eng::findPath(title->getBaseNode(), "bg_panel/black_curtain")->getOpacity(),
                  newGame ? 200 : 0);
        EXPECT_EQ(eng::findPath<eng::ui::Text>(title->getBaseNode(), "ui_panel/ver_text")->getString(),
                  "1.0.0");
        EXPECT_FALSE(title->getIndicator()->isVisible());
        EXPECT_EQ(title->getIndicator()->getBackground()->getOpacity(), 50);
        // A fresh title starts with its lock on, before any frame has run.
        EXPECT_FALSE(title->isInputReady());
    }
}

TEST_F(TitleScreenTest, AdInformationPopupOncePerInstallation) {
    getOneQuestInfo(TitleLayer::kAdInfoQuestId)->status = 3;
    EXPECT_EQ(TitleLayer::create()->getPopupNode(), nullptr);
    // As long as the quest is not completed nothing is stored, so the popup is still due later.
    EXPECT_EQ(getIntegerForKey("adinpop"), 0);

    getOneQuestInfo(TitleLayer::kAdInfoQuestId)->status = QUEST_COMPLETED;
    TitleLayer* first = TitleLayer::create();
    ASSERT_NE(first->getPopupNode(), nullptr);
    // The information popup is open although the mode says none, so the mode alone does not tell
    // whether a popup is up.
    EXPECT_EQ(first->getPopupMode(), TITLE_POPUP_NONE);
    eng::Node* box = first->getPopupNode()->getChildren().front();
    EXPECT_EQ(eng::findPath<eng::ui::Text>(box, "base/box_popup_message/text_contents")->getString(),
              getLocalString("tut_ads_d"));
    // The mark is stored when the popup is shown, not when it is closed.
    EXPECT_EQ(getIntegerForKey("adinpop"), 1);
    EXPECT_EQ(TitleLayer::create()->getPopupNode(), nullptr);  // never again
}

TEST_F(TitleScreenTest, PlayOnANewGameAndOnAContinue) {
    for (int newGame : {1, 0}) {
        SCOPED_TRACE(newGame);
        // The flag is set before the load because the title, the HUD and the start of play all
        // depend on it.
        GameProgress::getInstance()->tutorialFlag = newGame;
        GamePlayScene* scene = loadScene();
        TitleLayer* title = scene->getTitleLayer();
        ASSERT_NE(title, nullptr);
        // Runs out the title's input lock, or the tap on Play would be ignored.
        h.advance(0.5f);
        // New shop entries arrived while the title was up.
        GameCommonInfo::getInstance()->shopNewsFlag = 1;
        // The HUD counts its area banner requests, so the count before the tap is kept and only
        // the growth is judged.
        const int areaNames = scene->getHudLayer()->requests().areaName;
        tapWidget(h, title->getPlayButton());
        EXPECT_EQ(scene->getTitleLayer(), nullptr);
        EXPECT_EQ(scene->getPlayState(), PLAY_STATE_PLAYING);
        EXPECT_EQ(scene->getSubPopupCount(), 0);
        const GamePlayHUDLayer::Requests& r = scene->getHudLayer()->requests();
        EXPECT_TRUE(scene->getHudLayer()->isHudMenuShown());
        // A new game opens with its story event instead of the area banner
        // and the shop's alert.
        EXPECT_EQ(r.areaName - areaNames, newGame ? 0 : 1);
        eng::Node* alert =
            eng::findPath(scene->getHudLayer()->getHudBase(), "top_panel/button_shop/alert_new");
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->isVisible(), !newGame);
        // Cleared so that the next round's scene loads without news and gets the flag only once
        // its title is up.
        GameCommonInfo::getInstance()->shopNewsFlag = 0;
    }
}

TEST_F(TitleScreenTest, DifficultyChangeReloadsTheCurtainedTitleOnThePrologue) {
    struct Case {
        int from;
        int to;
    };
    // Each change goes one step up, 0 to 1 and 1 to 2. Difficulty 2 is the top and stays at 2, but
    // still runs through the same reload.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 2}}) {
        SCOPED_TRACE(c.from);
        GameProgress* progress = GameProgress::getInstance();
        progress->setCurrentMapId("map_village");
        progress->tutorialFlag = 0;
        progress->difficulty = c.from;
        GamePlayScene* scene = loadScene();
        TitleLayer* title = scene->getTitleLayer();
        GameCommonInfo* common = GameCommonInfo::getInstance();
        // Puts in a costume and a banner page as an event answer would, to show further down that
        // the reload keeps them.
        common->eventCostumeList = {{1, "head", "hat"}};
        common->bannerPageIds = {"https://events.example/a"};
        getOneQuestInfo(TitleLayer::kModeQuestId)->status = QUEST_COMPLETED;
        title->showChangeModeWarningPopup();
        EXPECT_EQ(title->getPopupMode(), TITLE_POPUP_MODE_WARNING);
        // The Yes handler is bound by the input lock too, so the wait comes before the direct
        // call.
        h.advance(0.5f);
        title->pressChangeModeYesButton(nullptr, TouchType::ENDED);
        EXPECT_EQ(progress->difficulty, c.to);
        EXPECT_EQ(progress->currentMapId, "map_prologue");
        EXPECT_EQ(progress->lastSavedMapId, "map_prologue");
        EXPECT_EQ(progress->tutorialFlag, 1);
        EXPECT_EQ(common->showTitleFlag, 1);
        EXPECT_NE(getOneQuestInfo(TitleLayer::kModeQuestId)->status, QUEST_COMPLETED);  // story reset
        // The scene change takes effect with the next frame, so the progress above is checked
        // before the step and the running scene after it.
        h.step();
        EXPECT_EQ(GamePlayScene::getRunningPlayScene(), nullptr);  // the loading scene took over
        EXPECT_FALSE(std::filesystem::exists(getSaveDataFilePath(LOCAL_DATA_PLAY_DATA)));  // nothing written
        EXPECT_EQ(common->eventCostumeList.size(), 1u);
        EXPECT_EQ(common->bannerPageIds.size(), 1u);
        // The loading scene needs this time before it hands over to a new play scene, which then
        // loads its own 101 frames.
        h.advance(0.8f);
        GamePlayScene* next = GamePlayScene::getRunningPlayScene();
        ASSERT_NE(next, nullptr);
        h.step(101);
        ASSERT_NE(next->getTitleLayer(), nullptr);
        // The tutorial flag was set back to 1, so the new title shows the curtain of a new game.
        EXPECT_EQ(eng::findPath(next->getTitleLayer()->getBaseNode(), "bg_panel/black_curtain")->getOpacity(),
                  200);
    }
}

TEST_F(TitleScreenTest, BackKeyClosesInOrderAndYesQuitsOnlyFromTheQuitQuestion) {
    TitleLayer* title = TitleLayer::create();
    h.runScene()->addChild(title);
    const eng::KeyCode back = eng::KeyCode::KEY_BACK;
    // Other keys are reported as not handled and leave the title alone.
    EXPECT_FALSE(title->checkOnKeyReleased(eng::KeyCode::KEY_A, nullptr));

    // Builds the full stack: option popup, sub popup, editor and indicator. The back key then has
    // to take them off from the top, one per press.
    title->putPopupNode(eng::Node::create(), TITLE_POPUP_OPTION);
    title->putSubPopupNode(eng::Node::create());
    title->pressControlCustomizeButton();
    ASSERT_NE(title->getEditorNode(), nullptr);
    title->showIndicatorLayer();
    // The key counts as handled even though nothing closes, which keeps it from doing anything
    // else while a request is waiting.
    EXPECT_TRUE(title->checkOnKeyReleased(back, nullptr));  // the indicator blocks the key
    EXPECT_NE(title->getEditorNode(), nullptr);
    title->hideIndicatorLayer();

    // The editor's question takes the key first, then the editor goes.
    title->getEditorNode()->showUnSaveAskPopup();
    EXPECT_TRUE(title->checkOnKeyReleased(back, nullptr));
    ASSERT_NE(title->getEditorNode(), nullptr);
    EXPECT_EQ(title->getEditorNode()->getAskPopup(), nullptr);
    EXPECT_TRUE(title->checkOnKeyReleased(back, nullptr));
    EXPECT_EQ(title->getEditorNode(), nullptr);
    EXPECT_NE(title->getSubPopupNode(), nullptr);
    EXPECT_TRUE(title->checkOnKeyReleased(back, nullptr));
    EXPECT_EQ(title->getSubPopupNode(), nullptr);
    EXPECT_NE(title->getPopupNode(), nullptr);
    // Closing the sub popup writes no options, so the file that appears after the next press comes
    // from closing the option popup.
    EXPECT_FALSE(std::filesystem::exists(getSaveDataFilePath(LOCAL_DATA_OPTIONS)));
    EXPECT_TRUE(title->checkOnKeyReleased(back, nullptr));
    EXPECT_EQ(title->getPopupNode(), nullptr);
    EXPECT_EQ(title->getPopupMode(), TITLE_POPUP_NONE);
    EXPECT_TRUE(std::filesystem::exists(getSaveDataFilePath(LOCAL_DATA_OPTIONS)));  // the option popup saved

    // With nothing left to close, the back key opens the quit question instead of ending the game.
    EXPECT_TRUE(title->checkOnKeyReleased(back, nullptr));
    EXPECT_EQ(title->getPopupMode(), TITLE_POPUP_QUIT);
    EXPECT_EQ(eng::findPath<eng::ui::Text>(title->getPopupNode(), "base/box_popup_message/text_contents")
                  ->getString(),
              getLocalString("msg_game_quit"));
    EXPECT_TRUE(title->checkOnKeyReleased(back, nullptr));  // closes the question
    EXPECT_EQ(title->getPopupNode(), nullptr);

    // Yes ends the game only while the quit question is open.
    unlock(title);
    title->showChangeModeWarningPopup();
    // The mode warning is open here, not the quit question, so the same Yes handler must not end
    // the game.
    title->pressCommonMsgPopUpYesButton(nullptr, TouchType::ENDED);
    EXPECT_FALSE(h.director()->isEnded());
    // The lock is ended again, so that only the popup's mode decides between the two presses and
    // not a leftover lock.
    unlock(title);
    title->showCommonMessageYesNoPopup();
    tapWidget(h, eng::findPath(title->getPopupNode(), "base/box_popup_message/button_yes"));
    EXPECT_TRUE(h.director()->isEnded());
}

TEST_F(TitleScreenTest, AModeOneCloseSavesTheOptions) {
    TitleLayer* title = TitleLayer::create();
    h.runScene()->addChild(title);
    unlock(title);
    // The close handler is the same for both popups. Under the quit mode it writes nothing; under
    // the option mode it saves the file.
    title->putPopupNode(eng::Node::create(), TITLE_POPUP_QUIT);
    title->pressPopUpCloseButton(nullptr, TouchType::ENDED);
    EXPECT_FALSE(std::filesystem::exists(getSaveDataFilePath(LOCAL_DATA_OPTIONS)));
    // The first close may have left the lock on, and a locked title would ignore the second.
    unlock(title);
    title->putPopupNode(eng::Node::create(), TITLE_POPUP_OPTION);
    title->pressPopUpCloseButton(nullptr, TouchType::ENDED);
    EXPECT_TRUE(std::filesystem::exists(getSaveDataFilePath(LOCAL_DATA_OPTIONS)));
    EXPECT_EQ(title->getPopupNode(), nullptr);
    // Closing a popup starts the lock again, so the same touch cannot go on to a button beneath.
    EXPECT_FALSE(title->isInputReady());
}

TEST_F(TitleScreenTest, CreditsRollFifteenSecondsAndCloseOnce) {
    TitleLayer* title = TitleLayer::create();
    h.runScene()->addChild(title);
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    // Counts the music stops since the calls were last cleared. Each comparison adds 0 or 1 to the
    // sum.
    auto stops = [audio] {
        int n = 0;
        for (const auto& c : audio->calls()) n += c.name == "stopBackgroundMusic";
        return n;
    };
    // The first round lets the credits run out, the second closes them with the back button.
    for (bool early : {false, true}) {
        SCOPED_TRACE(early);
        unlock(title);
        title->pressCreditsButton(nullptr, TouchType::ENDED);
        ASSERT_NE(title->getPopupNode(), nullptr);
        eng::Node* text = eng::findPath(title->getPopupNode(), "base/text");
        // The text starts below the lower edge and rolls up from there.
        EXPECT_LT(text->getPositionY(), 0.f);
        // Cleared after the credits opened, so stops() counts only what closing them causes.
        audio->clearCalls();
        if (early) {
            tapWidget(h, eng::findPath(title->getPopupNode(), "base/button_back"));
            EXPECT_EQ(title->getPopupNode(), nullptr);
            const int closed = stops();
            EXPECT_GT(closed, 0);
            // 16 seconds go past the 15 of the roll, so a timer that was still running after the
            // early close would show up as another stop.
            h.advance(16.f);
            EXPECT_EQ(stops(), closed);  // no second close
        } else {
            // The two waits enclose the end of the roll: at 14.9 s the popup is still open, and at
            // 15.1 s it has closed itself.
            h.advance(14.9f);
            EXPECT_NE(title->getPopupNode(), nullptr);
            EXPECT_EQ(stops(), 0);
            h.advance(0.2f);
            EXPECT_EQ(title->getPopupNode(), nullptr);
            EXPECT_GT(stops(), 0);
        }
    }
}

TEST_F(TitleScreenTest, IndicatorCount) {
    TitleLayer* title = TitleLayer::create();
    struct Step {
        bool show;
        bool visible;
        int count;
    };
    // Shows are counted, so the indicator disappears only when each show has been matched by a
    // hide. The extra hide at 0 must stay at 0; with a count of -1 the last show would reach only
    // 0 instead of 1.
    for (const Step& s : {Step{true, true, 1}, Step{true, true, 2}, Step{false, true, 1},
                          Step{false, false, 0}, Step{false, false, 0}, Step{true, true, 1}}) {
        s.show ? title->showIndicatorLayer() : title->hideIndicatorLayer();
        EXPECT_EQ(title->isIndicatorShown(), s.visible);
        EXPECT_EQ(title->getIndicatorCount(), s.count);
    }
}

TEST_F(TitleScreenTest, TheIndicatorTakesTheTouchesOfTheTitle) {
    GamePlayScene* scene = loadScene();
    TitleLayer* title = scene->getTitleLayer();
    // The lock is run out first, so only the indicator can be the reason that the tap on Play does
    // nothing.
    h.advance(0.5f);
    title->showIndicatorLayer();
    tapWidget(h, title->getPlayButton());
    EXPECT_EQ(scene->getTitleLayer(), title);
    title->hideIndicatorLayer();
    tapWidget(h, title->getPlayButton());
    EXPECT_EQ(scene->getTitleLayer(), nullptr);
}

// ---- the option screens ----

/// A loaded scene with the title's option popup open and the lock of the
/// Option touch run out.
class TitleOptionsTest : public TitleScreenTest {
  protected:
    void SetUp() override {
        // The base set-up has to come first, as it prepares the state and the event address the
        // loading reads.
        TitleScreenTest::SetUp();
        scene = loadScene();
        title = scene->getTitleLayer();
        ASSERT_NE(title, nullptr);
        h.advance(ScreenInputLock::kSeconds);
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // title and the open popup without checking again.
        ASSERT_TRUE(title->isInputReady());
        tapWidget(h, eng::findPath(title->getBaseNode(), "ui_panel/btn_option"));
        ASSERT_EQ(title->getPopupMode(), TITLE_POPUP_OPTION);
        h.advance(ScreenInputLock::kSeconds);
    }
    // The popup is looked up anew on each call, because a tap can replace the option popup with
    // another one.
    void tapPopup(const std::string& path) {
        ASSERT_NE(title->getPopupNode(), nullptr);
        tapWidget(h, eng::findPath(title->getPopupNode(), "base/" + path));
    }
    /// Opens the language popup from the option popup and waits out its lock.
    void openLanguages() {
        tapPopup("panel_language");
        ASSERT_NE(eng::findPath(title->getPopupNode(), "base/box/panel_language_setting"), nullptr);
        h.advance(ScreenInputLock::kSeconds);
    }
    static int audioCalls(const std::string& name) {
        int n = 0;
        // The engine keeps one call list for the whole process, so tests that count clear it
        // first.
        for (const auto& c : eng::AudioEngine::getInstance()->calls()) n += c.name == name;
        return n;
    }
    static bool optionsFileExists() {
        return std::filesystem::exists(getSaveDataFilePath(LOCAL_DATA_OPTIONS));
    }

    GamePlayScene* scene = nullptr;
    TitleLayer* title = nullptr;
};

TEST_F(TitleOptionsTest, OpensInModeOneOverTheTitleAndItsLockHoldsTapsHalfASecond) {
    eng::Node* popup = title->getPopupNode();
    EXPECT_EQ(popup->getParent(), title);
    EXPECT_EQ(eng::findPath<eng::ui::Text>(popup, "base/title_board/text")->getString(),
              getLocalString("Option"));
    // Mode 1 lets the sign-in texts follow the state: not signed in here.
    EXPECT_FALSE(eng::findPath(popup, "base/panel_social/text_connect")->isVisible());
    EXPECT_TRUE(eng::findPath(popup, "base/panel_social/text_disconnect")->isVisible());
    EXPECT_EQ(scene->getTitleLayer(), title);

    // A flagged button starts the lock; the next one waits 0.5 s of frames.
    // The option toggles are not flagged and act at once.
    tapPopup("panel_social");
    // The social button has started the lock, which the next taps depend on.
    ASSERT_FALSE(title->isInputReady());
    const int bgm = GameCommonInfo::getInstance()->getOptionData().s_bgm;
    tapPopup("box_option/panel_option/menu_bgm/btn_bgm_on");
    // The toggle is compared with its value before the tap, so the check does not depend on which
    // setting was stored.
    EXPECT_NE(GameCommonInfo::getInstance()->getOptionData().s_bgm, bgm);
    // At 60 frames a second 29 frames are about 0.483 s, just short of the lock's half second. The
    // two frames further down bring it to about 0.517 s, and the same tap then works.
    h.step(29);
    tapPopup("panel_language");
    EXPECT_EQ(title->getPopupMode(), TITLE_POPUP_OPTION);
    h.step(2);
    tapPopup("panel_language");
    EXPECT_EQ(title->getPopupMode(), TITLE_POPUP_NONE);
    EXPECT_NE(eng::findPath(title->getPopupNode(), "base/box/panel_language_setting"), nullptr);
    EXPECT_FALSE(optionsFileExists());  // leaving for the language popup writes nothing
}

TEST_F(TitleOptionsTest, TheBackButtonSavesAndReturnsToTheTitle) {
    // A file left by an earlier step would make the check below pass by itself, so it is removed
    // first.
    std::filesystem::remove(getSaveDataFilePath(LOCAL_DATA_OPTIONS));
    tapPopup("box_option/button_back");
    EXPECT_EQ(title->getPopupNode(), nullptr);
    EXPECT_EQ(title->getPopupMode(), TITLE_POPUP_NONE);
    EXPECT_TRUE(optionsFileExists());
    EXPECT_EQ(scene->getTitleLayer(), title);
    EXPECT_FALSE(title->isInputReady());
    // Going back started the lock again, so Play works only after another half second.
    h.advance(ScreenInputLock::kSeconds);
    tapWidget(h, title->getPlayButton());
    EXPECT_EQ(scene->getTitleLayer(), nullptr);
}

TEST_F(TitleOptionsTest, TheCurrentLanguageClosesAndRestartsTheMusicStoringNothing) {
    openLanguages();
    // 77 serves as a mark: if closing stored the language after all, the number would be
    // overwritten.
    setIntegerForKey(option_popups::kSettingLanguageKey, 77);
    // An event tune is set beforehand, so that the empty key below shows that the restart dropped
    // it.
    GameSound::getInstance()->setEventMusicKey("sdbgm_village");
    eng::AudioEngine::getInstance()->clearCalls();
    tapPopup("box/panel_language_setting/panel_english");
    // Choosing a language row starts the lock, and the back button would be ignored without this
    // wait.
    h.advance(ScreenInputLock::kSeconds);
    tapPopup("box/button_back");
    EXPECT_EQ(title->getPopupNode(), nullptr);
    EXPECT_EQ(scene->getTitleLayer(), title);
    EXPECT_GE(audioCalls("stopBackgroundMusic"), 1);
    EXPECT_EQ(audioCalls("playBackgroundMusic"), 1);
    // The order matters as much as the counts: a stop after the play would leave the title silent.
    EXPECT_EQ(eng::AudioEngine::getInstance()->calls().back().name, "playBackgroundMusic");
    EXPECT_EQ(GameSound::getInstance()->getEventMusicKey(), "");
    EXPECT_EQ(getIntegerForKey(option_popups::kSettingLanguageKey), 77);
    EXPECT_EQ(GameCommonInfo::getInstance()->getLanguageType(), "en");
}

TEST_F(TitleOptionsTest, JapaneseBuildsAFreshTitleInJapanese) {
    openLanguages();
    // The reference keeps the old title alive after the scene lets go of it. That makes its parent
    // readable below, and a new title cannot be given the same address and pass for the old one.
    eng::RefPtr<TitleLayer> old(title);
    const int popups = scene->getSubPopupCount();
    tapPopup("box/panel_language_setting/panel_japanese");
    // Tapping the row only selects the language; the change is carried out by the back button.
    EXPECT_EQ(title->getSelectedLanguage(), "jp");
    h.advance(ScreenInputLock::kSeconds);
    tapPopup("box/button_back");

    TitleLayer* fresh = scene->getTitleLayer();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old.get());
    EXPECT_EQ(old->getParent(), nullptr);
    // The stored number for Japanese is 10, while the platform code that selects it in the other
    // tests is 9, so the two must not be mixed up.
    EXPECT_EQ(getIntegerForKey(option_popups::kSettingLanguageKey), 10);
    EXPECT_EQ(GameCommonInfo::getInstance()->getLanguageType(), "jp");
    EXPECT_EQ(fresh->getSelectedLanguage(), "jp");
    EXPECT_EQ(fresh->getPlayButton()->getTitleText(), getLocalString("Play"));
    // The text differs from its key, which shows that a translation was found and the comparison
    // above was not between two bare keys.
    EXPECT_NE(getLocalString("Play"), "Play");
    EXPECT_FLOAT_EQ(eng::findPath(fresh->getBaseNode(), "bg_panel/sub_title")->getScale(), 1.5f);
    EXPECT_EQ(fresh->getPopupNode(), nullptr);
    EXPECT_FALSE(fresh->isInputReady());  // the new title starts its own lock
    // The count is the same as before, so swapping the titles leaves no popup registered with the
    // scene.
    EXPECT_EQ(scene->getSubPopupCount(), popups);
    EXPECT_FALSE(scene->getHudLayer()->isHudMenuShown());
    EXPECT_FALSE(optionsFileExists());
}

TEST_F(TitleOptionsTest, TheLayoutEditorOpensFromTheTitleAndDefaultMovesTheHud) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    GamePlayHUDLayer* hud = scene->getHudLayer();
    // Stores an offset for the action button and has the HUD apply it, so the editor opens on a
    // layout that differs from the default.
    common->getOptionData().act_btn = eng::Vec2(50, -20);
    hud->checkCustomizeControlPos();
    tapPopup("box_option/panel_option/menu_control/btn_control");
    ASSERT_NE(title->getSubPopupNode(), nullptr);
    eng::Node* row = eng::findPath(title->getSubPopupNode(), "base/box_option/panel_option/menu_action_0");
    ASSERT_NE(row, nullptr);

    tapWidget(h, row->getChildByName("btn_hold"));
    CustomizeControlNode* editor = title->getEditorNode();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getParent(), title);
    EXPECT_EQ(editor->getLocalZOrder(), TitleLayer::kEditorZ);
    EXPECT_EQ(editor->getOpener(), CustomizeControlNode::kOpenerTitle);
    // Options hold an offset from the button's home and not a position: here 50 to the right and
    // 20 down.
    EXPECT_EQ(editor->getNpcButton()->getPosition(), hud->getActButtonHome() + eng::Vec2(50, -20));
    editor->pressPopUpCloseButton();  // nothing moved: the title closes it
    EXPECT_EQ(title->getEditorNode(), nullptr);

    // Removed so that the file's existence after the next tap can only come from the Default
    // button.
    std::filesystem::remove(getSaveDataFilePath(LOCAL_DATA_OPTIONS));
    h.advance(ScreenInputLock::kSeconds);
    // Default resets the stored offset, writes the options and moves the HUD's button at once,
    // without reloading the scene.
    tapWidget(h, row->getChildByName("btn_strok"));
    EXPECT_TRUE(optionsFileExists());
    EXPECT_EQ(common->getOptionData().act_btn, eng::Vec2());
    EXPECT_EQ(hud->getInteractionButton()->getPosition(), hud->getActButtonHome());
}

// ---- sign-in ----

TEST_F(TitleScreenTest, SignInSucceedsFailsOrNeverAnswers) {
    using SignIn = plat::GameServicesFake::SignIn;
    struct Case {
        SignIn outcome;
        int stepAfterAnswer;
        bool signedIn;
    };
    // Success and failure both bring the sign-in step back to 0, so only the signed-in state tells
    // them apart. Without an answer the step stays at 1.
    for (const Case& c : {Case{SignIn::Succeeds, 0, true}, Case{SignIn::Fails, 0, false},
                          Case{SignIn::NeverAnswers, 1, false}}) {
        plat::resetPluginFakes();
        // The reset of the fakes comes first in each round, and the listener is registered again
        // after it so that the answers reach the game.
        setGameServicesListener();
        plat::GameServicesFake::setSignInOutcome(c.outcome);
        eng::HttpFake fake;
        // The event request gets no answer, so its indicator stays up during the round and a count
        // changed by the sign-in would be noticed.
        fake.setDefaultOutcome(eng::HttpFake::never());
        GamePlayScene* scene = loadSceneWithRequest(101);  // request and sign-in asked at step 9
        TitleLayer* title = scene->getTitleLayer();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getSignInStep(), 1);
        const int indicator = title->getIndicatorCount();
        EXPECT_EQ(indicator, 1);  // the request's
        plat::GameServicesFake::deliverPending();
        // The title handles the delivered answer in its frame tick, so one step is needed before
        // the step value is read.
        h.step();
        EXPECT_EQ(title->getSignInStep(), c.stepAfterAnswer);
        EXPECT_EQ(plat::GameServices::isSignedIn(), c.signedIn);
        EXPECT_EQ(title->getIndicatorCount(), indicator);  // the sign-in leaves the count alone
    }
    plat::resetPluginFakes();
    plat::GameServicesFake::setSignedIn(true);
    GamePlayScene* scene = loadScene();
    EXPECT_EQ(scene->getTitleLayer()->getSignInStep(), 0);
    // With the player already signed in, the title must not ask again.
    EXPECT_TRUE(plat::pluginCallLog("GameServices.signIn").empty());
}

// ---- the event message ----

TEST_F(TitleScreenTest, RequestAsksInTheGameLanguage) {
    struct Case {
        int platformCode;
        const char* cc;
    };
    // Code 3 has no event messages of its own and falls back to en. Code 9 sends jp, the game's
    // own language name.
    for (const Case& c : {Case{0, "en"}, Case{8, "ko"}, Case{9, "jp"}, Case{3, "en"}}) {
        // A new fake in each round starts with an empty list of addresses, so index 0 is this
        // round's request.
        eng::HttpFake fake;
        GameCommonInfo::getInstance()->setLanguageType(c.platformCode);
        TitleLayer* title = TitleLayer::create();
        title->getSeverEventData();
        ASSERT_EQ(fake.urls().size(), 1u);
        EXPECT_EQ(fake.urls()[0],
                  std::string("https://events.example/pelkar/msg/qzevent.php?pl=and&cc=") + c.cc + "&v=5");
    }
}

TEST_F(TitleScreenTest, AnAnswerIsCheckedStoredAndTaken) {
    eng::HttpFake fake;
    fake.pushOutcome(eng::HttpFake::success(fixture("good.json"), 2));
    GamePlayScene* scene = loadSceneWithRequest(104);  // step 9 at 98 sent it
    TitleLayer* title = scene->getTitleLayer();
    EXPECT_EQ(title->getRequestState(), 0);  // answered and handled
    EXPECT_FALSE(title->isIndicatorShown());
    // The title lets go of its request once the answer is handled.
    EXPECT_EQ(title->getHttpRequest(), nullptr);
    GameCommonInfo* common = GameCommonInfo::getInstance();
    EXPECT_EQ(common->eventCostumeList.size(), 4u);
    EXPECT_EQ(common->bannerPageIds.size(), 3u);
    cJSON* stored = readJsonLocalDataFile(LOCAL_DATA_EVENT_MESSAGE);
    ASSERT_NE(stored, nullptr);
    // The file keeps the four events that also fill the costume list, so both come from the same
    // answer.
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(stored, "events")), 4);
    // The parsed tree belongs to the caller and has to be freed here.
    cJSON_Delete(stored);
}

TEST_F(TitleScreenTest, StatesAndTheGiveUpAtSevenSeconds) {
    eng::HttpFake fake;
    fake.pushOutcome(eng::HttpFake::never());
    TitleLayer* title = TitleLayer::create();
    h.runScene()->addChild(title);
    EXPECT_EQ(title->getRequestState(), 0);
    title->getSeverEventData();
    EXPECT_EQ(title->getRequestState(), 1);
    EXPECT_TRUE(title->isIndicatorShown());
    // 419 frames sum to less than 7 s; the 420th reaches it.
    for (int i = 0; i < 419; ++i) title->frameTickUpdate(1.f / 60.f);
    // State 1 means the request is still waiting; one more frame brings the sum to 7 s and makes
    // the title give up.
    EXPECT_EQ(title->getRequestState(), 1);
    title->frameTickUpdate(1.f / 60.f);
    EXPECT_EQ(title->getRequestState(), 0);
    EXPECT_FALSE(title->isIndicatorShown());
    EXPECT_EQ(title->getHttpRequest(), nullptr);
    // The late answer finds no callback.
    ASSERT_TRUE(fake.deliverHeld(eng::HttpFake::success(fixture("good.json"))));
    h.step(2);
    // The answer was a good one, so the missing file shows that giving up cut the callback off and
    // not that the content was refused.
    EXPECT_FALSE(eventFileExists());
    EXPECT_TRUE(GameCommonInfo::getInstance()->bannerPageIds.empty());
}

TEST_F(TitleScreenTest, ATitleDestroyedWhileWaitingDropsTheAnswer) {
    // Other objects may already exist, so the count at the start is kept and compared with the one
    // at the end.
    const long live = eng::HttpRef::liveObjectCount();
    {
        // The inner block ends the fake's life before the final count, so nothing it holds is
        // taken for a leak.
        eng::HttpFake fake;
        fake.pushOutcome(eng::HttpFake::never());
        GamePlayScene* scene = loadSceneWithRequest();
        ASSERT_NE(scene->getTitleLayer(), nullptr);
        EXPECT_EQ(scene->getTitleLayer()->getRequestState(), 1);
        // The indicator takes the touches meanwhile; the scene ends the title.
        scene->removeTitleLayer();
        // One frame passes between removing the title and the answer, so the answer arrives when
        // the title is gone.
        h.step();
        ASSERT_TRUE(fake.deliverHeld(eng::HttpFake::success(fixture("good.json"))));
        h.step(2);
        // No file and no popup: the answer must reach neither the disk nor the scene once its
        // title is gone.
        EXPECT_FALSE(eventFileExists());
        EXPECT_EQ(scene->getWebviewPopup(), nullptr);  // after Play nothing opens
    }
    h.step();
    EXPECT_EQ(eng::HttpRef::liveObjectCount(), live);
}

TEST_F(TitleScreenTest, AFailedOrUselessAnswerLeavesNoFileAndNoPages) {
    struct Case {
        eng::HttpFake::Outcome outcome;
        const char* what;
    };
    const std::vector<Case> cases = {
        {eng::HttpFake::failure(1), "failure"},
        {eng::HttpFake::success("", 1), "empty"},
        {eng::HttpFake::success(fixture("not_json.txt"), 1), "not json"},
        {eng::HttpFake::success(fixture("array_root.json"), 1), "array root"},
        {eng::HttpFake::success("{\"events\": []}", 1), "no banners"},
        {eng::HttpFake::failure(1, 500), "error status"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last launch stored a message.
        cJSON* old = cJSON_Parse(fixture("good.json").c_str());
        // With an old message in place, a missing file afterwards means that the title deleted it,
        // not merely that nothing was written.
        ASSERT_TRUE(writeJsonLocalDataFile(LOCAL_DATA_EVENT_MESSAGE, old));
        cJSON_Delete(old);
        GameCommonInfo::getInstance()->bannerPageIds.clear();
        eng::HttpFake fake;
        fake.pushOutcome(c.outcome);
        GamePlayScene* scene = loadSceneWithRequest();
        EXPECT_EQ(scene->getTitleLayer()->getRequestState(), 0);
        // An object root with an empty event list is a valid message and stays on disk, though it
        // opens no page. The other five outcomes remove the file, so yesterday's message does not
        // outlive a failed request.
        EXPECT_EQ(eventFileExists(), std::string(c.what) == "no banners");
        EXPECT_TRUE(GameCommonInfo::getInstance()->bannerPageIds.empty());
        EXPECT_EQ(scene->getWebviewPopup(), nullptr);
    }
}

TEST_F(TitleScreenTest, BannerPagesOpenAtTheEndOfTheLoadingOrWhenTheyArrive) {
    // The pages get no answer in this test, so the popup stays as it was opened and only the
    // moment of opening is judged.
    eng::WebViewFake::setDefaultPage(eng::WebViewFake::never());
    {
        // An answer before 100: page 0 opens at 100.
        eng::HttpFake fake;
        fake.pushOutcome(eng::HttpFake::success(fixture("good.json")));
        // The scene starts with no frames run, because the loop below has to look at it after
        // every single one.
        GamePlayScene* scene = loadSceneWithRequest(0);
        bool arrivedWhileLoading = false;
        // The limit of 200 frames, about twice a normal load, keeps a loading that does not end
        // from hanging the test.
        for (int i = 0; i < 200 && scene->getLoadingLayer(); ++i) {
            h.step();
            // Asked again after the step, since that step may have ended the loading and opened
            // the page.
            if (scene->getLoadingLayer()) {
                arrivedWhileLoading |= !GameCommonInfo::getInstance()->bannerPageIds.empty();
                EXPECT_EQ(scene->getWebviewPopup(), nullptr);
            }
        }
        // Without this the test could pass with an answer that came too late to show the waiting.
        EXPECT_TRUE(arrivedWhileLoading);
        ASSERT_NE(scene->getWebviewPopup(), nullptr);
        EXPECT_EQ(scene->getWebviewPopup()->getPageIndex(), 0);
        EXPECT_EQ(scene->webviewShowCount(), 1);
    }
    {
        // After 100 with the title up: on the answer.
        GameCommonInfo::getInstance()->bannerPageIds.clear();
        eng::HttpFake fake;
        fake.pushOutcome(eng::HttpFake::never());
        GamePlayScene* scene = loadSceneWithRequest(102);
        EXPECT_EQ(scene->getLoadingLayer(), nullptr);
        EXPECT_EQ(scene->webviewShowCount(), 1);  // the loading's call found no page
        EXPECT_EQ(scene->getWebviewPopup(), nullptr);
        ASSERT_TRUE(fake.deliverHeld(eng::HttpFake::success(fixture("good.json"))));
        h.step();
        ASSERT_NE(scene->getWebviewPopup(), nullptr);
        EXPECT_EQ(scene->getWebviewPopup()->getPageIndex(), 0);
        // The count goes from 1 to 2: the loading asked once without a page, and the answer asked
        // again.
        EXPECT_EQ(scene->webviewShowCount(), 2);
    }
}

TEST_F(TitleScreenTest, OnTheLoopbackServer) {
    // The server's handler reads the mode while the test changes it between rounds, so it is
    // atomic in case the two run on different threads.
    std::atomic<int> mode{0};
    const std::string good = fixture("good.json");
    testnet::LoopbackHttpServer server([&](const std::string&) {
        testnet::Reply r;
        if (mode == 0) r.body = good;
        if (mode == 1) r.stall = true;
        // One byte more than the client accepts is enough to have the answer refused.
        if (mode == 2) r.fillBytes = eng::HttpClient::kDefaultMaxResponseBytes + 1;
        return r;
    });
    setEventEndpoint(server.url(""));
    eng::HttpClient* client = eng::HttpClient::getInstance();
    eng::Scene* holder = h.runScene();
    for (int m : {0, 1, 2}) {
        SCOPED_TRACE(m);
        mode = m;
        GameCommonInfo::getInstance()->bannerPageIds.clear();
        TitleLayer* title = TitleLayer::create();
        holder->addChild(title);
        title->getSeverEventData();
        EXPECT_EQ(title->getRequestState(), 1);
        if (m == 1) {
            // Waits until the server really holds the request, so the title gives up on a sent
            // request and not on one still on its way.
            ASSERT_TRUE(testnet::drainUntil([&] { return server.stalledCount() == 1; }));
            // 420 ticks of 1/60 s make the 7 seconds after which the title gives up.
            for (int i = 0; i < 420; ++i) title->frameTickUpdate(1.f / 60.f);
            EXPECT_EQ(title->getRequestState(), 0);  // given up
            // The held connection has to be let go, or the wait for the open requests below could
            // not finish.
            server.releaseStalled();
        }
        ASSERT_TRUE(testnet::drainUntil([&] { return client->requestsInFlight() == 0; }));
        h.step();
        EXPECT_EQ(title->getRequestState(), 0);
        // Round 0 leaves a file behind, so rounds 1 and 2 also show that the old message is
        // deleted, by giving up and by an oversized answer. The order of the rounds matters for
        // this.
        EXPECT_EQ(eventFileExists(), m == 0);
        EXPECT_EQ(GameCommonInfo::getInstance()->bannerPageIds.size(), m == 0 ? 3u : 0u);
        // The title is taken out, so the next round's frames do not tick an old one as well.
        title->removeFromParent();
    }
    EXPECT_EQ(server.targets().front(), "/pelkar/msg/qzevent.php?pl=and&cc=en&v=5");
}

}  // namespace

namespace {

TEST_F(TitleScreenTest, AConnectionDrivesTheTitlesSignInOrOnlyLoads) {
    // Title up: the change reaches the title's sign-in step.
    GamePlayScene* scene = loadScene();
    TitleLayer* title = scene->getTitleLayer();
    ASSERT_NE(title, nullptr);
    // The loading has logged calls of its own, so the log is cleared to leave only what the
    // connection causes.
    plat::clearPluginCallLog();
    plat::GameServicesFake::fireConnectionStatus(plat::GameServices::kConnected);
    // The connection only moves the sign-in to step 2; the title's next frame finishes it and
    // returns to 0.
    EXPECT_EQ(title->getSignInStep(), 2);
    EXPECT_EQ(plat::pluginCallLog("GameServices"),
              (std::vector<std::string>{"GameServices.loadAchievements(true)",
                                        "GameServices.myScore(play_ldb,2,0)"}));
    h.step();
    EXPECT_EQ(title->getSignInStep(), 0);

    // Neither title nor pause menu: only the loads.
    scene->removeTitleLayer();
    plat::clearPluginCallLog();
    plat::GameServicesFake::fireConnectionStatus(plat::GameServices::kConnected);
    // The same two loads go out with no title to tell, so they do not depend on the screen that is
    // up.
    EXPECT_EQ(plat::pluginCallLog("GameServices").size(), 2u);
    plat::clearPluginCallLog();
    // Losing the connection asks nothing of the service.
    plat::GameServicesFake::fireConnectionStatus(plat::GameServices::kDisconnected);
    EXPECT_TRUE(plat::pluginCallLog("GameServices").empty());
}

}  // namespace
