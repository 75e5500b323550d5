#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "core/GameFileDataInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "plat/RandomDevice.h"
#include "support/FakeBandView.h"
#include "support/GameDataScope.h"
#include "support/RollSeeds.h"

namespace {

class ItemGenerate : public ::testing::Test {
  protected:
    ST_ITEM fixed(const char* id) {
        ST_ITEM it;
        initItem(&it);
        last = setFixedItem(&it, id);
        return it;
    }
    ST_ITEM random(const char* id, int grade, int level) {
        ST_ITEM it;
        initItem(&it);
        last = setRandomItem(&it, id, grade, level);
        return it;
    }
    static std::string keys(const ST_ITEM& it) {
        std::string s;
        for (const auto& o : it.options) s += o.key + ";";
        return s;
    }

    testsupport::GameDataScope data;
    bool last = false;
};

struct Seeded {
    explicit Seeded(uint64_t seed) : scope(std::make_shared<plat::SeededRandomDevice>(seed)) {}
    plat::ScopedRandomDevice scope;
};

}  // namespace

TEST_F(ItemGenerate, FixedItemsFromTheTables) {
    ST_ITEM flail = fixed("fit_tuto_flail");
    ASSERT_TRUE(last);
    EXPECT_EQ(flail.itemName, getLocalString("name_fit_tuto_flail"));
    EXPECT_EQ(flail.itemName, "Training Flail");
    EXPECT_EQ(flail.groupType, ITY_EQUIP);
    EXPECT_EQ(flail.equipType, EQT_FLAIL);
    EXPECT_EQ(flail.grade, G_N);
    EXPECT_EQ(flail.level, 1);
    EXPECT_EQ(flail.count, 1);
    EXPECT_EQ(flail.pk, -1);
    EXPECT_EQ(flail.isRandom, 0);
    EXPECT_EQ(flail.dismantleKey, "dis_weapon");
    EXPECT_EQ(keys(flail), "attack_normal;");
    EXPECT_EQ(flail.options.front().value, 12.0f);
    EXPECT_EQ(flail.openSockets, 0);
    EXPECT_EQ(flail.mainOptionKey, "");

    // Nested option rows, negative values raised to 0.
    ST_ITEM ring = fixed("fit_leader_ring");
    ASSERT_TRUE(last);
    EXPECT_EQ(keys(ring), "hp_max;defence_normal;critical_rate;mp_max;");
    EXPECT_EQ(std::next(ring.options.begin(), 2)->value, 0.0f);
    EXPECT_EQ(ring.maxSockets, 1);
    EXPECT_EQ(ring.openSockets, 1);
    ASSERT_TRUE(setFixedItem(&ring, "fit_tuto_flail"));  // a record made again
    EXPECT_EQ(ring.mainOptionKey, "");
    EXPECT_EQ(ring.openSockets, 0);

    // Option rows that lead back to themselves are followed once.
    ST_ITEM loop = fixed("fit_loop_sword");
    ASSERT_TRUE(last);
    EXPECT_EQ(keys(loop), "hp_max;mp_max;attack_normal;");
    // A row reached twice without a loop adds its options each time.
    EXPECT_EQ(keys(fixed("fit_twin_ring")), "mp_max;mp_max;hp_max;");
    // Rows that fan out three ways over five levels (121 rows) stop after 64
    // rows, 42 of them the last level's.
    ST_ITEM fan = fixed("fit_fan_charm");
    EXPECT_TRUE(last);
    EXPECT_EQ(fan.options.size(), 42u);

    // An option row naming a random item adds nothing.
    ST_ITEM link = fixed("fit_rit_link");
    EXPECT_TRUE(last);
    EXPECT_EQ(keys(link), "attack_normal;");

    ST_ITEM potion = fixed("itpotion_s");
    ASSERT_TRUE(last);
    EXPECT_EQ(potion.groupType, ITY_POTION);
    EXPECT_EQ(potion.equipType, -1);
    EXPECT_EQ(potion.itemName, "Small Potion");
    EXPECT_EQ(fixed("itrune_water_2").runeGrade, 2);
    EXPECT_EQ(fixed("itodd_relic").groupType, ITY_ETC);

    // Refusals.
    ST_ITEM bare = fixed("fit_bare_armor");
    EXPECT_FALSE(last);
    EXPECT_EQ(bare.equipType, EQT_ARMOR);  // filled all the same
    EXPECT_EQ(bare.level, 3);
    fixed("fit_no_option_row");
    EXPECT_FALSE(last);
    fixed("rit_sword_0");
    EXPECT_FALSE(last);
    fixed("fit_missing");
    EXPECT_FALSE(last);
}

TEST_F(ItemGenerate, LeaderScaledLevelAndMainOptionRule) {
    ST_ITEM ring = fixed("fit_leader_ring");
    EXPECT_EQ(ring.level, 10);  // no band yet: at least 10
    EXPECT_EQ(ring.mainOptionKey, "STR");
    EXPECT_FLOAT_EQ(ring.mainOptionValue, getLimitStat("STR", 10));

    testsupport::FakeBandView band;
    band.firstHeroLevel = 3;
    EXPECT_EQ(fixed("fit_leader_ring").level, 10);
    band.firstHeroLevel = 42;
    ring = fixed("fit_leader_ring");
    EXPECT_EQ(ring.level, 42);
    EXPECT_FLOAT_EQ(ring.mainOptionValue, getLimitStat("STR", 42));

    // Level rule 0 is level 1 with the table's main value, and a reload
    // gives the same value as the creation.
    ST_ITEM robe = fixed("fit_novice_robe");
    EXPECT_EQ(robe.level, 1);
    EXPECT_EQ(robe.mainOptionKey, "WIS");
    EXPECT_EQ(robe.mainOptionValue, 6.0f);
    for (ST_ITEM* it : {&robe, &ring}) {
        std::unique_ptr<cJSON, decltype(&cJSON_Delete)> obj(makeOneItemJsonObject(*it, true), &cJSON_Delete);
        ST_ITEM back;
        loadItemJsonInfo(obj.get(), &back, 0);
        EXPECT_EQ(back.mainOptionKey, it->mainOptionKey);
        EXPECT_EQ(back.mainOptionValue, it->mainOptionValue) << it->itemId;
    }
}

TEST_F(ItemGenerate, LevelCapsOfStats) {
    const std::pair<const char*, double> rules[] = {{"STR", 1.4 * 10 + 12 + 3.5},
                                                    {"DEX", 1.3 * 10 + 13 + 3.5},
                                                    {"VIT", 10 + 11 + 3.5},
                                                    {"WIS", 1.3 * 10 + 14 + 3.5},
                                                    {"CHA", 0.8 * 10 + 8 + 3.5},
                                                    {"INT", 10},
                                                    {"hp_max", 10}};
    for (auto [name, value] : rules)
        EXPECT_FLOAT_EQ(getLimitStat(name, 10), static_cast<float>(value)) << name;
}

TEST_F(ItemGenerate, RandomOptionValueByGradeAndKind) {
    // attack_normal: base 10, +2 per level, x1; at level 5 the +-3 % draw
    // truncates to nothing, so the values are exact.
    ST_ITEM sword = random("rit_sword_0", 0, 5);
    const std::pair<int, float> byGrade[] = {{0, 20}, {1, 24}, {2, 28}, {3, 24}, {4, 32}};
    for (auto [grade, value] : byGrade)
        EXPECT_FLOAT_EQ(getRandomOptionVlaue(&sword, "attack_normal", grade, 5), value) << grade;
    EXPECT_EQ(getRandomOptionVlaue(&sword, "no_such_option", 0, 5), 0.0f);
    EXPECT_EQ(getRandomOptionVlaue(&sword, "cursed_option", 4, 50), 0.0f);  // negative cells count as 0
    // Cells that hold no float ("nan", "inf", 1e300) count as 0 too; cells at
    // the end of the float range overflow to infinity and are not converted
    // to an integer for the draw's adjustment.
    EXPECT_EQ(getRandomOptionVlaue(&sword, "unreadable_option", 4, 50), 0.0f);
    for (int i = 0; i < 20; ++i) EXPECT_GT(getRandomOptionVlaue(&sword, "huge_option", 4, 300), 3e38f);

    // At level 20, grade 2 the value is 56 and the draw moves it by -1..+1.
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) seen.insert(getRandomOptionVlaue(&sword, "defence_normal", 2, 20));
    EXPECT_EQ(seen, (std::set<float>{55, 56, 57}));

    // A demon robe's base defence is halved.
    ST_ITEM robe;
    initItem(&robe);
    robe.equipType = EQT_DEMON_ROBE;
    EXPECT_FLOAT_EQ(getRandomOptionVlaue(&robe, "defence_normal", 0, 10), 20.0f);
    EXPECT_FLOAT_EQ(getRandomOptionVlaue(&sword, "defence_normal", 0, 10), 30.0f);
}

// attack_normal at level 50: (10 + 2 x 50) x (1 + m), with m 0, 0.2, 0.4,
// 0.2, 0.6 for grades 0 to 4, then moved by (r - 3) percent, truncated, for
// the draw r = getRandom(6).
TEST_F(ItemGenerate, RandomOptionValueTableByGradeAndDraw) {
    struct Case {
        int grade, draw;
        float value;
    };
    const Case cases[] = {{0, 0, 107}, {1, 0, 129}, {2, 0, 150}, {3, 0, 129}, {4, 0, 171},
                          {0, 3, 110}, {1, 3, 132}, {2, 3, 154}, {3, 3, 132}, {4, 3, 176},
                          {0, 5, 112}, {1, 5, 134}, {2, 5, 157}, {3, 5, 134}, {4, 5, 179}};
    ST_ITEM sword;
    initItem(&sword);
    for (const Case& c : cases) {
        plat::ScopedRandomDevice device(std::make_shared<plat::SequenceRandomDevice>(
            std::vector<std::uint32_t>{testsupport::seedForRoll(c.draw, 6)}));
        EXPECT_FLOAT_EQ(getRandomOptionVlaue(&sword, "attack_normal", c.grade, 50), c.value)
            << c.grade << " " << c.draw;
    }
}

// One socket opens when the roll is at most 10, never past the capacity.
TEST_F(ItemGenerate, SocketRollTable) {
    const std::pair<int, int> cases[] = {{0, 1}, {9, 1}, {10, 1}, {11, 0}, {50, 0}, {99, 0}};
    for (auto [roll, open] : cases) {
        plat::ScopedRandomDevice device(testsupport::constantRolls(roll));
        ST_ITEM sword = random("rit_sword_0", 1, 10);
        ASSERT_TRUE(last) << roll;
        EXPECT_EQ(sword.maxSockets, 1);
        EXPECT_EQ(sword.openSockets, open) << roll;
        EXPECT_EQ(random("rit_sickle_0", 0, 10).openSockets, 0) << roll;  // no socket capacity
    }
}

TEST_F(ItemGenerate, HelmetHalvingAndFlailWhipAdjustments) {
    // First draws of the type rows: attack_normal 30 at grade 0, level 10.
    const std::pair<const char*, float> weapons[] = {
        {"rit_flail_0", 33.0f}, {"rit_whip_0", 27.0f}, {"rit_sickle_0", 30.0f}};
    for (auto [id, value] : weapons) {
        ST_ITEM it = random(id, 0, 10);
        ASSERT_TRUE(last) << id;
        EXPECT_EQ(it.options.front().key, "attack_normal");
        EXPECT_FLOAT_EQ(it.options.front().value, value) << id;
    }
    ST_ITEM helmet = random("rit_helmet_0", 0, 10);
    EXPECT_EQ(helmet.options.front().key, "defence_normal");
    EXPECT_FLOAT_EQ(helmet.options.front().value, 15.0f);

    // The one-off random option of a fixed helm is halved too.
    for (int i = 0; i < 20; ++i) {
        ST_ITEM helm = fixed("fit_iron_helm");
        ASSERT_EQ(keys(helm), "hp_max;defence_normal;");
        const float v = helm.options.back().value;
        EXPECT_TRUE(v == 27.5f || v == 28.0f || v == 28.5f) << v;
        EXPECT_EQ(helm.mainOptionValue, 7.5f);
    }
}

TEST_F(ItemGenerate, OptionCountsByGrade) {
    Seeded seeded(11);
    const std::pair<int, std::set<size_t>> grades[] = {{0, {0, 1}}, {1, {1, 2}}, {2, {2, 3}}, {4, {4, 5, 6}}};
    for (const auto& [grade, counts] : grades) {
        std::set<size_t> seen;
        for (int i = 0; i < 80; ++i) {
            ST_ITEM it = random("rit_sword_0", grade, 30);
            ASSERT_TRUE(last);
            EXPECT_EQ(it.grade, grade);
            seen.insert(it.options.size() - 1);  // one option from the first type row
        }
        EXPECT_EQ(seen, counts) << grade;
    }
    random("rit_sword_0", 3, 30);
    EXPECT_FALSE(last);  // grade 3 is never made at random
}

TEST_F(ItemGenerate, SecondTypeRowRepeatsItsCandidatesInOrder) {
    Seeded seeded(5);
    std::set<size_t> lengths;
    for (int i = 0; i < 40; ++i) {
        ST_ITEM robe = random("rit_demonrobe_0", 4, 10);
        ASSERT_TRUE(last);
        ASSERT_GE(robe.options.size(), 5u);
        auto it = robe.options.begin();
        EXPECT_EQ(it->key, "defence_normal");
        EXPECT_FLOAT_EQ(it->value, 32.0f);
        std::vector<std::string> rest;
        for (++it; it != robe.options.end(); ++it) rest.push_back(it->key);
        lengths.insert(rest.size());
        for (size_t k = 2; k < rest.size(); ++k) EXPECT_EQ(rest[k], rest[k - 2]);
        EXPECT_NE(rest[0], rest[1]);
    }
    EXPECT_EQ(lengths, (std::set<size_t>{4, 5, 6}));
}

TEST_F(ItemGenerate, EmptyListsAndWordlessRowsAreSkipped) {
    // rit_ring_0: its first type row has no candidate and its grade-word row
    // no words; grade 0 draws 0 or 1 options from the second row.
    Seeded seeded(3);
    int made = 0, refused = 0;
    for (int i = 0; i < 60; ++i) {
        ST_ITEM ring = random("rit_ring_0", 0, 10);
        if (last) {
            ++made;
            EXPECT_EQ(ring.options.size(), 1u);
            EXPECT_EQ(ring.itemName, "Gold ");
        } else {
            ++refused;
            EXPECT_TRUE(ring.options.empty());
        }
    }
    EXPECT_GT(made, 0);
    EXPECT_GT(refused, 0);

    ST_ITEM box = random("rit_box_0", 2, 10);
    EXPECT_TRUE(last);
    EXPECT_EQ(box.groupType, ITY_BOX);
    EXPECT_EQ(box.isRandom, 1);
    random("fit_tuto_flail", 0, 10);
    EXPECT_FALSE(last);
    random("rit_missing", 0, 10);
    EXPECT_FALSE(last);
}

TEST_F(ItemGenerate, SocketRollAndLevelLimits) {
    Seeded seeded(17);
    std::map<int, int> sockets;
    for (int i = 0; i < 300; ++i) {
        ST_ITEM sword = random("rit_sword_0", 1, 400);
        ASSERT_TRUE(last);
        EXPECT_EQ(sword.level, 300);
        EXPECT_EQ(sword.maxSockets, 1);
        sockets[sword.openSockets]++;
        EXPECT_EQ(sword.mainOptionKey, "STR");
        EXPECT_FLOAT_EQ(sword.mainOptionValue, getLimitStat("STR", 300));
    }
    EXPECT_EQ(sockets.size(), 2u);
    EXPECT_GT(sockets[0], sockets[1]);  // 11 chances in 100
    for (int i = 0; i < 50; ++i) EXPECT_EQ(random("rit_sickle_0", 0, -5).openSockets, 0);
    EXPECT_EQ(random("rit_sickle_0", 0, -5).level, 1);
    EXPECT_EQ(random("rit_sword_0", 9, 10).grade, 4);
}

TEST_F(ItemGenerate, NamesByLanguage) {
    Seeded seeded(23);
    for (int i = 0; i < 30; ++i) {
        ST_ITEM sword = random("rit_sword_0", 0, 10);
        const std::string& elem = sword.options.front().key;
        std::string word;
        if (elem == "attack_fire") word = "Flame ";
        if (elem == "attack_water") word = "Frozen ";
        if (elem == "attack_earth") word = "Land ";
        if (elem == "attack_magic" || elem == "attack_poison") word = "Storm ";
        EXPECT_EQ(sword.itemName, word + "Worn Iron Blade") << elem;
    }
    EXPECT_EQ(random("rit_sword_0", 0, 60).itemName.find("Ancient Iron Blade") != std::string::npos, true);
    EXPECT_EQ(random("rit_charm_0", 0, 10).itemName, "Storm ");  // poison is named like magic
}

TEST(ItemGenerateJp, JapaneseNamesHaveNoBlanks) {
    testsupport::GameDataScope data("jp");
    EXPECT_EQ(GameCommonInfo::getInstance()->getLanguageType(), "jp");
    ST_ITEM charm;
    initItem(&charm);
    ASSERT_TRUE(setRandomItem(&charm, "rit_charm_0", 0, 10));
    EXPECT_EQ(charm.itemName, "嵐の");
    ST_ITEM flail;
    initItem(&flail);
    ASSERT_TRUE(setRandomItem(&flail, "rit_flail_0", 0, 10));
    EXPECT_EQ(flail.itemName, "古びた鉄のフレイル");
}

TEST_F(ItemGenerate, SeededDeviceReproducesTheSameItem) {
    auto make = [&](uint64_t seed) {
        Seeded seeded(seed);
        return random("rit_sword_0", 4, 77);
    };
    ST_ITEM a = make(99), b = make(99), c = make(100);
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> ja(makeOneItemJsonObject(a, true), &cJSON_Delete);
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> jb(makeOneItemJsonObject(b, true), &cJSON_Delete);
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> jc(makeOneItemJsonObject(c, true), &cJSON_Delete);
    char* ta = cJSON_PrintUnformatted(ja.get());
    char* tb = cJSON_PrintUnformatted(jb.get());
    char* tc = cJSON_PrintUnformatted(jc.get());
    EXPECT_STREQ(ta, tb);
    EXPECT_STRNE(ta, tc);
    cJSON_free(ta);
    cJSON_free(tb);
    cJSON_free(tc);
}

TEST_F(ItemGenerate, PricesBySlotTypeAndGrade) {
    struct Case {
        int type, grade, level, price;
    };
    const Case cases[] = {
        {EQT_RING, 4, 10, 8400},       {EQT_WHIP, 2, 7, 5120},     {EQT_GREATAXE, 0, 10, 600 + 1380},
        {EQT_AXE, 1, 1, 60 + 318},     {EQT_SICKLE, 3, 2, 1596},   {EQT_CLUB, 0, 2, 110 + 253},
        {EQT_SWORD, 4, 50, 0},         {EQT_ROBE, 0, 1, 60 + 138}, {EQT_HELM, 0, 2, 90 + 207},
        {EQT_NECKLACE, 0, 1, 40 + 92}, {EQT_BODYSKIN, 4, 9, 0},    {EQT_EARRING, 4, 9, 0},
        {EQT_ARMOR, -1, 3, 180},       {EQT_ARMOR, 5, 3, 180},
    };
    for (const auto& c : cases) {
        ST_ITEM it;
        initItem(&it);
        it.groupType = ITY_EQUIP;
        it.equipType = c.type;
        it.grade = c.grade;
        it.level = c.level;
        EXPECT_EQ(getShopItemPrice(&it), c.price) << c.type << "/" << c.grade;
    }
    EXPECT_EQ(getShopItemPrice(nullptr), 0);
    ST_ITEM potion = fixed("itpotion_s");
    EXPECT_EQ(getShopItemPrice(&potion), 50);
    potion.itemId = "itpotion_missing";
    EXPECT_EQ(getShopItemPrice(&potion), 0);
}

TEST_F(ItemGenerate, RunesInsertAndRemove) {
    ST_ITEM ring = fixed("fit_leader_ring");  // one open socket
    ST_ITEM fire = fixed("itrune_fire_1"), water = fixed("itrune_water_2");
    ST_ITEM blank = fixed("itrune_blank"), dull = fixed("itrune_dull");
    EXPECT_FALSE(insertRune(&ring, &blank));  // no rune option row
    EXPECT_FALSE(insertRune(&ring, &dull));   // no option to give
    EXPECT_TRUE(ring.runes.empty());
    ASSERT_TRUE(insertRune(&ring, &fire));
    EXPECT_FALSE(insertRune(&ring, &water));  // the one socket is taken
    ASSERT_EQ(ring.runes.size(), 1u);
    EXPECT_EQ(ring.runes.front().runeId, "itrune_fire_1");
    EXPECT_EQ(ring.runes.front().option, "attack_fire");
    EXPECT_EQ(ring.runes.front().value, 5.0f);
    ST_ITEM flail = fixed("fit_tuto_flail");  // no sockets at all
    EXPECT_FALSE(insertRune(&flail, &fire));

    ring.openSockets = 3;
    ASSERT_TRUE(insertRune(&ring, &water));
    ring.runes.push_back({"itrune_ghost", "attack_fire", 1});  // a rune the tables do not know
    auto* inv = ItemInven::getInstance();
    EXPECT_EQ(removeRune(&ring), 2);  // the unknown rune stays in its socket
    ASSERT_EQ(ring.runes.size(), 1u);
    EXPECT_EQ(ring.runes.front().runeId, "itrune_ghost");
    EXPECT_EQ(inv->getItemTotalCountWithID("itrune_fire_1"), 1);
    EXPECT_EQ(inv->getItemTotalCountWithID("itrune_water_2"), 1);
    ring.runes.clear();
    EXPECT_EQ(removeRune(&ring), 0);
    EXPECT_EQ(removeRune(nullptr), 0);

    // Runes come back past the capacity: the fire stack grows, the water rune
    // takes a new entry in a full inventory.
    ASSERT_TRUE(insertRune(&ring, &fire));
    ASSERT_TRUE(insertRune(&ring, &water));
    ITEM_INVEN_INFO* others = inv->getItemInvenP(1);
    others->maxSize = static_cast<int32_t>(others->items.size());
    const size_t entries = others->items.size();
    EXPECT_EQ(removeRune(&ring), 2);
    EXPECT_TRUE(ring.runes.empty());
    EXPECT_EQ(inv->getItemTotalCountWithID("itrune_fire_1"), 2);
    EXPECT_EQ(inv->getItemTotalCountWithID("itrune_water_2"), 2);
    EXPECT_EQ(others->items.size(), entries);  // both joined their stacks
    ring.runes.push_back({"itrune_fire_2", "attack_fire", 9});
    EXPECT_EQ(removeRune(&ring), 1);
    EXPECT_EQ(others->items.size(), entries + 1);  // a new entry in a full inventory
}
