/*
 * Turns table rows, level, equipment and spent points into a unit's six stats, and those stats
 * into its attributes. Data runs in one direction: readStatTypeRow supplies bases and increments,
 * calcUnitStatValues builds the stats from them, and calcUnitAttrValues multiplies the stats
 * through a second table and adds the listed bonuses. Results go into arrays or lists owned by the
 * caller, and no state is kept between calls.
 */
#include "core/UnitStatRules.h"

#include <cstdlib>
#include <cstring>

#include "core/GameProgress.h"
#include "core/NumberRange.h"
#include "core/TableCells.h"

void appendCharSpecAttrs(const std::string& charId, std::list<ST_KEY_VALUE_INFO>* out) {
    if (!out) return;
    const auto* row = tableRow("char_spec_attr_data", charId);
    if (!row) return;
    // An id shorter than six characters also compares unequal, so it is scaled.
    bool scale = charId.compare(0, 6, "chhero") != 0;
    int difficulty = GameProgress::getInstance()->difficulty;
    // Names sit in columns 1, 3, 5, 7 and 9, each with its value one column to the right. A "-1"
    // pair is skipped but still counts as a position, so the difficulty bonuses depend on the
    // place in the row, not on how many pairs were appended.
    for (int pair = 0; pair < 5; ++pair) {
        const std::string* name = rowCell(row, 1 + 2 * pair);
        if (!name) break;
        float v = rowCellFloat(row, 2 + 2 * pair, -1.0f);
        if (*name == "-1") continue;
        if (scale && difficulty == 1) {
            // A first pair of 100 becomes 115 here and 130 on hell; a second pair of 10 becomes 50
            // and 90.
            if (pair == 0) v = v + v * 0.15f;
            if (pair == 1) v = v + 40.0f;
        } else if (scale && difficulty == 2) {
            if (pair == 0) v = v + v * 0.3f;
            if (pair == 1) v = v + 80.0f;
        }
        out->push_back(ST_KEY_VALUE_INFO{*name, v});
    }
}

bool hasCharSpecAttrs(const std::string& charId) {
    const auto* row = tableRow("char_spec_attr_data", charId);
    // A null row needs no test of its own: rowCell returns null for it and the first pass ends the
    // loop.
    for (int pair = 0; pair < 5; ++pair) {
        const std::string* name = rowCell(row, 1 + 2 * pair);
        if (!name) break;
        if (*name != "-1") return true;
    }
    return false;
}

bool readStatTypeRow(const std::string& statType, float statBase[STAT_COUNT], float statPerLevel[STAT_COUNT],
                     float* expBase, float* expPerLevel) {
    const auto* row = tableRow("monster_stat_type_data", statType);
    if (!row) return false;
    // Base and increment alternate from column 2, so stat 0 uses columns 2 and 3 and stat 5 uses
    // 12 and 13, which puts the experience pair in 14 and 15. Missing cells count as 0.
    for (int i = 0; i < STAT_COUNT; ++i) {
        statBase[i] = rowCellFloat(row, 2 + 2 * i, 0.0f);
        statPerLevel[i] = rowCellFloat(row, 3 + 2 * i, 0.0f);
    }
    if (expBase) *expBase = rowCellFloat(row, 14, 0.0f);
    if (expPerLevel) *expPerLevel = rowCellFloat(row, 15, 0.0f);
    return true;
}

float getKeyValListAttrValue(const std::list<ST_KEY_VALUE_INFO>& list, const char* name) {
    if (!name) return 0.0f;
    float sum = 0.0f;
    // Entries of the same name add up: values of 5 and 3 give 8.
    for (const auto& e : list) {
        if (e.key == name) sum += e.value;
    }
    return sum;
}

float getAttrFromStatAndMultiply(const std::string& statType, const char* name,
                                 const float unitStat[STAT_COUNT]) {
    if (!name || !unitStat) return 0.0f;
    const std::string* file = tableCell("monster_stat_type_data", statType, 1);
    // The length test must precede the subtraction, which would wrap on a shorter name and leave
    // an empty table name at exactly four characters.
    if (!file || file->size() <= 4) return 0.0f;
    std::string table = file->substr(0, file->size() - 4);
    const auto* row = tableRow(table.c_str(), name);
    // A row with fewer than seven cells contributes nothing, rather than a partial sum.
    if (!row || row->size() < 1 + STAT_COUNT) return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < STAT_COUNT; ++i) sum += rowCellFloat(row, 1 + i, 0.0f) * unitStat[i];
    return sum;
}

void calcUnitStatValues(int level, const float statBase[STAT_COUNT], const float statPerLevel[STAT_COUNT],
                        const std::list<ST_KEY_VALUE_INFO>* equipStatList, const int* spentPoints,
                        float unitStat[STAT_COUNT]) {
    std::string name;
    for (int i = 0; i < STAT_COUNT; ++i) {
        // With level 10, 1.5 per level and base 5 this is 20; equipment worth 3 and 2 spent points
        // make it 25.
        float v = static_cast<float>(level) * statPerLevel[i] + statBase[i];
        if (equipStatList) {
            getStatName(i, &name);
            v += getKeyValListAttrValue(*equipStatList, name.c_str());
        }
        if (spentPoints) v += static_cast<float>(spentPoints[i]);
        unitStat[i] = v;
    }
}

void calcUnitAttrValues(const UNIT_ATTR_SOURCES& src, float unitAttr[ATTR_COUNT]) {
    static const float kNoStats[STAT_COUNT] = {};
    const float* stats = src.unitStat ? src.unitStat : kNoStats;
    const int baseColumn = src.heroBase ? 3 : 4;
    // Ascending order matters, because the weapon element step reads an entry that an earlier pass
    // has written.
    for (int i = 0; i < ATTR_COUNT; ++i) {
        const char* name = attrNameOf(i);
        float value = 0.0f;
        if (src.basicAttrList) value += getKeyValListAttrValue(*src.basicAttrList, name);
        value += tableCellFloat("attribute_data", name, baseColumn, 0.0f);
        value += getAttrFromStatAndMultiply(src.statType, name, stats);
        if (src.equipAttrList) value += getKeyValListAttrValue(*src.equipAttrList, name);
        // The index must lie above ATTR_ATTACK_NORMAL, since at or below it the entry read here
        // would not be written yet; -1 matches no pass. With a normal attack of 100 and a fire
        // attack of 20, index 6 ends at 120 and normal at 0.
        if (i == src.weaponElement) {
            // attack_normal comes first, so it is final here: a hero's normal
            // attack turns wholly into its weapon's element.
            value += unitAttr[ATTR_ATTACK_NORMAL];
            unitAttr[ATTR_ATTACK_NORMAL] = 0.0f;
        }
        // The floor of 1 comes before the leader's bonuses, so a computed 0 with a bonus of 50
        // ends at 51.
        if (value < 1.0f && (i == ATTR_HITPOINT || i == ATTR_MANAPOINT)) value = 1.0f;
        if (i == ATTR_MOVE_SPEED) {
            unitAttr[i] = value + static_cast<float>(src.baseMoveSpeed);
            continue;
        }
        unitAttr[i] = value;
        if (!src.leaderMastery) continue;
        // Entries 0 to 6 are read, so a non-null array needs at least seven values.
        const float* m = src.leaderMastery;
        switch (i) {
            case ATTR_HITPOINT:
                unitAttr[i] += m[0] + src.leaderPetHp;
                break;
            case ATTR_MANAPOINT:
                unitAttr[i] += m[1] + src.leaderPetMp;
                break;
            case ATTR_DEFENCE_NORMAL:
                unitAttr[i] += m[2];
                break;
            case ATTR_BLOCK_RATIO:
                unitAttr[i] += m[3];
                break;
            case ATTR_DODGE_RATIO:
                unitAttr[i] += m[4];
                break;
            case ATTR_CRITICALCHANCE_RATIO:
                unitAttr[i] += m[5];
                break;
            case ATTR_CRITICALDAMAGE_RATIO:
                unitAttr[i] += m[6];
                break;
            default:
                break;
        }
    }
}

int charBaseMoveSpeed(const std::string& charId) {
    const std::string* cell = tableCell("char_data", charId, 5);
    // Tested here because cellTextFloat takes the text by reference and cannot accept a missing
    // cell.
    if (!cell) return 0;
    return saturatedInteger<int>(cellTextFloat(*cell));
}
