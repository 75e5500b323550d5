/*
 * Works out experience limits and linked-skill damage from cells of the data tables, fetched
 * through the TableCells helpers on each call. Pet limits are scaled from the hero value of the
 * same level.
 */
#include "core/ExpTables.h"

#include <cstdlib>
#include <cstring>

#include "core/TableCells.h"

float getHeroUnitMaxExp(int level) {
    const std::string* cell = tableCell("hero_level_exp_data", std::to_string(level), 1);
    // A cell whose number is no float counts as missing.
    return cell ? cellTextFloat(*cell, 2268300.0f) : 2268300.0f;
}

float getPetMaxExp(int level, int grade) {
    double factor = 0.3;
    if (grade == 1 || grade == 2) {
        factor = 0.6;
    } else if (grade == 3) {
        factor = 0.8;
    }
    // Without a usable cell for the level, grade 3 gives 2268300 * 0.8 = 1814640.
    return static_cast<float>(static_cast<double>(getHeroUnitMaxExp(level)) * factor);
}

int getLinkSkillDmg(const char* skillId, int level, std::string* outKey) {
    std::string linked;
    if (skillId && std::strcmp(skillId, "skd_spore_bomb") == 0) {
        linked = "skd_spore_suicide";
    } else if (skillId && std::strcmp(skillId, "skd_spore_bomb_ice") == 0) {
        linked = "skd_spore_suicide_ice";
    }
    if (linked.empty() || !tableRow("skill_damage_data", linked)) return 0;
    if (outKey) {
        // A row without cell 3 leaves `outKey` unchanged, yet the damage is still returned.
        const std::string* key = tableCell("skill_damage_data", linked, 3);
        if (key) *outKey = *key;
    }
    int base = tableCellInt("skill_damage_data", linked, 5, 0);
    int perLevel = tableCellInt("skill_damage_data", linked, 6, 0);
    // A base of 40 and 3 per level give 55 at level 5.
    return base + perLevel * level;
}
