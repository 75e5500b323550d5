#pragma once
// Word vocabularies that units and skills decode from the data tables: stats,
// the 72 attributes, attack and AI types, skill consume/pattern/control/slot
// types and the eight facings.

#include <string>

enum STAT_INDEX { STAT_STR = 0, STAT_DEX, STAT_INT, STAT_VIT, STAT_WIS, STAT_CHA, STAT_COUNT };

constexpr int ATTR_COUNT = 72;

enum ATTR_INDEX {
    ATTR_HITPOINT = 0,
    ATTR_MANAPOINT = 1,
    ATTR_ATTACK_NORMAL = 4,
    ATTR_ATTACK_POISON = 9,
    ATTR_DEFENCE_NORMAL = 10,
    ATTR_RESIST_NORMAL = 16,
    ATTR_RESIST_POISON = 21,
    ATTR_BLOCK_RATIO = 22,
    ATTR_DODGE_RATIO = 23,
    ATTR_CRITICALCHANCE_RATIO = 24,
    ATTR_CRITICALDAMAGE_RATIO = 25,
    ATTR_MOVE_SPEED = 30,
    ATTR_COOLTIME_REDUCE = 60,
    ATTR_ACC_NOVA_WATER = 61,
    ATTR_HIT_NOVA_WATER = 65,
};

enum UNIT_DIRECTION_TYPE {
    DIRECTION_SOUTH = 0,
    DIRECTION_SOUTH_WEST,
    DIRECTION_WEST,
    DIRECTION_NORTH_WEST,
    DIRECTION_NORTH,
    DIRECTION_NORTH_EAST,
    DIRECTION_EAST,
    DIRECTION_SOUTH_EAST,
};

/// "STR".."CHA" -> 0..5; any other name -1.
int getStatIndex(const char* name);
/// 0..5 -> the stat name; any other index writes "-1".
void getStatName(int index, std::string* out);

/// Attribute name -> 0..71; any other name -1.
int getAttributeIndex(const char* name);
/// 0..71 -> the attribute name; any other index leaves `out` unchanged.
void getAttrName(int index, std::string* out);
/// The attribute name of an index, or "" outside 0..71.
const char* attrNameOf(int index);

/// Attack type word of the character table -> 0..5; any other word -1.
int setIntAttackType(const char* word);
/// AI type word -> 0..16; any other word 1 (standard monster).
int setIntAiType(const char* word);
/// "manapoint" 1, "hitpoint" 2, anything else 0.
int getSkillConsumeType(const char* word);
/// Skill pattern word -> 0..22; any other word -1.
int getSkillPatternType(const char* word);
/// Skill control word -> 0..3; any other word -1.
int getSkillControlType(const char* word);
/// Skill slot word -> 0..4; any other word -1.
int getSkillSlotType(const char* word);

/// True when skill_data has a row with that id.
bool IS_SKILL(const char* id);

/// Facing word -> 0..7; any other word 0 (south).
int getHeroMoveDirection(const char* word);
/// Facing of a move angle in degrees (0 = east, 90 = up).
int getHeroMoveDirection(float degrees);
