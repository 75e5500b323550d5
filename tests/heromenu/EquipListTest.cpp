/*
 * Checks how the hero menu's equipment panel equips, unequips and removes items and sells extra
 * inventory slots. A test fills the inventory first, opens the menu at tab 0 so that the panel
 * builds its rows, selects a row by item key and then calls the panel's handlers directly. Results
 * are read back from the hero's slots, the inventory singleton, the tint of the buttons and the
 * panel's own state. A handled press can lock the panel's input, so frames have to be stepped
 * before the next one. Gold, mastery level and option flags are shared state and are set before
 * the menu opens.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "core/HeroSkillRules.h"
#include "core/ItemRecord.h"
#include "eng/ui/Button.h"
#include "eng/ui/Layout.h"
#include "frontend/AdServices.h"
#include "heromenu/HeroMenuFixture.h"
#include "hud/EmptyNode.h"

namespace {

// Starts its tests with empty equipment slots (-1) and an empty inventory, so row counts and
// indexes depend on what the test itself adds.
class EquipListTest : public HeroMenuFixture {
  protected:
    void SetUp() override {
        // The base set-up has to come first: it finds the hero through whom the slots are then
        // cleared.
        HeroMenuFixture::SetUp();
        clearEquipInventory();
    }
    /// The worn basic attack's id.
    std::string baseAttack() const {
        // Slot 0 stores a skill key, not an id, so the id comes from the basic attack that has the
        // same key.
        for (const ST_HERO_SKILL& s : hero->basicAttacks)
            if (s.skillKey == hero->skillSlots[0]) return s.skillId;
        // An empty id means that no basic attack matches the slot, which fails a comparison with a
        // real skill id.
        return "";
    }
    // Looks the button up again on each call, so it still works after the panel has been rebuilt.
    // The menu must be open at the inventory tab.
    eng::Node* button(const char* name) const {
        return eng::findPath(equipPanel()->getBase(), std::string("btn_panel/") + name);
    }
    // The tint stands for the button's state: white when its action would go through, another
    // colour when it is refused or needs more taps.
    bool white(const char* name) const { return button(name)->getColor() == eng::Color3B::white(); }
    /// Selects the row of `key` (by its select mark's tag).
    void select(int64_t key) {
        // The add-slot row has no item and is skipped. A key that is not listed selects nothing
        // and leaves the earlier selection in place.
        for (const ITEM_INVEN_POPUP_INFO& row : equipPanel()->getRows())
            if (row.item && row.item->pk == key) equipPanel()->showSelectedItemInfo(row.selectMark->getTag());
    }
    /// One accepted press: the handler, then the panel's lock runs out.
    void press(void (InvenEquipSlotInfoNode::*handler)()) {
        (equipPanel()->*handler)();
        h.step(31);
    }
    // Returns -2 without a selected item, which differs from the -1 of an empty equipment slot and
    // cannot pass for a listed key.
    int64_t selectedKey() const {
        const ITEM_INVEN_POPUP_INFO* row = equipPanel()->getSelectedRow();
        return row && row->item ? row->item->pk : -2;
    }
};

// The requirement and the stat are compared without their fractions. INT 12.5 meets 12.9 because
// 12 >= 12, while 11.9 fails because 11 < 12. The level 99 item stays refused even with INT 100.
TEST_F(EquipListTest, EquipGateComparesIntegerParts) {
    const int64_t high = addEquip("high", EQT_SICKLE, "attack_normal", 5, 99);
    const int64_t clever = addEquip("clever", EQT_SICKLE, "attack_normal", 5, 1);
    // The main option is written straight into the stored record, giving this item the INT 12.9
    // that the cases are measured against.
    ItemInven::getInstance()->getInvenItemWithPK(0, clever)->mainOptionKey = "INT";
    ItemInven::getInstance()->getInvenItemWithPK(0, clever)->mainOptionValue = 12.9f;
    open(0);
    ASSERT_NE(equipPanel(), nullptr);
    struct Case {
        int64_t key;
        float intValue;
        bool equipWhite;
    };
    for (const Case& c : {Case{high, 100.f, false}, Case{clever, 12.5f, true}, Case{clever, 11.9f, false}}) {
        SCOPED_TRACE(c.intValue);
        // Set before the selection, because the tints checked below are those shown after
        // selecting the row.
        leader->unitStat[STAT_INT] = c.intValue;
        select(c.key);
        EXPECT_EQ(white("btn_equip"), c.equipWhite);
        EXPECT_TRUE(white("btn_sell"));
        EXPECT_FALSE(white("btn_unequip"));
        // Pressed even when the button is not white: the handler itself must refuse, not just the
        // tint. The next check therefore expects the slot to hold the key exactly when the button
        // was white.
        equipPanel()->pressItemEquipButton();
        EXPECT_EQ(hero->equipSlots[0] == c.key, c.equipWhite);
        // Takes the item off again for the next case. The stat is written once more after
        // changeEquipItem, so the frames that follow run with the case's value whatever that call
        // did to it.
        hero->equipSlots[0] = -1;
        leader->changeEquipItem();
        leader->unitStat[STAT_INT] = c.intValue;
        h.step(31);
    }
}

// The base attack and the whip flag change separately: whip, ring, sword, flail and bare hand are
// worn in turn on one hero, so each step also checks what the previous one left behind.
TEST_F(EquipListTest, WeaponTypeDecidesBaseAttackAndWhipFlag) {
    const int64_t whip = addEquip("whip", EQT_WHIP, "attack_normal", 5);
    const int64_t sword = addEquip("sword", EQT_SWORD, "attack_normal", 6);
    const int64_t flail = addEquip("flail", EQT_FLAIL, "attack_normal", 7);
    const int64_t ring = addEquip("ring", EQT_RING, "defence_normal", 2);
    open(0);
    GameCommonInfo* common = GameCommonInfo::getInstance();
    hud->slot(0).coolLeft = 3.f;  // a cooling slot keeps its cool-down through the refill
    select(whip);
    // Called without press(), whose 31 frames would let the cool-down run on before it is compared
    // with 3.
    equipPanel()->pressItemEquipButton();
    EXPECT_FLOAT_EQ(hud->slot(0).coolLeft, 3.f);
    h.step(31);
    EXPECT_EQ(baseAttack(), "skd_melee_whip");
    EXPECT_EQ(common->whipFlag, 1);
    // a ring worn with the whip in hand leaves the flag
    inventoryTab()->equipSlotButtonRun(3);
    h.step(31);  // the new list's lock
    select(ring);
    press(&InvenEquipSlotInfoNode::pressItemEquipButton);
    EXPECT_EQ(hero->equipSlots[3], ring);
    EXPECT_EQ(common->whipFlag, 1);
    // a sword keeps the base attack and clears the flag
    inventoryTab()->equipSlotButtonRun(0);
    h.step(31);
    select(sword);
    press(&InvenEquipSlotInfoNode::pressItemEquipButton);
    // The attack is still the whip's although the flag is cleared, so the flag cannot be derived
    // from the attack.
    EXPECT_EQ(baseAttack(), "skd_melee_whip");
    EXPECT_EQ(common->whipFlag, 0);
    select(flail);
    press(&InvenEquipSlotInfoNode::pressItemEquipButton);
    EXPECT_EQ(baseAttack(), "skd_melee_flail");
    EXPECT_TRUE(white("btn_unequip"));
    press(&InvenEquipSlotInfoNode::pressItemUnEquipButton);
    EXPECT_EQ(hero->equipSlots[0], -1);
    // With the weapon slot empty the attack falls back to the sickle's, not to the one used before
    // the flail.
    EXPECT_EQ(baseAttack(), "skd_melee_sickle");
    EXPECT_EQ(equipPanel()->getEquippedKey(), -1);
    // the slot icon follows
    eng::Node* icon = eng::findPath(inventoryTab()->getBase(), "slot_panel/weapon/icon");
    EXPECT_FALSE(icon->isVisible());
    EXPECT_TRUE(inventoryTab()->getCompareInfo().key.empty());
}

// Covers three kinds of item: one with a shop mark, which takes eight taps to remove, and two that
// no number of taps tried here removes, one kept although it is not worn and one worn.
TEST_F(EquipListTest, GemShopItemNeedsEightTapsAndProtectedItemsStay) {
    const int64_t first = addEquip("first", EQT_SICKLE, "attack_normal", 5);
    const int64_t marked = addEquip("marked", EQT_SICKLE, "attack_normal", 4);
    ItemInven::getInstance()->getInvenItemWithPK(0, marked)->shopMark = 1;
    const int64_t fury = addEquip("fit_fury_ham_1", EQT_HAMMER, "attack_fire", 30);
    const int64_t worn = addEquip("worn", EQT_SICKLE, "attack_normal", 3);
    // The slot is written before the menu opens, so the panel is built with this item already
    // worn.
    hero->equipSlots[0] = worn;
    const int32_t gold = ItemInven::getInstance()->getGold();
    open(0);
    // Four items and no add-slot row.
    ASSERT_EQ(equipPanel()->getRows().size(), 4u);

    select(marked);
    for (int tap = 1; tap <= 6; ++tap) {
        press(&InvenEquipSlotInfoNode::pressItemSellButton);
        EXPECT_FALSE(white("btn_sell")) << tap;
    }
    // Called directly, with no frames stepped, so the check below proves that this tap starts no
    // lock.
    equipPanel()->pressItemSellButton();  // the seventh only whitens the button
    EXPECT_TRUE(white("btn_sell"));
    EXPECT_TRUE(equipPanel()->isInputReady());
    select(marked);  // any selection, the same row included, starts again
    EXPECT_EQ(equipPanel()->getRemoveTapCount(), 0);
    // Counting restarts at zero, so seven more taps still keep the item, although it has now had
    // fourteen in all.
    for (int tap = 1; tap <= 7; ++tap) press(&InvenEquipSlotInfoNode::pressItemSellButton);
    EXPECT_NE(ItemInven::getInstance()->getInvenItemWithPK(0, marked), nullptr);
    press(&InvenEquipSlotInfoNode::pressItemSellButton);  // the eighth removes
    EXPECT_EQ(ItemInven::getInstance()->getInvenItemWithPK(0, marked), nullptr);
    EXPECT_EQ(equipPanel()->getRows().size(), 3u);

    for (int64_t kept : {fury, worn}) {
        select(kept);
        EXPECT_FALSE(white("btn_sell"));
        // Nine taps are one more than a marked item needs, so a mere higher tap count would show
        // up here.
        for (int tap = 0; tap < 9; ++tap) press(&InvenEquipSlotInfoNode::pressItemSellButton);
        EXPECT_NE(ItemInven::getInstance()->getInvenItemWithPK(0, kept), nullptr);
    }
    EXPECT_NE(ItemInven::getInstance()->getInvenItemWithPK(0, first), nullptr);
    EXPECT_EQ(ItemInven::getInstance()->getGold(), gold);  // thrown away, not sold
}

// After a removal the selection moves to the following item, or to the previous one if the last
// item went. The add-slot row is never chosen: removing item 2 in front of it selects item 1.
// Without items left the panel is rebuilt.
TEST_F(EquipListTest, RemovalSelectsTheNextRow) {
    struct Case {
        const char* name;
        int rows;
        int removed;  // index among the item rows
        int next;     // index of the row selected after, -1: rebuilt with none
        bool addRow;
    };
    const std::vector<Case> cases = {
        {"first of three", 3, 0, 1, false},
        {"last of three", 3, 2, 1, false},
        {"middle", 3, 1, 2, false},
        {"before the add-slot row", 3, 2, 1, true},
        {"first before the add-slot row", 1, 0, -1, true},
        {"only item", 1, 0, -1, false},
    };
    HERO_MASTERY_INFO* mastery = getHeroMasteryDataWithId(hero, "mastery_inven");
    ASSERT_NE(mastery, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearEquipInventory();
        // Level 0 leaves slots to buy, which adds the extra row; at the maximum level that row is
        // absent.
        mastery->level = c.addRow ? 0 : mastery->maxLevel;
        std::vector<int64_t> keys;
        for (int i = 0; i < c.rows; ++i)
            keys.push_back(addEquip("it" + std::to_string(i), EQT_SICKLE, "attack_normal", i));
        // the inventory lists by level then arrival: read the order back
        open(0);
        std::vector<int64_t> order;
        for (const ITEM_INVEN_POPUP_INFO& row : equipPanel()->getRows())
            if (row.item) order.push_back(row.item->pk);
        // Stops the test here if the count is off, since the case indexes are used on this list
        // unchecked.
        ASSERT_EQ(static_cast<int>(order.size()), c.rows);
        // Kept for comparing addresses, to tell a reused panel from a rebuilt one; it is not
        // dereferenced after the removal.
        InvenEquipSlotInfoNode* before = equipPanel();
        select(order[c.removed]);
        // One press is enough for an item without a shop mark.
        press(&InvenEquipSlotInfoNode::pressItemSellButton);
        EXPECT_EQ(ItemInven::getInstance()->getInvenItemWithPK(0, order[c.removed]), nullptr);
        if (c.next < 0) {
            EXPECT_NE(equipPanel(), before);  // a fresh panel with no selection
            EXPECT_EQ(equipPanel()->getSelectedRow(), nullptr);
            EXPECT_FALSE(white("btn_equip"));
        } else {
            EXPECT_EQ(equipPanel(), before);
            EXPECT_EQ(selectedKey(), order[c.next]);
        }
        // Closes the menu so that the next case opens a newly built panel.
        hud->removeHeroBaseLayer();
    }
}

// Buys slots from level 0 to the maximum, checking price, gold, bonus and capacity after each
// purchase.
TEST_F(EquipListTest, SlotPurchaseRaisesCapacityUntilTheMaximum) {
    HERO_MASTERY_INFO* mastery = getHeroMasteryDataWithId(hero, "mastery_inven");
    mastery->level = 0;
    ItemInven* inven = ItemInven::getInstance();
    inven->setGold(100000);
    GameCommonInfo::getInstance()->getOptionData().s_add = 0;
    open(0);
    const ITEM_INVEN_POPUP_INFO& addRow = equipPanel()->getRows().back();
    ASSERT_EQ(addRow.item, nullptr);
    EXPECT_EQ(addRow.rowNode->getTag(), InvenEquipSlotInfoNode::kAddRowTag);

    // the advertisement option off: the add-slot row asks the plain gold question
    tapNode(addRow.rowNode);
    ASSERT_NE(equipPanel()->getPopup(), nullptr);
    EXPECT_NE(eng::findPath(equipPanel()->getPopup(), "base/box_popup_message/button_yes"), nullptr);
    int64_t gold = inven->getGold();
    for (int level = 0; level < mastery->maxLevel; ++level) {
        SCOPED_TRACE(level);
        // The price grows with the level already reached: 500 at level 0, 750 at level 1, 1000 at
        // level 2.
        const int cost = 500 + 250 * level;
        EXPECT_EQ(equipPanel()->addSlotCost(), cost);
        // Argument 0 pays with gold, as the balance below shows.
        equipPanel()->addEquipInvenSlotRun(0);
        gold -= cost;
        EXPECT_EQ(inven->getGold(), gold);
        EXPECT_EQ(mastery->level, level + 1);
        EXPECT_FLOAT_EQ(hero->masteryBonus[12], 5.f * (level + 1));
        // Capacity is 20 plus 5 a level, held at 60: level 1 gives 25, and level 8 or more gives
        // 60. The mastery bonus above has no such limit.
        EXPECT_EQ(inven->getItemInvenP(0)->maxSize, std::min(60, 20 + 5 * (level + 1)));
    }
    EXPECT_EQ(mastery->level, mastery->maxLevel);
    for (const ITEM_INVEN_POPUP_INFO& row : equipPanel()->getRows()) EXPECT_NE(row.item, nullptr);
    EXPECT_EQ(equipPanel()->getPopup(), nullptr);
    // at the maximum nothing more is sold, whatever pays
    equipPanel()->addEquipInvenSlotRun(1);
    EXPECT_EQ(mastery->level, mastery->maxLevel);
    EXPECT_EQ(inven->getGold(), gold);
}

TEST_F(EquipListTest, ShortPurseAndLockedMasteryBuyNothing) {
    HERO_MASTERY_INFO* mastery = getHeroMasteryDataWithId(hero, "mastery_inven");
    ItemInven* inven = ItemInven::getInstance();
    mastery->level = -1;
    open(0);
    EXPECT_TRUE(equipPanel()->getRows().empty());  // a locked mastery sells no slot
    hud->removeHeroBaseLayer();

    mastery->level = 2;
    // Level 2 costs 500 + 250 * 2, so the purse is one gold short and both level and gold must
    // stay as they were.
    inven->setGold(999);  // the price is 1000
    open(0);
    equipPanel()->addEquipInvenSlotRun(0);
    EXPECT_EQ(mastery->level, 2);
    EXPECT_EQ(inven->getGold(), 999);
}

TEST_F(EquipListTest, DispatchedVideoRewardPaysTheOpenQuestionOnce) {
    HERO_MASTERY_INFO* mastery = getHeroMasteryDataWithId(hero, "mastery_inven");
    mastery->level = 0;
    // With no gold the raised level can be due to the video alone, and the gold button has to be
    // disabled.
    ItemInven::getInstance()->setGold(0);
    GameCommonInfo::getInstance()->getOptionData().s_add = 1;
    open(0);
    tapNode(equipPanel()->getRows().back().rowNode);  // the option on: gold or a video
    ASSERT_NE(equipPanel()->getPopup(), nullptr);
    EXPECT_NE(eng::findPath(equipPanel()->getPopup(), "base/box_popup_message/button_ad"), nullptr);
    auto* gold =
        eng::findPath<eng::ui::Button>(equipPanel()->getPopup(), "base/box_popup_message/button_gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_FALSE(gold->isEnabled());
    // The scene remembers the open question; the reward uses it up, which is why the second
    // dispatch below changes nothing.
    EXPECT_TRUE(scene->isEquipSlotQuestionOpen());
    dispatchAdVideoRewardTo(scene, 2);
    EXPECT_EQ(mastery->level, 1);
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 0);
    EXPECT_FALSE(scene->isEquipSlotQuestionOpen());
    dispatchAdVideoRewardTo(scene, 2);  // no question open: not paid again
    EXPECT_EQ(mastery->level, 1);
}

}  // namespace
