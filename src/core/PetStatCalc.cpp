/*
 * Works out a pet's combat values from table data alone. The grade cell picks a size class, whose
 * row gives stat bases and growth; these become unit stats for the level. The unit stats and the
 * character's special attributes then give the attribute array, from which maximum HP and MP are
 * copied.
 */
#include "core/PetStatCalc.h"

#include <list>
#include <string>

#include "core/TableCells.h"
#include "core/UnitStatRules.h"

const char* getPetStatType(const char* charId) {
    const std::string* g = charId ? tableCell("char_data", charId, 19) : nullptr;
    if (g) {
        if (*g == "2" || *g == "3") return "pet_default_m";
        if (*g == "4" || *g == "5") return "pet_default_l";
    }
    return "pet_default_s";
}

void calcPetCombatValues(const char* charId, int level, const HERO_STAT_INFO* bonus, PET_COMBAT_VALUES* out) {
    if (!charId || !out) return;
    *out = PET_COMBAT_VALUES{};
    out->level = level;
    const std::string statType = getPetStatType(charId);
    readStatTypeRow(statType, out->statBase, out->statPerLevel, nullptr, nullptr);
    // The bonus must be in the bases before calcUnitStatValues reads them. It points to STAT_COUNT
    // entries.
    if (bonus) {
        for (int i = 0; i < STAT_COUNT; ++i) out->statBase[i] += bonus[i].base;
    }
    calcUnitStatValues(level, out->statBase, out->statPerLevel, nullptr, nullptr, out->unitStat);
    std::list<ST_KEY_VALUE_INFO> attrs;
    appendCharSpecAttrs(charId, &attrs);
    UNIT_ATTR_SOURCES src;
    src.basicAttrList = &attrs;
    src.statType = statType;
    src.unitStat = out->unitStat;
    src.baseMoveSpeed = charBaseMoveSpeed(charId);
    calcUnitAttrValues(src, out->unitAttr);
    out->maxHp = out->unitAttr[ATTR_HITPOINT];
    out->maxMp = out->unitAttr[ATTR_MANAPOINT];
}
