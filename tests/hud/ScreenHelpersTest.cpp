/*
 * Checks helper functions used by several screens: telling a tap on a list row from a scroll,
 * storing the language on a data reload, and choosing option button images. There is no common
 * fixture; each test builds its own harness, and game data where it needs it. The helpers leave
 * their results in widgets, stored keys or GameCommonInfo, and the tests read them there.
 */
#include <gtest/gtest.h>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/LocalDataFiles.h"
#include "eng/Scene.h"
#include "eng/ui/UI.h"
#include "hud/EmptyNode.h"
#include "hud/ScreenHelpers.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"

namespace {

TEST(ScreenHelpersTest, RowTapsOnlyWhenTheListDidNotScrollUnderTheFinger) {
    testsupport::GameDataScope data;
    // A 4:3 frame, chosen so that the height offset is above 0. The harness must exist before the
    // offset is worked out.
    EngineHarness h(eng::Size(2048.f, 1536.f));
    checkFrameSizeHalfHeight();
    const float half = GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight();
    EXPECT_GT(half, 0.f);  // a tall screen
    eng::Scene* scene = h.runScene();
    eng::Node* list = eng::Node::create();
    scene->addChild(list);
    eng::Node* row = eng::Node::create();
    list->addChild(row);
    // A row needs this child to be tapped at all; the last check uses a node without one.
    EmptyNode* holder = EmptyNode::create();
    row->addChild(holder);
    const eng::Rect listRect(100.f, 100.f, 500.f, 400.f);
    // Raised by the same offset the helper takes off, so the touch counts as y = 300, inside the
    // 100 to 500 of the list.
    const eng::Vec2 end(300.f, 300.f + half);
    struct Case {
        float scrolled;
        bool tap;
    };
    // A scroll of up to 10 still counts as a tap; 11 is too much in either direction.
    for (const Case& c : {Case{0.f, true}, Case{10.f, true}, Case{11.f, false}, Case{-11.f, false}}) {
        SCOPED_TRACE(c.scrolled);
        list->setPosition(eng::Vec2());
        listRowTouchBegan(row);
        list->setPosition(eng::Vec2(0.f, c.scrolled));
        EXPECT_EQ(isListRowTapped(row, end, listRect, true), c.tap);
    }
    list->setPosition(eng::Vec2());
    listRowTouchBegan(row);
    EXPECT_FALSE(isListRowTapped(row, end, listRect, false));                            // lock on
    // 510 is just above the top edge at 100 + 400 = 500.
    EXPECT_FALSE(isListRowTapped(row, eng::Vec2(300.f, 510.f + half), listRect, true));  // outside
    EXPECT_FALSE(isListRowTapped(list, end, listRect, true));                            // no holder
}

TEST(ScreenHelpersTest, DataReloadStoresTheDeviceLanguageWhenNoneIsStored) {
    testsupport::GameDataScope data;
    EngineHarness h;
    // 0 means that nothing is stored. Languages are stored as their number plus 1, so that
    // English, number 0, can be told from that.
    ASSERT_EQ(getIntegerForKey("currentLanguageType"), 0);
    gamePlayDataReload();
    EXPECT_EQ(getIntegerForKey("currentLanguageType"), 1);  // English (0) plus 1
    EXPECT_EQ(GameCommonInfo::getInstance()->getLanguageType(), "en");
    setIntegerForKey("currentLanguageType", 9);  // Korean plus 1
    gamePlayDataReload();
    EXPECT_EQ(GameCommonInfo::getInstance()->getLanguageType(), "ko");
    // A stored choice must come through the reload unchanged.
    EXPECT_EQ(getIntegerForKey("currentLanguageType"), 9);
}

TEST(ScreenHelpersTest, OptionButtonImages) {
    EngineHarness h;
    eng::ui::Button* control = eng::ui::Button::create();
    control->setTag(0);
    control->loadTextureNormal("res/button/basic_btn_4.png");
    eng::ui::Button* sound = eng::ui::Button::create();
    sound->setTag(3);
    // Only 1 means on; 0 and any other value, here 7, give the off image. The button with tag 0 is
    // no switch and keeps its picture.
    for (int value : {1, 0, 7}) {
        SCOPED_TRACE(value);
        checkOptionOnOffButtonImage(control, value);
        EXPECT_EQ(control->getNormalTextureName(), "res/button/basic_btn_4.png");
        checkOptionOnOffButtonImage(sound, value);
        EXPECT_EQ(sound->getNormalTextureName(), value == 1 ? "res/button/on.png" : "res/button/off.png");
    }
    eng::ui::Button* a = eng::ui::Button::create();
    eng::ui::Button* b = eng::ui::Button::create();
    // Type 1 marks the first button with basic_btn_4 and gives the other basic_btn_10; type 0
    // takes the mark from the first again.
    checkBasicAttackButtonType(a, b, 1);
    EXPECT_EQ(a->getNormalTextureName(), "res/button/basic_btn_4.png");
    EXPECT_EQ(b->getNormalTextureName(), "res/button/basic_btn_10.png");
    checkBasicAttackButtonType(a, b, 0);
    EXPECT_EQ(a->getNormalTextureName(), "res/button/basic_btn_10.png");
}

}  // namespace
