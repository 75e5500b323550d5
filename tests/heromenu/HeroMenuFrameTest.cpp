/*
 * Drives the frame around the hero menu's tabs: opening and closing it, switching tabs, the back
 * key, the shop on top and the tab labels. Most steps are real taps on widgets found by name, so
 * they pass through the same input locks as play does. Tab layers are created on demand and
 * removed on a switch, so the tests compare layer pointers and count the middle panel's children.
 * The scene's sub-popup count and the screen music must return to their resting values once the
 * menu is closed.
 */
#include <gtest/gtest.h>

#include "core/GameSound.h"
#include "eng/ui/Text.h"
#include "heromenu/HeroMenuFixture.h"
#include "heromenu/HudPartPetLayer.h"
#include "heromenu/InvenStatDetailInfoNode.h"
#include "shop/HudShopNode.h"

namespace {

using HeroMenuFrameTest = HeroMenuFixture;

// Finds the button through the menu's own key table, so index i here is the same number that
// getCurrentTab() reports.
eng::Node* tabButton(HudHeroBaseLayer* menu, int i) {
    return eng::findPath(menu->getBase(), std::string("top_panel/") + HudHeroBaseLayer::kTabKeys[i]);
}

// Reaches the menu by a tap on the HUD, whereas the other tests call the HUD directly to open it.
TEST_F(HeroMenuFrameTest, TheHeroButtonOpensTheInventory) {
    h.step(31);
    tapNode(hud->getTopPanel()->getChildByName("party_panel"));
    ASSERT_NE(hud->getHeroMenu(), nullptr);
    EXPECT_EQ(hud->getHeroMenu()->getCurrentTab(), 0);
    EXPECT_NE(hud->getHeroMenu()->getInventoryLayer(), nullptr);
}

// Walks through the tabs on one menu, then opens a fresh one straight at tab 4. A tap on the shown
// tab is ignored; a tap on another one swaps the layer and locks input for a while.
TEST_F(HeroMenuFrameTest, TabTapsSwitchOnlyToAnotherTab) {
    HudHeroBaseLayer* menu = open(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 1);
    HudPartInventoryLayer* inventory = menu->getInventoryLayer();
    ASSERT_NE(inventory, nullptr);
    for (int i = 0; i < HudHeroBaseLayer::kTabCount; ++i)
        EXPECT_EQ(tabButton(menu, i)->getChildByName("select")->isVisible(), i == 0) << i;

    // the tab already shown: no rebuild, no lock
    tapNode(tabButton(menu, 0));
    // The same pointer proves that the layer was kept and not built again.
    EXPECT_EQ(menu->getInventoryLayer(), inventory);
    EXPECT_TRUE(menu->isInputReady());

    // another tab: the mastery tab replaces the inventory, the lock starts
    tapNode(tabButton(menu, 2));
    EXPECT_EQ(menu->getCurrentTab(), 2);
    EXPECT_EQ(menu->getInventoryLayer(), nullptr);
    EXPECT_FALSE(menu->isInputReady());
    EXPECT_NE(menu->getMasteryLayer(), nullptr);
    // One child means that the inventory layer was really removed, not just hidden behind the new
    // one.
    EXPECT_EQ(menu->getMiddlePanel()->getChildren().size(), 1u);
    EXPECT_TRUE(tabButton(menu, 2)->getChildByName("select")->isVisible());
    tapNode(tabButton(menu, 0));  // locked: refused
    EXPECT_EQ(menu->getCurrentTab(), 2);
    // Lets the lock run out; the same tap that was refused above now goes through.
    h.step(31);
    tapNode(tabButton(menu, 0));
    EXPECT_NE(menu->getInventoryLayer(), nullptr);
    EXPECT_EQ(menu->getMasteryLayer(), nullptr);

    // the skill and quest tabs replace the inventory and each other
    h.step(31);
    tapNode(tabButton(menu, 1));
    EXPECT_NE(menu->getSkillLayer(), nullptr);
    EXPECT_EQ(menu->getInventoryLayer(), nullptr);
    h.step(31);
    tapNode(tabButton(menu, 3));
    EXPECT_NE(menu->getQuestLayer(), nullptr);
    EXPECT_EQ(menu->getSkillLayer(), nullptr);
    EXPECT_EQ(menu->getMiddlePanel()->getChildren().size(), 1u);

    // the pet box opens tab 4 without building the inventory first
    hud->removeHeroBaseLayer();
    // Called without open(), so the layers are checked before a single frame has run.
    hud->showHudHeroBaseLayer(4);
    ASSERT_NE(hud->getHeroMenu(), nullptr);
    EXPECT_EQ(hud->getHeroMenu()->getCurrentTab(), 4);
    EXPECT_EQ(hud->getHeroMenu()->getInventoryLayer(), nullptr);
    EXPECT_NE(hud->getHeroMenu()->getPetLayer(), nullptr);
    EXPECT_EQ(hud->getHeroMenu()->getMiddlePanel()->getChildren().size(), 1u);
}

// The back key closes one thing at a time in a fixed order, not the latest first: the popup is
// opened after the stat panel, yet the panel goes first.
TEST_F(HeroMenuFrameTest, BackKeyClosesStatPanelThenPopupThenTheMenu) {
    // Level 0 leaves slots to buy, which is what the popup opened below asks about.
    getHeroMasteryDataWithId(hero, "mastery_inven")->level = 0;
    HudHeroBaseLayer* menu = open(0);
    ASSERT_NE(menu, nullptr);
    GameSound* sound = GameSound::getInstance();
    EXPECT_EQ(sound->getScreenMusicKey(), "sdbgm_inventory");
    auto back = [&] { return hud->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr); };

    inventoryTab()->pressStatPanelButton();
    ASSERT_NE(inventoryTab()->getStatPanel(), nullptr);
    equipPanel()->showAddEquipInvenSlotPopup();
    ASSERT_NE(equipPanel()->getPopup(), nullptr);

    EXPECT_TRUE(back());
    EXPECT_EQ(inventoryTab()->getStatPanel(), nullptr);
    EXPECT_NE(equipPanel()->getPopup(), nullptr);
    EXPECT_TRUE(back());
    EXPECT_EQ(equipPanel()->getPopup(), nullptr);
    // Two back presses have been used up by the panel and the popup, so the menu must still be
    // there for the third.
    ASSERT_NE(hud->getHeroMenu(), nullptr);
    EXPECT_TRUE(back());
    EXPECT_EQ(hud->getHeroMenu(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 0);
    // An empty screen key gives the music back to the area, so the playing key must equal the
    // area's.
    EXPECT_EQ(sound->getScreenMusicKey(), "");
    EXPECT_EQ(sound->getPlayingMusicKey(), sound->getAreaMusicKey());
}

TEST_F(HeroMenuFrameTest, CloseButtonAndGemShop) {
    HudHeroBaseLayer* menu = open(0);
    ASSERT_NE(menu, nullptr);
    // the gold and gem panel opens the shop over the menu; the map stays stopped
    tapNode(menu->getVcPanel());
    ASSERT_NE(hud->getHudShop(), nullptr);
    EXPECT_EQ(hud->getHudShop()->getTab(), 0);
    hud->removeHudShopNode();
    // Closing the shop must return to the very same menu, still on its tab and still counted as
    // one sub-popup.
    EXPECT_EQ(hud->getHeroMenu(), menu);
    EXPECT_EQ(menu->getCurrentTab(), 0);
    EXPECT_EQ(scene->getSubPopupCount(), 1);

    tapNode(menu->getBase()->getChildByName("btn_close"));
    EXPECT_EQ(hud->getHeroMenu(), nullptr);
    EXPECT_EQ(scene->getSubPopupCount(), 0);
    EXPECT_EQ(GameSound::getInstance()->getScreenMusicKey(), "");
}

// A label wider than its space is scaled down to fit, and this applies to the inventory tab alone;
// the other tabs keep scale 1 in both languages.
TEST_F(HeroMenuFrameTest, OnlyTheInventoryLabelShrinksToItsWidth) {
    struct Case {
        int language;
        bool shrunk;
    };
    // "inventory" is as wide as its label in English, wider in Japanese.
    for (const Case& c : {Case{0, false}, Case{9, true}}) {
        SCOPED_TRACE(c.language);
        // Set before the menu is opened, because the labels are measured on a menu built in that
        // language.
        GameCommonInfo::getInstance()->setLanguageType(c.language);
        HudHeroBaseLayer* menu = open(0);
        ASSERT_NE(menu, nullptr);
        eng::Node* label = tabButton(menu, 0)->getChildByName("text");
        if (c.shrunk) {
            EXPECT_LT(label->getScaleX(), 1.f);
            auto* text = dynamic_cast<eng::ui::Text*>(label);
            // The scaled width must come to 9 * 12 = 108: a text 135 wide, for instance, would
            // need a scale of 0.8.
            EXPECT_NEAR(text->getTextSize().width * label->getScaleX(), 9 * 12.f, 0.01f);
        } else {
            EXPECT_FLOAT_EQ(label->getScaleX(), 1.f);
        }
        for (int i = 1; i < HudHeroBaseLayer::kTabCount; ++i)
            EXPECT_FLOAT_EQ(tabButton(menu, i)->getChildByName("text")->getScaleX(), 1.f);
        // Removes the menu so that the next language gets newly built labels.
        hud->removeHeroBaseLayer();
    }
}

}  // namespace
