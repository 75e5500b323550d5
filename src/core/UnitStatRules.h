#pragma once
// The stat and attribute formulas every unit shares: map units (heroes,
// monsters, summons, pets on the map) and pets computed without a node (pet
// menus, shops, the first-load worker). They read the data tables and the
// difficulty only; no engine node is touched.

#include <list>
#include <string>

#include "core/ItemKeyValues.h"
#include "core/UnitVocab.h"

/// The attribute pairs of a character's char_spec_attr_data row (up to five;
/// a name "-1" is an empty pair), appended to `out`. Ids not beginning with
/// "chhero" are scaled by the difficulty: nightmare raises the first pair by
/// 15 % and the second by 40, hell by 30 % and 80.
void appendCharSpecAttrs(const std::string& charId, std::list<ST_KEY_VALUE_INFO>* out);

/// Whether the character has at least one named pair in char_spec_attr_data.
bool hasCharSpecAttrs(const std::string& charId);

/// The stat bases, per-level increments and kill experience of a
/// monster_stat_type_data row; false (outputs untouched) without the row.
/// `expBase` and `expPerLevel` may be null.
bool readStatTypeRow(const std::string& statType, float statBase[STAT_COUNT], float statPerLevel[STAT_COUNT],
                     float* expBase, float* expPerLevel);

/// Sum of the values named `name` in the list (0 for none).
float getKeyValListAttrValue(const std::list<ST_KEY_VALUE_INFO>& list, const char* name);

/// The part of attribute `name` that comes from the stats: the multiplier
/// table named in the stat type's cell 1 (its four-character extension cut
/// off), row `name`, cells 1 to 6 times the six stats. Any missing piece
/// (row, cell, table, or a cell not longer than its extension) gives 0.
float getAttrFromStatAndMultiply(const std::string& statType, const char* name,
                                 const float unitStat[STAT_COUNT]);

/// Final stats: level x per level + base + equipment stats of that name +
/// the spent points (`spentPoints` may be null).
void calcUnitStatValues(int level, const float statBase[STAT_COUNT], const float statPerLevel[STAT_COUNT],
                        const std::list<ST_KEY_VALUE_INFO>* equipStatList, const int* spentPoints,
                        float unitStat[STAT_COUNT]);

/// Where a unit's attributes come from.
struct UNIT_ATTR_SOURCES {
    const std::list<ST_KEY_VALUE_INFO>* basicAttrList = nullptr;
    const std::list<ST_KEY_VALUE_INFO>* equipAttrList = nullptr;
    std::string statType;
    const float* unitStat = nullptr;  // STAT_COUNT values
    /// attribute_data cell 3 (heroes of kinds 1 to 4) instead of cell 4.
    bool heroBase = false;
    /// The weapon element's attribute index (5..9), or -1: attack_normal is
    /// moved wholly into it.
    int weaponElement = -1;
    /// Whole-number base move speed added to move_speed.
    int baseMoveSpeed = 0;
    /// The leader's extras: hit points, mana, defence, block, dodge,
    /// critical chance and critical damage bonuses (mastery bonuses 0..6);
    /// null for every other unit.
    const float* leaderMastery = nullptr;
    /// The summoned pet's hitpoint and manapoint bonuses for the leader.
    float leaderPetHp = 0.0f;
    float leaderPetMp = 0.0f;
};

/// Computes all 72 attributes into `unitAttr` (every entry is written).
void calcUnitAttrValues(const UNIT_ATTR_SOURCES& src, float unitAttr[ATTR_COUNT]);

/// The char_data move speed of a character as a whole number (0 when absent).
int charBaseMoveSpeed(const std::string& charId);
