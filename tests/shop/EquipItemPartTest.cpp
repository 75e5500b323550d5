// The sell and dismantle lists on a bare root with a recording host: the
// gem-item guard, worn pieces, sale values and payment, material keys and
// the selection after a dismantle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "eng/Scene.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/Text.h"
#include "plat/RandomDevice.h"
#include "shop/ShopEquipItemPart.h"
#include "support/EngineHarness.h"
#include "support/EquipItems.h"
#include "support/GameDataScope.h"
#include "support/RollSeeds.h"

namespace {

// Answers the part's questions from plain fields that a test sets, and records what the part calls
// back. The defaults let every action through with no sale bonus, so a test changes only the field
// it is about.
struct RecordingHost : ShopEquipItemPartHost {
    eng::Node* parent = nullptr;
    bool ready = true;
    // Counts the locks the part asks for. Starting one does not change `ready`, so a test can
    // press buttons one after another without stepping frames in between.
    int locks = 0;
    int goldRedraws = 0;
    // In percent: 10.f adds 100 gold to the sale of a piece priced 1000, on top of the 50 it
    // brings anyway.
    float bonus = 0.f;
    std::vector<std::string> messages;
    eng::Node* partPopupParent() override { return parent; }
    bool isPartInputReady() const override { return ready; }
    void startPartInputLock() override { ++locks; }
    void refreshPartGold() override { ++goldRedraws; }
    float partSellBonusPercent() const override { return bonus; }
    // Keeps the text alone; the two numbers that come with it are dropped, so no test here can
    // check them.
    void showPartMessage(const std::string& text, int, float) override { messages.push_back(text); }
};

// Builds the part without the shop screen around it. A test adds pieces, shows one of the two
// lists on `root`, then calls the tap and button handlers directly and reads the rows, the bag and
// the host. Bag 0 holds the equipment and bag 1 receives the materials.
class EquipItemPartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Scene* scene = h.runScene();
        root = eng::Node::create();
        eng::Node* panel = eng::ui::Layout::create();
        // partButton looks its buttons up by a path that starts with this name, so a renamed panel
        // would make every such lookup return null.
        panel->setName("shop_panel");
        panel->setPosition(eng::Vec2(40.f, 80.f));
        root->addChild(panel);
        scene->addChild(root);
        host.parent = scene;
        // The next line takes the first hero of the band, so a failed add has to stop the setup
        // here.
        ASSERT_TRUE(HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 10));
        // Points at the band's own entry, not at a copy: a key written to hero->equipSlots is what
        // makes a piece count as worn.
        hero = &HeroBandInfo::getInstance()->heroes.front();
        // -1 is an empty slot. The tests put piece keys into slots themselves, so nothing may be
        // worn beforehand.
        for (auto& slot : hero->equipSlots) slot = -1;
        // With an empty bag the rows follow the pieces a test adds: row 0 is the first addPiece,
        // row 1 the second.
        inven->getItemInvenP(0)->items.clear();
    }
    // Returns the key under which getInvenItemWithPK finds the piece in bag 0. A shopMark of 1
    // makes it a gem piece, which needs seven taps before it is marked.
    int64_t addPiece(const std::string& id, int grade = 0, int shopMark = 0) {
        return testsupport::addEquipItem(id, {.optionValue = 3.f, .grade = grade, .shopMark = shopMark});
    }
    // Walks to the i-th row; i must be below rows().size(), as nothing checks it. It returns a
    // reference so that tests can overwrite a price and compare the row's address with
    // selectedRow().
    ITEM_INVEN_POPUP_INFO& row(int i) { return *std::next(part.rows().begin(), i); }
    bool marked(int i) { return row(i).selectMark->isVisible(); }
    std::string label(eng::Node* parent, const char* path) {
        auto* t = eng::findPath<eng::ui::Text>(parent, path);
        // A missing label reads as "?", so the comparison fails with a visible value instead of
        // the test crashing on a null node.
        return t ? t->getString() : "?";
    }
    eng::Node* partButton(const char* name) {
        return eng::findPath(part.getPartRoot(), std::string("shop_panel/btn_panel/") + name);
    }
    void sell() { part.pressItemSellButton(nullptr, eng::ui::Widget::TouchEventType::ENDED); }
    void dismantle() {
        part.pressMakerShopItemDismantleButton(nullptr, eng::ui::Widget::TouchEventType::ENDED);
    }

    testsupport::GameDataScope data;
    EngineHarness h;
    plat::ScopedRandomDevice rolls{testsupport::constantRolls(0)};
    ItemInven* inven = ItemInven::getInstance();
    ST_HERO_INFO* hero = nullptr;
    eng::Node* root = nullptr;
    RecordingHost host;
    // Must stay below `host`: members are built in this order and destroyed in reverse, so the
    // host whose address the part is given exists for the part's whole life.
    ShopEquipItemPart part{&host};
};

TEST(EquipItemPartRules, SaleValueTruncatesEachProduct) {
    struct Case {
        int price;
        float bonus;
        int value;
    };
    // The value is 5 % of the price plus the bonus percentage of it, each cut to a whole number.
    // 19 without a bonus is 0.95, so 0; 1000 at 2.5 % is 50 + 25 = 75.
    for (const Case& c : {Case{1000, 10.f, 150}, Case{198, 10.f, 28},  // 9.9 + 19.8: 9 + 19, not 29
                          Case{19, 0.f, 0}, Case{0, 50.f, 0}, Case{1000, 2.5f, 75}})
        EXPECT_EQ(ShopEquipItemPart::itemSaleValue(c.price, c.bonus), c.value) << c.price << " " << c.bonus;
}

TEST_F(EquipItemPartTest, MaterialKeyFollowsTheGrade) {
    struct Case {
        const char* id;
        int grade;
        const char* key;
    };
    // Grades 1, 2 and 4 have a key of their own, while 0 and 3 fall back to the piece's kind. An
    // empty key means no material: the loop sword at grade 3 and an id missing from the table both
    // end there.
    for (const Case& c : {Case{"fit_tuto_flail", 0, "dis_weapon"}, Case{"fit_tuto_flail", 1, "item_rare"},
                          Case{"fit_tuto_flail", 2, "item_epic"}, Case{"fit_tuto_flail", 3, "dis_weapon"},
                          Case{"fit_tuto_flail", 4, "item_legend"}, Case{"fit_loop_sword", 3, ""},
                          Case{"fit_not_in_table", 0, ""}}) {
        ST_ITEM item;
        // Runs before the fields are filled in, so its defaults cannot overwrite the case's id and
        // grade.
        initItem(&item);
        item.itemId = c.id;
        item.groupType = ITY_EQUIP;
        item.grade = c.grade;
        EXPECT_EQ(ShopEquipItemPart::dismantleMaterialKey(item), c.key) << c.id << " grade " << c.grade;
    }
}

// Rows 0 and 1 are gem pieces and row 2 is plain. The count climbs to 7, where the tap marks the
// row, and stays at 7 until the next tap, which toggles at once and sets it back to 0.
TEST_F(EquipItemPartTest, GemItemIsMarkedOnlyBySevenTapsInARow) {
    addPiece("fit_tuto_flail", 0, 1);
    addPiece("fit_tuto_flail", 0, 1);
    addPiece("fit_tuto_flail");
    ASSERT_TRUE(part.showEquipItemSellNode(root));
    ASSERT_EQ(part.rows().size(), 3u);
    for (int tap = 1; tap <= 6; ++tap) {
        part.showSelectedSellItemTotalPrice(0);
        EXPECT_FALSE(marked(0)) << tap;
    }
    part.showSelectedSellItemTotalPrice(0);
    EXPECT_TRUE(marked(0));
    part.showSelectedSellItemTotalPrice(0);  // the eighth unmarks
    EXPECT_FALSE(marked(0));
    EXPECT_EQ(part.guardTaps(), 0);

    // One count serves every row: six on one gem piece, then the seventh on
    // the other marks that one; with the count full the next tap toggles.
    for (int tap = 0; tap < 6; ++tap) part.showSelectedSellItemTotalPrice(0);
    part.showSelectedSellItemTotalPrice(1);
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(0));
    EXPECT_EQ(part.guardTaps(), 7);
    // The count is still 7 from marking row 1, so a single tap is enough for this gem piece and
    // uses the count up.
    part.showSelectedSellItemTotalPrice(0);
    EXPECT_TRUE(marked(0));
    EXPECT_EQ(part.guardTaps(), 0);
    part.showSelectedSellItemTotalPrice(2);  // a plain piece: one tap, and the guard starts over
    EXPECT_TRUE(marked(2));
    EXPECT_EQ(part.guardTaps(), 0);
}

TEST_F(EquipItemPartTest, WornPiecesAreGreyAndNeverSoldOrDismantled) {
    const int64_t worn = addPiece("fit_tuto_flail");
    addPiece("fit_tuto_flail");
    // Set before the lists are built, so the row itself is made as a worn one. The sale test
    // covers the other order, a piece put on after it was marked.
    hero->equipSlots[0] = worn;
    for (bool sellList : {true, false}) {
        SCOPED_TRACE(sellList ? "sell" : "dismantle");
        ASSERT_TRUE(sellList ? part.showEquipItemSellNode(root)
                             : part.showMakerShopEquipItemDismantleNode(root));
        // The worn piece keeps its place in the rows but carries no item. The indexes of the
        // others therefore do not shift, and row 1 is still the second piece.
        EXPECT_EQ(row(0).item, nullptr);
        auto* bg = eng::findPath<eng::ui::ImageView>(row(0).rowNode, "box_bg");
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->getTextureName(), ShopEquipItemPart::kWornRowImage);
        EXPECT_NE(row(1).item, nullptr);
        if (sellList) {
            part.showSelectedSellItemTotalPrice(0);
            EXPECT_FALSE(marked(0));
            sell();
        } else {
            part.showMaketShopDismantleSelectedItem(0);
            dismantle();
        }
        EXPECT_NE(inven->getInvenItemWithPK(0, worn), nullptr);
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST_F(EquipItemPartTest, SaleAddsTheTruncatedValuesOfWhatWasTaken) {
    const int64_t a = addPiece("fit_tuto_flail");
    const int64_t b = addPiece("fit_tuto_flail");
    const int64_t c = addPiece("fit_tuto_flail");
    addPiece("fit_tuto_flail");
    // A purse that is not empty shows that the sale adds to the gold rather than replacing it.
    inven->setGold(7);
    host.bonus = 10.f;
    ASSERT_TRUE(part.showEquipItemSellNode(root));
    // Fixed prices keep the sums independent of the item table. They are set before the taps
    // because the total on the button is worked out as rows are tapped: 3 x (50 + 100) = 450.
    for (int i = 0; i < 3; ++i) row(i).price = 1000;
    for (int i = 0; i < 3; ++i) part.showSelectedSellItemTotalPrice(i);
    EXPECT_EQ(label(partButton("btn_sell"), "num"), "450");
    // A piece that is worn by the time of the sale is not given up: unpaid.
    hero->equipSlots[0] = c;
    sell();
    EXPECT_EQ(inven->getGold(), 7 + 300);  // 2 x (50 + 100)
    EXPECT_EQ(inven->getInvenItemWithPK(0, a), nullptr);
    EXPECT_EQ(inven->getInvenItemWithPK(0, b), nullptr);
    EXPECT_NE(inven->getInvenItemWithPK(0, c), nullptr);
    // The kept piece was marked too, yet the total is back to 0: the sale clears the marks of what
    // it did not take, which is why the second sell() below finds nothing to do.
    EXPECT_EQ(label(partButton("btn_sell"), "num"), "0");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("(+300 "), std::string::npos);
    EXPECT_EQ(host.goldRedraws, 1);
    // The rows left close up from the first place.
    EXPECT_FALSE(row(0).rowNode->isVisible());
    // Sold rows stay in rows() as hidden entries, so indexes hold. Row 2 takes the first place at
    // (10, 310) and row 3 the second, 100 lower, at (10, 210).
    EXPECT_EQ(row(3).rowNode->getPosition(), eng::Vec2(10.f, 310.f) - eng::Vec2(0.f, 100.f));

    const int locks = host.locks;
    sell();  // nothing marked: nothing happens, no lock
    EXPECT_EQ(inven->getGold(), 307);
    EXPECT_EQ(host.locks, locks);
}

// This list has one selected row at a time, unlike the sale list with its many marks. A tap on a
// gem piece drops the earlier choice at once, but the gem piece is chosen only at the seventh tap.
TEST_F(EquipItemPartTest, DismantleGuardSelectsNothingWhileItCounts) {
    const int64_t plain = addPiece("fit_tuto_flail");
    const int64_t gem = addPiece("fit_tuto_flail", 0, 1);
    ASSERT_TRUE(part.showMakerShopEquipItemDismantleNode(root));
    part.showMaketShopDismantleSelectedItem(0);
    EXPECT_EQ(part.selectedRow(), &row(0));
    for (int tap = 1; tap <= 6; ++tap) {
        part.showMaketShopDismantleSelectedItem(1);
        EXPECT_EQ(part.selectedRow(), nullptr) << tap;
        EXPECT_FALSE(marked(0));
        // The press in between does not disturb the count either: the tap after this loop is still
        // taken as the seventh.
        dismantle();  // neither the unmarked earlier choice nor the counting one
    }
    EXPECT_NE(inven->getInvenItemWithPK(0, plain), nullptr);
    EXPECT_NE(inven->getInvenItemWithPK(0, gem), nullptr);
    part.showMaketShopDismantleSelectedItem(1);
    EXPECT_EQ(part.selectedRow(), &row(1));
    EXPECT_TRUE(marked(1));
    // Only the difference is checked, so the test does not depend on what the statistic held
    // before.
    const int before = GameStatistic::getInstance()->itemDismantleNum;
    dismantle();
    EXPECT_EQ(inven->getInvenItemWithPK(0, gem), nullptr);
    EXPECT_EQ(GameStatistic::getInstance()->itemDismantleNum, before + 1);
}

TEST_F(EquipItemPartTest, DismantleGrantsOneMaterialAndMovesTheSelection) {
    struct Case {
        const char* name;
        int rows;
        int dismantled;
        int selectedAfter;  // -1 none
    };
    // The selection goes to the next row, or to the previous one when the last was dismantled: row
    // 0 of three gives row 1, and so does row 2. With no row left it becomes null.
    for (const Case& c :
         {Case{"first of three", 3, 0, 1}, Case{"last of three", 3, 2, 1}, Case{"only row", 1, 0, -1}}) {
        SCOPED_TRACE(c.name);
        inven->getItemInvenP(0)->items.clear();
        inven->getItemInvenP(1)->items.clear();
        inven->getItemInvenP(1)->maxSize = 0;  // full: the material still goes in
        for (int i = 0; i < c.rows; ++i) addPiece("fit_tuto_flail", 1);
        ASSERT_TRUE(part.showMakerShopEquipItemDismantleNode(root));
        part.showMaketShopDismantleSelectedItem(c.dismantled);
        dismantle();
        ASSERT_EQ(inven->getItemInvenP(1)->items.size(), 1u);
        const std::string material = inven->getItemInvenP(1)->items.front().itemId;
        // Grade 1 leads to the "item_rare" key, and the draw behind it may give either crystal.
        EXPECT_TRUE(material == "itmat_crystal_1" || material == "itmat_crystal_2") << material;
        EXPECT_EQ(inven->getItemInvenP(0)->items.size(), static_cast<size_t>(c.rows - 1));
        ASSERT_NE(part.getGainedPopup(), nullptr);
        EXPECT_TRUE(part.gainedItems().empty());  // the popup took the only entry
        if (c.selectedAfter < 0) {
            EXPECT_EQ(part.selectedRow(), nullptr);
        } else {
            EXPECT_EQ(part.selectedRow(), &row(c.selectedAfter));
            EXPECT_TRUE(marked(c.selectedAfter));
        }
        auto* text = eng::findPath<eng::ui::Text>(partButton("btn_dismantle"), "text");
        ASSERT_NE(text, nullptr);
        // The button's text is greyed to 80 when nothing is selected and goes back to 255 as soon
        // as a row is.
        EXPECT_EQ(text->getTextColor().r, c.selectedAfter < 0 ? 80 : 255);
        part.pressAddMatItemInfoPopUpCloseButton(nullptr, eng::ui::Widget::TouchEventType::ENDED);
        EXPECT_EQ(part.getGainedPopup(), nullptr);
    }
}

TEST_F(EquipItemPartTest, DismantleRowsGoTwoToALineAndTheListGrowsUpwards) {
    // Nine pieces at two to a line need five lines, which is more than the scroll shows and forces
    // its inner container to grow.
    for (int i = 0; i < 9; ++i) addPiece("fit_loop_sword", 3);  // no material: destroyed without one
    ASSERT_TRUE(part.showMakerShopEquipItemDismantleNode(root));
    EXPECT_EQ(row(1).rowNode->getPositionY(), row(0).rowNode->getPositionY());
    EXPECT_GT(row(1).rowNode->getPositionX(), row(0).rowNode->getPositionX());
    EXPECT_EQ(row(2).rowNode->getPositionX(), row(0).rowNode->getPositionX());
    const float grown = part.partScroll()->getInnerContainerSize().height;
    EXPECT_GT(grown, part.partScroll()->getContentSize().height);
    // Positions count upwards from the bottom, so the holder is raised by exactly the height
    // gained; otherwise the first line would no longer sit at the top of the taller container.
    EXPECT_EQ(part.getPartHolder()->getPositionY(), grown - part.partScroll()->getContentSize().height);
    part.showMaketShopDismantleSelectedItem(0);
    dismantle();
    EXPECT_EQ(part.getGainedPopup(), nullptr);
    EXPECT_EQ(row(1).rowNode->getPosition(), eng::Vec2(10.f, 310.f));  // moved up into the first place
    EXPECT_EQ(part.selectedRow(), &row(1));
}

}  // namespace
