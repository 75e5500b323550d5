/*
 * Takes the game's application object through its start hook, launch, background, foreground and
 * release on a headless engine. The fixture's launch() calls the hook first, because the driver
 * launches the application that the hook made. The tests then compare what the plugin fakes and
 * the audio engine recorded, in exact order, and look at the director's state. Nearly everything
 * touched here is process-wide, so the fixture resets singletons, logs and search paths around
 * each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/GameApplication.h"
#include "core/GameCommonInfo.h"
#include "core/GameSound.h"
#include "core/LocalDataFiles.h"
#include "eng/Application.h"
#include "eng/AudioEngine.h"
#include "eng/FileUtils.h"
#include "frontend/QuenmarkLogoScene.h"
#include "plat/PluginLog.h"
#include "play/LoadingScene.h"
#include "support/EngineHarness.h"
#include "support/PluginStartCalls.h"

namespace {

class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Kept because the launch adds its own search paths, which TearDown takes back.
        savedSearch = eng::FileUtils::getInstance()->getSearchPaths();
        plat::resetPluginFakes();
        // The singletons are ended so that a test can tell whether the application made them or
        // they were left over.
        GameCommonInfo::destroyInstance();
        GameSound::destroyInstance();
        eng::AudioEngine::end();
        eng::Application::setDeviceLanguage(0);
    }
    void TearDown() override {
        // Released first, so that whatever the application calls while ending is wiped by the
        // resets that follow.
        releaseGameApplication();
        // An empty sink replaces one set by a test, whose lambda refers to that test's local
        // variables.
        eng::setLogSink({});
        eng::FileUtils::getInstance()->setSearchPaths(savedSearch);
        plat::resetPluginFakes();
        eng::AudioEngine::end();
    }
    /// The start hook and the launch on a headless director with `frame`.
    void launch(EngineHarness& h) {
        // Must come before the launch, which creates folders below the writable path.
        writable = h.useTempWritablePath();
        h.director()->reset();  // the launch makes its own view
        nativeAppInit();
        ASSERT_TRUE(eng::AppDriver::launch());
    }
    std::vector<std::string> savedSearch;
    std::filesystem::path writable;
};

TEST_F(ApplicationTest, StartHookLogsAndKeepsOneApplication) {
    std::vector<std::string> lines;
    eng::setLogSink(
        [&](const std::string& tag, const std::string& msg) { lines.push_back(tag + ": " + msg); });
    nativeAppInit();
    GameApplication* first = getGameApplication();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(eng::Application::getInstance(), first);
    // A second start must leave the engine and the owner agreeing on one application. Whether it
    // is the same object as before isn't checked.
    nativeAppInit();
    EXPECT_EQ(eng::Application::getInstance(), getGameApplication());
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 matches at the start only, so this tests for the prefix.
    EXPECT_EQ(lines[0].rfind("main: ", 0), 0u);
    releaseGameApplication();
    EXPECT_EQ(getGameApplication(), nullptr);
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
}

TEST_F(ApplicationTest, LaunchStepsInOrder) {
    EngineHarness h({2048, 1536});
    // Set apart from the harness's size because the launch makes its own view, which starts from
    // this default.
    eng::GLView::setDefaultFrameSize({2048, 1536});
    eng::Application::setDeviceLanguage(8);
    launch(h);
    eng::Director* director = h.director();

    const eng::GLContextAttrs attrs = eng::GLView::getGLContextAttrs();
    // 5 + 6 + 5 bits make a 16-bit colour buffer without alpha.
    EXPECT_EQ(attrs.redBits, 5);
    EXPECT_EQ(attrs.greenBits, 6);
    EXPECT_EQ(attrs.blueBits, 5);
    EXPECT_EQ(attrs.alphaBits, 0);
    EXPECT_EQ(attrs.depthBits, 16);
    EXPECT_EQ(attrs.stencilBits, 8);

    const std::string W = eng::FileUtils::getInstance()->getWritablePath();
    std::vector<std::string> paths = eng::FileUtils::getInstance()->getSearchPaths();
    // Guards the end() - 4 below. Only the last four paths are compared, so others may stand
    // before them.
    ASSERT_GE(paths.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(paths.end() - 4, paths.end()),
              (std::vector<std::string>{"res/", W, W + "res/", W + "res/font/"}));
    EXPECT_TRUE(std::filesystem::is_directory(writable / "res" / "font"));

    EXPECT_EQ(plat::pluginCallLog(), testsupport::pluginStartCalls());

    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getViewName(), "BROX");
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), eng::ResolutionPolicy::FIXED_WIDTH);
    EXPECT_FLOAT_EQ(GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight(), 120.f);
    EXPECT_EQ(GameCommonInfo::getInstance()->getLanguageType(), "ko");
    // The stored number is one above the device code: 8 is saved as 9.
    EXPECT_EQ(getIntegerForKey("currentLanguageType"), 9);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(GameCommonInfo::getInstance()->webViewFlag, 1);
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_NE(dynamic_cast<QuenmarkLogoScene*>(
                  director->getRunningScene()->getChildByTag(QuenmarkLogoScene::kLayerTag)),
              nullptr);
}

TEST_F(ApplicationTest, BackgroundAndForeground) {
    EngineHarness h;
    launch(h);
    GameSound::getInstance()->setPlayBackgroundMusic("sdbgm_title", true);
    GameSound::getInstance()->gamePlayBackgroundMusic();
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    // Clears what the launch and the music start recorded, so the lists below hold the calls of
    // one switch only.
    plat::clearPluginCallLog();
    audio->clearCalls();

    eng::AppDriver::enterBackground();
    EXPECT_EQ(plat::pluginCallLog(),
              (std::vector<std::string>{"Analytics.stopSession", "Plugins.endSession"}));
    EXPECT_FALSE(h.director()->isAnimating());
    EXPECT_EQ(audio->callNames(), std::vector<std::string>{"pauseBackgroundMusic"});
    EXPECT_FALSE(h.director()->stepFrame(1.f / 60.f));  // no frames in the background
    EXPECT_EQ(GameCommonInfo::getInstance()->autoPauseFlag, 0);

    plat::clearPluginCallLog();
    audio->clearCalls();
    eng::AppDriver::enterForeground();
    EXPECT_EQ(plat::pluginCallLog(),
              (std::vector<std::string>{"Analytics.startSession", "Plugins.startSession"}));
    EXPECT_TRUE(h.director()->isAnimating());
    EXPECT_EQ(audio->callNames(), std::vector<std::string>{"resumeBackgroundMusic"});
    EXPECT_EQ(GameCommonInfo::getInstance()->autoPauseFlag, 1);  // also over the logo or title

    // Again, any number of times.
    eng::AppDriver::enterBackground();
    eng::AppDriver::enterForeground();
    EXPECT_TRUE(h.director()->stepFrame(1.f / 60.f));
}

TEST_F(ApplicationTest, LogoHandsOverAfterLaunch) {
    EngineHarness h;
    launch(h);
    // No touch is sent: the logo gives way by itself within these steps.
    h.step(121);
    ASSERT_NE(h.scene(), nullptr);
    EXPECT_NE(h.scene()->getChildByTag<LoadingScene>(LoadingScene::kLayerTag), nullptr);
}

TEST_F(ApplicationTest, DestructionEndsOnlySingletonsThatExist) {
    nativeAppInit();
    // The hook alone makes neither singleton, which the checks after the release depend on.
    ASSERT_FALSE(GameCommonInfo::hasInstance());
    ASSERT_FALSE(GameSound::hasInstance());
    releaseGameApplication();
    EXPECT_FALSE(GameCommonInfo::hasInstance());
    EXPECT_FALSE(GameSound::hasInstance());
    EXPECT_TRUE(eng::AudioEngine::getInstance()->calls().empty());  // no sound made to be stopped

    nativeAppInit();
    GameCommonInfo::getInstance();
    // Now both exist, with music playing, so the release has something to end.
    GameSound::getInstance()->setPlayBackgroundMusic("sdbgm_town", true);
    GameSound::getInstance()->gamePlayBackgroundMusic();
    releaseGameApplication();
    EXPECT_FALSE(GameCommonInfo::hasInstance());
    EXPECT_FALSE(GameSound::hasInstance());

    // The platform's own shutdown road deletes it too, and the owner forgets it.
    nativeAppInit();
    eng::AppDriver::destroy();
    EXPECT_EQ(getGameApplication(), nullptr);
}

}  // namespace
