// An equip / swap / unequip / remove / slot-purchase script on the real
// menu: after every step the inventory is the start minus what was thrown
// away and every worn key names one owned item of its slot; a save read back
// into fresh singletons gives the same state.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/BandIo.h"
#include "core/GameProgress.h"
#include "core/HeroSkillRules.h"
#include "core/LocalDataFiles.h"
#include "heromenu/HeroMenuFixture.h"

namespace {

// Holds plain copies, so a state can still be compared after a reload has replaced the live
// objects. Keys form a set: order is ignored and a duplicate would collapse, which is why
// expectConserved counts owners separately.
struct Snapshot {
    std::set<int64_t> keys;
    std::array<int64_t, HERO_EQUIP_SLOT_COUNT> worn{};
    std::array<int, STAT_COUNT> spent{};
    int freePoints = 0;
    int masteryLevel = 0;
    int capacity = 0;
    int gold = 0;
};

// Items, capacity and gold come from the current inventory singleton, but the rest comes from the
// hero passed in. The two must belong to the same loaded state. A hero without the inventory
// mastery reports level 0.
Snapshot snapshot(const ST_HERO_INFO* hero) {
    Snapshot s;
    for (const ST_ITEM& item : ItemInven::getInstance()->getItemInvenP(0)->items) s.keys.insert(item.pk);
    for (int i = 0; i < HERO_EQUIP_SLOT_COUNT; ++i) s.worn[i] = hero->equipSlots[i];
    for (int i = 0; i < STAT_COUNT; ++i) s.spent[i] = hero->spentStatPoints[i];
    s.freePoints = hero->freeStatPoints;
    for (const HERO_MASTERY_INFO& m : hero->masteries)
        if (m.masteryId == "mastery_inven") s.masteryLevel = m.level;
    s.capacity = ItemInven::getInstance()->getItemInvenP(0)->maxSize;
    s.gold = ItemInven::getInstance()->getGold();
    return s;
}

class ConservationTest : public HeroMenuFixture {
  protected:
    // Compares against start minus removed, so a test must add a key to removed before calling
    // this for the step that threw the item away. With six items at the start and the flail
    // removed, exactly the other five keys must remain.
    void expectConserved(const char* step) {
        SCOPED_TRACE(step);
        std::set<int64_t> expected = start;
        for (int64_t k : removed) expected.erase(k);
        EXPECT_EQ(snapshot(hero).keys, expected);
        for (int slot = 0; slot < HERO_EQUIP_SLOT_COUNT; ++slot) {
            const int64_t key = hero->equipSlots[slot];
            // A negative key marks an empty slot, so there is no owner to look for.
            if (key < 0) continue;
            int owned = 0;
            for (const ST_ITEM& item : ItemInven::getInstance()->getItemInvenP(0)->items)
                if (item.pk == key) {
                    ++owned;
                    EXPECT_EQ(getEquipSlot(item.equipType), slot);
                }
            // Zero would mean a worn key whose item is gone, and two a duplicated item, which the
            // key set above can't reveal.
            EXPECT_EQ(owned, 1) << "slot " << slot;
        }
    }
    // Brings the panel to the slot, then selects the row holding the key. The slot button is
    // pressed only when the panel shows another slot, and the steps after it let the panel change
    // before its rows are read.
    void select(int slot, int64_t key) {
        if (equipPanel()->getSlot() != slot) {
            inventoryTab()->pressEquipSlotButton(slot);
            h.step(31);
        }
        // A row may have no item, hence the null test. The select mark's tag is what the panel
        // takes to identify the row.
        for (const ITEM_INVEN_POPUP_INFO& row : equipPanel()->getRows())
            if (row.item && row.item->pk == key) equipPanel()->showSelectedItemInfo(row.selectMark->getTag());
        ASSERT_EQ(equipPanel()->getSelectedRow()->item->pk, key);
    }
    // Takes a pointer to a panel method so one helper serves every button. The panel is fetched
    // anew on each call, and the steps afterwards let the action settle before the next one.
    void press(void (InvenEquipSlotInfoNode::*handler)()) {
        (equipPanel()->*handler)();
        h.step(31);
    }

    std::set<int64_t> start;
    std::set<int64_t> removed;
};

TEST_F(ConservationTest, ScriptKeepsEveryItemAndTheSaveReadsBack) {
    clearEquipInventory();
    const int64_t sickle = addEquip("rit_sickle_0", EQT_SICKLE, "attack_normal", 5);
    const int64_t whip = addEquip("rit_whip_0", EQT_WHIP, "attack_normal", 7);
    const int64_t flail = addEquip("rit_flail_0", EQT_FLAIL, "attack_normal", 6);
    const int64_t marked = addEquip("rit_flail_1", EQT_FLAIL, "attack_normal", 2);
    // Marks this flail so that its removal takes repeated presses, while the unmarked one below
    // goes after a single press.
    ItemInven::getInstance()->getInvenItemWithPK(0, marked)->shopMark = 1;
    const int64_t armor = addEquip("rit_armor_0", EQT_ARMOR, "defence_normal", 3);
    addEquip("fit_fury_ham_0", EQT_HAMMER, "attack_fire", 20);
    getHeroMasteryDataWithId(hero, "mastery_inven")->level = 0;
    ItemInven::getInstance()->setGold(5000);
    // Must come after the last addEquip, since every later check is measured against this set.
    start = snapshot(hero).keys;
    open(0);

    select(0, sickle);
    press(&InvenEquipSlotInfoNode::pressItemEquipButton);
    expectConserved("equip");
    select(0, whip);
    press(&InvenEquipSlotInfoNode::pressItemEquipButton);
    EXPECT_EQ(hero->equipSlots[0], whip);
    expectConserved("swap");
    select(1, armor);
    press(&InvenEquipSlotInfoNode::pressItemEquipButton);
    select(0, whip);
    press(&InvenEquipSlotInfoNode::pressItemUnEquipButton);
    EXPECT_EQ(hero->equipSlots[0], -1);
    expectConserved("unequip");
    // The whip goes back on so that the flail is removed while another item is worn in the same
    // slot, and so the next part has a worn item to try.
    select(0, whip);
    press(&InvenEquipSlotInfoNode::pressItemEquipButton);
    select(0, flail);
    press(&InvenEquipSlotInfoNode::pressItemSellButton);
    removed.insert(flail);
    expectConserved("remove");
    // Eight presses are also what removes the marked flail below. Nothing is added to removed
    // here, so the check demands that the whip survives.
    select(0, whip);  // the worn one stays whatever the taps
    for (int i = 0; i < 8; ++i) press(&InvenEquipSlotInfoNode::pressItemSellButton);
    expectConserved("worn item kept");
    select(0, marked);
    for (int i = 0; i < 8; ++i) press(&InvenEquipSlotInfoNode::pressItemSellButton);
    removed.insert(marked);
    expectConserved("eight-tap removal");
    equipPanel()->showAddEquipInvenSlotPopup();
    press(&InvenEquipSlotInfoNode::pressAddEquipInvenSlotAskPopupYesButton);
    // The slot costs 500: 5000 set at the start leaves 4500.
    EXPECT_EQ(ItemInven::getInstance()->getGold(), 4500);
    expectConserved("slot purchase");
    hud->removeHeroBaseLayer();

    // Taken before the reload, because the reload builds new singletons and returns another hero
    // to compare with.
    const Snapshot before = snapshot(hero);
    EXPECT_EQ(before.capacity, 25);
    ST_HERO_INFO* loaded = saveAndReload();
    ASSERT_NE(loaded, nullptr);
    checkMasteryUnlock(loaded, nullptr);
    const Snapshot after = snapshot(loaded);
    EXPECT_EQ(after.keys, before.keys);
    EXPECT_EQ(after.worn, before.worn);
    EXPECT_EQ(after.spent, before.spent);
    EXPECT_EQ(after.freePoints, before.freePoints);
    EXPECT_EQ(after.masteryLevel, before.masteryLevel);
    EXPECT_EQ(after.capacity, before.capacity);
    EXPECT_EQ(after.gold, before.gold);
}

}  // namespace
