/*
 * Rolls what makes one pet differ from another of its kind, and reads the result back later.
 * Abilities are drawn by name from option tables: a name is a skill, an option attribute, or a
 * "ref_" name that leads to one more draw. The element is rolled once from the unit's attributes
 * and kept in the pet as a key and a bonus, so that it can be put back whenever the attributes are
 * computed anew. The option values of the summoned pet are summed up for the leader.
 */
#include "core/PetSummonInfo.h"

#include <vector>

#include "core/GameRandom.h"
#include "core/HeroBandInfo.h"
#include "core/NumberRange.h"
#include "core/TableCells.h"

void initPetUnitInfo(ST_PET_UNIT_INFO* pet) {
    if (pet) *pet = ST_PET_UNIT_INFO{};
}

void initSummonUnitInfo(ST_SUMMON_UNIT_INFO* summon) {
    if (summon) *summon = ST_SUMMON_UNIT_INFO{};
}

namespace {

/// Cells 1.. of a row, "-1" left out.
std::vector<std::string> candidates(const std::vector<std::string>* row) {
    std::vector<std::string> out;
    if (!row) return out;
    for (std::size_t i = 1; i < row->size(); ++i) {
        if ((*row)[i] != "-1") out.push_back((*row)[i]);
    }
    return out;
}

std::vector<int> shuffledPositions(std::size_t n) {
    std::vector<int> pos;
    for (std::size_t i = 0; i < n; ++i) pos.push_back(static_cast<int>(i));
    shuffleRndLocationIndexArray(pos);
    return pos;
}

bool hasAbility(const ST_PET_UNIT_INFO* pet, const std::string& key) {
    for (const auto& a : pet->abilities) {
        if (a.key == key) return true;
    }
    return false;
}

// Gives a whole number from 10 to 14, since the remainder runs from 0 to 4.
float rollSkillCoolTime() {
    return 10.0f + static_cast<float>(uniformRand(0, 100000) % 5);
}

/// Appends an option ability from tame_mon_option_value; the value is tripled
/// on a 5 % roll and only a positive value is kept.
void addOptionAbility(ST_PET_UNIT_INFO* pet, const std::string& name) {
    if (!tableRow("tame_mon_option_value", name)) return;
    ST_PET_ABILITY_INFO a;
    a.key = name;
    a.value = tableCellFloat("tame_mon_option_value", name, 1, 0.0f);
    if (uniformRand(0, 100000) % 100 <= 4) a.value *= 3.0f;
    // Only the value is tripled by the lucky roll; base and perLevel stay as the table has them.
    a.base = tableCellFloat("tame_mon_option_value", name, 2, 0.0f);
    a.perLevel = tableCellFloat("tame_mon_option_value", name, 3, 0.0f);
    if (a.value > 0.0f) pet->abilities.push_back(a);
}

// Walks the row's candidates in random order, passes over skills the pet already has, and uses the
// first one left. When all are such skills, nothing is added.
void addFromRefRow(ST_PET_UNIT_INFO* pet, const std::string& refName) {
    const auto* row = tableRow("tame_mon_random_option", refName);
    if (!row) return;
    std::vector<std::string> m = candidates(row);
    for (int p : shuffledPositions(m.size())) {
        const std::string& c = m[p];
        bool skill = IS_SKILL(c.c_str());
        if (skill && hasAbility(pet, c)) continue;
        if (skill) {
            pet->abilities.push_back(ST_PET_ABILITY_INFO{c, 0.0f, 0.0f, 0.0f});
            pet->skillCoolTime = rollSkillCoolTime();
        } else {
            addOptionAbility(pet, c);
        }
        // One candidate is used up per call, even when addOptionAbility found no row or no
        // positive value for it.
        return;
    }
}

}  // namespace

void setPetAbilityInfo1(const char* charId, ST_PET_UNIT_INFO* pet, int count) {
    if (!pet || !charId || count <= 0) return;
    const std::string* statType = tableCell("char_data", charId, 2);
    const std::vector<std::string>* row = nullptr;
    if (statType) {
        row = tableRow("tame_mon_random_option", *statType);
        // The "default" row stands in for a stat type without a row of its own. A character with
        // no stat type cell gets no rolled abilities.
        if (!row) row = tableRow("tame_mon_random_option", "default");
    }
    if (row) {
        std::vector<std::string> l = candidates(row);
        // Counted after the "-1" cells are gone: cells a, -1, b, c, d leave a, b, c, d, so the
        // special one is d from cell 5.
        std::string special = l.size() >= 4 ? l[3] : std::string();
        std::vector<int> pos = shuffledPositions(l.size());
        int picks = count < 3 ? count : 3;
        for (int j = 0; j < picks && j < static_cast<int>(l.size()); ++j) {
            std::string name = l[pos[j]];
            int r = uniformRand(0, 100000) % 100;
            // Each pick has a 10 in 100 chance to turn into the special one, which may itself be a
            // "ref_" name.
            if (r < 10 && !special.empty()) name = special;
            if (name.rfind("ref_", 0) != 0) {
                pet->abilities.push_back(ST_PET_ABILITY_INFO{name, 0.0f, 0.0f, 0.0f});
                // A skill named directly gets a cool time like one from a row,
                // so that the pet actually uses it.
                if (IS_SKILL(name.c_str())) pet->skillCoolTime = rollSkillCoolTime();
            } else {
                addFromRefRow(pet, name);
            }
        }
    }
    int skills = 0;
    for (const auto& a : pet->abilities) {
        if (IS_SKILL(a.key.c_str())) ++skills;
    }
    // A pet with exactly one skill waits twice as long: a rolled 12 becomes 24. With more skills
    // the last rolled time stands.
    if (!pet->abilities.empty() && skills == 1) pet->skillCoolTime *= 2.0f;
}

void setPetAbilityInfo2(ST_PET_UNIT_INFO* pet, const char* optionName) {
    if (!pet || !optionName || pet->abilities.size() > 2) return;
    addOptionAbility(pet, optionName);
}

void setPetRandomAttrAttackBaseAttkValInfo(float* unitAttr, ST_PET_UNIT_INFO* pet) {
    if (!unitAttr || !pet) return;
    // Index of the strongest attack attribute, or -1 when none is above zero. On a tie the lower
    // index stays.
    int a = -1;
    for (int i = ATTR_ATTACK_NORMAL; i <= ATTR_ATTACK_POISON; ++i) {
        if (unitAttr[i] > 0.0f && (a < 0 || unitAttr[i] > unitAttr[a])) a = i;
    }
    int r = uniformRand(0, 100000);
    if (a >= 0) {
        float v = unitAttr[a];
        float e = 0.0f;
        // With v = 25, grade 1 adds 12 (12.5 cut), grade 2 adds 50 and grade 3 adds 100; other
        // grades add nothing.
        switch (pet->petGrade) {
            case 1:
                e = static_cast<float>(saturatedInteger<int>(v * 0.5f));
                break;
            case 2:
                e = static_cast<float>(saturatedInteger<int>(2.0f * v));
                break;
            case 3:
                e = static_cast<float>(saturatedInteger<int>(4.0f * v));
                break;
            default:
                break;
        }
        pet->baseAttackValue = e;
        int target = ATTR_ATTACK_NORMAL + r % 6;
        pet->attackKey = attrNameOf(target);
        pet->baseAttackKey = pet->attackKey;
        pet->attackValue = v + e;
        unitAttr[target] = v + e;
        // The attack moves to the rolled element. When that is the one it already had, clearing it
        // would wipe the value just written.
        if (a != target) unitAttr[a] = 0.0f;
    }
    if (unitAttr[ATTR_DEFENCE_NORMAL] > 0.0f) {
        pet->defenceKey = "defence_normal";
        pet->defenceValue = unitAttr[ATTR_DEFENCE_NORMAL];
    }
}

void changePetAttackDefValInfo(float* unitAttr, ST_PET_UNIT_INFO* pet) {
    if (!unitAttr || !pet) return;
    int i = getAttributeIndex(pet->baseAttackKey.c_str());
    if (i >= ATTR_ATTACK_NORMAL && i <= ATTR_ATTACK_POISON) {
        // Normal attack is folded into the pet's element: 40 normal and a bonus of 20 give 60
        // there and 0 normal. For a normal pet the step is skipped, as it would zero its own
        // attack.
        if (i != ATTR_ATTACK_NORMAL) {
            unitAttr[i] += unitAttr[ATTR_ATTACK_NORMAL];
            unitAttr[ATTR_ATTACK_NORMAL] = 0.0f;
        }
        // Added on each call, so the array must hold freshly computed values or the bonus counts
        // twice.
        unitAttr[i] += pet->baseAttackValue;
        pet->attackKey = pet->baseAttackKey;
        pet->attackValue = unitAttr[i];
    }
    if (unitAttr[ATTR_DEFENCE_NORMAL] > 0.0f) pet->defenceValue = unitAttr[ATTR_DEFENCE_NORMAL];
}

float getSummonPetAttrVal(int attr, HeroBandInfo* band) {
    if (!band || band->summonedPetKey < 0) return 0.0f;
    ST_PET_UNIT_INFO* pet = band->getOnePetUnitByPetPk(band->summonedPetKey);
    if (!pet || pet->aliveState != 1) return 0.0f;
    const char* name = attrNameOf(attr);
    // Without this test, an attribute that has no name would match abilities with an empty key.
    if (name[0] == '\0') return 0.0f;
    float sum = 0.0f;
    for (const auto& a : pet->abilities) {
        if (a.key == name) sum += a.value;
    }
    return sum;
}
