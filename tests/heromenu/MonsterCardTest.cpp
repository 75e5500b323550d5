/*
 * Exercises the card popup of the mastery tab: how the grid is laid out, what breaking a card does
 * to the inventory, the selection and the statistics, and what remains after a save. A typical
 * fixture test stocks the inventory, opens the tab, then works through taps or the tab's own
 * handlers and reads the results back from the nodes and the singletons. Taps are subject to an
 * input lock, so tests step the game between them, while direct handler calls follow each other
 * freely. The last test stands apart: it loads an extended item table to check how icon cells
 * become frame names.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/EncryptedDataFile.h"
#include "core/GameFileDataInfo.h"
#include "core/GameStatistic.h"
#include "eng/FileUtils.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/Text.h"
#include "heromenu/GainedItemPopup.h"
#include "heromenu/HeroMenuFixture.h"
#include "heromenu/HudPartMasterLayer.h"
#include "plat/RandomDevice.h"
#include "support/GameDataScope.h"
#include "support/TempFolder.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

class MonsterCardTest : public HeroMenuFixture {
  protected:
    /// The mastery tab with its card popup open.
    HudPartMasterLayer* openCards() {
        HudHeroBaseLayer* menu = open(2);
        HudPartMasterLayer* tab = menu ? menu->getMasteryLayer() : nullptr;
        // A null return means the tab is missing. The popup itself is not tested here, so a test
        // checks getCardPopup on its own.
        if (!tab) return nullptr;
        tapNode(eng::findPath(tab->getDetailBase(), "skill_upgrade_panel"));
        return tab;
    }
    // Takes pointers to the tab's own entries so that a test can name them by index. They outlive
    // a used-up card, whose entry stays with a null item, but closing the popup empties getCards
    // and ends their use.
    static std::vector<const MON_CARD_SCROLL_LIST_INFO*> cards(HudPartMasterLayer* tab) {
        std::vector<const MON_CARD_SCROLL_LIST_INFO*> out;
        for (const auto& c : tab->getCards()) out.push_back(&c);
        return out;
    }
    // Goes straight to the handler with a null sender, past the touch dispatch, so calls can
    // follow each other without waiting for the input lock.
    static void destroy(HudPartMasterLayer* tab) {
        tab->pressMonCardDismantleButton(nullptr, TouchType::ENDED);
    }
    void addCards(int n) {
        for (int i = 0; i < n; ++i) addOther("itcard_t" + std::to_string(i), ITY_CARD, 1);
    }
    eng::Node* infoPanel(HudPartMasterLayer* tab) {
        return tab->getCardPopupBase()->getChildByName("info_panel");
    }
};

TEST_F(MonsterCardTest, ElevenCardsFillRowsOfFiveAndGrowTheArea) {
    addOther("itmat_iron", ITY_MATERIAL, 2);  // not a card
    addCards(11);
    HudPartMasterLayer* tab = openCards();
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->getCardPopup(), nullptr);
    const auto list = cards(tab);
    ASSERT_EQ(list.size(), 11u);
    // The column is i % 5 and the row i / 5, with y falling by 140 a row: card 7 stands at (250,
    // 60), card 10 at (10, -80).
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(list[i]->cell->getPosition(), eng::Vec2(10.f + 120.f * (i % 5), 200.f - 140.f * (i / 5)))
            << i;
    // the third row lies below the area: 340 + 80 + 10 of margin
    auto* scroll = eng::findPath<eng::ui::ScrollView>(tab->getCardPopupBase(), "panel_stuff/panel_scroll");
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 430.f);
    // The holder rises by the 90 the container gained (430 - 340), which lifts the third row from
    // -80 to 10, the margin above the bottom.
    EXPECT_EQ(tab->getCardHolder()->getPosition(), eng::Vec2(0.f, 90.f));
    EXPECT_FALSE(shownAt(scroll, "card_0"));
    // the first card is selected; its name text is shown
    EXPECT_EQ(tab->getSelectedCard(), list[0]);
    EXPECT_TRUE(list[0]->select->isVisible());
    EXPECT_FALSE(list[1]->select->isVisible());
    EXPECT_TRUE(infoPanel(tab)->isVisible());
    EXPECT_EQ(labelAt(infoPanel(tab), "desc"), "itcard_t0");
    EXPECT_EQ(labelAt(infoPanel(tab), "btn_upgrade/text"), "Destroy");

    // a tap selects another card and starts the lock
    h.step(31);
    tapNode(list[7]->iconPanel);
    EXPECT_EQ(tab->getSelectedCard(), list[7]);
    EXPECT_FALSE(list[0]->select->isVisible());
    EXPECT_FALSE(tab->isInputReady());
}

TEST_F(MonsterCardTest, UsedUpCardsLeaveTheGridAndTheSelectionMovesOn) {
    addCards(7);
    addOther("itcard_t7", ITY_CARD, 3);
    HudPartMasterLayer* tab = openCards();
    ASSERT_NE(tab, nullptr);
    auto list = cards(tab);
    ASSERT_EQ(list.size(), 8u);
    // the 5th card's last copy: the 6th and later move back, the 6th is selected
    h.step(31);
    tapNode(list[4]->iconPanel);
    h.step(31);
    // The statistics object is shared, so counts are compared with an earlier reading and not with
    // zero.
    const int before = GameStatistic::getInstance()->monCardDismantleNum;
    destroy(tab);
    EXPECT_EQ(GameStatistic::getInstance()->monCardDismantleNum, before + 1);
    EXPECT_FALSE(list[4]->cell->isVisible());
    EXPECT_EQ(list[4]->item, nullptr);
    EXPECT_EQ(ItemInven::getInstance()->getInvenItemWithId(1, "itcard_t4"), nullptr);
    // Card 5 takes place 4, the end of the first row at (490, 200), and card 6 takes place 5, the
    // start of the second at (10, 60).
    EXPECT_EQ(list[5]->cell->getPosition(), eng::Vec2(10.f + 120.f * 4, 200.f));
    EXPECT_EQ(list[6]->cell->getPosition(), eng::Vec2(10.f, 60.f));
    EXPECT_EQ(tab->getSelectedCard(), list[5]);
    EXPECT_TRUE(list[5]->select->isVisible());
    // no candidates: consumed for nothing, nothing announced
    EXPECT_EQ(tab->getMaterialPopup(), nullptr);
    EXPECT_TRUE(tab->getGainedMaterials().empty());

    // a card held three times counts down and stays selected
    h.step(31);
    tapNode(list[7]->iconPanel);
    h.step(31);
    EXPECT_EQ(labelAt(list[7]->iconPanel, "num"), "3");
    destroy(tab);
    EXPECT_EQ(labelAt(list[7]->iconPanel, "num"), "2");
    EXPECT_EQ(tab->getSelectedCard(), list[7]);
    destroy(tab);
    destroy(tab);
    // the last card used up: the one before it is selected
    EXPECT_FALSE(list[7]->cell->isVisible());
    EXPECT_EQ(tab->getSelectedCard(), list[6]);

    // the rest one after the other; then Destroy does nothing
    for (int i = 0; i < 6; ++i) destroy(tab);
    // Cards 0 to 3, 5 and 6 held one copy each, so six calls empty the grid. On the way back the
    // selection has to pass over the hidden cell 4.
    EXPECT_EQ(tab->getSelectedCard(), nullptr);
    EXPECT_FALSE(infoPanel(tab)->isVisible());
    const int done = GameStatistic::getInstance()->monCardDismantleNum;
    destroy(tab);
    EXPECT_EQ(GameStatistic::getInstance()->monCardDismantleNum, done);
}

TEST_F(MonsterCardTest, ACardBreaksIntoAnAnnouncedMaterialPastTheCapacity) {
    // Two copies matter: after the first break the card's stack still fills its place, so the
    // material cannot simply move into a freed one.
    addOther("itcard_wolf", ITY_CARD, 2);
    // a full inventory: the material still goes in
    ITEM_INVEN_INFO* other = ItemInven::getInstance()->getItemInvenP(1);
    other->maxSize = static_cast<int32_t>(other->items.size());
    HudPartMasterLayer* tab = openCards();
    ASSERT_NE(tab, nullptr);
    auto list = cards(tab);
    ASSERT_EQ(list.size(), 1u);
    auto* icon = eng::findPath<eng::ui::ImageView>(list[0]->iconPanel, "icon");
    EXPECT_EQ(icon->getTextureName(), "card_wolf");
    EXPECT_TRUE(icon->hasTexture());
    destroy(tab);
    EXPECT_EQ(heromenu::heldMaterialCount("itmat_crystal_1"), 1);
    eng::Node* popup = tab->getMaterialPopup();
    ASSERT_NE(popup, nullptr);
    eng::Node* box = eng::findPath(popup, "base/box_popup_message");
    EXPECT_EQ(labelAt(box, "text_title"), "Dim Crystal");
    EXPECT_EQ(labelAt(box, "text_contents"), "A mastery material.");
    EXPECT_FALSE(shownAt(box, "text_message"));
    EXPECT_EQ(eng::findPath<eng::ui::ImageView>(box, "icon")->getTextureName(),
              "res/icon/itemicon/icon_crystal_1.png");
    // The box opens from scale 0, and 20 steps are enough for it to reach full size. Tests that
    // tap its buttons step first for this reason.
    EXPECT_FLOAT_EQ(box->getScale(), 0.f);
    h.step(20);
    EXPECT_FLOAT_EQ(box->getScale(), 1.f);
    // a second copy joins the material's stack
    destroy(tab);
    EXPECT_EQ(heromenu::heldMaterialCount("itmat_crystal_1"), 2);
    int stacks = 0;
    for (const ST_ITEM& item : other->items) stacks += item.itemId == "itmat_crystal_1";
    EXPECT_EQ(stacks, 1);
    EXPECT_NE(tab->getMaterialPopup(), nullptr);
    int popups = 0;
    // Counts announcements among the children by their structure, because getMaterialPopup knows
    // one popup and would not reveal an older one left attached.
    for (eng::Node* child : tab->getChildren())
        popups += child->getChildByName("base") && eng::findPath(child, "base/box_popup_message");
    EXPECT_EQ(popups, 1);  // the old one went first
}

TEST_F(MonsterCardTest, ClosingShowsTheNewCountsAndTheBackKeyClosesInOrder) {
    addOther("itcard_wolf", ITY_CARD, 1);
    HudPartMasterLayer* tab = openCards();
    ASSERT_NE(tab, nullptr);
    HudHeroBaseLayer* menu = hud->getHeroMenu();
    ASSERT_EQ(tab->getSelectedMastery()->mastery->masteryId, "mastery_hp");
    const std::string numPath = "skill_upgrade_panel/itcard_0";
    // Looks the holder up anew on each call, so a rebuilt panel is read and not a node kept from
    // before. A missing holder gives a text that no count can equal.
    auto heldShown = [&] {
        eng::Node* holder = eng::findPath(tab->getDetailBase(), numPath);
        return holder ? labelAt(holder->getChildren().front(), "base/icon_panel/num") : "<none>";
    };
    EXPECT_EQ(heldShown(), "0");
    destroy(tab);
    ASSERT_NE(tab->getMaterialPopup(), nullptr);
    // True means the key was used up here. The popups close from the top down, one for each press,
    // and with none left the result is false.
    EXPECT_TRUE(menu->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));  // the announcement
    EXPECT_EQ(tab->getMaterialPopup(), nullptr);
    EXPECT_NE(tab->getCardPopup(), nullptr);
    EXPECT_TRUE(menu->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));  // the card popup
    EXPECT_EQ(tab->getCardPopup(), nullptr);
    EXPECT_TRUE(tab->getCards().empty());
    EXPECT_EQ(heldShown(), "1");
    EXPECT_FALSE(menu->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));

    // the same by the buttons: OK on the announcement, then close
    addOther("itcard_wolf", ITY_CARD, 1);
    h.step(31);
    tapNode(eng::findPath(tab->getDetailBase(), "skill_upgrade_panel"));
    ASSERT_NE(tab->getCardPopup(), nullptr);
    destroy(tab);
    h.step(20);
    tapNode(eng::findPath(tab->getMaterialPopup(), "base/box_popup_message/button_ok"));
    EXPECT_EQ(tab->getMaterialPopup(), nullptr);
    tapNode(eng::findPath(tab->getCardPopupBase(), "button_close"));
    EXPECT_EQ(tab->getCardPopup(), nullptr);
    EXPECT_EQ(heldShown(), "2");
}

TEST_F(MonsterCardTest, AnEmptyCollectionOpensAnEmptyGrid) {
    HudPartMasterLayer* tab = openCards();
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->getCardPopup(), nullptr);
    EXPECT_TRUE(tab->getCards().empty());
    EXPECT_EQ(tab->getSelectedCard(), nullptr);
    EXPECT_FALSE(infoPanel(tab)->isVisible());
    auto* scroll = eng::findPath<eng::ui::ScrollView>(tab->getCardPopupBase(), "panel_stuff/panel_scroll");
    // 340 is the height of the area itself; with no rows the container keeps it and does not
    // shrink.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 340.f);
    destroy(tab);
    EXPECT_EQ(tab->getMaterialPopup(), nullptr);
}

TEST_F(MonsterCardTest, TheDrawTakesOnlyTheRowsCandidates) {
    // dis_card_ghost: crystal 1, an empty cell, crystal 2
    std::set<std::string> picks;
    // Fixed seeds make the draws repeatable, and 24 of them are enough to meet both candidates.
    // Had the empty cell been drawn, the size check or the set below would fail.
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        plat::ScopedRandomDevice device(std::make_shared<plat::SeededRandomDevice>(seed));
        // The card is not put in the inventory: the draw needs just a record with its item id.
        ST_ITEM card;
        initItem(&card);
        card.itemId = "itcard_ghost_w";
        HudPartMasterLayer* tab = HudPartMasterLayer::create();
        ASSERT_NE(tab, nullptr);
        tab->addMaterialByMonCardDismantle(&card);
        ASSERT_EQ(tab->getGainedMaterials().size(), 1u);
        picks.insert(tab->getGainedMaterials().front().key);
        EXPECT_EQ(tab->getGainedMaterials().front().value, 1);
    }
    EXPECT_EQ(picks, (std::set<std::string>{"itmat_crystal_1", "itmat_crystal_2"}));
}

TEST_F(MonsterCardTest, MasteryAndCardChangesSurviveASave) {
    addOther("itcard_wolf", ITY_CARD, 2);
    HudPartMasterLayer* tab = openCards();
    ASSERT_NE(tab, nullptr);
    destroy(tab);
    h.step(20);
    tapNode(eng::findPath(tab->getMaterialPopup(), "base/box_popup_message/button_close"));
    tapNode(eng::findPath(tab->getCardPopupBase(), "button_close"));
    h.step(31);
    // The upgrade is paid with the crystal the card has just given, which is why none is left
    // after the reload.
    tapNode(eng::findPath(tab->getDetailBase(), "skill_upgrade_panel/btn_upgrade"));
    ASSERT_EQ(getHeroMasteryDataWithId(hero, "mastery_hp")->level, 1);
    const int dismantled = GameStatistic::getInstance()->monCardDismantleNum;
    ST_HERO_INFO* back = saveAndReload();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(getHeroMasteryDataWithId(back, "mastery_hp")->level, 1);
    EXPECT_FLOAT_EQ(back->masteryBonus[0], 30.f);
    EXPECT_EQ(heromenu::heldMaterialCount("itmat_crystal_1"), 0);
    ST_ITEM* card = ItemInven::getInstance()->getInvenItemWithId(1, "itcard_wolf");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->count, 1);
    // Dropping the instance forces the count to come from saved data; the one in memory would
    // match whether or not it had been saved.
    GameStatistic::destroyInstance();
    GameStatistic::getInstance()->loadStatisticInfo();
    EXPECT_EQ(GameStatistic::getInstance()->monCardDismantleNum, dismantled);
}

// Card cells and the gained-item popup name a frame by the icon cell without
// its four-character ending; a shorter cell names none.
TEST(CardFrameTest, ACellOfFourCharactersOrFewerNamesNoFrame) {
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/data/res/data/item_data.csv");
    std::stringstream csv;
    csv << in.rdbuf();
    // The icon cells are three and exactly four characters long, just below and at the length
    // where cutting off a four-character ending leaves nothing.
    csv << "itcard_tiny,name_itcard_wolf,desc_itcard_wolf,ity_card,abc,1,0,0,-1\n"
        << "itcard_bare,name_itcard_wolf,desc_itcard_wolf,ity_card,.png,1,0,0,-1\n";
    testsupport::GameDataScope data;
    testsupport::TempFolder overrides;
    overrides.write(dataTableFilePath("item_data"), EncryptedDataFile::pack(csv.str()));
    // Search paths are tried in order, so the override folder must come first for its item_data to
    // win.
    eng::FileUtils::getInstance()->setSearchPaths({overrides.path(), std::string(GAME_BINARY_DIR) + "/"});
    // Tables already loaded stay in the instance, so it has to go before the new paths can have an
    // effect.
    GameFileDataInfo::destroyInstance();
    GameFileDataInfo::getInstance()->allLoadFileData();
    GameFileDataInfo::getInstance()->loadLocalKeyStringData();

    struct Case {
        const char* id;
        const char* frame;
    };
    for (const Case& c : {Case{"itcard_wolf", "card_wolf"}, Case{"itmat_iron", "icon_iron"},
                          Case{"itcard_tiny", ""}, Case{"itcard_bare", ""}, Case{"itcard_none", ""}})
        EXPECT_EQ(heromenu::cellFrameName(c.id), c.frame) << c.id;

    auto iconOf = [](const char* id) {
        eng::Node* popup = heromenu::createGainedItemPopup(id, [](eng::ui::Widget*, TouchType) {});
        // The popup has no parent here, so this reference keeps it alive while its icon is read
        // and lets it go on return.
        eng::RefPtr<eng::Node> keep(popup);
        auto* icon = eng::findPath<eng::ui::ImageView>(popup, "base/box_popup_message/icon");
        return std::make_pair(icon->isVisible(), icon->getTextureName());
    };
    EXPECT_EQ(iconOf("itcard_wolf"), std::make_pair(true, std::string("card_wolf")));
    EXPECT_FALSE(iconOf("itcard_tiny").first);
    EXPECT_EQ(iconOf("itmat_iron"), std::make_pair(true, std::string("res/icon/itemicon/icon_iron.png")));
}

}  // namespace
