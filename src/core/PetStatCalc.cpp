#include "core/PetStatCalc.h"

#include <cstdlib>
#include <cstring>
#include <list>
#include <string>

#include "core/GameProgress.h"
#include "core/TableCells.h"

const char* getPetStatType(const char* charId) {
    const std::string* g = charId ? tableCell("char_data", charId, 19) : nullptr;
    if (g) {
        if (*g == "2" || *g == "3") return "pet_default_m";
        if (*g == "4" || *g == "5") return "pet_default_l";
    }
    return "pet_default_s";
}

namespace {

struct NamedValue {
    std::string name;
    float value;
};

std::list<NamedValue> basicAttrs(const char* charId) {
    std::list<NamedValue> out;
    const auto* row = tableRow("char_spec_attr_data", charId);
    if (!row) return out;
    bool scale = std::strncmp(charId, "chhero", 6) != 0;
    int difficulty = GameProgress::getInstance()->difficulty;
    for (int pair = 0; pair < 5; ++pair) {
        std::size_t n = 1 + 2 * pair;
        if (n >= row->size()) break;
        const std::string& name = (*row)[n];
        float v = n + 1 < row->size() ? std::strtof((*row)[n + 1].c_str(), nullptr) : -1.0f;
        if (name == "-1") continue;
        if (scale && pair == 0 && difficulty == 1) v = v + v * 0.15f;
        if (scale && pair == 1 && difficulty == 1) v = v + 40.0f;
        if (scale && pair == 0 && difficulty == 2) v = v + v * 0.3f;
        if (scale && pair == 1 && difficulty == 2) v = v + 80.0f;
        out.push_back(NamedValue{name, v});
    }
    return out;
}

float statPart(const char* statType, const char* attrName, const float* unitStat) {
    const std::string* file = tableCell("monster_stat_type_data", statType, 1);
    if (!file || file->size() <= 4) return 0.0f;
    std::string table = file->substr(0, file->size() - 4);
    const auto* row = tableRow(table.c_str(), attrName);
    if (!row || row->size() < 7) return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < STAT_COUNT; ++i) sum += std::strtof((*row)[1 + i].c_str(), nullptr) * unitStat[i];
    return sum;
}

}  // namespace

void calcPetCombatValues(const char* charId, int level, const HERO_STAT_INFO* bonus, PET_COMBAT_VALUES* out) {
    if (!charId || !out) return;
    *out = PET_COMBAT_VALUES{};
    out->level = level;
    const char* statType = getPetStatType(charId);
    if (tableRow("monster_stat_type_data", statType)) {
        for (int i = 0; i < STAT_COUNT; ++i) {
            out->statBase[i] = tableCellFloat("monster_stat_type_data", statType, 2 + 2 * i, 0.0f);
            out->statPerLevel[i] = tableCellFloat("monster_stat_type_data", statType, 3 + 2 * i, 0.0f);
        }
    }
    if (bonus) {
        for (int i = 0; i < STAT_COUNT; ++i) out->statBase[i] += bonus[i].base;
    }
    for (int i = 0; i < STAT_COUNT; ++i) {
        out->unitStat[i] = static_cast<float>(level) * out->statPerLevel[i] + out->statBase[i];
    }
    std::list<NamedValue> attrs = basicAttrs(charId);
    for (int i = 0; i < ATTR_COUNT; ++i) {
        const char* name = attrNameOf(i);
        float value = 0.0f;
        for (const auto& a : attrs) {
            if (a.name == name) value += a.value;
        }
        value += tableCellFloat("attribute_data", name, 4, 0.0f);
        value += statPart(statType, name, out->unitStat);
        if (value < 1.0f && (i == ATTR_HITPOINT || i == ATTR_MANAPOINT)) value = 1.0f;
        if (i == ATTR_MOVE_SPEED) value += static_cast<float>(tableCellInt("char_data", charId, 5, 0));
        out->unitAttr[i] = value;
    }
    out->maxHp = out->unitAttr[ATTR_HITPOINT];
    out->maxMp = out->unitAttr[ATTR_MANAPOINT];
}
