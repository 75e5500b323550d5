/*
 * Checks what the option, control and language popups of the pause menu change, and when each
 * change is stored. Three places matter: the option data in memory, the options file, and a
 * separate integer key for the language. Toggles and the attack-button choice change memory at
 * once and reach the file when the option popup closes, while Default writes straight away. A
 * changed language takes effect when its popup closes, and the whole pause layer is then rebuilt,
 * so pointers into the old one end there.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PauseFixture.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/LocalDataFiles.h"
#include "eng/AudioEngine.h"
#include "eng/FileUtils.h"
#include "eng/ui/UI.h"
#include "hud/OptionPopups.h"
#include "hud/VirtualPadLayer.h"

namespace {

using K = eng::KeyCode;

// Finds the buttons by path. The control popup opens above the option popup and uses the same
// inner path, so the two button helpers differ in the root they search: the popup node or the
// sub-popup node.
class OptionPopupsTest : public PauseFixture {
  protected:
    HudPauseLayer* openOptions() {
        HudPauseLayer* pause = openPause();
        tapPath(pause->getBaseNode(), "panel_button/btn_option");
        return pause;
    }
    eng::ui::Button* optionButton(HudPauseLayer* pause, const std::string& path) {
        return eng::findPath<eng::ui::Button>(pause->getPopupNode(), "base/box_option/panel_option/" + path);
    }
    eng::ui::Button* controlButton(HudPauseLayer* pause, const std::string& path) {
        return eng::findPath<eng::ui::Button>(pause->getSubPopupNode(),
                                              "base/box_option/panel_option/" + path);
    }
    OPTION_DATA& options() { return GameCommonInfo::getInstance()->getOptionData(); }
    // Counts the recorded audio calls with this name. An empty path matches every file; otherwise
    // the path has to appear somewhere in the call's own path.
    static int audioCalls(const std::string& name, const std::string& path = "") {
        const auto& calls = eng::AudioEngine::getInstance()->calls();
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const eng::AudioEngine::Call& c) {
                return c.name == name && (path.empty() || c.path.find(path) != std::string::npos);
            }));
    }
};

TEST_F(OptionPopupsTest, TogglesChangeTheStateAndTheImagesButWriteNothing) {
    // With no file at the start, a file found later proves a write.
    removeOptionsFile();
    HudPauseLayer* pause = openOptions();
    ASSERT_EQ(pause->getPopupMode(), PAUSE_POPUP_OPTION);
    struct Case {
        const char* button;
        // A pointer to the member lets one loop check three separate options.
        int OPTION_DATA::*field;
    };
    for (const Case& c : {Case{"menu_bgm/btn_bgm_on", &OPTION_DATA::s_bgm},
                          Case{"menu_effect/btn_effect_on", &OPTION_DATA::s_eff},
                          Case{"menu_ad/btn_ad_on", &OPTION_DATA::s_add}}) {
        SCOPED_TRACE(c.button);
        eng::ui::Button* b = optionButton(pause, c.button);
        ASSERT_NE(b, nullptr);
        // The images and sounds below assume that the option starts switched on.
        ASSERT_EQ(options().*c.field, 1);
        EXPECT_EQ(b->getNormalTextureName(), "res/button/on.png");
        // The counts below then cover just the two taps on this button.
        eng::AudioEngine::getInstance()->clearCalls();
        tapNode(b);
        EXPECT_EQ(options().*c.field, 0);
        EXPECT_EQ(b->getNormalTextureName(), "res/button/off.png");
        if (c.field == &OPTION_DATA::s_bgm) EXPECT_EQ(audioCalls("stopBackgroundMusic"), 1);
        tapNode(b);
        EXPECT_EQ(options().*c.field, 1);
        EXPECT_EQ(b->getNormalTextureName(), "res/button/on.png");
        if (c.field == &OPTION_DATA::s_bgm) EXPECT_EQ(audioCalls("playBackgroundMusic"), 1);
        // The menu sound is expected once over both taps, not once for each tap.
        if (c.field == &OPTION_DATA::s_eff) EXPECT_EQ(audioCalls("playEffect", "fx_menu"), 1);
    }
    EXPECT_FALSE(optionsFileExists());
    // A tag outside 0..3 does nothing.
    eng::ui::Button* ad = optionButton(pause, "menu_ad/btn_ad_on");
    // The tag tells the handler which option a button stands for, so a changed tag cuts the button
    // off from its option.
    ad->setTag(7);
    tapNode(ad);
    EXPECT_EQ(options().s_add, 1);

    // The back button writes; the back key writes too.
    tapPath(pause->getPopupNode(), "base/box_option/button_back");
    EXPECT_EQ(pause->getPopupNode(), nullptr);
    EXPECT_TRUE(optionsFileExists());
    // Removed again, so that the write by the back key can't be mistaken for the one by the
    // button.
    removeOptionsFile();
    tapPath(pause->getBaseNode(), "panel_button/btn_option");
    h.key(K::KEY_BACK);
    EXPECT_EQ(pause->getPopupNode(), nullptr);
    EXPECT_TRUE(optionsFileExists());
    // The back key closes the popup alone; the pause menu under it stays.
    EXPECT_EQ(hud->getPauseLayer(), pause);
}

TEST_F(OptionPopupsTest, StrokeIsWrittenWithTheOptionsWhenTheOptionPopupCloses) {
    removeOptionsFile();
    HudPauseLayer* pause = openOptions();
    tapNode(optionButton(pause, "menu_control/btn_control"));
    ASSERT_NE(pause->getSubPopupNode(), nullptr);
    eng::ui::Button* hold = controlButton(pause, "menu_action/btn_hold");
    eng::ui::Button* stroke = controlButton(pause, "menu_action/btn_strok");
    ASSERT_TRUE(hold && stroke);
    EXPECT_EQ(hold->getNormalTextureName(), "res/button/basic_btn_4.png");
    // Stroke stores 0 and Hold stands for 1. The two buttons swap images, so the chosen one shows
    // basic_btn_4.
    tapNode(stroke);
    EXPECT_EQ(options().b_atk_ctr_type, 0);
    EXPECT_EQ(hold->getNormalTextureName(), "res/button/basic_btn_10.png");
    EXPECT_EQ(stroke->getNormalTextureName(), "res/button/basic_btn_4.png");
    tapPath(pause->getSubPopupNode(), "base/box_option/button_back");
    EXPECT_EQ(pause->getSubPopupNode(), nullptr);
    EXPECT_FALSE(optionsFileExists());  // the control popup writes nothing
    tapPath(pause->getPopupNode(), "base/box_option/button_back");
    ASSERT_TRUE(optionsFileExists());
    // Memory is set to the other value first, so the 0 after loading can only come from the file.
    options().b_atk_ctr_type = 1;
    GameCommonInfo::getInstance()->loadOptionDataFromFile();
    EXPECT_EQ(options().b_atk_ctr_type, 0);

    // Hold and Stroke do nothing without the control popup.
    option_popups::pressBasicAttackButton(*pause, 1);
    // The call asked for 1, so an unchanged 0 shows that it was ignored.
    EXPECT_EQ(options().b_atk_ctr_type, 0);
}

TEST_F(OptionPopupsTest, DefaultPutsTheControlsBackAndWrites) {
    options().act_btn = eng::Vec2(50, -20);
    options().sk_box[2] = eng::Vec2(-30, 10);
    options().vpd = eng::Vec2(100, 40);
    // Applies the offsets, and the check below makes sure that the button has really moved;
    // without that, a Default that does nothing would pass.
    hud->checkCustomizeControlPos();
    ASSERT_NE(hud->getInteractionButton(), nullptr);
    EXPECT_EQ(hud->getInteractionButton()->getPosition(), hud->getActButtonHome() + eng::Vec2(50, -20));
    removeOptionsFile();
    HudPauseLayer* pause = openOptions();
    tapNode(optionButton(pause, "menu_control/btn_control"));
    // This is the Default button. It shares its name with the Stroke button, and the menu_action_0
    // part of the path tells them apart.
    tapNode(controlButton(pause, "menu_action_0/btn_strok"));
    EXPECT_TRUE(optionsFileExists());
    EXPECT_EQ(hud->getInteractionButton()->getPosition(), hud->getActButtonHome());
    EXPECT_EQ(hud->slot(2).box->getPosition(), hud->getSlotHome(2));
    virtualPadLayer* pad = hud->getVirtualPad();
    ASSERT_TRUE(pad && pad->padCircleNode);
    EXPECT_EQ(pad->padCircleNode->getPosition(), pad->circleHome);
    // The stored offset has to be cleared too, or the next checkCustomizeControlPos() would move
    // the pad away again.
    EXPECT_EQ(options().vpd, eng::Vec2());
}

TEST_F(OptionPopupsTest, JapaneseRebuildsTheMenuAndTheOldLayerDiesAfterItsHandler) {
    const std::string font = eng::FileUtils::getInstance()->getWritablePath() + "res/font/WZ_default.ttf";
    // The launch makes the writable font folder; English installs the font there.
    std::filesystem::create_directories(std::filesystem::path(font).parent_path());
    GameCommonInfo::getInstance()->checkUseNanumGothicBoldFont("en");
    // The font must be there now, or its absence after the switch to Japanese would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(font));
    HudPauseLayer* pause = openOptions();
    removeOptionsFile();
    int deaths = 0;
    // The probe is a child of the old layer and counts its own death, which shows when that layer
    // is really released.
    pause->addChild(DeathProbe::create(&deaths));

    tapPath(pause->getPopupNode(), "base/panel_language");
    ASSERT_NE(pause->getPopupNode(), nullptr);
    EXPECT_EQ(pause->getPopupMode(), PAUSE_POPUP_NONE);  // the language popup counts as none
    const std::string panels = "base/box/panel_language_setting/";
    auto mark = [&](const char* panel) {
        return eng::findPath(pause->getPopupNode(), panels + panel + "/select_on")->isVisible();
    };
    EXPECT_TRUE(mark("panel_english"));
    tapPath(pause->getPopupNode(), panels + "panel_japanese");
    // The tap moves the mark and the layer's selection. The stored key and the current language
    // are looked at after the popup has closed.
    EXPECT_EQ(pause->getSelectedLanguage(), "jp");
    EXPECT_FALSE(mark("panel_english"));
    EXPECT_TRUE(mark("panel_japanese"));
    const int hides = hud->requests().actionButtonHide;
    // From here on pause must not be used: closing with a new language replaces the layer, and the
    // next step releases it.
    tapPath(pause->getPopupNode(), "base/box/button_back");
    h.step();              // the probe's own creation reference goes with the pool
    EXPECT_EQ(deaths, 1);  // the old layer is gone with its children

    EXPECT_EQ(getIntegerForKey(option_popups::kSettingLanguageKey), 10);
    EXPECT_EQ(GameCommonInfo::getInstance()->getLanguageType(), "jp");
    EXPECT_EQ(getLocalString("Resume"), "再開");
    EXPECT_FALSE(std::filesystem::exists(font));
    EXPECT_FALSE(optionsFileExists());  // the language popup writes no options
    EXPECT_GT(hud->requests().actionButtonHide, hides);
    HudPauseLayer* fresh = hud->getPauseLayer();
    ASSERT_NE(fresh, nullptr);
    // The new layer takes the old one's place in the count; 2 would mean that the old one was
    // never signed off.
    EXPECT_EQ(scene->getSubPopupCount(), 1);
    EXPECT_TRUE(h.director()->isPaused());
    auto* resume = eng::findPath<eng::ui::Button>(fresh->getBaseNode(), "panel_button/btn_resume");
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->getTitleText(), "再開");
    EXPECT_EQ(fresh->getSelectedLanguage(), "jp");

    // Choosing the current language again stores nothing.
    setIntegerForKey(option_popups::kSettingLanguageKey, 77);
    fresh->pressOptionButton();
    option_popups::pressLanguageSetButton(*fresh);
    // Index 2 is Japanese, which is already current, so closing keeps the same layer instead of
    // building another.
    option_popups::pressChangeLanguageButton(*fresh, 2);
    option_popups::pressChangeLanguageCloseButton(*fresh);
    EXPECT_EQ(hud->getPauseLayer(), fresh);
    EXPECT_EQ(fresh->getPopupNode(), nullptr);
    EXPECT_EQ(getIntegerForKey(option_popups::kSettingLanguageKey), 77);

    // The help screen in Japanese.
    fresh->pressHelpButton();
    auto* title = eng::findPath<eng::ui::Text>(fresh->getChildren()[0], "base/bg_panel_pad/top_panel/text");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "メニュー");
    hud->removePauseLayer();

    // English brings the font back.
    HudPauseLayer* again = openPause();
    again->pressOptionButton();
    option_popups::pressLanguageSetButton(*again);
    // Index 0 is English. The close then stores 1, installs the font again and brings back the
    // English texts.
    option_popups::pressChangeLanguageButton(*again, 0);
    option_popups::pressChangeLanguageCloseButton(*again);
    EXPECT_EQ(getIntegerForKey(option_popups::kSettingLanguageKey), 1);
    EXPECT_EQ(GameCommonInfo::getInstance()->getLanguageType(), "en");
    EXPECT_TRUE(std::filesystem::exists(font));
    EXPECT_EQ(getLocalString("Resume"), "Resume");
}

}  // namespace
