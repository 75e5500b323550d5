#pragma once
// What a map unit is as a fighter, apart from its node: its kind, level,
// stats and attributes, hit points and mana mirrored into its band record,
// its combat values from char_data and its skill records. The map unit
// (GameUnitB2DBodyNode) is one of these; what reaches beyond the unit (its
// AI child, the HUD, the running skill) goes through the virtual hooks at
// the end, which the unit overrides.
//
// Stats and attributes are recomputed from scratch on load, level,
// equipment and stat changes; buffs and debuffs are not folded in (their
// readers add them at the moment of use).

#include <list>
#include <string>

#include "core/HeroInfo.h"
#include "core/ItemKeyValues.h"
#include "core/UnitVocab.h"
#include "units/CombatSkillInfo.h"

struct ST_PET_UNIT_INFO;
struct ST_SUMMON_UNIT_INFO;

/// Kind codes of map units.
enum UNIT_TYPE {
    UNIT_TYPE_NONE = 0,
    UNIT_TYPE_HERO = 1,
    UNIT_TYPE_LEADER = 2,
    UNIT_TYPE_SUMMON = 3,
    UNIT_TYPE_SKILL_SUMMON = 4,
    UNIT_TYPE_PET = 5,
    UNIT_TYPE_SPECIAL_PET = 6,
    UNIT_TYPE_MONSTER = 7,
    UNIT_TYPE_BOSS = 8,
    UNIT_TYPE_JAR = 9,
    UNIT_TYPE_JAR_CHILD = 10,
};

/// Side codes of map units.
enum UNIT_SIDE { UNIT_SIDE_NONE = 0, UNIT_SIDE_HERO = 1, UNIT_SIDE_MONSTER = 2 };

/// AI type codes the unit code tells apart (char_data cell 4).
enum AI_TYPE_CODE {
    AI_TYPE_HERO_PARTY = 0,
    AI_TYPE_SHAMAN = 3,
    AI_TYPE_SUICIDE_BOMBER = 5,
    AI_TYPE_TRANSFORM = 8,
    AI_TYPE_SPLIT = 9,
    AI_TYPE_COCOON = 10,
    AI_TYPE_SHAMAN_B = 13,
    AI_TYPE_STATIC_SPLIT = 14,
    AI_TYPE_ELITE_B = 16,
    AI_TYPE_OBJECT = 11,
    AI_TYPE_NPC = 12,
    AI_TYPE_ELITE_A = 15,
};

/// Attack type codes (char_data cell 3).
enum ATTACK_TYPE_CODE {
    ATTACK_TYPE_MELEE = 0,
    ATTACK_TYPE_RANGE = 1,
    ATTACK_TYPE_MELEE_SPLASH = 2,
    ATTACK_TYPE_RANGE_SPLASH = 3,
    ATTACK_TYPE_FLAME_THROWER = 4,
    ATTACK_TYPE_FOREWARNING = 5,
};

/// The final boss's character id.
extern const char* const kFinalBossCharId;

class UnitCombatInfo {
  public:
    UnitCombatInfo();
    virtual ~UnitCombatInfo() = default;
    UnitCombatInfo(const UnitCombatInfo&) = delete;
    UnitCombatInfo& operator=(const UnitCombatInfo&) = delete;

    // ---- identity ----
    int unitType = UNIT_TYPE_NONE;
    int unitSide = UNIT_SIDE_NONE;
    ST_HERO_INFO* heroInfo = nullptr;           ///< kinds 1 and 2; not owned
    ST_SUMMON_UNIT_INFO* summonInfo = nullptr;  ///< kind 3; not owned
    ST_PET_UNIT_INFO* petInfo = nullptr;        ///< kinds 5 and 6; not owned
    std::string charId;
    std::string nameKey;
    std::string speciesKey;

    // ---- stats and attributes ----
    float statBase[STAT_COUNT] = {};
    float statPerLevel[STAT_COUNT] = {};
    std::list<ST_KEY_VALUE_INFO> basicAttrList;
    std::list<ST_KEY_VALUE_INFO> equipStatList;
    std::list<ST_KEY_VALUE_INFO> equipAttrList;
    std::list<ST_KEY_VALUE_INFO> equipSkillList;
    float unitAttr[ATTR_COUNT] = {};
    float unitStat[STAT_COUNT] = {};
    float expBase = 0.0f;
    float expPerLevel = 0.0f;
    int unitLevel = 1;
    float unitHp = 0.0f;
    float unitMp = 0.0f;
    float maxHp = 1.0f;
    float maxMp = 1.0f;
    float unitExp = 0.0f;
    float maxExp = 0.0f;
    std::string statType;

    // ---- combat values ----
    int aiType = 0;
    int attackType = 0;
    float attackInterval = 0.0f;
    int spawnCountMin = 0;
    int spawnCountMax = 0;
    std::string spawnCharId;
    int immovable = 0;
    float sightDistance = 0.0f;
    float attackDistance = 0.0f;
    float hpBarOffset = 0.0f;
    int eliteFlag = 0;
    int unitGrade = 0;
    /// Basic attacks, skills, dashes and pet abilities; a list, so records
    /// keep their addresses (passive links point at them).
    std::list<COMBAT_SKILL_INFO> skillList;
    /// A hero's follow-up bombs and element novas.
    std::list<COMBAT_SKILL_INFO> comboSkillList;
    int knockBackClass = 1;
    int hitReaction = 1;
    int fallDownAllowed = 0;
    int slowMove = 0;

    // ---- stats and attributes ----
    void setMonsterBasicAttrData();
    void setHeroBasicAttrData();
    void setMonsterBasicStatData();
    void setHeroBasicStatData();
    void setHeroEquipStatAttr();
    void initCombatValue();
    void calcUnitStat();
    static float getKeyValListAttrValue(const std::list<ST_KEY_VALUE_INFO>& list, const char* name);
    float getAttrFromStatAndMultiply(const char* name) const;
    void caclUnitAttr();
    void calcUnitStatAndAttribute();
    void calcPetUnitStatAndAttribute(const ST_PET_UNIT_INFO* pet);
    void getPetCombatValue(const std::string& petCharId, int level);
    void setMonsterEvtAttrData();
    void changeUnitStat();
    void changeEquipItem();
    void calcUnitStatChangeAttrShow(const int points[STAT_COUNT]);
    void changeUnitStatChangeAttrShow(const int points[STAT_COUNT]);
    /// A pet's attack element: when the record's attack attribute is one of
    /// the six attack attributes, attack_normal moves into it (unless it is
    /// attack_normal itself) and the record's attack value is added to it.
    void applyPetAttackElement(const ST_PET_UNIT_INFO* pet);

    // ---- hit points and mana (mirrored into the unit's record) ----
    void setUnitHP(float value);
    void setUnitMP(float value);
    void addUnitHP(float delta);
    void addUnitMP(float delta);

    // ---- combat values and skill records ----
    void getMonsterCombatValue(const std::string& monCharId, int level, const ST_PET_UNIT_INFO* pet);
    void getHeroCombatValue(ST_HERO_INFO* hero);
    void getCombatSkillInfo();
    void getOneCombatSkillInfo(COMBAT_SKILL_INFO* record);
    void getCombatSkillInfoBySkillData(COMBAT_SKILL_INFO* record, const std::string& skillId);
    void getCombatSkillInfoBySkillEffectData(COMBAT_SKILL_INFO* record, const std::string& skillId);
    void getCombatSkillInfoBySkillHitData(COMBAT_SKILL_INFO* record, const std::string& skillId);
    void getCombatSkillInfoBySkillDamageData(COMBAT_SKILL_INFO* record, const std::string& skillId);
    void getCombatSkillInfoBySkillcastingData(COMBAT_SKILL_INFO* record, const std::string& skillId);
    void getCombatSkillInfoBySkillSummonData(COMBAT_SKILL_INFO* record, const std::string& skillId);
    void setMeleeAtkDist(COMBAT_SKILL_INFO* record);
    void getImmuneInfoByImmuneData();
    void checkAtkDistBySkill();
    /// Makes the unit a boss (kind 8) when it is the final boss.
    void checkIsMonBoss();

    // ---- skill lists, levels, unlocks, costs ----
    void addMonsterCombatSkill(const ST_PET_UNIT_INFO* pet);
    void addHeroCombatSkill();
    int getFinalMonSkillLevel(const std::string& skillId) const;
    void checkHeroEquipItemSkillLevel();
    void changeUnitAllSkillLevel();
    void checkSkillUnlock();
    int checkIsPossibleSkillUnlock(const std::string& skillId) const;
    void setPassiveSkillInfo();
    void addPassiveSkillList(COMBAT_SKILL_INFO* active, COMBAT_SKILL_INFO* passive);
    void removeSubSkill();
    COMBAT_SKILL_INFO* getSelectedSkillInfo(const std::string& skillId);
    COMBAT_SKILL_INFO* getComboBombSkillInfo(const std::string& skillId);
    bool isSkillRunEnoughValue(const COMBAT_SKILL_INFO* record) const;
    /// The cost of one cast of the record (see isSkillRunEnoughValue).
    float getSkillRunCost(const COMBAT_SKILL_INFO& record) const;
    void applySkillRunValue();

    // ---- hooks the map unit overrides ----
    /// The unit's AI state (AI_STATE code).
    virtual int unitAiState() const { return 0; }
    /// The leader's level and its three gauges changed (HUD refresh).
    virtual void onLeaderStatChanged() {}
    /// One of the leader's gauges changed (0 hit points, 1 mana, 2 experience).
    virtual void onLeaderGaugeChanged(int /*kind*/) {}
    /// The AI's elite counter of an elite-A monster.
    virtual void setAiEliteCounter(int /*count*/) {}
    /// The AI draws a new idle stay time (a boss after loading).
    virtual void drawAiIdleStayTime() {}
    /// A pet's hit points crossed into or out of the warning band.
    virtual void onPetHpWarning(bool /*on*/) {}
    /// New skill unlock notices wait in the game-wide list.
    virtual void onSkillUnlockNotice() {}
    /// The skill the unit's skill node is running, or none.
    virtual COMBAT_SKILL_INFO* getRunningSkillInfo() { return nullptr; }

  protected:
    /// The unit's record of `skillId` for the hero list builder: a new one
    /// (level raised to 1, or 0 for "a_" ids) when it has none, else the one
    /// it has; level and kind are set either way.
    COMBAT_SKILL_INFO* upsertSkillRecord(std::list<COMBAT_SKILL_INFO>& list, const std::string& skillId,
                                         int level, int kind);
    /// Reads char_data cells 2 to 19 into the combat values; answers the AI
    /// type word ("" without a row).
    std::string readCharDataCombatValues(const std::string& id, bool keepStatType);
    void writeHpMpMirror();
};

/// Whether a skill id names a passive skill by its prefix ("a_").
bool isPassiveSkillId(const std::string& skillId);
