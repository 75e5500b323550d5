// The map switches popup in the HUD's cheat container: it opens on the last
// applied switches and the map's zoom, cancel changes nothing, apply drives
// the overlay, the path cells, the frame statistics and the one-hit play.
#include <gtest/gtest.h>

#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "devtools/B2DebugDrawLayer.h"
#include "devtools/CheatMapInfoPopup.h"
#include "eng/Director.h"
#include "eng/ui/Button.h"
#include "eng/ui/Text.h"
#include "hud/HudSceneFixture.h"
#include "play/TileMapCombineNode.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// Each button sits under the popup's last child at "base/bg_map_info/", and the number in a switch
// button's name is its index in debugSwitch.
class CheatMapInfoPopupTest : public HudSceneFixture {
  protected:
    void TearDown() override {
        // The switches and the statistics display are reached through singletons, not through the
        // scene, so they are put back here. Otherwise an applied switch could carry into the next
        // test, and the cancel test expects all of them at 0.
        GameCommonInfo::getInstance()->init_debug_info();
        eng::Director::getInstance()->setDisplayStats(false);
        HudSceneFixture::TearDown();
    }
    // Kind 1 asks the HUD for this popup. An empty container or a popup of another type gives
    // null, which the tests catch with an ASSERT before they use it.
    CheatMapInfoPopup* open() {
        hud->showCheatNode(1);
        eng::Node* holder = hud->getCheatNode();
        if (!holder || holder->getChildren().empty()) return nullptr;
        return dynamic_cast<CheatMapInfoPopup*>(holder->getChildren().front());
    }
    static eng::ui::Button* button(CheatMapInfoPopup* popup, const std::string& name) {
        return eng::findPath<eng::ui::Button>(popup->getChildren().back(), "base/bg_map_info/" + name);
    }
    static std::string scaleText(CheatMapInfoPopup* popup) {
        auto* text =
            eng::findPath<eng::ui::TextBMFont>(popup->getChildren().back(), "base/bg_map_info/scale_num");
        // A missing label gives "?", which matches no expected zoom, so the test fails on the text
        // instead of on a null pointer.
        return text ? text->getString() : "?";
    }
    // Presses the middle of the node in world coordinates through the harness. The ASSERT leaves
    // only this helper, so the calling test still goes on after a missing button.
    void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size size = node->getContentSize();
        h.tap(node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f)));
    }
};

/// The same popup on the field, where monsters are placed at load.
class CheatMapInfoFieldTest : public CheatMapInfoPopupTest {
  protected:
    // The area has to be set before the load, because the monsters are placed then.
    void beforeLoading() override { GameProgress::getInstance()->currentMapId = "map_field_1"; }
};

}  // namespace

TEST_F(CheatMapInfoPopupTest, OpensOnTheLastAppliedSwitchesAndTheMapsZoom) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    // Both switches and the scale are set before the popup opens, since it takes its starting
    // values from them at that moment.
    common->debugSwitch[DEBUG_SWITCH_MAP_DRAG] = 1;
    common->debugSwitch[DEBUG_SWITCH_PHYSICS_LAYER] = 1;
    scene->getMapNode()->setScale(0.8f);
    CheatMapInfoPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->switchValue(DEBUG_SWITCH_MAP_DRAG), 1);
    EXPECT_EQ(popup->switchValue(DEBUG_SWITCH_ONE_HP), 0);
    EXPECT_EQ(button(popup, "btn_5")->getTag(), 5);
    EXPECT_EQ(button(popup, "btn_5")->getNormalTextureName(), "res/button/on.png");
    EXPECT_EQ(button(popup, "btn_2")->getNormalTextureName(), "res/button/off.png");
    EXPECT_EQ(scaleText(popup), "0.8");
    // Opening re-applies the display switches at once.
    EXPECT_TRUE(scene->getMapNode()->debugLayer->isVisible());
}

TEST_F(CheatMapInfoPopupTest, CancelLeavesTheGameAsItWas) {
    TileMapCombineNode* map = scene->getMapNode();
    // Read before the popup opens, so the last check compares with whatever scale the load gave
    // the map.
    const float scale = map->getScale();
    CheatMapInfoPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    tap(button(popup, "btn_0"));
    tap(button(popup, "btn_6"));
    tap(button(popup, "scale_add_btn"));
    // Shows that the presses did reach the popup. Without this, buttons that were never hit would
    // pass the checks after cancel as well.
    EXPECT_EQ(popup->switchValue(0), 1);
    tap(button(popup, "cancel_btn"));
    EXPECT_EQ(hud->getCheatNode(), nullptr);
    for (int s : GameCommonInfo::getInstance()->debugSwitch) EXPECT_EQ(s, 0);
    EXPECT_FLOAT_EQ(map->getScale(), scale);
    EXPECT_FALSE(map->debugLayer->isVisible());
    EXPECT_FALSE(eng::Director::getInstance()->isDisplayStats());
}

TEST_F(CheatMapInfoPopupTest, ApplyDrivesTheDisplaysAndTheSwitches) {
    TileMapCombineNode* map = scene->getMapNode();
    CheatMapInfoPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    for (const char* name : {"btn_0", "btn_1", "btn_3", "btn_5", "btn_6", "btn_7"}) tap(button(popup, name));
    tap(button(popup, "btn_3"));  // a second press turns it off again
    tap(button(popup, "apply_btn"));
    const GameCommonInfo* common = GameCommonInfo::getInstance();
    // Switches 0, 1, 5, 6 and 7 were pressed once and stay on; switch 3 was pressed twice and is
    // back at 0.
    const int expected[10] = {1, 1, 0, 0, 0, 1, 1, 1, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(common->debugSwitch[i], expected[i]) << "switch " << i;
    EXPECT_TRUE(map->debugLayer->isVisible());
    EXPECT_TRUE(map->debugDrawNode->isVisible());
    EXPECT_TRUE(eng::Director::getInstance()->isDisplayStats());
    EXPECT_EQ(hud->getCheatNode()->getChildren().front(), popup);  // the popup stays open

    // The popup is still open, so the same buttons turn 0 and 6 off again, and the second apply
    // has to hide what the first one showed.
    tap(button(popup, "btn_0"));
    tap(button(popup, "btn_6"));
    tap(button(popup, "apply_btn"));
    EXPECT_FALSE(map->debugLayer->isVisible());
    EXPECT_FALSE(eng::Director::getInstance()->isDisplayStats());
}

TEST_F(CheatMapInfoPopupTest, ZoomStepsByTenthsAndStopsAtOneTenth) {
    TileMapCombineNode* map = scene->getMapNode();
    map->setScale(0.3f);
    CheatMapInfoPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    // From 3 tenths, two presses reach 1 and the other three change nothing.
    for (int i = 0; i < 5; ++i) tap(button(popup, "scale_del_btn"));
    EXPECT_EQ(scaleText(popup), "0.1");
    EXPECT_EQ(popup->scaleTenths(), 1);
    tap(button(popup, "apply_btn"));
    EXPECT_FLOAT_EQ(map->getScale(), 0.1f);
    // Thirty steps up from 1 tenth make 31, shown as 3.1. The popup counts whole tenths, so many
    // presses add up no rounding error.
    for (int i = 0; i < 30; ++i) tap(button(popup, "scale_add_btn"));
    EXPECT_EQ(scaleText(popup), "3.1");
    tap(button(popup, "apply_btn"));
    EXPECT_FLOAT_EQ(map->getScale(), 3.1f);
}

TEST_F(CheatMapInfoFieldTest, OneHitPlayDropsLivingMonstersToOneHitPoint) {
    TileMapCombineNode* map = scene->getMapNode();
    std::vector<GameUnitB2DBodyNode*> living, spared;
    for (GameUnitB2DBodyNode* unit : map->monsterList) {
        // A unit without an AI node goes into neither list, so nothing is checked about it.
        if (!unit->aiNode) continue;
        const bool dead = unit->aiNode->aiState == AI_STATE_DEAD;
        const bool other = unit->aiType == AI_TYPE_OBJECT || unit->aiType == AI_TYPE_NPC;
        (dead || other ? spared : living).push_back(unit);
    }
    // One of them becomes the corpse below, and at least one must remain to show the drop to one
    // hit point.
    ASSERT_GE(living.size(), 2u);
    // One living monster dies first: the dead keep their hit points.
    GameUnitB2DBodyNode* corpse = living.back();
    living.pop_back();
    corpse->aiNode->aiState = AI_STATE_DEAD;
    // Any value other than 1 would do: it makes a wrong change to the dead unit visible.
    corpse->setUnitHP(50);
    spared.push_back(corpse);
    std::vector<float> sparedHp;
    // Recorded after the corpse has joined the list, so index i means the same unit in both
    // vectors and the corpse is expected to keep its 50.
    for (GameUnitB2DBodyNode* unit : spared) sparedHp.push_back(unit->unitHp);

    CheatMapInfoPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    tap(button(popup, "btn_2"));
    tap(button(popup, "apply_btn"));
    for (GameUnitB2DBodyNode* unit : living) EXPECT_FLOAT_EQ(unit->unitHp, 1.0f);
    for (std::size_t i = 0; i < spared.size(); ++i) EXPECT_FLOAT_EQ(spared[i]->unitHp, sparedHp[i]);
}
