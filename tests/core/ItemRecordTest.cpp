/*
 * Checks the item record: its word and code vocabularies, its two resets, sorted insertion, the
 * choice of the option shown first, and the JSON form it is saved in. Each test builds its own
 * ST_ITEM, so no state passes between them. The JSON tests send an item through
 * makeOneItemJsonObject, cJSON text and loadItemJsonInfo, then compare fields and text. Loading
 * resets the target before it reads members, which is why several tests start from an item that is
 * already filled.
 */
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/ItemRecord.h"

namespace {

using JsonPtr = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// The pointer carries cJSON_Delete as its deleter, so the whole tree is freed when the test ends,
// even after a failed ASSERT. Malformed text gives a null pointer.
JsonPtr parse(const char* text) {
    return JsonPtr(cJSON_Parse(text), &cJSON_Delete);
}

// Starts from initItem so that no field is left undefined, then sets values that differ from the
// reset ones where a test compares them. A field dropped on the way to JSON and back then shows up
// as a mismatch.
ST_ITEM sampleSword() {
    ST_ITEM it;
    initItem(&it);
    // Still below 2^53, so the double in which cJSON keeps numbers holds it exactly.
    it.pk = 4102444800123LL;  // beyond 32 bits
    it.itemId = "rit_sword_0";
    it.itemName = "Flame Old Iron Sword";
    it.count = 1;
    it.groupType = ITY_EQUIP;
    it.runeGrade = 2;
    it.dismantleKey = "dis_sword";
    it.isRandom = 1;
    it.shopMark = 1;
    it.equipType = EQT_SWORD;
    it.grade = G_E;
    it.level = 17;
    it.rcnValue = 3;
    it.maxSockets = 2;
    it.openSockets = 1;
    it.mainOptionKey = "STR";
    it.mainOptionValue = 5.0f;
    it.options = {{"attack_fire", 12.3f}, {"hp_max", 40.0f}};
    it.runes = {{"itrune_fire_1", "attack_fire", 2.5f}};
    return it;
}

}  // namespace

TEST(ItemVocabulary, GroupAndGradeWords) {
    // Matching is exact and case-sensitive. A word that is not listed gets 6, the code of
    // "ity_etc", so callers cannot tell an unknown group from that one.
    const std::pair<const char*, int> groups[] = {
        {"ity_equip", 0}, {"ity_potion", 1},  {"ity_scroll", 2},  {"ity_box", 3},  {"ity_rune", 4},
        {"ity_card", 5},  {"ity_etc", 6},     {"ity_package", 7}, {"ity_tame", 8}, {"ity_material", 9},
        {"ity_egg", 10},  {"ity_unknown", 6}, {"ITY_EQUIP", 6},   {"", 6}};
    for (auto [word, code] : groups) EXPECT_EQ(getItemGroupType(word), code) << word;
    EXPECT_EQ(getItemGroupType(nullptr), 6);

    // Unlike groups, an unknown grade gets -1, which keeps it apart from "g_n" at 0.
    const std::pair<const char*, int> grades[] = {{"g_n", 0}, {"g_r", 1}, {"g_e", 2},
                                                  {"g_s", 3}, {"g_l", 4}, {"g_x", -1}};
    for (auto [word, code] : grades) EXPECT_EQ(getItemGrade(word), code) << word;
    for (int code = 0; code < 5; ++code) EXPECT_EQ(getItemGrade(getItemGradeWord(code).c_str()), code);
    // -1 and 5 are the neighbours of the valid range 0..4; both give an empty word, not a read
    // outside the table.
    EXPECT_EQ(getItemGradeWord(-1), "");
    EXPECT_EQ(getItemGradeWord(5), "");
}

// The last argument picks the direction: 1 fills the name from the code, 2 fills the code from the
// name. A failed lookup leaves the output as it was, so callers must preset it to something they
// can recognise.
TEST(ItemVocabulary, EquipTypeNamesRoundTripAndUnknownLeavesCode) {
    for (int code = 0; code < EQT_COUNT; ++code) {
        std::string name;
        int c = code;
        ASSERT_EQ(getItemEquipTypeStr(&c, &name, 1), 1);
        // -1 is no valid code, so a lookup that finds nothing fails the comparison for code 0 too.
        int back = -1;
        getItemEquipTypeStr(&back, &name, 2);
        EXPECT_EQ(back, code) << name;
    }
    // 39 equals EQT_COUNT, the first code past the end, so the preset text must survive; 38 is the
    // last valid code.
    std::string name = "untouched";
    int code = 39;
    getItemEquipTypeStr(&code, &name, 1);
    EXPECT_EQ(name, "untouched");
    code = 38;
    getItemEquipTypeStr(&code, &name, 1);
    EXPECT_EQ(name, "Demon Robe");
    name = "Cross Bow";
    code = -1;
    getItemEquipTypeStr(&code, &name, 2);
    EXPECT_EQ(code, 19);
    // Names must match in full, with case and space: "Cross Bow" is 19, "crossbow" is nothing.
    name = "crossbow";
    code = -1;
    getItemEquipTypeStr(&code, &name, 2);
    EXPECT_EQ(code, -1);
}

// Every equipment type name by its code, both ways.
TEST(ItemVocabulary, EquipTypeNameTable) {
    // The position in this array is the code, so "Cross Bow" at index 19 is code 19. Some names
    // contain others, such as "Helm" (33) and "Helmet" (25) or "Axe" (31) and "GreatAxe" (29), so
    // a lookup by partial match would return the wrong code.
    const char* const names[] = {
        "Greatsword", "Sword",  "Knuckle",     "Dagger",    "Bow",      "Gun",      "Staff",     "Scepter",
        "Armor",      "Ring",   "Necklace",    "Earring",   "Bracelet", "Amulet",   "Charm",     "Warhammer",
        "Mace",       "Claw",   "Katar",       "Cross Bow", "Rifle",    "Orb",      "Wand",      "Crystal",
        "Scythe",     "Helmet", "Heavy Armor", "Robe",      "Bodyskin", "GreatAxe", "Package",   "Axe",
        "Hammer",     "Helm",   "Club",        "Sickle",    "Flail",    "Whip",     "Demon Robe"};
    // Must hold before the loop, which indexes names by every code below EQT_COUNT and would
    // otherwise read past the array.
    ASSERT_EQ(std::size(names), static_cast<size_t>(EQT_COUNT));
    for (int code = 0; code < EQT_COUNT; ++code) {
        std::string name;
        int c = code;
        getItemEquipTypeStr(&c, &name, 1);
        EXPECT_EQ(name, names[code]) << code;
        int back = -1;
        std::string given = names[code];
        getItemEquipTypeStr(&back, &given, 2);
        EXPECT_EQ(back, code) << names[code];
    }
}

TEST(ItemVocabulary, EquipSlotsAndWeaponKinds) {
    // Indexed by equipment code. Weapons share slot 0, body armour and robes 1, head pieces 2,
    // Ring and Bracelet 3, Necklace 4 and Bodyskin 5. Earring, Amulet, Charm and Package have no
    // slot and give -1. A type added to the enum but not here would be expected in slot 0, because
    // missing array elements are zero.
    const int expected[EQT_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 4,  -1, 3, -1, -1, 0, 0, 0, 0, 0,
                                     0, 0, 0, 0, 0, 2, 1, 1, 5, 0, -1, 0,  0, 2,  0,  0, 0, 0, 1};
    for (int t = 0; t < EQT_COUNT; ++t) EXPECT_EQ(getEquipSlot(t), expected[t]) << t;
    EXPECT_EQ(getEquipSlot(-1), -1);
    EXPECT_EQ(getEquipSlot(39), -1);

    ST_ITEM it;
    initItem(&it);
    // Three types have a kind of their own; an ordinary weapon such as EQT_SWORD and an item
    // without a type both give -1.
    const std::pair<int, int> kinds[] = {
        {EQT_SICKLE, 0}, {EQT_FLAIL, 1}, {EQT_WHIP, 2}, {EQT_SWORD, -1}, {-1, -1}};
    for (auto [type, kind] : kinds) {
        it.equipType = type;
        EXPECT_EQ(getDwarfWeaponType(&it), kind);
    }
    // "attack_normal" is an attack option but no element. getEquipItemFirstOptionVal depends on
    // that difference when it decides whether a rune may replace an option.
    EXPECT_TRUE(isAttackMainOptionString("attack_normal"));
    EXPECT_TRUE(isAttackMainOptionString("attack_poison"));
    EXPECT_FALSE(isAttackMainOptionString("attack_holy"));
    EXPECT_FALSE(isElementAttackString("attack_normal"));
}

// resetEquipItem clears part of the equipment fields, while initItem resets the whole record. Code
// that reuses an item after the smaller reset still sees its old rcnValue and main option.
TEST(ItemRecord, InitAndEquipReset) {
    ST_ITEM it = sampleSword();
    EXPECT_EQ(initItem(nullptr), 0);
    resetEquipItem(&it);
    EXPECT_EQ(it.equipType, -1);
    EXPECT_EQ(it.level, 0);
    EXPECT_TRUE(it.options.empty());
    EXPECT_TRUE(it.runes.empty());
    EXPECT_EQ(it.rcnValue, 3);            // kept
    EXPECT_EQ(it.mainOptionKey, "STR");   // kept
    EXPECT_EQ(it.itemId, "rit_sword_0");  // not part of the tail

    // Clears what the smaller reset kept. The id, name and dismantle key become the text "-1", not
    // an empty string, so a test for emptiness does not recognise a fresh item.
    ASSERT_EQ(initItem(&it), 1);
    EXPECT_EQ(it.pk, -1);
    EXPECT_EQ(it.itemId, "-1");
    EXPECT_EQ(it.itemName, "-1");
    EXPECT_EQ(it.dismantleKey, "-1");
    EXPECT_EQ(it.groupType, -1);
    EXPECT_EQ(it.rcnValue, 0);
    EXPECT_TRUE(it.mainOptionKey.empty());
}

// An item goes in front of the first one whose level is not higher than its own. The list grows as
// a, ba, bca, bcad, ebcad: "c" lands before "a" at level 5, and "e" before "b" at level 9.
TEST(ItemRecord, OrderedInsertKeepsDescendingLevelNewFirst) {
    std::list<ST_ITEM> list;
    ST_ITEM it;
    initItem(&it);
    const std::pair<int, const char*> adds[] = {{5, "a"}, {9, "b"}, {5, "c"}, {1, "d"}, {9, "e"}};
    for (auto [lv, id] : adds) {
        it.level = lv;
        it.itemId = id;
        // The list holds items by value, so the same record can be refilled for the next
        // insertion.
        addItemList(&list, &it);
    }
    std::string order;
    for (const auto& i : list) order += i.itemId;
    EXPECT_EQ(order, "ebcad");
}

TEST(ItemRecord, FirstOptionPrefersElementalRune) {
    ST_ITEM it;
    initItem(&it);
    ST_KEY_VALUE_INFO out;
    // With no options the output is still written, to an empty key and 0.
    getEquipItemFirstOptionVal(&out, &it);
    EXPECT_EQ(out.key, "");
    EXPECT_EQ(out.value, 0.0f);

    // The first option is not elemental, so the fire rune takes its place. The 7 is 4 + 1 + 2:
    // both fire options and the fire rune, without the 10 of "attack_normal".
    it.options = {{"attack_normal", 10}, {"attack_fire", 4}, {"attack_fire", 1}};
    it.runes = {{"r1", "attack_fire", 2}, {"r2", "attack_normal", 7}};
    getEquipItemFirstOptionVal(&out, &it);
    EXPECT_EQ(out.key, "attack_fire");
    EXPECT_FLOAT_EQ(out.value, 7.0f);

    // An elemental first option stays, summed with runes of the same key.
    it.options = {{"attack_water", 3}};
    // 3 + 1 = 4; the fire rune's 2 belongs to another key and is left out.
    it.runes = {{"r1", "attack_fire", 2}, {"r3", "attack_water", 1}};
    getEquipItemFirstOptionVal(&out, &it);
    EXPECT_EQ(out.key, "attack_water");
    EXPECT_FLOAT_EQ(out.value, 4.0f);

    // A non-elemental rune does not replace the first option.
    it.options = {{"hp_max", 3}};
    it.runes = {{"r2", "attack_normal", 7}};
    getEquipItemFirstOptionVal(&out, &it);
    EXPECT_EQ(out.key, "hp_max");
    EXPECT_FLOAT_EQ(out.value, 3.0f);
}

TEST(ItemJson, EquipmentRoundTripKeepsEverySavedField) {
    ST_ITEM src = sampleSword();
    // The caller owns the returned tree. Passing true makes the writer include the option and rune
    // arrays.
    JsonPtr obj(makeOneItemJsonObject(src, true), &cJSON_Delete);
    // cJSON allocates this buffer, so it is copied into a string and then released with
    // cJSON_free.
    char* text = cJSON_PrintUnformatted(obj.get());
    std::string printed = text;
    cJSON_free(text);
    EXPECT_NE(printed.find("\"it_Pk\":4102444800123"), std::string::npos) << printed;
    // 12.3f widened to double is about 12.30000019. The closing brace in the pattern shows that
    // the short form is written, with no extra digits behind it.
    EXPECT_NE(printed.find("\"m_val\":12.3}"), std::string::npos) << printed;
    // Members in the fixed order.
    EXPECT_LT(printed.find("it_Pk"), printed.find("it_id"));
    EXPECT_LT(printed.find("it_Cst"), printed.find("MOptArray"));
    EXPECT_LT(printed.find("MOptArray"), printed.find("SOptArray"));

    auto back = parse(printed.c_str());
    ST_ITEM dst;
    // Inventory 0 holds equipment, the one for which options, runes and the level range are
    // handled.
    ASSERT_EQ(loadItemJsonInfo(back.get(), &dst, 0), 1);
    EXPECT_EQ(dst.pk, src.pk);
    EXPECT_EQ(dst.itemId, src.itemId);
    EXPECT_EQ(dst.itemName, src.itemName);
    EXPECT_EQ(dst.count, 1);
    EXPECT_EQ(dst.groupType, 0);
    EXPECT_EQ(dst.runeGrade, 2);
    EXPECT_EQ(dst.isRandom, 1);
    EXPECT_EQ(dst.shopMark, 1);
    EXPECT_EQ(dst.equipType, EQT_SWORD);
    EXPECT_EQ(dst.grade, G_E);
    EXPECT_EQ(dst.level, 17);
    EXPECT_EQ(dst.rcnValue, 3);
    EXPECT_EQ(dst.maxSockets, 2);
    EXPECT_EQ(dst.openSockets, 1);
    EXPECT_EQ(dst.dismantleKey, "-1");  // not saved
    // front() on an empty list is undefined, so the size is asserted first.
    ASSERT_EQ(dst.options.size(), 2u);
    EXPECT_EQ(dst.options.front().key, "attack_fire");
    // Exact comparison is meant: the text 12.3, read as a double and narrowed to float, gives the
    // same bits as 12.3f.
    EXPECT_EQ(dst.options.front().value, 12.3f);
    ASSERT_EQ(dst.runes.size(), 1u);
    EXPECT_EQ(dst.runes.front().runeId, "itrune_fire_1");
    EXPECT_EQ(dst.runes.front().option, "attack_fire");
    EXPECT_EQ(dst.runes.front().value, 2.5f);

    // Writing the loaded item again gives the same text.
    JsonPtr again(makeOneItemJsonObject(dst, true), &cJSON_Delete);
    char* text2 = cJSON_PrintUnformatted(again.get());
    EXPECT_EQ(printed, text2);
    cJSON_free(text2);
}

TEST(ItemJson, OtherInventoryIgnoresOptionsAndMissingMembersKeepResetValues) {
    // The level has the wrong type and both arrays are present, although inventory 1 must not take
    // them.
    auto obj = parse(R"({"IT_ID":"itpotion_s","it_Ct":5,"it_GT":1,"it_Lv":"high",
                         "MOptArray":[{"m_opt":"hp_max","m_val":3}],"SOptArray":[{"s_rid":"x"}]})");
    // A filled item shows that loading resets first: without it the old key, name, options and
    // runes would remain.
    ST_ITEM it = sampleSword();
    ASSERT_EQ(loadItemJsonInfo(obj.get(), &it, 1), 1);
    EXPECT_EQ(it.itemId, "itpotion_s");  // names match whatever their case
    EXPECT_EQ(it.count, 5);
    EXPECT_EQ(it.pk, -1);
    EXPECT_EQ(it.level, 0);  // not a number: reset value kept
    EXPECT_EQ(it.itemName, "-1");
    EXPECT_TRUE(it.options.empty());
    EXPECT_TRUE(it.runes.empty());

    // With false the array is left out altogether, not written empty.
    JsonPtr noOpts(makeOneItemJsonObject(it, false), &cJSON_Delete);
    EXPECT_EQ(cJSON_GetObjectItem(noOpts.get(), "MOptArray"), nullptr);

    // "SOptArray" is text instead of an array, so no runes are read. An option without "m_opt" is
    // kept with an empty key, and 1e40 exceeds the float limit of about 3.4e38, so its value
    // becomes 0.
    auto equip =
        parse(R"({"it_id":"fit_x","it_GT":0,"SOptArray":"bad","MOptArray":[{"m_val":2},{"m_val":1e40}]})");
    ASSERT_EQ(loadItemJsonInfo(equip.get(), &it, 0), 1);
    ASSERT_EQ(it.options.size(), 2u);
    EXPECT_EQ(it.options.front().key, "");
    EXPECT_EQ(it.options.back().value, 0.0f);  // too large for a float
    EXPECT_EQ(it.level, 1);                    // equipment levels read back lie in 1..300
    // The missing level above started at the reset value 0 and was raised to 1; 301 is lowered to
    // 300.
    auto high = parse(R"({"it_GT":0,"it_Lv":301})");
    loadItemJsonInfo(high.get(), &it, 0);
    EXPECT_EQ(it.level, 300);
    EXPECT_TRUE(it.runes.empty());

    EXPECT_EQ(loadItemJsonInfo(nullptr, &it, 0), 0);
    // 7 is valid JSON but not an object. It is refused before the reset, so the item keeps its
    // contents.
    auto number = parse("7");
    it.itemId = "kept";
    EXPECT_EQ(loadItemJsonInfo(number.get(), &it, 0), 0);
    EXPECT_EQ(it.itemId, "kept");
    EXPECT_EQ(loadItemJsonInfo(equip.get(), nullptr, 0), 0);
}
