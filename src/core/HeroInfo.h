#pragma once
// One hero of the player's band: identity, level, points, stats, attributes,
// known skills, masteries and the keys in its skill, potion and equipment
// slots. Built from the hero unit file under "res/unitJson/" and the tables.

#include <cstdint>
#include <list>
#include <string>

#include "core/ItemKeyValues.h"
#include "core/UnitVocab.h"

constexpr int HERO_SKILL_SLOT_COUNT = 4;
constexpr int HERO_POTION_SLOT_COUNT = 3;
constexpr int HERO_EQUIP_SLOT_COUNT = 6;
constexpr int HERO_MASTERY_BONUS_COUNT = 16;
constexpr int HERO_MAX_LEVEL = 300;
/// The learned level of a new hero's basic attacks and dashes. They are
/// never locked: a skill refund and the loader bring them back to it.
constexpr int HERO_START_SKILL_LEVEL = 1;

/// One known skill of a hero.
struct ST_HERO_SKILL {
    std::string skillId;
    int64_t skillKey = -1;
    int bonusLevel = 0;  // equipment skill-level bonus; not saved
    int baseLevel = -1;  // learned level; -1 = not learned
    int unlocked = 0;    // 1 when the skill may be used or slotted
    float dashValue = 0.0f;
    int spentPoints = 0;
};

/// One mastery of a hero: -1 locked, 0 unlocked, n raised n times.
struct HERO_MASTERY_INFO {
    std::string masteryId;
    int level = -1;
    int maxLevel = -1;
};

struct HERO_STAT_INFO {
    float base = 0.0f;
    float perLevel = 0.0f;
};

struct ST_HERO_INFO {
    int64_t heroKey = -1;
    std::string heroId;
    int level = 1;
    float exp = 0.0f;
    float hp = 0.0f;
    float mp = 0.0f;
    int freeStatPoints = 0;
    int freeSkillPoints = 0;
    int extraSkillPoints = 0;
    int extraStatPoints = 0;
    HERO_STAT_INFO stats[STAT_COUNT];
    std::list<ST_KEY_VALUE_INFO> attributes;
    int spentStatPoints[STAT_COUNT] = {};
    float moveSpeed = 0.0f;
    std::string headImage;
    std::string portraitImage;
    std::list<std::string> basicItems;
    std::list<ST_HERO_SKILL> basicAttacks;
    std::list<ST_HERO_SKILL> skills;
    std::list<ST_HERO_SKILL> dashSkills;
    std::list<HERO_MASTERY_INFO> masteries;
    int64_t skillSlots[HERO_SKILL_SLOT_COUNT] = {-1, -1, -1, -1};
    int64_t potionSlots[HERO_POTION_SLOT_COUNT] = {-1, -1, -1};
    int64_t equipSlots[HERO_EQUIP_SLOT_COUNT] = {-1, -1, -1, -1, -1, -1};
    float masteryBonus[HERO_MASTERY_BONUS_COUNT] = {};
};

/// Resets a record to its initial values, lists emptied.
void initHeroInfo(ST_HERO_INFO* hero);
/// Fills the record from the hero's unit file and the mastery tables. A hero
/// without a readable unit file is left unchanged (answers false).
bool setHeroBasicData(ST_HERO_INFO* hero, const char* heroId);
/// "HeroHeyni.json" for "chhero_heyni"; every other id gives "".
void getHeroJsonFileName(const char* heroId, std::string* out);
/// Maximum level of a skill: skill_level_data cell 1 when above 0, else 1.
int getSkillMaxLevelInfo(const char* skillId);

ST_HERO_SKILL* getHeroSkillDataWithId(ST_HERO_INFO* hero, const char* skillId);
ST_HERO_SKILL* getHeroBatSkillDataWithId(ST_HERO_INFO* hero, const char* skillId);
ST_HERO_SKILL* getHeroSkillDataWithPk(ST_HERO_INFO* hero, int64_t skillKey);
int getUseTotalSkillPoint(const ST_HERO_INFO* hero);
HERO_MASTERY_INFO* getHeroMasteryDataWithId(ST_HERO_INFO* hero, const char* masteryId);
