/*
 * Opens the hero menu on its inventory tab and checks what the tab's nodes show: the stat summary,
 * the worn slot icons, the weapon list with its taps and scrolling, and the grids of other items.
 * The tests fill the inventory and the hero's slots first and call open(0) afterwards, so the
 * lists are built from known contents. Later steps call the tab's own press and show methods, or
 * send touches through the harness, and then read the nodes back by path. A panel is looked up
 * again after the tab switches or the menu reopens, because the previous pointer belongs to the
 * old panel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/CommonUtil.h"
#include "core/HeroSkillRules.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/Text.h"
#include "heromenu/HeroMenuFixture.h"
#include "heromenu/InvenNotEquipSlotInfoNode.h"

namespace {

// Shares the lookups under stat_panel and starts each test with empty inventories, which lets the
// tests expect exact row and cell counts.
class InventoryTabTest : public HeroMenuFixture {
  protected:
    // The base fixture must come first, since it prepares the hero and leader; clearing afterwards
    // also removes whatever that setup put into the two inventories.
    void SetUp() override {
        HeroMenuFixture::SetUp();
        clearEquipInventory();
        ItemInven::getInstance()->getItemInvenP(1)->items.clear();
    }
    eng::Node* summary(const char* path) const {
        return eng::findPath(inventoryTab()->getBase(), std::string("stat_panel/") + path);
    }
    std::string summaryText(const char* path) const {
        auto* t = dynamic_cast<eng::ui::Text*>(summary(path));
        return t ? t->getString() : "<none>";
    }
    // Needs dmg_icon to exist and be an ImageView, as the cast result is used directly.
    std::string summaryIcon() const {
        return dynamic_cast<eng::ui::ImageView*>(summary("dmg_icon"))->getTextureName();
    }
    eng::Color4B damageColour() const {
        return dynamic_cast<eng::ui::Text*>(summary("dmg_num"))->getTextColor();
    }
};

// The summary shows one attack value. An elemental weapon in slot 0 decides it: water 9 is shown
// although normal attack is 50. Otherwise the first attribute above 0 in a fixed order wins, not
// the largest, so normal 20 is shown before fire 30, and earth 3 is reached when normal attack is
// 0.
TEST_F(InventoryTabTest, SummaryTakesTheWeaponElementFirstThenTheAttributeOrder) {
    // The returned keys are kept because equipSlots refers to items by key; -1 in the cases below
    // leaves the slot empty.
    const int64_t water = addEquip("water", EQT_SICKLE, "attack_water", 4);
    const int64_t plain = addEquip("plain", EQT_SICKLE, "attack_normal", 4);
    open(0);
    struct Case {
        const char* name;
        int64_t weapon;
        std::vector<std::pair<int, float>> attrs;
        const char* shown;
        const char* element;  // "" for the dps icon in white
    };
    const int normal = getAttributeIndex("attack_normal");
    const int waterI = getAttributeIndex("attack_water");
    const int fire = getAttributeIndex("attack_fire");
    const int earth = getAttributeIndex("attack_earth");
    const int poison = getAttributeIndex("attack_poison");
    // The last case has nothing above 0. The order then ends at poison and shows its -2, but with
    // the dps icon and in white, so the element colour is tied to a positive value.
    const std::vector<Case> cases = {
        {"no weapon, only fire", -1, {{fire, 7.f}}, "7", "attack_fire"},
        {"water weapon beats a larger normal attack",
         water,
         {{normal, 50.f}, {waterI, 9.f}},
         "9",
         "attack_water"},
        {"normal weapon falls back to the order", plain, {{earth, 3.f}}, "3", "attack_earth"},
        {"normal attack first", plain, {{normal, 20.f}, {fire, 30.f}}, "20", ""},
        {"none above 0 shows poison in white", -1, {{poison, -2.f}}, "-2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero->equipSlots[0] = c.weapon;
        // Clears what the previous case left behind; a leftover value earlier in the order would
        // otherwise be shown instead.
        for (float& a : leader->unitAttr) a = 0.f;
        for (auto [index, value] : c.attrs) leader->unitAttr[index] = value;
        // The menu stays open over all the cases, so the summary has to be refreshed by hand after
        // the fields change.
        inventoryTab()->showStatPanelDetailInfo();
        EXPECT_EQ(summaryText("dmg_num"), c.shown);
        if (*c.element) {
            EXPECT_EQ(summaryIcon(), getAttributeicon(c.element));
            const eng::Color3B colour = getAttriColor(c.element);
            EXPECT_EQ(damageColour(), eng::Color4B(colour));
        } else {
            EXPECT_EQ(summaryIcon(), "res/icon/attributeicon/dps.png");
            EXPECT_EQ(damageColour(), eng::Color4B(255, 255, 255, 255));
        }
    }
    // maxima of 0 or less give empty gauges
    leader->maxHp = 0.f;
    // Mp takes the negative maximum while hp and exp take 0, which covers both a division by zero
    // and a negative ratio.
    leader->maxMp = -5.f;
    leader->maxExp = 0.f;
    inventoryTab()->showStatPanelDetailInfo();
    for (const char* gauge : {"gauge_hp_back/gauge", "gauge_mp_back/gauge", "gauge_exp_back/gauge"})
        EXPECT_FLOAT_EQ(dynamic_cast<eng::ui::LoadingBar*>(summary(gauge))->getPercent(), 0.f) << gauge;
    EXPECT_EQ(summaryText("stat_point_panel/num"), std::to_string(hero->freeStatPoints));
}

// The hero wears a sickle and a ring, and a stronger flail lies unused in the inventory. Opening
// must choose the weapon slot by itself and fill the list from it without a tap.
TEST_F(InventoryTabTest, OpeningShowsWornIconsAndTheWeaponList) {
    const int64_t sickle = addEquip("rit_sickle_0", EQT_SICKLE, "attack_normal", 4);
    const int64_t ring = addEquip("rit_ring_0", EQT_RING, "defence_normal", 2);
    addEquip("rit_flail_0", EQT_FLAIL, "attack_normal", 9);
    hero->equipSlots[0] = sickle;
    hero->equipSlots[3] = ring;
    open(0);
    EXPECT_EQ(inventoryTab()->getChosenSlot(), 0);
    // Three items are held but two rows appear: the ring is no weapon, and the worn sickle stays
    // in the list beside the flail.
    EXPECT_EQ(equipPanel()->getRows().size(), 2u);
    for (int slot = 0; slot < 6; ++slot) {
        eng::Node* button = eng::findPath(
            inventoryTab()->getBase(), std::string("slot_panel/") + HudPartInventoryLayer::kSlotKeys[slot]);
        // Slots 0 and 3 were filled above. The item icon and the empty-slot picture exclude each
        // other, so exactly one of them is visible in a slot.
        const bool worn = slot == 0 || slot == 3;
        EXPECT_EQ(button->getChildByName("icon")->isVisible(), worn) << slot;
        EXPECT_EQ(button->getChildByName("bg_icon")->isVisible(), !worn) << slot;
    }
    // The record that other weapons are compared with comes from the worn sickle, value 4, and not
    // from the flail's 9.
    EXPECT_EQ(inventoryTab()->getCompareInfo().key, "attack_normal");
    EXPECT_FLOAT_EQ(inventoryTab()->getCompareInfo().value, 4.f);
    eng::Node* marker = eng::findPath(inventoryTab()->getBase(), "slot_panel/box_select");
    // Both nodes are children of slot_panel, so their local positions can be compared directly.
    EXPECT_EQ(marker->getPosition(),
              eng::findPath(inventoryTab()->getBase(), "slot_panel/weapon")->getPosition());
    // the potion list, then the weapon slot again rebuilds the weapon list
    inventoryTab()->pressNotEquipSlotButton(0);
    // Choosing a non-equipment group drops the equipment panel and resets the chosen slot to -1,
    // so the panel is null until an equipment slot is pressed again.
    EXPECT_EQ(equipPanel(), nullptr);
    EXPECT_EQ(inventoryTab()->getChosenSlot(), -1);
    inventoryTab()->pressEquipSlotButton(0);
    ASSERT_NE(equipPanel(), nullptr);
    EXPECT_EQ(equipPanel()->getSlot(), 0);
}

// A tap selects a row if the list moved by at most 10 between touch and release and the release
// point, lowered by the half height, is still inside the list. The list covers y 120 to 620. With
// a half height of 120, row 1 goes from 435 to 315 and still counts, while row 3 goes from 235 to
// 115 and does not.
TEST_F(InventoryTabTest, RowTapNeedsAStillListAndAnEndInsideIt) {
    HERO_MASTERY_INFO* mastery = getHeroMasteryDataWithId(hero, "mastery_inven");
    mastery->level = mastery->maxLevel;
    for (int i = 0; i < 4; ++i)
        addEquip("w" + std::to_string(i), EQT_SICKLE, "attack_normal", static_cast<float>(i));
    struct Case {
        int row;
        float moved;
        float half;
        bool tapped;
    };
    // the list lies at (410, 120) size (400, 500); touches end 15 above a row's
    // bottom: y 435 on row 1, 235 on row 3 (115 with the half height: outside)
    const std::vector<Case> cases = {
        {1, 0.f, 0.f, true}, {1, 10.f, 0.f, true},   {1, 11.f, 0.f, false}, {1, -10.f, 0.f, true},
        {3, 0.f, 0.f, true}, {3, 0.f, 120.f, false}, {1, 0.f, 120.f, true}, {3, 11.f, 120.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " moved " << c.moved << " half " << c.half);
        // The menu is opened anew for each case so that an earlier selection cannot carry over.
        // Rows 1 and 3 are used because a refused tap is recognised by some other row staying
        // selected.
        open(0);
        auto* scroll = eng::findPath<eng::ui::ScrollView>(equipPanel()->getBase(), "box_scroll");
        const eng::Rect rect = equipPanel()->listRect();
        // Checked against fixed numbers and against the scroll view itself, since the y values
        // worked out for the cases depend on this origin.
        EXPECT_EQ(rect.origin, eng::Vec2(410.f, 120.f));
        EXPECT_EQ(rect.origin, scroll->convertToWorldSpace(eng::Vec2()));
        GameCommonInfo::getInstance()->setNodeMoveToHalfDiffHeight(c.half);
        auto it = equipPanel()->getRows().begin();
        std::advance(it, c.row);
        eng::Node* panel = it->rowNode->getChildByName("equip_panel");
        // The item key is taken before the touch, so the later check does not depend on the row or
        // its iterator.
        const int64_t key = it->item->pk;
        // 15 points above the row's bottom edge
        const eng::Vec2 p = panel->convertToWorldSpace(eng::Vec2(panel->getContentSize().width / 2.f, 15.f));
        // The finger goes down and up at the same point and the inner container is shifted in
        // between. This isolates the movement of the list from the movement of the finger.
        h.touchBegan(p);
        const eng::Vec2 inner = scroll->getInnerContainerPosition();
        scroll->setInnerContainerPosition(eng::Vec2(inner.x, inner.y + c.moved));
        h.touchEnded(p);
        EXPECT_EQ(equipPanel()->getSelectedRow()->item->pk == key, c.tapped);
        hud->removeHeroBaseLayer();
        // The half height lives in a singleton and would otherwise still apply when the next case
        // or test opens the menu.
        GameCommonInfo::getInstance()->setNodeMoveToHalfDiffHeight(0.f);
    }
}

// Selling a row shortens the content by 100, and the inner position must change by the same amount
// to keep the view still. Before the sale the content's top edge is at -150 + 700 = 550;
// afterwards it is at -50 + 600 = 550.
TEST_F(InventoryTabTest, RemovalKeepsTheScrollPosition) {
    HERO_MASTERY_INFO* mastery = getHeroMasteryDataWithId(hero, "mastery_inven");
    mastery->level = mastery->maxLevel;
    for (int i = 0; i < 7; ++i)
        addEquip("w" + std::to_string(i), EQT_SICKLE, "attack_normal", static_cast<float>(i));
    open(0);
    auto* scroll = eng::findPath<eng::ui::ScrollView>(equipPanel()->getBase(), "box_scroll");
    // seven rows 100 apart from y 400: the list is 200 taller than its view
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 700.f);
    EXPECT_FLOAT_EQ(equipPanel()->getListContainer()->getPositionY(), 200.f);
    // The inner position can run from 500 - 700 = -200, the top of the list, to 0. At -150 the
    // list is scrolled 50 down, which is neither end.
    scroll->setInnerContainerPosition(eng::Vec2(0.f, -150.f));
    auto it = equipPanel()->getRows().begin();
    std::advance(it, 2);
    const eng::Vec2 p = centreOf(it->rowNode->getChildByName("equip_panel"));
    h.tap(p);
    // Selling acts on the selected row, so the tap must have reached this row before the sell
    // button is pressed.
    ASSERT_EQ(equipPanel()->getSelectedRow(), &*it);
    h.step(31);
    equipPanel()->pressItemSellButton();
    EXPECT_EQ(equipPanel()->getRows().size(), 6u);
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 600.f);
    // The container's offset is the content height less the view height, 600 - 500, so it shrinks
    // together with the content.
    EXPECT_FLOAT_EQ(equipPanel()->getListContainer()->getPositionY(), 100.f);
    EXPECT_EQ(scroll->getInnerContainerPosition(), eng::Vec2(0.f, -50.f));
}

// Group 0 collects potions, taming items and eggs, and group 1 the runes. The material added below
// must not appear in either grid.
TEST_F(InventoryTabTest, OtherItemsGridsListTheirGroups) {
    addOther("itpthp_s", ITY_POTION, 4);  // the first cell: a potion the tables know
    for (int i = 1; i < 7; ++i) addOther("itpthp_" + std::to_string(i), ITY_POTION, i + 1);
    addOther("ittame_meat", ITY_TAME, 2);
    addOther("itegg_wolf", ITY_EGG, 1);
    // Count 3 and grade 2 are different digits, so a swapped pair of labels would be noticed.
    addOther("itrune_fire_2", ITY_RUNE, 3, 2);
    addOther("itmat_iron", ITY_MATERIAL, 5);
    open(0);
    inventoryTab()->pressNotEquipSlotButton(0);
    InvenNotEquipSlotInfoNode* panel = inventoryTab()->getNotEquipPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getCells().size(), 9u);  // potions, the taming item and the egg
    std::vector<int> perRow(3, 0);
    for (eng::ui::Widget* cell : panel->getCells()) {
        // The cell sits inside a holder node, and it is the holder that is placed in the grid.
        // Nine cells at four per row give rows of 4, 4 and 1 at y 400, 300 and 200.
        const float y = cell->getParent()->getPositionY();
        perRow[y == 400.f ? 0 : y == 300.f ? 1 : 2] += 1;
    }
    EXPECT_EQ(perRow, (std::vector<int>{4, 4, 1}));
    auto* scroll = eng::findPath<eng::ui::ScrollView>(panel->getBase(), "stuff_scroll");
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 500.f);  // no cell below 0
    // The first cell is selected on opening, which is why the information area is filled without a
    // tap.
    EXPECT_EQ(panel->getSelectedCell(), panel->getCells().front());
    EXPECT_TRUE(eng::findPath(panel->getBase(), "info_panel/name")->isVisible());
    EXPECT_FALSE(inventoryTab()->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));

    // runes show their grade on the cell and in the information area
    h.step(31);
    inventoryTab()->pressNotEquipSlotButton(1);
    panel = inventoryTab()->getNotEquipPanel();
    ASSERT_EQ(panel->getCells().size(), 1u);
    EXPECT_EQ(eng::findPath<eng::ui::Text>(panel->getCells().front(), "runegrade")->getString(), "2");
    EXPECT_EQ(eng::findPath<eng::ui::Text>(panel->getBase(), "info_panel/icon_panel/runegrade")->getString(),
              "2");
    EXPECT_EQ(eng::findPath<eng::ui::Text>(panel->getBase(), "info_panel/icon_panel/num")->getString(), "3");

    // an empty kind hides the whole information area
    ItemInven::getInstance()->getItemInvenP(1)->items.clear();
    h.step(31);
    inventoryTab()->pressNotEquipSlotButton(2);
    panel = inventoryTab()->getNotEquipPanel();
    EXPECT_TRUE(panel->getCells().empty());
    for (const char* n : {"info_panel/icon_panel", "info_panel/name", "info_panel/desc"})
        EXPECT_FALSE(eng::findPath(panel->getBase(), n)->isVisible()) << n;
}

// The grid keeps the view's height of 500 until a row falls below 0. With four cells per row and
// 100 between rows, the cell with index 20 is in row 20 / 4 = 5, at 400 - 500 = -100, and is the
// first to make the grid grow.
TEST_F(InventoryTabTest, TwelvePotionsGrowTheGridOnlyForANegativeRow) {
    for (int i = 0; i < 13; ++i) addOther("itpthp_" + std::to_string(i), ITY_POTION, 1);
    open(0);
    inventoryTab()->pressNotEquipSlotButton(0);
    InvenNotEquipSlotInfoNode* panel = inventoryTab()->getNotEquipPanel();
    auto* scroll = eng::findPath<eng::ui::ScrollView>(panel->getBase(), "stuff_scroll");
    // rows at 400, 300, 200, 100 and 0: still no cell below 0
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 500.f);
    // The layer is removed and opened again so that the grid is built from the enlarged inventory;
    // the panel and scroll pointers from before are no longer used.
    hud->removeHeroBaseLayer();
    for (int i = 0; i < 8; ++i) addOther("itptmp_" + std::to_string(i), ITY_POTION, 1);
    open(0);
    inventoryTab()->pressNotEquipSlotButton(0);
    panel = inventoryTab()->getNotEquipPanel();
    scroll = eng::findPath<eng::ui::ScrollView>(panel->getBase(), "stuff_scroll");
    // 21 cells: the sixth row at -100; extra = 500 + 100, top margin 10
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 610.f);
    // The container rises by 610 - 500 = 110, the same amount as the content grew, which keeps the
    // first row at the top.
    EXPECT_FLOAT_EQ(panel->getListContainer()->getPositionY(), 110.f);
}

}  // namespace
