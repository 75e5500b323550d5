/*
 * Checks what monsters and objects drop and what the shops offer, by controlling the random device
 * under the game's own tables. Where an exact result is expected, a seed is searched whose draw
 * has the wanted remainders, then fed as a constant or as a script in the order the code draws.
 * Where a range or a set is enough, a seeded device runs many rounds. The drop counter, the shop
 * base level and the shop lists are shared state, so tests set or clear them before use.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/GameCommonInfo.h"
#include "core/GameRandom.h"
#include "core/ItemDrop.h"
#include "core/ItemGenerate.h"
#include "core/TableCells.h"
#include "eng/Application.h"
#include "plat/RandomDevice.h"
#include "support/GameDataScope.h"
#include "support/RollSeeds.h"

namespace {

// A device value whose draw of uniformRand(lo, hi) satisfies `want`.
uint32_t seedWhere(const std::function<bool(int)>& want, int lo = 0, int hi = 100000) {
    // Tries device values one by one, each in a device of its own that is installed for that
    // single draw. The first match is returned, so the same condition gives the same seed in every
    // run.
    for (uint32_t seed = 1; seed < 2000000; ++seed) {
        plat::ScopedRandomDevice scope(
            std::make_shared<plat::SequenceRandomDevice>(std::vector<uint32_t>{seed}));
        if (want(uniformRand(lo, hi))) return seed;
    }
    // Throwing ends the test at once; a made-up seed would lead to failures far from their cause.
    throw std::runtime_error("no seed");
}

// A device whose every draw of uniformRand(0, 100000) is one value satisfying `want`.
std::shared_ptr<plat::SequenceRandomDevice> constantWhere(const std::function<bool(int)>& want) {
    return std::make_shared<plat::SequenceRandomDevice>(std::vector<uint32_t>{seedWhere(want)});
}

// The one value every draw gives under a constant device.
int constantValue(const std::shared_ptr<plat::SequenceRandomDevice>& device) {
    plat::ScopedRandomDevice scope(device);
    return uniformRand(0, 100000);
}

class ItemDrop : public ::testing::Test {
  protected:
    void SetUp() override {
        // The shop lists are shared by the whole program, so items made by an earlier test would
        // still be in them.
        getWeaponShopItemList()->clear();
        getArmorShopItemList()->clear();
        getScrollShopItemList()->clear();
    }
    testsupport::GameDataScope data;
};

}  // namespace

TEST_F(ItemDrop, WeightedPickTakesTheFirstKindReachingTheRoll) {
    // The running sums are 10, 30, 30, 30, 60, 60. Roll 10 gives r = 11, first reached by the 30
    // of kind 1; roll 30 gives r = 31, first reached at kind 4, since kinds of weight 0 add
    // nothing. Roll 60 gives r = 61, beyond the total, and falls back to kind 0.
    const std::vector<int> weights = {10, 20, 0, 0, 30, 0};
    // roll (0..99) -> r = roll + 1; a sum below r everywhere gives gold.
    const std::pair<int, int> cases[] = {{0, 0},  {9, 0},  {10, 1}, {29, 1},
                                         {30, 4}, {59, 4}, {60, 0}, {99, 0}};
    for (auto [roll, kind] : cases) {
        plat::ScopedRandomDevice device(testsupport::constantRolls(roll));
        EXPECT_EQ(getDropDataIndex(&weights), kind) << roll;
    }
    // Six weights are required. A list of five is refused with -1 even though its first weight
    // would cover every roll.
    const std::vector<int> five = {100, 0, 0, 0, 0};
    EXPECT_EQ(getDropDataIndex(&five), -1);
    EXPECT_EQ(getDropDataIndex(nullptr), -1);
}

TEST_F(ItemDrop, DropCountsFollowTheLargestCount) {
    auto row = [](const char* max) {
        // The largest count stands in cell 7, after the key and the six weights.
        return std::vector<std::string>{"k", "100", "0", "0", "0", "0", "0", max};
    };
    struct Case {
        const char* max;
        int residue, mod, count;
    };
    // A largest count of 5 draws from 0 to 5, so nothing may drop. Larger ones have a floor: 10
    // gives 7 + N % 4, so 7 to 10, and 6 gives 4 + N % 3, so 4 to 6.
    const Case cases[] = {{"5", 0, 6, 0}, {"5", 5, 6, 5}, {"10", 0, 4, 7}, {"10", 3, 4, 10}, {"6", 0, 3, 4}};
    for (const Case& c : cases) {
        plat::ScopedRandomDevice device(std::make_shared<plat::SequenceRandomDevice>(
            std::vector<uint32_t>{testsupport::seedForRoll(c.residue, c.mod)}));
        const auto r = row(c.max);
        EXPECT_EQ(getDropItemCount(&r), c.count) << c.max << " " << c.residue;
    }
    // A largest count below 1 gives nothing and draws nothing.
    for (const char* max : {"0", "-3", "x"}) {
        auto device = std::make_shared<plat::SequenceRandomDevice>(std::vector<uint32_t>{7});
        plat::ScopedRandomDevice scope(device);
        const auto r = row(max);
        EXPECT_EQ(getDropItemCount(&r), 0) << max;
        EXPECT_EQ(device->draws(), 0u) << max;
    }
    plat::ScopedRandomDevice device(testsupport::constantRolls(0));
    EXPECT_TRUE(rollMonsterDropItems("chmon_dmlord", "mon_none", 10).empty());
    EXPECT_TRUE(rollMonsterDropItems("chmon_dmlord", "no_such_key", 10).empty());
}

TEST_F(ItemDrop, MonsterDropsScatterInRingsOfEighteen) {
    // Every draw gives the same N with N % 100 == 0: every kind roll is gold,
    // every shuffle swaps an entry with itself, every spread draw is 0.
    auto device = constantWhere([](int v) { return v % 100 == 0 && v % 9 >= 3; });
    // The exact N depends on the seed found, so the expected values below are worked out from it.
    const int n = constantValue(device);
    plat::ScopedRandomDevice scope(device);
    const auto drops = rollMonsterDropItems("chmon_dmlord", "mon_boss", 10);  // largest count 24
    ASSERT_EQ(static_cast<int>(drops.size()), 16 + n % 9);
    // N % 9 is at least 3, so there are 19 drops or more and the second ring, which begins at
    // index 18, gets at least one.
    ASSERT_GE(drops.size(), 19u);
    // The start angle is one of 18 steps of 20 degrees. For N = 300 it is 300 % 18 = 12 steps, so
    // 240 - 5 = 235; drop 1 then lies at 255 degrees and drop 18, the first of the second ring, at
    // 235 again.
    const float base = static_cast<float>(n % 18 * 20 - 5);  // the first ring turns by -1 x 5
    for (size_t i = 0; i < drops.size(); ++i) {
        const DROP_ITEM_ROLL& d = drops[i];
        EXPECT_EQ(d.kind, DROP_KIND_GOLD);
        EXPECT_EQ(d.gold, 22) << i;  // m = 25: 22 + 0, plus 2 %
        EXPECT_EQ(d.icon, "res/icon/icon_drop_gold.png");
        EXPECT_EQ(d.iconWidth, 67.0f);
        EXPECT_FALSE(d.shadow);
        // The first drop takes a place in the first ring but lies at the centre, so that ring
        // shows 17 drops around it.
        if (i == 0) {
            EXPECT_EQ(d.angle, 0.0f);
            EXPECT_EQ(d.distance, 0.0f);
        } else if (i < 18) {
            EXPECT_EQ(d.angle, base + 20.0f * static_cast<float>(i)) << i;
            EXPECT_EQ(d.distance, 30.0f) << i;
        } else {
            EXPECT_EQ(d.angle, base + 20.0f * static_cast<float>(i - 18)) << i;  // the second ring adds 0 x 5
            EXPECT_EQ(d.distance, 60.0f) << i;
        }
    }
}

TEST_F(ItemDrop, MonsterDropKindsByRoll) {
    // mon_beast weights 50 15 5 5 15 10; every draw lands on `roll` mod 100.
    struct Case {
        int roll;
        const char* charId;
        int kind;
        const char* id;  // the item, "" for gold or nothing
        bool made;
    };
    // The running sums of the weights are 50, 65, 70, 75, 90, 100. Roll 65 gives r = 66 and so
    // kind 2, the card; 80 gives 81 and kind 4, the consumable; 95 gives 96 and kind 5, the
    // special item.
    const Case cases[] = {
        {65, "chmon_wolf_b", DROP_KIND_CARD, "itcard_wolf", true},
        {65, "chmon_bat_s", DROP_KIND_CARD, "", false},                   // card "-1"
        {65, "chnpc_elder", DROP_KIND_CARD, "", false},                   // no char_drop_data row
        {80, "chmon_wolf_b", DROP_KIND_CONSUMABLE, "itboost_pet", true},  // N % 5 == 0
        {95, "chmon_wolf_b", DROP_KIND_SPECIAL, "itetc_bone", true},      // the dismantle row's first id
        {95, "chnpc_elder", DROP_KIND_SPECIAL, "", false},
    };
    for (const Case& c : cases) {
        // The count is N % 6 here, so remainder 0 is excluded. An empty result then means that the
        // item could not be made, not that no drop was rolled.
        plat::ScopedRandomDevice device(
            constantWhere([&](int v) { return v % 100 == c.roll && v % 6 != 0; }));
        const auto drops = rollMonsterDropItems(c.charId, "mon_beast", 10);
        if (!c.made) {
            EXPECT_TRUE(drops.empty()) << c.roll << c.charId;
            continue;
        }
        ASSERT_FALSE(drops.empty()) << c.roll << c.charId;
        for (const auto& d : drops) {
            EXPECT_EQ(d.kind, c.kind);
            EXPECT_EQ(d.item.itemId, c.id);
            EXPECT_EQ(d.gold, 0);
        }
        if (c.kind == DROP_KIND_CARD) {
            EXPECT_EQ(drops[0].icon, "res/icon/icon_drop_card.png");
            EXPECT_FALSE(drops[0].shadow);
        } else {
            // Item drops show the icon named in cell 4 of item_data, while cards share one
            // picture.
            EXPECT_EQ(drops[0].icon, "res/icon/itemicon/" + *tableCell("item_data", c.id, 4));
            EXPECT_TRUE(drops[0].shadow);
        }
    }

    // The special roll's first branch: cell 3 of the char_drop_data row.
    const uint32_t count1 = seedWhere([](int v) { return v % 6 == 1; });
    const uint32_t special = seedWhere([](int v) { return v % 100 == 95; });
    // Serves as the special roll, where 19 leads to the character's own item. The constant 95 in
    // the table above led to the dismantle row instead.
    const uint32_t low = seedWhere([](int v) { return v % 100 == 19; });
    // Draws: count, base angle, 200 + 200 shuffle draws, kind, special roll.
    std::vector<uint32_t> script = {count1, low};
    // Both shuffles must be covered exactly. One draw more or less in the code under test would
    // shift the kind roll and the special roll to the wrong entries.
    script.insert(script.end(), 400, low);
    script.push_back(special);
    script.push_back(low);
    plat::ScopedRandomDevice scripted(std::make_shared<plat::SequenceRandomDevice>(script));
    const auto drops = rollMonsterDropItems("chmon_imp_c", "mon_beast", 10);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].item.itemId, "itmat_crystal_2");
}

TEST_F(ItemDrop, RuneTiersFollowTheLevel) {
    // A single seeded device runs through all the calls below, so adding or reordering them
    // changes the numbers the later ones see.
    plat::ScopedRandomDevice device(std::make_shared<plat::SeededRandomDevice>(17));
    auto tiers = [](int level, bool monster) {
        std::set<int> seen;
        // Sixty rounds collect the rune grades that turn up at a level. The set ignores how often
        // each one appears.
        for (int i = 0; i < 60; ++i) {
            const auto drops = monster ? rollMonsterDropItems("chmon_wolf_b", "mon_guard", level)
                                       : rollEvtDropItems("mon_guard", level);
            for (const auto& d : drops)
                if (d.kind == DROP_KIND_RUNE) seen.insert(d.item.runeGrade);
        }
        return seen;
    };
    EXPECT_EQ(tiers(40, true), (std::set<int>{0}));
    EXPECT_EQ(tiers(160, true), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(tiers(300, true), (std::set<int>{3}));
    // Object drops divide by 60 and are not limited; tiers without rows give nothing.
    EXPECT_EQ(tiers(130, false), (std::set<int>{2, 3}));
}

TEST_F(ItemDrop, GradeFourEquipmentAfter150DropsResetsTheCounter) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    const uint32_t one = seedWhere([](int v) { return v % 3 == 1; });  // mon_single: 0..2 drops
    // The same value fills several places in the script, so it has to meet the conditions of each:
    // 75 for the kind roll and at most 39 as a remainder of 101.
    const uint32_t equip = seedWhere([](int v) { return v % 100 == 75 && v % 101 <= 39; });
    // Searched over 0 to 100 instead of the default range, because the same device value gives a
    // different number when the range differs.
    const uint32_t legendary = seedWhere([](int v) { return v % 100 == 1; }, 0, 100);
    std::vector<uint32_t> script = {one, equip};
    // The count and the start angle come first, then 400 shuffle draws, then the draws that choose
    // and make the item. The legendary value must come last, at the grade roll.
    script.insert(script.end(), 400, equip);
    script.insert(script.end(), {equip, equip, equip, equip, legendary});
    // The script is the same both times, so the counter alone makes the difference. At 149 the
    // drop stays below G_L and raises the counter to 150; at 150 the grade becomes G_L and the
    // counter returns to 0.
    for (int counter : {149, 150}) {
        common->equipDropCounter = counter;
        // Built inside the loop so that the script starts from its first value each time.
        plat::ScopedRandomDevice device(std::make_shared<plat::SequenceRandomDevice>(script));
        const auto drops = rollMonsterDropItems("chmon_bat_s", "mon_single", 10);
        ASSERT_EQ(drops.size(), 1u) << counter;
        EXPECT_EQ(drops[0].kind, DROP_KIND_EQUIP);
        EXPECT_EQ(drops[0].item.itemId.rfind("rit_", 0), 0u);
        if (counter == 150) {
            EXPECT_EQ(drops[0].item.grade, G_L);
            EXPECT_EQ(common->equipDropCounter, 0);
        } else {
            EXPECT_NE(drops[0].item.grade, G_L);
            EXPECT_EQ(common->equipDropCounter, 150);
        }
    }
}

TEST_F(ItemDrop, ObjectDropsUseRingsOfSix) {
    // N % 3 == 2: 20 px of spread, and 4 + 2 drops from a largest count of 6.
    auto device = constantWhere([](int v) { return v % 100 == 0 && v % 9 >= 3 && v % 3 == 2; });
    const int n = constantValue(device);
    plat::ScopedRandomDevice scope(device);
    // obj_field_chest names box_field; an id without an object_extra_data
    // row is its own drop key.
    EXPECT_EQ(rollEvtDropItems("obj_field_chest", 10).size(), 6u);
    const auto drops = rollEvtDropItems("mon_boss", 10);
    ASSERT_EQ(static_cast<int>(drops.size()), 16 + n % 9);
    // Six places of 60 degrees make a ring. For N = 500 the start is 500 % 6 = 2 places, so 120 -
    // 5 = 115 degrees; drop 7 is the second of the outer ring, at 175 degrees and distance 100.
    const float base = static_cast<float>(n % 6 * 60 - 5);
    EXPECT_EQ(drops[0].distance, 0.0f);
    // Covers the first two rings apart from the drop at the centre. Further drops would belong to
    // a third ring, which is not checked here.
    for (size_t i = 1; i < 12; ++i) {
        EXPECT_EQ(drops[i].gold, 18);  // m = 20
        EXPECT_EQ(drops[i].angle, base + 60.0f * static_cast<float>(i % 6)) << i;
        EXPECT_EQ(drops[i].distance, i < 6 ? 50.0f : 100.0f) << i;
    }
}

TEST_F(ItemDrop, EveryShopNameIsMadeAtEveryLevel) {
    plat::ScopedRandomDevice device(std::make_shared<plat::SeededRandomDevice>(3));
    // A name that could not be made at some level would cost the shops their attempts, so 16 names
    // are tried at 60 levels and 4 grades, 3840 items in all.
    const char* names[] = {"rit_sickle_0",   "rit_sickle_1",   "rit_flail_0",    "rit_flail_1",
                           "rit_armor_0",    "rit_armor_1",    "rit_helm_0",     "rit_helm_1",
                           "rit_necklace_0", "rit_necklace_1", "rit_bracelet_0", "rit_bracelet_1",
                           "rit_whip_0",     "rit_whip_1",     "rit_dmrobe_0",   "rit_dmrobe_1"};
    for (const char* name : names)
        for (int level = 5; level <= 300; level += 5)
            for (int grade : {0, 1, 2, 4}) {
                ST_ITEM item;
                // Each attempt starts from an initialised item, so nothing carries over from the
                // one before.
                initItem(&item);
                EXPECT_TRUE(setRandomItem(&item, name, grade, level)) << name << " " << level << " " << grade;
            }
}

TEST_F(ItemDrop, ShopListsByBaseLevel) {
    plat::ScopedRandomDevice device(std::make_shared<plat::SeededRandomDevice>(8));
    GameCommonInfo* common = GameCommonInfo::getInstance();
    // The lowest base, one in the middle and the highest item level.
    for (int base : {5, 24, 300}) {
        common->shopBaseLevel = base;
        makeWeaponShopItemList();
        makeArmorShopItemList();
        makeScrollShopItemList();
        // Bounds for the list size and for the number of grade 1 equipment, then the exact number
        // of entries that are not equipment.
        struct List {
            std::list<ST_ITEM>* items;
            size_t lo, hi, betterLo, betterHi, fixed;
        };
        const List lists[] = {{getWeaponShopItemList(), 7, 10, 2, 3, 0},
                              {getArmorShopItemList(), 8, 12, 2, 3, 0},
                              {getScrollShopItemList(), 6, 7, 0, 1, 3}};
        for (const List& l : lists) {
            EXPECT_GE(l.items->size(), l.lo);
            EXPECT_LE(l.items->size(), l.hi);
            size_t better = 0, equipment = 0;
            // One above the highest level, so the first item passes the order check.
            int last = 301;
            for (const ST_ITEM& it : *l.items) {
                if (it.groupType != ITY_EQUIP) continue;
                ++equipment;
                better += it.grade == 1;
                EXPECT_LE(it.level, last);  // highest level first
                last = it.level;
                EXPECT_GE(it.level, 5);
                // Items reach at most 5 levels above the base: 29 for base 24, but 300 for base
                // 300 because of the cap. The lowest base is left out of this check.
                if (base > 19) {
                    EXPECT_LE(it.level, std::min(base + 5, 300));
                }
            }
            EXPECT_GE(better, l.betterLo);
            EXPECT_LE(better, l.betterHi);
            EXPECT_EQ(l.items->size() - equipment, l.fixed);
        }
        // The fixed items close the scroll list, so they are read from its end in reverse order.
        auto it = getScrollShopItemList()->rbegin();
        EXPECT_EQ((it++)->itemId, "itrevive_pet");
        EXPECT_EQ((it++)->itemId, "itpet_potion_s");
        EXPECT_EQ(it->itemId, "ittame_nor_s");
    }
}

TEST_F(ItemDrop, RebuildRuleAndRefusedShopItems) {
    plat::ScopedRandomDevice device(std::make_shared<plat::SeededRandomDevice>(4));
    GameCommonInfo* common = GameCommonInfo::getInstance();
    common->shopBaseLevel = 14;
    // 23 is 9 above the base of 14, too little for a rebuild: the base stays and the lists remain
    // empty.
    checkRemakeShopItem(23);
    EXPECT_EQ(common->shopBaseLevel, 14);
    EXPECT_TRUE(getWeaponShopItemList()->empty());
    checkRemakeShopItem(4);  // below by 10: rebuilt, the base never under 5
    EXPECT_EQ(common->shopBaseLevel, 5);
    // The base is 5 by now, so 24 is 19 above it and triggers a rebuild.
    checkRemakeShopItem(24);
    EXPECT_EQ(common->shopBaseLevel, 24);
    EXPECT_FALSE(getWeaponShopItemList()->empty());
    EXPECT_FALSE(getArmorShopItemList()->empty());

    // Tables that refuse every shop name: each item is skipped after 50
    // attempts with a log line instead of looping for ever.
    std::vector<std::string> lines;
    // The sink holds a reference to the local list of lines, so it has to be removed again before
    // the test returns.
    eng::setLogSink([&](const std::string& tag, const std::string& msg) {
        if (tag == "shop") lines.push_back(msg);
    });
    // With both tables emptied, no equipment can be made and the fixed shop items fail too. The
    // weapon list was filled by the rebuild above, so finding it empty also shows that making a
    // list clears the old one first.
    GameFileDataInfo::getInstance()->strValListListAllDataDelete("item_equip_option_data");
    GameFileDataInfo::getInstance()->strValListListAllDataDelete("item_data");
    makeWeaponShopItemList();
    makeScrollShopItemList();
    eng::setLogSink({});
    EXPECT_TRUE(getWeaponShopItemList()->empty());
    EXPECT_TRUE(getScrollShopItemList()->empty());
    // The weapon shop asks for at least 7 items, and the scroll shop for at least 6 of which 3 are
    // fixed, so at least 7 + 3 random ones are given up with a line each.
    EXPECT_GE(lines.size(), 7u + 3u);
    EXPECT_NE(lines.front().find("refused 50 times"), std::string::npos);
}
