/*
 * Translates the words used in the data tables into integer codes, and stat and attribute codes
 * back into names. A code is simply the word's position in its array, so the order of each array
 * is part of the interface and must agree with the enums and with code that indexes by it. The
 * lookups share indexOf for the search, and each wrapper chooses its array and what an unknown
 * word becomes. Facings can also be derived from an angle.
 */
#include "core/UnitVocab.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/TableCells.h"

namespace {

// The order also fixes table columns: readStatTypeRow reads the base and increment of "DEX", index
// 1, from columns 4 and 5.
const char* const kStatNames[STAT_COUNT] = {"STR", "DEX", "INT", "VIT", "WIS", "CHA"};

// Positions must match ATTR_INDEX; move_speed, for example, is entry 30. attack_normal has to stay
// ahead of the other attack entries, because calcUnitAttrValues moves its finished value into a
// later one. If a name is removed without lowering ATTR_COUNT, the last slot becomes null and
// indexOf would pass it to strcmp.
const char* const kAttrNames[ATTR_COUNT] = {
    "hitpoint",
    "manapoint",
    "hp_regen",
    "mp_regen",
    "attack_normal",
    "attack_water",
    "attack_fire",
    "attack_earth",
    "attack_magic",
    "attack_poison",
    "defence_normal",
    "defence_water",
    "defence_fire",
    "defence_earth",
    "defence_magic",
    "defence_poison",
    "resist_normal",
    "resist_water",
    "resist_fire",
    "resist_earth",
    "resist_magic",
    "resist_poison",
    "block_ratio",
    "dodge_ratio",
    "criticalchance_ratio",
    "criticaldamage_ratio",
    "armor_penetrate",
    "spell_power",
    "hp_suck",
    "mp_suck",
    "move_speed",
    "falldown_ratio",
    "resist_falldown",
    "dmg_amplify",
    "hp_hit",
    "mp_hit",
    "ext_dmg_human",
    "ext_dmg_undead",
    "ext_dmg_demon",
    "ext_dmg_beast",
    "ext_dmg_orc",
    "ext_dmg_dwarf",
    "ext_dmg_elf",
    "ext_dmg_cyborg",
    "ext_dmg_object",
    "ext_dmg_necking",
    "combo_blast",
    "multiple_bolt",
    "dot_water",
    "dot_fire",
    "dot_earth",
    "dot_magic",
    "dot_poison",
    "piercing",
    "attack_range",
    "acc_nova_count",
    "hit_nova_rate",
    "knockback_r",
    "knockback",
    "reflect_dmg_r",
    "cooltime_reduce",
    "acc_nova_water",
    "acc_nova_fire",
    "acc_nova_earth",
    "acc_nova_magic",
    "hit_nova_water",
    "hit_nova_fire",
    "hit_nova_earth",
    "hit_nova_magic",
    "acc_kill_goldbox",
    "extra_exp",
    "extra_gold",
};

// The size follows from the list, so a word added at the end leaves the existing codes unchanged,
// while one inserted earlier shifts those after it.
const char* const kAttackTypes[] = {
    "attack_type_melee_basic",  "attack_type_range_basic",         "attack_type_melee_splash",
    "attack_type_range_splash", "attack_type_range_flame_thrower", "attack_type_range_forewarning",
};

// ai_type_monster_standard must stay at position 1, the code setIntAiType gives to unknown words.
const char* const kAiTypes[] = {
    "ai_type_hero_party",
    "ai_type_monster_standard",
    "ai_type_monster_boom_and_zoom",
    "ai_type_monster_shaman",
    "ai_type_monster_spawn",
    "ai_type_monster_suicide_bomber",
    "ai_type_monster_tower_standard",
    "ai_type_monster_tower_giant",
    "ai_type_monster_transformation",
    "ai_type_monster_split",
    "ai_type_monster_cocoon",
    "ai_type_monster_object",
    "ai_type_npc",
    "ai_type_monster_static_shaman",
    "ai_type_monster_static_split",
    "ai_type_elite_a",
    "ai_type_elite_b",
};

const char* const kPatterns[] = {
    "pattern_area_splash",
    "pattern_barrier",
    "pattern_buff",
    "pattern_bullet",
    "pattern_bullet_double",
    "pattern_debuff",
    "pattern_laser",
    "pattern_summon",
    "pattern_sword_effect",
    "pattern_trap",
    "pattern_bomb",
    "pattern_sword_c_effect",
    "pattern_pull_bomb",
    "pattern_move_bomb",
    "pattern_area_buff",
    "pattern_area_debuff",
    "pattern_movable_area_buff",
    "pattern_movable_area_debuff",
    "pattern_bomb_self",
    "pattern_bomb_range",
    "pattern_party_buff",
    "pattern_dash",
    "pattern_passive",
};

const char* const kControls[] = {"drag_disk_type", "release_button_type", "release_disk_area_type",
                                 "release_disk_type"};

const char* const kSlots[] = {"slot_combat", "slot_combat_ai", "slot_combat_ui", "slot_destruction",
                              "slot_protection"};

// Runs clockwise from south, in step with UNIT_DIRECTION_TYPE.
const char* const kDirections[] = {
    "DIRECTION_SOUTH", "DIRECTION_SOUTH_WEST", "DIRECTION_WEST", "DIRECTION_NORTH_WEST",
    "DIRECTION_NORTH", "DIRECTION_NORTH_EAST", "DIRECTION_EAST", "DIRECTION_SOUTH_EAST",
};

// Taking the array by reference lets N be deduced, so the loop bound cannot drift from the list.
// The match is exact and case-sensitive, and a null word gives -1, which spares the wrappers a
// null test.
template <std::size_t N>
int indexOf(const char* const (&words)[N], const char* word) {
    if (!word) return -1;
    for (std::size_t i = 0; i < N; ++i) {
        if (std::strcmp(words[i], word) == 0) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int getStatIndex(const char* name) {
    return indexOf(kStatNames, name);
}

// A bad index overwrites the old text here, whereas getAttrName keeps it.
void getStatName(int index, std::string* out) {
    if (!out) return;
    *out = (index >= 0 && index < STAT_COUNT) ? kStatNames[index] : "-1";
}

int getAttributeIndex(const char* name) {
    return indexOf(kAttrNames, name);
}

void getAttrName(int index, std::string* out) {
    if (out && index >= 0 && index < ATTR_COUNT) *out = kAttrNames[index];
}

// The result is never null, so it can be compared or turned into a std::string without a test.
const char* attrNameOf(int index) {
    return (index >= 0 && index < ATTR_COUNT) ? kAttrNames[index] : "";
}

int setIntAttackType(const char* word) {
    return indexOf(kAttackTypes, word);
}

// A result of 1 can mean either the standard monster word or an unknown one; callers cannot tell
// them apart.
int setIntAiType(const char* word) {
    int i = indexOf(kAiTypes, word);
    return i < 0 ? 1 : i;
}

int getSkillConsumeType(const char* word) {
    if (!word) return 0;
    if (std::strcmp(word, "manapoint") == 0) return 1;
    if (std::strcmp(word, "hitpoint") == 0) return 2;
    return 0;
}

int getSkillPatternType(const char* word) {
    return indexOf(kPatterns, word);
}
int getSkillControlType(const char* word) {
    return indexOf(kControls, word);
}
int getSkillSlotType(const char* word) {
    return indexOf(kSlots, word);
}

// The null test must come first, because tableRow takes a std::string key and building one from a
// null pointer is undefined.
bool IS_SKILL(const char* id) {
    return id && tableRow("skill_data", id) != nullptr;
}

int getHeroMoveDirection(const char* word) {
    // The fallback keeps -1, which is no UNIT_DIRECTION_TYPE value, from reaching the caller.
    int i = indexOf(kDirections, word);
    return i < 0 ? DIRECTION_SOUTH : i;
}

int getHeroMoveDirection(float degrees) {
    // Integer degrees; the remainder keeps the sign of the angle.
    if (!std::isfinite(degrees)) return DIRECTION_SOUTH;
    // The non-finite test above is needed because converting NaN to int is undefined. The fraction
    // is cut toward zero, so 725.9 becomes 5 and faces east.
    int a = static_cast<int>(std::fmod(degrees, 360.0f));
    // The straight facings are tested before the diagonals, whose ranges overlap them: 87 lies
    // within 1 to 89 but is taken as north, while 84 misses that window and becomes north-east.
    if (std::abs(a) <= 5) return DIRECTION_EAST;
    if (std::abs(a - 90) <= 5) return DIRECTION_NORTH;
    if (std::abs(a - 180) <= 5) return DIRECTION_WEST;
    if (std::abs(a - 270) <= 5) return DIRECTION_SOUTH;
    // The gaps at 90, 180 and 270 are harmless, since the tests above have already returned for
    // those angles.
    if (a >= 1 && a <= 89) return DIRECTION_NORTH_EAST;
    if (a >= 91 && a <= 179) return DIRECTION_NORTH_WEST;
    if (a >= 181 && a <= 269) return DIRECTION_SOUTH_WEST;
    if (a >= 271 && a <= 359) return DIRECTION_SOUTH_EAST;
    return DIRECTION_SOUTH;
}
