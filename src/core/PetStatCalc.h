#pragma once
// The stat and attribute rules of a pet unit as plain data: the values a pet
// of a character and level has before it stands on a map. They need no scene
// node, so the first-load worker can use them.

#include "core/HeroInfo.h"

struct PET_COMBAT_VALUES {
    float statBase[STAT_COUNT] = {};
    float statPerLevel[STAT_COUNT] = {};
    float unitStat[STAT_COUNT] = {};
    float unitAttr[ATTR_COUNT] = {};
    float maxHp = 1.0f;
    float maxMp = 1.0f;
    int level = 1;
};

/// The size-class stat type of a pet ("pet_default_s", "_m" or "_l") from
/// its char_data grade (cell 19).
const char* getPetStatType(const char* charId);

/// Loads the base values of pet `charId` at `level` (its size class's stats,
/// its char_spec_attr_data pairs) and computes stats and attributes. With
/// `bonus`, those six base bonuses are added to the stat bases first.
void calcPetCombatValues(const char* charId, int level, const HERO_STAT_INFO* bonus, PET_COMBAT_VALUES* out);
