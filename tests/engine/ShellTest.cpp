/*
 * Checks the engine's shell: the audio engine's call record and music state, the application
 * callbacks fired by the driver, and the replaceable log sink. The audio test compares the record
 * with the calls it made, in order. The application test hands TestApp a pointer to a local
 * vector, drives it from launch to destroy and then compares the collected callback names, so the
 * vector has to outlive the application.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/Application.h"
#include "eng/AudioEngine.h"
#include "eng/GLView.h"
#include "support/EngineHarness.h"

using namespace eng;

TEST(AudioEngine, RecordsCallsAndKeepsMusicState) {
    EngineHarness h;
    auto* a = AudioEngine::getInstance();
    a->preloadBackgroundMusic("res/sound/bgm_town.mp3");
    a->playBackgroundMusic("res/sound/bgm_town.mp3", true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->pauseBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->resumeBackgroundMusic();
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    const unsigned id1 = a->playEffect("res/sound/missing.wav");  // missing files are silent
    const unsigned id2 = a->playEffect("res/sound/hit.wav", false, 1.f, 0.f, 0.5f);
    EXPECT_NE(id1, id2);
    EXPECT_FLOAT_EQ(a->calls().back().gain, 0.5f);
    a->stopBackgroundMusic(true);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->resumeBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying()) << "resume after stop does not restart";
    EXPECT_EQ(a->callNames(),
              (std::vector<std::string>{"preloadBackgroundMusic", "playBackgroundMusic",
                                        "pauseBackgroundMusic", "resumeBackgroundMusic", "playEffect",
                                        "playEffect", "stopBackgroundMusic", "resumeBackgroundMusic"}));
    // Index 1 is playBackgroundMusic, after the preload at index 0; it was called with loop set to
    // true.
    EXPECT_TRUE(a->calls()[1].flag) << "loop flag recorded";
}

namespace {
struct TestApp : Application {
    std::vector<std::string>* log;
    explicit TestApp(std::vector<std::string>* l) : log(l) {}
    // Lets the final log comparison prove that AppDriver::destroy deletes the application as its
    // last step.
    ~TestApp() override { log->push_back("dtor"); }
    void initGLContextAttrs() override {
        GLView::setGLContextAttrs({5, 6, 5, 0, 16, 8});
        log->push_back("attrs");
    }
    bool applicationDidFinishLaunching() override {
        log->push_back("launch");
        return true;
    }
    void applicationDidEnterBackground() override { log->push_back("background"); }
    void applicationWillEnterForeground() override { log->push_back("foreground"); }
};
}  // namespace

TEST(Application, DriverCallsEachCallbackAndDeviceSeams) {
    std::vector<std::string> log;
    // No pointer is kept: constructing the object makes it the instance, and AppDriver::destroy
    // deletes it below.
    new TestApp(&log);
    ASSERT_NE(Application::getInstance(), nullptr);
    EXPECT_TRUE(AppDriver::launch());
    AppDriver::enterBackground();
    AppDriver::enterForeground();
    EXPECT_EQ(GLView::getGLContextAttrs().depthBits, 16);

    // Codes 3 and 42 both map to the text "en", yet getCurrentLanguage still returns the number
    // that was set.
    const std::pair<int, const char*> langs[] = {{0, "en"}, {8, "ko"}, {9, "ja"}, {3, "en"}, {42, "en"}};
    for (auto [code, text] : langs) {
        Application::setDeviceLanguage(code);
        EXPECT_EQ(Application::getInstance()->getCurrentLanguage(), code);
        EXPECT_EQ(Application::getInstance()->getCurrentLanguageCode(), text);
    }
    Application::setDeviceLanguage(0);

    Application::clearOpenedURLs();
    EXPECT_TRUE(Application::getInstance()->openURL("https://example.com/page"));
    EXPECT_FALSE(Application::getInstance()->openURL("file:///etc/passwd")) << "only web addresses";
    EXPECT_EQ(Application::openedURLs(), (std::vector<std::string>{"https://example.com/page"}));
    Application::clearOpenedURLs();

    AppDriver::destroy();
    EXPECT_EQ(Application::getInstance(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"attrs", "launch", "background", "foreground", "dtor"}));
}

TEST(Application, LogSinkGetsTaggedLines) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& tag, const std::string& msg) { lines.push_back(tag + ":" + msg); });
    logLine("main", "start");
    // The sink captures the local vector by reference, so it is replaced before the vector goes
    // out of scope; a later logLine would otherwise write to a dead object.
    setLogSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"main:start"}));
}
