#pragma once
// An owned pet (ST_PET_UNIT_INFO) and a unit summoned by a scroll
// (ST_SUMMON_UNIT_INFO), the rolls that give a new pet its abilities and its
// element, and the summoned pet's bonus to the leader.

#include <cstdint>
#include <list>
#include <string>

#include "core/HeroInfo.h"

namespace eng {
class Node;
}

/// One pet ability: an option attribute with its value, or a skill id.
struct ST_PET_ABILITY_INFO {
    std::string key;
    float value = 0.0f;
    float base = 0.0f;      // tame_mon_option_value cell 2; not saved
    float perLevel = 0.0f;  // tame_mon_option_value cell 3; not saved
};

struct ST_PET_UNIT_INFO {
    std::string unitId;
    int64_t petKey = -1;
    int level = 1;
    int aliveState = 1;
    float exp = 0.0f;
    float hp = 1.0f;
    float mp = 0.0f;
    float maxHp = 1.0f;
    float maxMp = 1.0f;
    float maxExp = 1.0f;
    float skillCoolTime = 0.0f;
    float reviveTime = 0.0f;
    int petGrade = 0;
    std::string attackKey = "-1";
    float attackValue = 0.0f;
    std::string defenceKey = "-1";
    float defenceValue = 0.0f;
    std::string baseAttackKey = "-1";
    float baseAttackValue = 0.0f;
    std::list<ST_PET_ABILITY_INFO> abilities;
    HERO_STAT_INFO stats[STAT_COUNT];
};

struct ST_SUMMON_UNIT_INFO {
    std::string heroId;
    int64_t heroKey = -1;
    int level = 1;
    float hp = 1.0f;
    float mp = 0.0f;
    float secondsLeft = 0.0f;
    int state = 0;                 // 1 active, 3 retired by a newer summon
    eng::Node* hudIcon = nullptr;  // the HUD's icon for this summon, not owned
};

void initPetUnitInfo(ST_PET_UNIT_INFO* pet);
void initSummonUnitInfo(ST_SUMMON_UNIT_INFO* summon);

/// Rolls the abilities of a new pet of character `charId`; `count` is its
/// ability class (at most three are rolled).
void setPetAbilityInfo1(const char* charId, ST_PET_UNIT_INFO* pet, int count);
/// Adds the named option ability when the pet has at most two abilities.
void setPetAbilityInfo2(ST_PET_UNIT_INFO* pet, const char* optionName);

// The two element operations take the pet unit's attribute array (ATTR_INDEX
// order, ATTR_COUNT values); the unit passes its own array.

/// Gives a new pet its element from its unit's level-1 attributes.
void setPetRandomAttrAttackBaseAttkValInfo(float* unitAttr, ST_PET_UNIT_INFO* pet);
/// Re-applies the pet's element to its freshly computed unit attributes.
void changePetAttackDefValInfo(float* unitAttr, ST_PET_UNIT_INFO* pet);

class HeroBandInfo;
/// The summoned pet's bonus for attribute `attr` (0 without an alive summoned pet).
float getSummonPetAttrVal(int attr, HeroBandInfo* band);
