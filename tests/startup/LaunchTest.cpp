/*
 * Checks the game's start-up steps on a headless engine: picking a resolution policy, moving nodes
 * on taller screens, choosing the language, creating folders and passing from the logo to the
 * loading scene. GameCommonInfo carries the half height, language and options between these steps,
 * so the fixture drops it around every test. Order matters: the harness sets the frame,
 * applyGameDesignResolution picks the policy, and checkFrameSizeHalfHeight then fills the value by
 * which nodes are moved.
 */
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include "core/CommonUtil.h"
#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/GameLaunch.h"
#include "core/LocalDataFiles.h"
#include "eng/FileUtils.h"
#include "frontend/QuenmarkLogoScene.h"
#include "play/LoadingScene.h"
#include "support/EngineHarness.h"

namespace {

class LaunchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedSearch = eng::FileUtils::getInstance()->getSearchPaths();
        GameCommonInfo::destroyInstance();
    }
    void TearDown() override {
        GameCommonInfo::destroyInstance();
        eng::FileUtils::getInstance()->setSearchPaths(savedSearch);
    }
    std::vector<std::string> savedSearch;
};

TEST_F(LaunchTest, ResolutionBandAndHalfHeight) {
    struct Case {
        float w, h;
        bool fixedWidth;
        float half;  // after a start value of 0
    };
    // r is height / width, and both ends of the band count as inside: 0.56 and 0.75 pass, while
    // 0.5599 and 0.751 fall out.
    const Case cases[] = {
        {1920, 1080, true, 0.f},    // 16:9, r = 0.5625
        {2048, 1536, true, 120.f},  // 4:3, r = 0.75 exactly
        {3040, 1440, false, 0.f},   // r ~ 0.474: show-all, nothing stored
        {1250, 700, true, -1.6f},   // r = 0.56 in single precision: inside, slightly below 0
        {10000, 5599, false, 0.f},  // r = 0.5599: outside
        {1000, 751, false, 0.f},    // just above 0.75
        {1280, 640, false, 0.f},    // r = 0.5
    };
    for (const Case& c : cases) {
        EngineHarness h({c.w, c.h});
        // Without a fresh instance, the 120 stored by the 4:3 case would still be there for the
        // 3040x1440 case, which expects 0.
        GameCommonInfo::destroyInstance();
        EXPECT_EQ(isFixedWidthFrame(c.w, c.h), c.fixedWidth) << c.w << "x" << c.h;
        applyGameDesignResolution();
        EXPECT_EQ(h.view()->getResolutionPolicy(),
                  c.fixedWidth ? eng::ResolutionPolicy::FIXED_WIDTH : eng::ResolutionPolicy::SHOW_ALL)
            << c.w << "x" << c.h;
        checkFrameSizeHalfHeight();
        EXPECT_NEAR(GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight(), c.half, 1e-3)
            << c.w << "x" << c.h;
        // This checks the table itself: 2048x1536 shows 1280 * 0.75 = 960 units of height, so (960
        // - 720) / 2 = 120, and 1250x700 shows 716.8, giving -1.6.
        if (c.fixedWidth) {
            // With the fixed-width policy the half height is (visible height - 720) / 2.
            EXPECT_NEAR(c.half, (h.director()->getVisibleSize().height - 720.f) / 2.f, 0.5f);
        }
    }
}

TEST_F(LaunchTest, HalfHeightOutsideTheBandKeepsTheStoredValueAndMovesNodes) {
    EngineHarness h({1280, 640});
    applyGameDesignResolution();
    GameCommonInfo::getInstance()->setNodeMoveToHalfDiffHeight(0.f);
    checkFrameSizeHalfHeight();
    eng::Node* n = eng::Node::create();
    n->setPosition(10, 50);
    nodeMoveToTopPos(n, true);
    nodeMoveToCenterPos(n, true);
    nodeMoveToBottomPos(n, false);
    EXPECT_EQ(n->getPosition(), eng::Vec2(10, 50));

    // Set by hand, as this frame would not produce it. A true flag doubles the top move: 50 + 120
    // = 170, then 170 + 240 = 410.
    GameCommonInfo::getInstance()->setNodeMoveToHalfDiffHeight(120.f);
    nodeMoveToTopPos(n, false);
    EXPECT_EQ(n->getPosition(), eng::Vec2(10, 170));
    nodeMoveToTopPos(n, true);
    EXPECT_EQ(n->getPosition(), eng::Vec2(10, 410));
    // The centre move needs a true flag and then adds one half difference: 410 + 120 = 530.
    nodeMoveToCenterPos(n, false);
    EXPECT_EQ(n->getPosition(), eng::Vec2(10, 410));
    nodeMoveToCenterPos(n, true);
    EXPECT_EQ(n->getPosition(), eng::Vec2(10, 530));
    // The bottom move reads its flag the other way round: true leaves the node alone, false takes
    // 120 off.
    nodeMoveToBottomPos(n, true);
    EXPECT_EQ(n->getPosition(), eng::Vec2(10, 530));
    nodeMoveToBottomPos(n, false);
    EXPECT_EQ(n->getPosition(), eng::Vec2(10, 410));
    nodeMoveToTopPos(nullptr, true);  // no node: nothing happens
}

TEST_F(LaunchTest, LanguageIsStoredAsCodePlusOne) {
    EngineHarness h;
    h.useTempWritablePath();
    // First start: the device language is taken and stored plus 1.
    EXPECT_EQ(chooseGameLanguage(8), 8);
    EXPECT_EQ(getIntegerForKey("currentLanguageType"), 9);
    EXPECT_EQ(GameCommonInfo::getInstance()->getLanguageType(), "ko");

    // A later start reads it back even when the device language changed,
    // also after a reset of the game-wide state.
    GameCommonInfo::destroyInstance();
    // The device now reports 9, but the stored 9 wins and reads back as 9 - 1 = 8.
    EXPECT_EQ(chooseGameLanguage(9), 8);
    EXPECT_EQ(GameCommonInfo::getInstance()->getLanguageType(), "ko");
    EXPECT_EQ(getIntegerForKey("currentLanguageType"), 9);

    // A stored 1 is the platform code 0 (English), not "unset".
    setIntegerForKey("currentLanguageType", 1);
    EXPECT_EQ(chooseGameLanguage(9), 0);
    EXPECT_EQ(GameCommonInfo::getInstance()->getLanguageType(), "en");

    // A stored number beyond any language code counts as none: the device
    // language is taken and stored.
    for (const char* stored : {"1e300", "-1e300", "9007199254740993", "-2147483648", "2147483648"}) {
        // Writing the JSON by hand lets numbers beyond int reach the reader and replaces what the
        // previous round stored. -2147483648 does fit a 32-bit int, but taking 1 off it would
        // overflow.
        ASSERT_TRUE(localDataFileSave(getSaveDataFilePath(LOCAL_DATA_SETTINGS),
                                      std::string("{\"currentLanguageType\": {\"value\": ") + stored + "}}"));
        EXPECT_EQ(chooseGameLanguage(9), 9) << stored;
        EXPECT_EQ(getIntegerForKey("currentLanguageType"), 10) << stored;
    }
}

TEST_F(LaunchTest, SearchPathsAndWritableFolders) {
    EngineHarness h;
    const std::filesystem::path w = h.useTempWritablePath();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setSearchPaths({"/first/"});
    const std::string W = files->getWritablePath();
    setLaunchSearchPaths();
    const std::vector<std::string> expected = {"/first/", "res/", W, W + "res/", W + "res/font/"};
    EXPECT_EQ(files->getSearchPaths(), expected);
    EXPECT_TRUE(std::filesystem::is_directory(w / "res" / "font"));
    setLaunchSearchPaths();  // existing folders are no failure
    EXPECT_TRUE(std::filesystem::is_directory(w / "res" / "font"));
}

TEST_F(LaunchTest, LogoHandsOverAfterTwoSecondsAndLoadsOptionsThen) {
    EngineHarness h({2048, 1536});
    h.useTempWritablePath();
    h.useBuiltAssets();
    applyGameDesignResolution();
    checkFrameSizeHalfHeight();

    // Stored options: music off.
    GameCommonInfo::getInstance()->getOptionData().s_bgm = 0;
    ASSERT_TRUE(GameCommonInfo::getInstance()->saveOptionData());
    // Memory goes back to 1 while the file holds 0, so the moment the options are read shows as a
    // change from 1 to 0.
    GameCommonInfo::getInstance()->getOptionData().s_bgm = 1;

    eng::Scene* logo = QuenmarkLogoScene::createScene();
    ASSERT_NE(logo, nullptr);
    h.director()->runWithScene(logo);
    auto* layer = dynamic_cast<QuenmarkLogoScene*>(h.scene()->getChildByTag(QuenmarkLogoScene::kLayerTag));
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->getPositionY(), 120.f);  // shifted for the tall screen
    eng::Node* anim = layer->getChildByName(QuenmarkLogoScene::kLogoName);
    ASSERT_NE(anim, nullptr);
    const eng::Size win = h.director()->getWinSize();
    // The layer's shift is taken off again to keep the logo in the middle: with a height of 960,
    // 480 - 120 = 360 inside the layer, plus the layer's 120 makes 480.
    EXPECT_EQ(anim->getPosition(), eng::Vec2(win.width * 0.5f, win.height * 0.5f - 120.f));

    // 119 frames of 1/60 s are about 1.98 s, just short of the handover; the two steps further
    // down pass 2 s with a frame to spare for rounding.
    h.step(119);
    EXPECT_EQ(h.scene(), logo);
    EXPECT_EQ(GameCommonInfo::getInstance()->getOptionData().s_bgm, 1);  // not read before the end
    h.step(2);
    ASSERT_NE(h.scene(), logo);
    EXPECT_NE(h.scene()->getChildByTag<LoadingScene>(LoadingScene::kLayerTag), nullptr);
    EXPECT_EQ(GameCommonInfo::getInstance()->getOptionData().s_bgm, 0);
}

}  // namespace
