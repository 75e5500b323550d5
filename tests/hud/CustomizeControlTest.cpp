/*
 * Checks the editor in which the player drags the HUD controls to new places. The editor works on
 * its own copies of the controls; saving turns their moves into offsets in OPTION_DATA, and the
 * HUD then places its real controls by these. The first test builds HUD and editor directly on a
 * tall screen, while the others reach the editor through the pause menu. Positions are compared in
 * world space where the two nodes sit in different trees.
 */
#include <filesystem>
#include <string>

#include "PauseFixture.h"
#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameConstants.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "eng/ClippingNode.h"
#include "eng/Sprite.h"
#include "eng/ui/UI.h"
#include "hud/CustomizeControlNode.h"
#include "hud/VirtualPadLayer.h"
#include "plat/Ads.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

// A node's position is relative to its parent, so the parent does the conversion. The node must
// therefore already be attached to one.
eng::Vec2 worldOf(eng::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

// Drags `node` by `by` with the finger, from its middle.
void dragBy(EngineHarness& h, eng::Node* node, eng::Vec2 by) {
    const eng::Size size = node->getContentSize();
    const eng::Vec2 from = node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    // The finger goes halfway, then the full way, and lifts where it stopped. The total must come
    // to exactly `by`, with nothing counted twice over the two moves and nothing added by the
    // lift.
    h.touchBegan(from);
    h.touchMoved(from + by * 0.5f);
    h.touchMoved(from + by);
    h.touchEnded(from + by);
}

// Stands in for the pause menu: it hands the editor its HUD, and a request to remove the editor is
// only counted, so the editor stays in the scene.
struct TestOpener : CustomizeControlOpener {
    GamePlayHUDLayer* hud = nullptr;
    int removals = 0;
    GamePlayHUDLayer* customizeHud() override { return hud; }
    void removeCustomizeControlNode() override { ++removals; }
};

// A tall 4:3 frame: the design grows to 1280 x 960 and every bottom-edge
// control moves 120 points down, in the HUD and in the editor alike.
TEST(CustomizeControlTallScreen, OffsetsRoundTripBetweenTheEditorAndTheHud) {
    testsupport::GameDataScope data;
    // The width is fixed at 1280, so a 4:3 frame gives a height of 960. That is 240 more than 720,
    // and half of it is the 120 asserted below.
    EngineHarness h({2048.f, 1536.f}, eng::ResolutionPolicy::FIXED_WIDTH);
    // Runs before the HUD and the editor are created, because both place their bottom-edge
    // controls with this shift.
    checkFrameSizeHalfHeight();
    ASSERT_FLOAT_EQ(GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight(), 120.f);
    eng::Scene* root = h.runScene();
    GamePlayHUDLayer* hud = GamePlayHUDLayer::create();
    ASSERT_NE(hud, nullptr);
    root->addChild(hud);
    TestOpener opener;
    opener.hud = hud;
    CustomizeControlNode* editor = CustomizeControlNode::create(&opener);
    ASSERT_NE(editor, nullptr);
    root->addChild(editor, 3);
    editor->setCustomizeControPos(CustomizeControlNode::kOpenerPause);

    virtualPadLayer* pad = hud->getVirtualPad();
    ASSERT_TRUE(pad && pad->padCircleNode);
    // Before any move the editor shows each control where the HUD has it.
    EXPECT_EQ(worldOf(editor->getPadCircle()), worldOf(pad->padCircleNode));
    EXPECT_EQ(worldOf(editor->getNpcButton()), worldOf(hud->getInteractionButton()));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(worldOf(editor->skillBox(i).box), worldOf(hud->slot(i).box)) << i;

    dragBy(h, editor->getPadCircle(), {100.f, -50.f});
    dragBy(h, editor->getNpcButton(), {-40.f, 30.f});
    EXPECT_TRUE(editor->isSaveEnabled());
    // These two boxes are moved without a touch. Save was already enabled by the drags above, and
    // it must pick up the boxes from where they stand.
    editor->skillBox(3).box->setPosition(editor->skillBox(3).box->getPosition() + eng::Vec2(-25.f, 5.f));
    editor->itemBox(1).box->setPosition(editor->itemBox(1).box->getPosition() + eng::Vec2(12.f, 34.f));
    editor->pressSaveButton();
    EXPECT_FALSE(editor->isSaveEnabled());

    const OPTION_DATA& o = GameCommonInfo::getInstance()->getOptionData();
    // Options hold the distance from a control's home, not its position. The 120 point shift must
    // not leak in: the pad's y is -50, not -170.
    EXPECT_EQ(o.vpd, eng::Vec2(100.f, -50.f));
    EXPECT_EQ(o.act_btn, eng::Vec2(-40.f, 30.f));
    EXPECT_EQ(o.sk_box[3], eng::Vec2(-25.f, 5.f));
    EXPECT_EQ(o.pt_box[1], eng::Vec2(12.f, 34.f));
    EXPECT_EQ(o.quickslot, eng::Vec2());
    EXPECT_EQ(worldOf(pad->padCircleNode), worldOf(editor->getPadCircle()));
    EXPECT_EQ(worldOf(hud->getInteractionButton()), worldOf(editor->getNpcButton()));
    EXPECT_EQ(worldOf(hud->slot(3).box), worldOf(editor->skillBox(3).box));
    // Item boxes follow the four skill slots in the HUD, so item box 1 is slot 4 + 1 = 5.
    EXPECT_EQ(worldOf(hud->slot(5).box), worldOf(editor->itemBox(1).box));

    // A fresh editor shows the saved layout.
    CustomizeControlNode* again = CustomizeControlNode::create(&opener);
    root->addChild(again, 3);
    again->setCustomizeControPos(CustomizeControlNode::kOpenerPause);
    EXPECT_EQ(again->getPadCircle()->getPosition(), editor->getPadCircle()->getPosition());
    EXPECT_EQ(again->itemBox(1).box->getPosition(), editor->itemBox(1).box->getPosition());
}

class CustomizeControlTest : public PauseFixture {
  protected:
    // Takes the player's way in: pause, options, the control popup, then its button. The result
    // can be null when a step fails, so callers assert it before use.
    CustomizeControlNode* openEditor() {
        HudPauseLayer* pause = openPause();
        pause->pressOptionButton();
        option_popups::showControlPopup(*pause);
        tapPath(pause->getSubPopupNode(), "base/box_option/panel_option/menu_action_0/btn_hold");
        return pause->getEditorNode();
    }
    OPTION_DATA& options() { return GameCommonInfo::getInstance()->getOptionData(); }
    eng::Node* saveButton(CustomizeControlNode* editor) {
        return eng::findPath(editor->getBaseNode(), "menu_panel/menu_action_0/btn_save");
    }
};

TEST_F(CustomizeControlTest, DragSaveResetAndTheUnsavedQuestion) {
    plat::AdsFake::setBannerAvailable(ADMOB_PAUSE_BOTTOM_BANNER, true);
    // Starting from a saved offset that is not zero shows that a drag adds to it: (10, 20) + (100,
    // -50) = (110, -30).
    options().vpd = eng::Vec2(10.f, 20.f);
    // Writing the option alone does not move the HUD, so it is told to place its controls again
    // before the editor opens.
    hud->checkCustomizeControlPos();
    CustomizeControlNode* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getOpener(), CustomizeControlNode::kOpenerPause);
    EXPECT_FALSE(plat::AdsFake::isBannerShown(ADMOB_PAUSE_BOTTOM_BANNER));
    EXPECT_FALSE(editor->isSaveEnabled());

    dragBy(h, editor->getPadCircle(), {100.f, -50.f});
    tapNode(saveButton(editor));
    EXPECT_EQ(options().vpd, eng::Vec2(110.f, -30.f));
    virtualPadLayer* pad = hud->getVirtualPad();
    EXPECT_EQ(pad->padCircleNode->getPosition(), pad->circleHome + eng::Vec2(110.f, -30.f));
    EXPECT_FALSE(editor->isSaveEnabled());

    // Reset goes back to the last save, not to the defaults.
    const eng::Vec2 saved = editor->getPadCircle()->getPosition();
    dragBy(h, editor->getPadCircle(), {-300.f, 200.f});
    dragBy(h, editor->getQuickSlotButton(), {-5000.f, 0.f});  // no bound
    // The quick slot has no saved offset, so its drag starts at the HUD's home position.
    EXPECT_EQ(editor->getQuickSlotButton()->getPosition().x, hud->getQuickSlotHome().x - 5000.f);
    tapPath(editor->getBaseNode(), "menu_panel/menu_action_0/btn_strok");
    EXPECT_EQ(editor->getPadCircle()->getPosition(), saved);
    EXPECT_EQ(editor->getQuickSlotButton()->getPosition(), hud->getQuickSlotHome());
    EXPECT_FALSE(editor->isSaveEnabled());

    // Back with no unsaved move closes at once; with one it asks first.
    dragBy(h, editor->getNpcButton(), {30.f, 30.f});
    tapPath(editor->getBaseNode(), "button_back");
    ASSERT_NE(editor->getAskPopup(), nullptr);
    auto* text = eng::findPath<eng::ui::Text>(editor->getAskPopup(), "base/box_popup_message/text_contents");
    EXPECT_EQ(text->getString(), getLocalString("ask_custom_reset"));
    // "No" closes only the question. The editor stays open with the move still unsaved, so the
    // next press of back has to ask again.
    tapPath(editor->getAskPopup(), "base/box_popup_message/button_no");
    EXPECT_EQ(editor->getAskPopup(), nullptr);
    // Fetched before "yes" removes the editor, since the check that it is gone has to go through
    // the pause layer.
    HudPauseLayer* pause = hud->getPauseLayer();
    tapPath(editor->getBaseNode(), "button_back");
    tapPath(editor->getAskPopup(), "base/box_popup_message/button_yes");
    EXPECT_EQ(pause->getEditorNode(), nullptr);
    EXPECT_EQ(options().act_btn, eng::Vec2());  // closed without saving
    EXPECT_TRUE(plat::AdsFake::isBannerShown(ADMOB_PAUSE_BOTTOM_BANNER));
}

TEST_F(CustomizeControlTest, AFailedWriteKeepsSaveEnabled) {
    CustomizeControlNode* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The file has to go first: a folder cannot be created at a path that a file already holds.
    removeOptionsFile();
    // A folder where the options file goes: the write fails.
    std::filesystem::create_directories(getSaveDataFilePath(LOCAL_DATA_OPTIONS) + "/blocked");
    dragBy(h, editor->getPadCircle(), {40.f, 0.f});
    editor->pressSaveButton();
    EXPECT_TRUE(editor->isSaveEnabled());
    EXPECT_EQ(options().vpd, eng::Vec2(40.f, 0.f));  // kept in memory for a later save
    // The folder is not empty, so a plain remove would fail. With the path free again, the second
    // press saves without another drag, which works only because Save stayed enabled.
    std::filesystem::remove_all(getSaveDataFilePath(LOCAL_DATA_OPTIONS));
    editor->pressSaveButton();
    EXPECT_FALSE(editor->isSaveEnabled());
    EXPECT_TRUE(optionsFileExists());
}

TEST_F(CustomizeControlTest, SlotsAreDrawnAsTheHudDrawsThemAndGoneItemsLeave) {
    GameUnitB2DBodyNode* leader = scene->getLeaderUnit();
    ASSERT_TRUE(leader && leader->heroInfo);
    ItemInven* inven = ItemInven::getInstance();
    int64_t keys[3] = {-1, -1, -1};
    const char* ids[3] = {"ittame_meat", "itcard_wolf", "itpthp_s"};
    for (int j = 0; j < 3; ++j) {
        ST_ITEM item;
        ASSERT_TRUE(setFixedItem(&item, ids[j])) << ids[j];
        item.count = 2;
        ASSERT_TRUE(inven->addaddItemToInven(&item, true, &keys[j])) << ids[j];
        leader->heroInfo->potionSlots[j] = keys[j];
    }
    // Takes both pieces of the stack of 2, so keys[2] now names an item that is no longer in the
    // inventory.
    inven->delInvenItemWithPK(1, keys[2], 2);  // the potion is used up
    hud->setHUDLeaderPotionButton(leader);
    // Set after the HUD refresh, so that the stale key is still in the slot when the editor opens.
    // The editor itself must then reset the slot to -1 and draw no icon for it.
    leader->heroInfo->potionSlots[2] = keys[2];  // as if put in before it ran out

    CustomizeControlNode* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(leader->heroInfo->potionSlots[2], -1);
    for (int j = 0; j < 2; ++j) {
        SCOPED_TRACE(ids[j]);
        eng::Node* mine = editor->itemBox(j).iconHolder;
        eng::Node* theirs = hud->slot(4 + j).iconHolder;
        // The counts are asserted before the first child is taken, as an empty holder would make
        // the index below invalid.
        ASSERT_EQ(mine->getChildrenCount(), 1u);
        ASSERT_EQ(theirs->getChildrenCount(), 1u);
        auto* a = dynamic_cast<eng::Sprite*>(mine->getChildren()[0]);
        auto* b = dynamic_cast<eng::Sprite*>(theirs->getChildren()[0]);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->getScale(), b->getScale());
        EXPECT_EQ(a->getContentSize(), b->getContentSize());
        EXPECT_TRUE(editor->itemBox(j).label->isVisible());
        EXPECT_EQ(editor->itemBox(j).label->getString(), "2");
    }
    EXPECT_EQ(editor->itemBox(0).iconHolder->getChildren()[0]->getScale(), 2.0f);  // taming items as potions
    EXPECT_EQ(editor->itemBox(2).iconHolder->getChildrenCount(), 0u);
}

}  // namespace
