#pragma once
// One skill of a map unit as the casting, bullet and damage code read it:
// what it costs, how it is cast, what it spawns and what it deals. Filled
// from the six skill tables (UnitCombatInfo::getOneCombatSkillInfo).

#include <list>
#include <string>
#include <vector>

/// One casting step: effect skeletons behind and in front of the unit and
/// the unit's own animation; "-1" means none.
struct COMBAT_SKILL_ACTION_ANIMATION_INFO {
    std::string stepEffect1;
    std::string stepEffect2;
    std::string stepEffect3;
    std::string stepAnimation;
};

struct COMBAT_SKILL_CASTING_INFO {
    int castStep = 0;
    std::string castKind;
    std::vector<COMBAT_SKILL_ACTION_ANIMATION_INFO> castSteps;
    float castTimeScaleA = 0.0f;  // time scale of the second-to-last step
    float castTimeScaleB = 0.0f;  // time scale of the last step
};

/// One damage row of a skill.
struct COMBAT_SKILL_DAMAGE_INFO {
    std::string damageType;  // "combat_attack", "magic_attack", "magic_buff", "dot_attack", ...
    std::string damageAttr;
    std::string damageText;
    int damageBase = 0;
    int damagePerLevel = 0;
    float damageReal1 = 0.0f;
    float damageReal2 = 0.0f;
    float damageTimeLimit = 0.0f;
};

/// One extra effect of a skill.
struct COMBAT_SKILL_EFFECT_INFO {
    std::string effectName;
    int effectInt1 = 0;
    int effectInt2 = 0;
};

/// Skill kinds of a unit's record.
enum COMBAT_SKILL_KIND { SKILL_KIND_BASIC = 0, SKILL_KIND_SKILL = 1, SKILL_KIND_PET_ABILITY = 2 };

/// Skill consume types.
enum SKILL_CONSUME_TYPE { SKILL_CONSUME_FREE = 0, SKILL_CONSUME_MANA = 1, SKILL_CONSUME_HP = 2 };

/// The skill patterns the unit code tells apart (skill_data cell 8).
enum SKILL_PATTERN_TYPE_CODE {
    SKILL_PATTERN_AREA_SPLASH = 0,
    SKILL_PATTERN_BARRIER = 1,
    SKILL_PATTERN_BUFF = 2,
    SKILL_PATTERN_BULLET = 3,
    SKILL_PATTERN_BULLET_DOUBLE = 4,
    SKILL_PATTERN_DEBUFF = 5,
    SKILL_PATTERN_LASER = 6,
    SKILL_PATTERN_SUMMON = 7,
    SKILL_PATTERN_SWORD_EFFECT = 8,
    SKILL_PATTERN_TRAP = 9,
    SKILL_PATTERN_BOMB = 10,
    SKILL_PATTERN_SWORD_C_EFFECT = 11,
    SKILL_PATTERN_PULL_BOMB = 12,
    SKILL_PATTERN_MOVE_BOMB = 13,
    SKILL_PATTERN_AREA_BUFF = 14,
    SKILL_PATTERN_AREA_DEBUFF = 15,
    SKILL_PATTERN_MOVABLE_AREA_BUFF = 16,
    SKILL_PATTERN_MOVABLE_AREA_DEBUFF = 17,
    SKILL_PATTERN_BOMB_SELF = 18,
    SKILL_PATTERN_BOMB_RANGE = 19,
    SKILL_PATTERN_PARTY_BUFF = 20,
    SKILL_PATTERN_PASSIVE = 22,
};

/// The four patterns that aim at the caster's own side.
inline bool isBuffSkillPattern(int pattern) {
    return pattern == SKILL_PATTERN_BUFF || pattern == SKILL_PATTERN_AREA_BUFF ||
           pattern == SKILL_PATTERN_MOVABLE_AREA_BUFF || pattern == SKILL_PATTERN_PARTY_BUFF;
}

struct COMBAT_SKILL_INFO {
    std::string skillId;
    int skillLevel = 1;
    int skillKind = SKILL_KIND_BASIC;
    int consumeType = SKILL_CONSUME_FREE;
    float costBase = 0.0f;
    float costPerLevel = 0.0f;
    float coolTime = 0.0f;
    std::string skillNameKey;
    std::string iconFile;
    int patternType = -1;
    int controlType = -1;
    int slotType = -1;
    float skillValue12 = 1.0f;
    int skillDistance = -1;
    int bulletCount = -1;
    float effectValue2 = 0.0f;
    float effectValue3 = -1.0f;
    float effectValue4 = 0.0f;
    int summonPerCast = -1;
    int summonMax = -1;
    int summonValue1 = -1;
    std::string summonCharId;
    int summonedCount = 0;
    unsigned char summonAvailable = 1;
    float summonDelay = 0.0f;
    float summonCooldown = 0.0f;
    // Running state of the casting code: a dash's charges left, its
    // recharge timer and flag, the seconds a charge takes, a charge counter.
    float dashCharges = 0.0f;
    float dashRechargeTime = 0.0f;
    unsigned char dashRecharging = 0;
    float dashRechargeDelay = 0.0f;
    int chargeCount = 0;
    unsigned char passiveLinked = 0;
    COMBAT_SKILL_CASTING_INFO casting;
    std::vector<COMBAT_SKILL_EFFECT_INFO> effects;
    int damageKind = 0;
    std::vector<COMBAT_SKILL_DAMAGE_INFO> damages;
    float knockBack = 0.0f;
    std::string hitEffect = "-1";
    std::string hitEffect2 = "-1";
    std::string skillText14;
    std::string hitSound = "-1";
    /// Passive records of the same unit linked to this skill (not owned; the
    /// unit's lists keep them at stable addresses).
    std::list<COMBAT_SKILL_INFO*> passiveSkills;
};

/// A fresh record of `skillId`: level, kind, distance -1 and zero running state.
COMBAT_SKILL_INFO makeCombatSkillRecord(const std::string& skillId, int level, int kind);
