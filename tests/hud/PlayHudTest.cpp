/*
 * Checks the play HUD layer by itself, together with the short message popup and the tagged empty
 * node. The fixture supplies game data and an engine harness; a test puts its node on a scene
 * where animations have to run. Time is moved on by hand, either through the harness or by feeding
 * seconds to the HUD's lock, so locks, the area name panel and message lifetimes end at known
 * moments.
 */
#include <gtest/gtest.h>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "eng/FileUtils.h"
#include "eng/Scene.h"
#include "eng/ui/UI.h"
#include "hud/EmptyNode.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/ShortMessage.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"

namespace {

class PlayHudTest : public ::testing::Test {
  protected:
    // Declared before the harness, so it is built first and destroyed last, and the game data
    // outlives the engine.
    testsupport::GameDataScope data;
    EngineHarness h;
};

TEST_F(PlayHudTest, MenuVisibilityStartsTheInputLock) {
    GamePlayHUDLayer* hud = GamePlayHUDLayer::create();
    ASSERT_NE(hud, nullptr);
    h.runScene()->addChild(hud);
    ASSERT_NE(hud->getHudBase(), nullptr);
    ASSERT_NE(hud->getMapButton(), nullptr);
    EXPECT_FALSE(hud->isInputReady());  // no button acts before the first lock has run out
    // Hiding and showing each start a lock of half a second: after 0.49 s input is still refused,
    // and the further 0.01 s frees it. The second round shows that the lock starts again after it
    // has run out.
    for (bool show : {false, true}) {
        show ? hud->showHudMenu() : hud->hideHudMenu();
        EXPECT_EQ(hud->isHudMenuShown(), show);
        EXPECT_FALSE(hud->isInputReady());
        hud->checkShowMinTime(0.49f);
        EXPECT_FALSE(hud->isInputReady());
        hud->checkShowMinTime(0.01f);
        EXPECT_TRUE(hud->isInputReady());
    }
    // With nothing open to close, the HUD leaves the key unused.
    EXPECT_FALSE(hud->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));
    hud->startAreaNameAni("map_field_1");
    EXPECT_EQ(hud->requests().areaName, 1);
    EXPECT_EQ(hud->requests().areaNameMapId, "map_field_1");
    eng::Node* panel = eng::findPath(hud->getTopPanel(), "area_name_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(eng::findPath<eng::ui::Text>(panel, "area_name")->getString(), "Meadow Field");
    EXPECT_FLOAT_EQ(panel->getScaleY(), 0.f);
    // The panel grows from height 0 to full in the first half second. The next advance brings the
    // total to 2.8 s, by which time it must be hidden again.
    h.advance(0.5f);
    EXPECT_FLOAT_EQ(panel->getScaleY(), 1.f);
    h.advance(2.3f);
    EXPECT_FALSE(panel->isVisible());  // grown, kept, shrunk and hidden
    // A map without a name must not bring the panel back.
    hud->startAreaNameAni("no_such_map");
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(PlayHudTest, ActionButtonKeepsTheNearestTargetUntilItLeaves) {
    GamePlayHUDLayer* hud = GamePlayHUDLayer::create();
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud->getVirtualPad(), nullptr);
    MAP_OBJ_NODE a, b, c;
    // The distances are 40, 20 and 20: b and c tie for nearest, and b wins because it stands first
    // in the list.
    std::vector<ACTION_BUTTON_SHOW_UNIT_INFO> list = {
        {2, nullptr, &a, 40.f, nullptr}, {3, nullptr, &b, 20.f, nullptr}, {2, nullptr, &c, 20.f, nullptr}};
    hud->setActionButtonShow(true, &list);
    ASSERT_TRUE(hud->getActionButtonTarget().has_value());
    EXPECT_EQ(hud->getActionButtonTarget()->object, &b);  // the first of the nearest
    std::vector<ACTION_BUTTON_SHOW_UNIT_INFO> none;
    hud->setActionButtonShow(true, &none);  // nothing new
    EXPECT_EQ(hud->getActionButtonTarget()->object, &b);
    // Forgetting an object that is not the target changes nothing; only forgetting b clears it.
    hud->forgetActionTarget(&a, nullptr);
    EXPECT_TRUE(hud->getActionButtonTarget().has_value());
    hud->forgetActionTarget(&b, nullptr);
    EXPECT_FALSE(hud->getActionButtonTarget().has_value());
    // Sets a target again, since the hide that follows needs one to clear.
    hud->setActionButtonShow(true, &list);
    hud->setActionButtonShow(false, nullptr);
    EXPECT_FALSE(hud->getActionButtonTarget().has_value());
}

TEST_F(PlayHudTest, ShortMessageByKindWithColourIconAndLifetime) {
    // The message is expected to be moved down by this amount, which gives the y of -40 checked
    // below.
    GameCommonInfo::getInstance()->setNodeMoveToHalfDiffHeight(40.f);
    struct Case {
        int kind;
        const char* layout;
        const char* label;
    };
    // Kind 7 has no layout of its own and must fall back to that of kind 0.
    for (const Case& c :
         {Case{0, "res/popup_common_shortinfo.csb", "base/box_popup_message/text_contents"},
          Case{1, "res/popup_common_shortinfo_b.csb", "base/box_popup_message/text_contents"},
          Case{2, "res/popup_common_shortinfo_big.csb", "base/text_contents"},
          Case{7, "res/popup_common_shortinfo.csb", "base/box_popup_message/text_contents"}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_STREQ(shortMessageLayoutFile(c.kind), c.layout);
        eng::Scene* scene = h.runScene();
        eng::Node* msg = showShortMessage(scene, c.kind, "Saved.", 0xffcc00, 3.f, "potion.png", false);
        ASSERT_NE(msg, nullptr);
        // The extra reference keeps the node alive after it has left the scene, so getParent() can
        // still be asked at the end.
        eng::RefPtr<eng::Node> keep(msg);  // to see it leave
        EXPECT_EQ(msg->getLocalZOrder(), 100);
        EXPECT_FLOAT_EQ(msg->getPositionY(), -40.f);
        auto* text = eng::findPath<eng::ui::Text>(msg, c.label);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), "Saved.");
        // The colour 0xffcc00 is split into its bytes, red ff, green cc and blue 00, with full
        // opacity added.
        EXPECT_EQ(text->getTextColor(), eng::Color4B(0xff, 0xcc, 0x00, 255));
        auto* icon = dynamic_cast<eng::ui::ImageView*>(text->getParent()->getChildByName("icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(icon->getTextureName(), "res/icon/itemicon/potion.png");
        h.advance(0.6f);
        EXPECT_FLOAT_EQ(icon->getScale(), 2.f);  // grown over a fifth of the time
        // 0.6 + 2.5 = 3.1 s in all, just past the 3 s the message was given.
        h.advance(2.5f);
        EXPECT_EQ(msg->getParent(), nullptr);  // gone after its seconds
    }
    EXPECT_EQ(showShortMessage(nullptr, 0, "x", 0, 1.f, "", false), nullptr);
}

TEST_F(PlayHudTest, EmptyNodeCarriesItsTag) {
    EmptyNode* node = EmptyNode::create();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTag(), 1000011);
    EXPECT_TRUE(node->nameString.empty());
    EXPECT_EQ(node->point, eng::Vec2());
}

}  // namespace
