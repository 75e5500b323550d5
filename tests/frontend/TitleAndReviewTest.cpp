/*
 * Covers the title's difficulty display and Play button, and the review prompt with its stored
 * rating. The title tests load a play scene to its end on top of the shared front-end set-up, then
 * act through taps or through the review fake. The results are read from the scene, the HUD, and
 * the integer stored under "review". That stored value also links the two review tests: once it is
 * set, a later scene gets no review node.
 */
#include <gtest/gtest.h>

#include "FrontendFixture.h"

#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/GameSound.h"
#include "core/LocalDataFiles.h"
#include "eng/ui/UI.h"
#include "events/QuestFunctions.h"
#include "frontend/ReviewNode.h"
#include "frontend/TitleLayer.h"
#include "hud/GamePlayHUDLayer.h"
#include "plat/GameServices.h"
#include "plat/PluginLog.h"
#include "plat/Review.h"
#include "play/GamePlayScene.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"

namespace {

class TitleTest : public ::testing::Test {
  protected:
    void SetUp() override { frontendtest::prepareTitleLoading(); }
    /// A play scene loaded to its end with the title up.
    GamePlayScene* sceneWithTitle() {
        // The title and the review node are children that appear during the load, so the scene is
        // stepped through all of it before it is handed out.
        eng::Scene* s = GamePlayScene::createScene();
        h.runScene(s);
        h.step(101);
        return s->getChildByTag<GamePlayScene>(GamePlayScene::kSceneTag);
    }
    // Members are built in this order before SetUp runs and destroyed in reverse, so the harness
    // goes away while the data scope still exists.
    testsupport::GameDataScope data;
    EngineHarness h;
};

TEST_F(TitleTest, DifficultyDisplayFollowsTheModeAndTheCitadelQuest) {
    struct Case {
        int difficulty;
        int questStatus;
        const char* button;  // "" hidden
        const char* label;
    };
    // Button and label exclude each other. Difficulty 0 with status 3 shows neither, and status 4
    // offers mode_nightmare on the button. Difficulty 1 with status 2 names the current mode on
    // the label, and status 4 turns that into a button for mode_hell. Difficulty 2 has nothing
    // further to offer and keeps the label.
    for (const Case& c :
         {Case{0, 3, "", ""}, Case{0, 4, "mode_nightmare", ""}, Case{1, 2, "", "mode_nightmare"},
          Case{1, 4, "mode_hell", ""}, Case{2, 4, "", "mode_hell"}}) {
        SCOPED_TRACE(std::to_string(c.difficulty) + "/" + std::to_string(c.questStatus));
        GameProgress::getInstance()->difficulty = c.difficulty;
        getOneQuestInfo(TitleLayer::kModeQuestId)->status = c.questStatus;
        TitleLayer* title = TitleLayer::create();
        ASSERT_NE(title, nullptr);
        title->checkShowGameDifficulty();
        EXPECT_EQ(title->getModeButton()->isVisible(), *c.button != '\0');
        if (*c.button) {
            EXPECT_EQ(title->getModeButton()->getTitleText(), getLocalString(c.button));
        }
        EXPECT_EQ(title->getModeLabel()->isVisible(), *c.label != '\0');
        if (*c.label) {
            EXPECT_EQ(title->getModeLabel()->getString(), getLocalString(c.label));
        }
    }
}

TEST_F(TitleTest, PlayTouchStartsPlayOnlyAfterTheInputLock) {
    GameProgress::getInstance()->tutorialFlag = 0;
    GamePlayScene* scene = sceneWithTitle();
    TitleLayer* title = scene->getTitleLayer();
    ASSERT_NE(title, nullptr);
    title->checkShowGameDifficulty();
    eng::ui::Button* play = title->getPlayButton();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getTitleText(), getLocalString("Play"));
    // The button's centre is measured on the first title, because the taps below go to a fresh
    // title that has the button in the same place.
    const eng::Vec2 at = play->convertToWorldSpace(
        eng::Vec2(play->getContentSize().width / 2, play->getContentSize().height / 2));

    scene->showTitleLayer();  // a fresh title, its lock on
    title = scene->getTitleLayer();
    h.tap(at);
    // The tap fell into the lock, so the same title is still up and play has not begun.
    EXPECT_EQ(scene->getTitleLayer(), title);
    EXPECT_EQ(scene->getPlayState(), PLAY_STATE_LOADING);

    // Half a second runs the lock out, and the same tap now starts play.
    h.advance(0.5f);
    h.tap(at);
    EXPECT_EQ(scene->getTitleLayer(), nullptr);
    EXPECT_EQ(scene->getPlayState(), PLAY_STATE_PLAYING);
    EXPECT_EQ(scene->getSubPopupCount(), 0);
    EXPECT_TRUE(scene->getHudLayer()->isHudMenuShown());
    EXPECT_EQ(scene->getHudLayer()->requests().areaNameMapId, "map_prologue");
    EXPECT_TRUE(GameSound::getInstance()->getScreenMusicKey().empty());
}

// A plain test without the title fixture, so it builds its own data scope and harness and resets
// the plug-in fakes itself.
TEST(ReviewNodeTest, HandsTheTextsOverAndStoresTheRating) {
    testsupport::GameDataScope data;
    EngineHarness h;
    plat::resetPluginFakes();
    ReviewNode* node = ReviewNode::create();
    ASSERT_NE(node, nullptr);
    h.runScene()->addChild(node);
    const plat::ReviewFake::Texts t = plat::ReviewFake::texts();
    EXPECT_EQ(t.title, getLocalString("app_name"));
    EXPECT_EQ(t.message, getLocalString("msg_review"));
    EXPECT_EQ(t.cancel, getLocalString("rate_not"));
    EXPECT_EQ(t.rate, getLocalString("rate_now"));
    EXPECT_EQ(plat::ReviewFake::timesStarted(), 1);
    // Showing the prompt stores nothing; the value changes only after the rate answer below.
    EXPECT_EQ(getIntegerForKey("review"), 0);
    plat::ReviewFake::fireDisplayAlert();
    plat::ReviewFake::fireRate();
    EXPECT_EQ(getIntegerForKey("review"), 1);
    // Removing the node has to unregister it as the listener, or a late answer would call into a
    // destroyed object.
    node->removeFromParent();
    h.step();
    EXPECT_EQ(plat::Review::getListener(), nullptr);  // a late answer reaches nobody
}

}  // namespace

namespace {

TEST_F(TitleTest, ARatedGameGetsNoFurtherReviewNode) {
    GameProgress::getInstance()->setCurrentMapId("map_village");
    ASSERT_EQ(GameProgress::getInstance()->villageFlag, 1);
    // With the flag at 0 the helper's scene comes up without a title, and the review node appears
    // in it.
    GameCommonInfo::getInstance()->showTitleFlag = 0;
    GamePlayScene* scene = sceneWithTitle();
    ASSERT_NE(scene->getReviewNode(), nullptr);
    plat::ReviewFake::fireRate();
    EXPECT_EQ(getIntegerForKey("review"), 1);
    // A second load in the same test reads the stored rating and has to leave the node out.
    GamePlayScene* next = sceneWithTitle();
    EXPECT_EQ(next->getTitleLayer(), nullptr);
    EXPECT_EQ(next->getReviewNode(), nullptr);
}

}  // namespace
