/*
 * Works out the numbers a unit fights with from the data tables, hero records, pet records and
 * worn equipment: stats, attributes, hit points, mana and skill records. Base stats and the level
 * give the stats, stats and options give the attributes, and the maximum hp and mana are copied
 * out of the attributes. Skill records are then filled from several skill tables, and the attack
 * distance is taken from them last. Heroes and monsters are filled by different methods but share
 * these steps. The equipment lists must be complete before stats, attributes and skill levels are
 * computed, since each of those reads one of them.
 */
#include "units/UnitCombatInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/ExpTables.h"
#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/GameRandom.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "core/PetStatCalc.h"
#include "core/PetSummonInfo.h"
#include "core/TableCells.h"
#include "core/UnitStatRules.h"

const char* const kFinalBossCharId = "chmon_dmlord";

namespace {

// States in which hp and mana changes are ignored; the numbers must agree with what unitAiState()
// answers.
constexpr int kAiStateDead = 6;
constexpr int kAiStateRemoved = 8;
constexpr int kAiStateHeroRemoved = 9;
// Stands in as the hero's maximum experience when getHeroUnitMaxExp() answers a negative value.
constexpr float kHeroMaxExpFallback = 2268300.0f;

bool isStatName(const std::string& name) {
    return getStatIndex(name.c_str()) >= 0;
}

bool isAttrName(const std::string& name) {
    return getAttributeIndex(name.c_str()) >= 0;
}

// The tests run in order, so a name known as a stat never reaches the attribute or skill list, and
// a name that fits none of the three is dropped.
void sortOption(UnitCombatInfo& unit, const std::string& name, float value) {
    ST_KEY_VALUE_INFO kv{name, value};
    if (isStatName(name)) {
        unit.equipStatList.push_back(kv);
    } else if (isAttrName(name)) {
        unit.equipAttrList.push_back(kv);
    } else if (IS_SKILL(name.c_str())) {
        unit.equipSkillList.push_back(kv);
    }
}

ST_ITEM* equippedItem(const ST_HERO_INFO* hero, int slot) {
    // A slot holds the key of an inventory item and a negative key is an empty slot, so callers
    // take a null answer as nothing worn.
    if (!hero || slot < 0 || slot >= HERO_EQUIP_SLOT_COUNT || hero->equipSlots[slot] < 0) return nullptr;
    return ItemInven::getInstance()->getInvenItemWithPK(0, hero->equipSlots[slot]);
}

/// attack_water .. attack_poison (indexes 5..9) of an option name, else -1.
int elementAttackIndex(const std::string& name) {
    int i = getAttributeIndex(name.c_str());
    // The strict lower bound leaves out plain attack, so a weapon whose first option is plain
    // attack has no element from that option.
    return (i > ATTR_ATTACK_NORMAL && i <= ATTR_ATTACK_POISON) ? i : -1;
}

// Only the first option of the weapon in slot 0 is looked at, and the first rune only when that
// option names no element. Later options and runes have no say; -1 means no element.
int weaponElementOf(const ST_HERO_INFO* hero) {
    const ST_ITEM* weapon = equippedItem(hero, 0);
    if (!weapon) return -1;
    if (!weapon->options.empty()) {
        int e = elementAttackIndex(weapon->options.front().key);
        if (e >= 0) return e;
    }
    if (!weapon->runes.empty()) return elementAttackIndex(weapon->runes.front().option);
    return -1;
}

// Asked both when a cast is checked and when it is paid, so the two stay in step: while the switch
// is on, a cast is allowed and costs nothing.
bool freeSkillSwitchOn() {
    return GameCommonInfo::getInstance()->debugSwitch[DEBUG_SWITCH_FREE_SKILL] != 0;
}

/// The skill is locked in its hero entry: passive ids below 0, others below 1.
bool isLockedEntry(const ST_HERO_SKILL& entry) {
    // A passive at level 0 is therefore already unlocked, which is why checkSkillUnlock() sets
    // passives to 0 and other skills to 1.
    return isPassiveSkillId(entry.skillId) ? entry.baseLevel < 0 : entry.baseLevel < 1;
}

ST_HERO_SKILL* findEntry(std::list<ST_HERO_SKILL>& list, const std::string& id) {
    for (auto& s : list) {
        if (s.skillId == id) return &s;
    }
    return nullptr;
}

bool isBasicAttack(ST_HERO_INFO* hero, const std::string& id) {
    return findEntry(hero->basicAttacks, id) != nullptr;
}

// One active skill and the passives that attach to it; a null second entry means there is just
// one, and setPassiveSkillInfo() skips it.
struct PassiveLink {
    const char* active;
    const char* passives[2];
};

const PassiveLink kPassiveLinks[] = {
    {"skd_demonroar", {"a_howling", nullptr}},
    {"skd_spore_bomb", {"a_morespore", "a_lifespore"}},
    {"skd_demon_rage", {"a_purerage", nullptr}},
    {"skd_spore_bomb_ice", {"a_morespore_i", "a_lifespore_i"}},
    {"skd_dagger_rain", {"a_moredagger", "a_colddagger"}},
    {"skd_purple_skin", {"a_redskin", nullptr}},
    {"skd_cashu_ooze", {"a_waterooze", nullptr}},
    {"skd_line_trap", {"a_lifelinetrap", nullptr}},
    {"skd_green_mist", {"a_poisonmist", nullptr}},
    {"skd_blood_spike", {"a_moreblood", nullptr}},
};

}  // namespace

bool isPassiveSkillId(const std::string& skillId) {
    // Comparing from position 0 is valid for an empty or one-letter id too; such an id simply does
    // not match.
    return skillId.compare(0, 2, "a_") == 0;
}

// The distance starts at -1, which checkAtkDistBySkill() ignores until the skill table supplies a
// positive one.
COMBAT_SKILL_INFO makeCombatSkillRecord(const std::string& skillId, int level, int kind) {
    COMBAT_SKILL_INFO r;
    r.skillId = skillId;
    r.skillLevel = level;
    r.skillKind = kind;
    r.skillDistance = -1;
    return r;
}

UnitCombatInfo::UnitCombatInfo() = default;

// ---------------------------------------------------------------- stats

void UnitCombatInfo::setMonsterBasicAttrData() {
    // Cleared first, so a second call does not double the attributes.
    basicAttrList.clear();
    appendCharSpecAttrs(charId, &basicAttrList);
}

// Appends without clearing, unlike the monster version, so initCombatValue() has to run first, as
// getHeroCombatValue() does.
void UnitCombatInfo::setHeroBasicAttrData() {
    if (!heroInfo) return;
    for (const auto& a : heroInfo->attributes) basicAttrList.push_back(a);
}

void UnitCombatInfo::setMonsterBasicStatData() {
    // A type already set on the unit wins, as for pets; otherwise the table's type is used for
    // this read without being stored.
    std::string type = statType;
    if (type.empty()) type = rowCellText(tableRow("char_data", charId), 2);
    readStatTypeRow(type, statBase, statPerLevel, &expBase, &expPerLevel);
}

void UnitCombatInfo::setHeroBasicStatData() {
    if (!heroInfo) return;
    for (int i = 0; i < STAT_COUNT; ++i) {
        statBase[i] = heroInfo->stats[i].base;
        statPerLevel[i] = heroInfo->stats[i].perLevel;
    }
}

// Appends the options and runes of each worn item to the three equipment lists. The lists must be
// empty beforehand, or items would count twice.
void UnitCombatInfo::setHeroEquipStatAttr() {
    if (!heroInfo) return;
    for (int slot = 0; slot < HERO_EQUIP_SLOT_COUNT; ++slot) {
        const ST_ITEM* item = equippedItem(heroInfo, slot);
        if (!item) continue;
        for (const auto& o : item->options) sortOption(*this, o.key, o.value);
        for (const auto& r : item->runes) sortOption(*this, r.option, r.value);
    }
}

// Empties only the inputs of the stat and attribute calculation. Level, current hp and mana and
// the skill records stay as they are.
void UnitCombatInfo::initCombatValue() {
    for (int i = 0; i < STAT_COUNT; ++i) statBase[i] = statPerLevel[i] = 0.0f;
    basicAttrList.clear();
    equipStatList.clear();
    equipAttrList.clear();
    equipSkillList.clear();
}

void UnitCombatInfo::calcUnitStat() {
    // A unit without a hero record passes null in place of spent points.
    calcUnitStatValues(unitLevel, statBase, statPerLevel, &equipStatList,
                       heroInfo ? heroInfo->spentStatPoints : nullptr, unitStat);
}

float UnitCombatInfo::getKeyValListAttrValue(const std::list<ST_KEY_VALUE_INFO>& list, const char* name) {
    // The leading :: selects the free function of the same name; without it this member would call
    // itself without end.
    return ::getKeyValListAttrValue(list, name);
}

float UnitCombatInfo::getAttrFromStatAndMultiply(const char* name) const {
    std::string type = statType;
    if (type.empty()) type = rowCellText(tableRow("char_data", charId), 2);
    return ::getAttrFromStatAndMultiply(type, name, unitStat);
}

// Reads unitStat, so calcUnitStat() must have run for the current level and equipment.
void UnitCombatInfo::caclUnitAttr() {
    UNIT_ATTR_SOURCES src;
    src.basicAttrList = &basicAttrList;
    src.equipAttrList = &equipAttrList;
    src.statType = statType.empty() ? rowCellText(tableRow("char_data", charId), 2) : statType;
    src.unitStat = unitStat;
    // Relies on the order of the unit type values: each type from hero through skill summon, both
    // ends included, counts as hero-based.
    src.heroBase = unitType >= UNIT_TYPE_HERO && unitType <= UNIT_TYPE_SKILL_SUMMON;
    src.weaponElement = heroInfo ? weaponElementOf(heroInfo) : -1;
    // A hero's speed comes from its record, with any fraction cut off; other units take theirs
    // from the character's data.
    src.baseMoveSpeed = heroInfo ? static_cast<int>(heroInfo->moveSpeed) : charBaseMoveSpeed(charId);
    // Mastery and the summoned pet's hp and mana bonus go to the leader alone; other heroes keep
    // the struct's defaults.
    if (unitType == UNIT_TYPE_LEADER && heroInfo) {
        src.leaderMastery = heroInfo->masteryBonus;
        HeroBandInfo* band = HeroBandInfo::getInstance();
        src.leaderPetHp = getSummonPetAttrVal(ATTR_HITPOINT, band);
        src.leaderPetMp = getSummonPetAttrVal(ATTR_MANAPOINT, band);
    }
    calcUnitAttrValues(src, unitAttr);
}

// Both arrays are zeroed and rebuilt, stats before attributes. Anything written straight into
// unitAttr, such as a pet's element or a gate bonus, is lost here and has to be applied again
// afterwards.
void UnitCombatInfo::calcUnitStatAndAttribute() {
    std::fill(std::begin(unitAttr), std::end(unitAttr), 0.0f);
    std::fill(std::begin(unitStat), std::end(unitStat), 0.0f);
    calcUnitStat();
    caclUnitAttr();
}

void UnitCombatInfo::calcPetUnitStatAndAttribute(const ST_PET_UNIT_INFO* pet) {
    std::fill(std::begin(unitAttr), std::end(unitAttr), 0.0f);
    std::fill(std::begin(unitStat), std::end(unitStat), 0.0f);
    if (pet) {
        // Added to what statBase already holds, so the bases must be freshly filled before each
        // call or the pet's share piles up.
        for (int i = 0; i < STAT_COUNT; ++i) statBase[i] += pet->stats[i].base;
    }
    calcUnitStat();
    caclUnitAttr();
}

// Sets the character and its stat type before the base values are read, because those reads depend
// on both. Ends with full hp and mana and loads no skills.
void UnitCombatInfo::getPetCombatValue(const std::string& petCharId, int level) {
    initCombatValue();
    unitLevel = level;
    charId = petCharId;
    statType = getPetStatType(charId.c_str());
    setMonsterBasicAttrData();
    setMonsterBasicStatData();
    calcUnitStatAndAttribute();
    maxHp = unitAttr[ATTR_HITPOINT];
    maxMp = unitAttr[ATTR_MANAPOINT];
    unitHp = maxHp;
    unitMp = maxMp;
}

// Moves the plain attack into the pet's element, then adds the pet's own attack value. With a
// plain attack of 100, an elemental attack of 0 and a value of 20, the element ends at 120 and
// plain attack at 0; with a plain attack key, plain attack becomes 120. It must follow the
// attribute calculation, which would wipe the result.
void UnitCombatInfo::applyPetAttackElement(const ST_PET_UNIT_INFO* pet) {
    if (!pet) return;
    int i = getAttributeIndex(pet->attackKey.c_str());
    if (i < ATTR_ATTACK_NORMAL || i > ATTR_ATTACK_POISON) return;
    if (i != ATTR_ATTACK_NORMAL) {
        unitAttr[i] += unitAttr[ATTR_ATTACK_NORMAL];
        unitAttr[ATTR_ATTACK_NORMAL] = 0.0f;
    }
    unitAttr[i] += pet->attackValue;
}

void UnitCombatInfo::setMonsterEvtAttrData() {
    // Heroes and this jar never take the gate's element; neither do objects, NPCs or characters
    // with attributes of their own, which the next two tests turn away.
    if (charId.compare(0, 6, "chhero") == 0 || charId == "chmon_jar0") return;
    if (aiType == AI_TYPE_OBJECT || aiType == AI_TYPE_NPC) return;
    if (hasCharSpecAttrs(charId)) return;
    const GameCommonInfo* common = GameCommonInfo::getInstance();
    int e = common->gateElement;
    int d = common->gateDifficulty;
    if (e <= 0 || e > 5) return;
    if (!(d < 0 || d == GameProgress::getInstance()->difficulty)) return;
    static const float kAttack[3] = {0.2f, 0.3f, 0.4f};
    static const float kResist[3] = {20.0f, 40.0f, 50.0f};
    if (d < 0 || d > 2) return;
    // The elemental attack is replaced, while the resistance is added to what is there, and plain
    // attack is kept. For element 2 at difficulty 1 and a plain attack of 200, the second
    // element's attack becomes 60 and its resistance rises by 40.
    unitAttr[ATTR_ATTACK_NORMAL + e] = unitAttr[ATTR_ATTACK_NORMAL] * kAttack[d];
    unitAttr[ATTR_RESIST_NORMAL + e] += kResist[d];
}

// Only the maxima are renewed here; current hp and mana keep their values, and the setters and
// adders clamp them at the next change.
void UnitCombatInfo::changeUnitStat() {
    calcUnitStatAndAttribute();
    maxHp = unitAttr[ATTR_HITPOINT];
    maxMp = unitAttr[ATTR_MANAPOINT];
    if (unitType == UNIT_TYPE_LEADER) onLeaderStatChanged();
}

// The old options must go before the new ones are gathered, since gathering only appends. Skill
// bonuses are recounted from the fresh list before the stats are rebuilt.
void UnitCombatInfo::changeEquipItem() {
    equipStatList.clear();
    equipAttrList.clear();
    equipSkillList.clear();
    setHeroEquipStatAttr();
    checkHeroEquipItemSkillLevel();
    changeUnitStat();
}

void UnitCombatInfo::calcUnitStatChangeAttrShow(const int points[STAT_COUNT]) {
    calcUnitStatValues(unitLevel, statBase, statPerLevel, &equipStatList, points, unitStat);
}

// Shows the effect of trial points by passing them in place of the hero's spent ones. The result
// overwrites the unit's real stats, attributes and maxima, so changeUnitStat() must run to return
// to the points in the hero record.
void UnitCombatInfo::changeUnitStatChangeAttrShow(const int points[STAT_COUNT]) {
    std::fill(std::begin(unitAttr), std::end(unitAttr), 0.0f);
    std::fill(std::begin(unitStat), std::end(unitStat), 0.0f);
    calcUnitStatChangeAttrShow(points);
    caclUnitAttr();
    maxHp = unitAttr[ATTR_HITPOINT];
    maxMp = unitAttr[ATTR_MANAPOINT];
    if (unitType == UNIT_TYPE_LEADER) onLeaderStatChanged();
}

// ---------------------------------------------------------------- hit points and mana

void UnitCombatInfo::writeHpMpMirror() {
    // Only one record is written: the hero's if there is one, else the summon's, else the pet's.
    // Code that changes unitHp or unitMp directly has to call this, or the record falls behind.
    if (heroInfo) {
        heroInfo->hp = unitHp;
        heroInfo->mp = unitMp;
    } else if (summonInfo) {
        summonInfo->hp = unitHp;
        summonInfo->mp = unitMp;
    } else if (petInfo) {
        petInfo->hp = unitHp;
        petInfo->mp = unitMp;
    }
}

void UnitCombatInfo::setUnitHP(float value) {
    // The inner max keeps the upper bound from dropping below 0, because std::clamp is undefined
    // when its bounds are reversed.
    unitHp = std::clamp(value, 0.0f, std::max(0.0f, maxHp));
    writeHpMpMirror();
}

void UnitCombatInfo::setUnitMP(float value) {
    unitMp = std::clamp(value, 0.0f, std::max(0.0f, maxMp));
    writeHpMpMirror();
}

// Takes damage as a negative delta and healing as a positive one. A unit already at 0 is left
// alone, so healing cannot bring it back; setUnitHP() has no such test and can.
void UnitCombatInfo::addUnitHP(float delta) {
    int ai = unitAiState();
    if (ai == kAiStateDead || ai == kAiStateRemoved || ai == kAiStateHeroRemoved) return;
    if (unitHp <= 0.0f) return;
    float hp = unitHp + delta;
    if (hp <= 0.0f) {
        // During the tutorial a blow that would kill the leader leaves 10 hp: 30 hp and a delta of
        // -50 give -20, which becomes 10. The cap below comes afterwards, so a maximum under 10
        // still wins.
        hp = (unitType == UNIT_TYPE_LEADER && GameProgress::getInstance()->tutorialFlag) ? 10.0f : 0.0f;
    }
    if (hp >= maxHp) hp = maxHp;
    unitHp = hp;
    writeHpMpMirror();
    if (unitType == UNIT_TYPE_PET || unitType == UNIT_TYPE_SPECIAL_PET) {
        float ratio = maxHp > 0.0f ? unitHp / maxHp : 0.0f;
        // The warning is on strictly between 0 and a tenth of the maximum: 9 of 100 turns it on,
        // 10 of 100 and 0 turn it off.
        onPetHpWarning(ratio > 0.0f && ratio < 0.1f);
    }
}

void UnitCombatInfo::addUnitMP(float delta) {
    int ai = unitAiState();
    if (ai == kAiStateDead || ai == kAiStateRemoved || ai == kAiStateHeroRemoved) return;
    // Unlike hp, mana at 0 can be refilled, since only the AI state blocks the change.
    unitMp = std::clamp(unitMp + delta, 0.0f, std::max(0.0f, maxMp));
    writeHpMpMirror();
}

// ---------------------------------------------------------------- combat values

std::string UnitCombatInfo::readCharDataCombatValues(const std::string& id, bool keepStatType) {
    // Copies the character's row into the unit, keeping a field's present value where the row has
    // no cell for it. The AI word is returned as text because the callers need it as the key into
    // the AI type table; without a row it is empty.
    const auto* row = tableRow("char_data", id);
    if (!row) return std::string();
    // Set for pets, so that the stat type they already have is not overwritten by the table's.
    if (!keepStatType) {
        if (const std::string* c = rowCell(row, 2)) statType = *c;
    }
    if (const std::string* c = rowCell(row, 3)) attackType = setIntAttackType(c->c_str());
    std::string aiWord = rowCellText(row, 4);
    if (rowCell(row, 4)) aiType = setIntAiType(aiWord.c_str());
    sightDistance = rowCellFloat(row, 6, sightDistance);
    slowMove = rowCellInt(row, 7, slowMove);
    attackInterval = rowCellFloat(row, 10, attackInterval);
    spawnCountMin = rowCellInt(row, 11, spawnCountMin);
    spawnCountMax = rowCellInt(row, 12, spawnCountMax);
    // "-1" marks an empty cell in these tables and is turned into an empty id here.
    if (const std::string* c = rowCell(row, 13)) spawnCharId = (*c == "-1") ? std::string() : *c;
    attackDistance = rowCellFloat(row, 14, attackDistance);
    // The basic and second skills take the equipment's level bonus, at least 1.
    for (int c = 15; c <= 16; ++c) {
        const std::string* id = rowCell(row, c);
        if (!id || *id == "-1") continue;
        int level = std::max(1, getFinalMonSkillLevel(*id));
        // Added without looking for a duplicate. For a hero, addHeroCombatSkill() runs later and
        // its upsert corrects the level and kind of any record it finds again.
        skillList.push_back(makeCombatSkillRecord(*id, level, c == 15 ? SKILL_KIND_BASIC : SKILL_KIND_SKILL));
    }
    hpBarOffset = rowCellFloat(row, 17, hpBarOffset);
    eliteFlag = rowCellInt(row, 18, eliteFlag);
    unitGrade = rowCellInt(row, 19, unitGrade);
    return aiWord;
}

// The order matters: the character row supplies the grade and AI type that the gate bonus, the
// melee range and the immunities depend on, the gate bonus must follow the attribute calculation,
// and skill records must be filled before the attack distance is taken from them.
void UnitCombatInfo::getMonsterCombatValue(const std::string& monCharId, int level,
                                           const ST_PET_UNIT_INFO* pet) {
    unitLevel = level;
    charId = monCharId;
    setMonsterBasicAttrData();
    setMonsterBasicStatData();
    calcUnitStatAndAttribute();
    maxHp = unitAttr[ATTR_HITPOINT];
    maxMp = unitAttr[ATTR_MANAPOINT];
    unitHp = maxHp;
    unitMp = maxMp;
    std::string aiWord;
    if (tableRow("char_data", charId)) {
        aiWord = readCharDataCombatValues(charId, pet != nullptr);
        // The remainder is 0, 1 or 2, so the counter starts between 5 and 7; a draw of 100 gives
        // 6.
        if (aiType == AI_TYPE_ELITE_A) setAiEliteCounter(5 + uniformRand(0, 100000) % 3);
    }
    immovable = tableCellInt("char_ai_type_data", aiWord, 2, immovable);
    checkIsMonBoss();
    // Comes after checkIsMonBoss(), which may only now have made the unit a boss.
    if (unitType == UNIT_TYPE_BOSS) drawAiIdleStayTime();
    setMonsterEvtAttrData();
    addMonsterCombatSkill(pet);
    getCombatSkillInfo();
    checkAtkDistBySkill();
}

void UnitCombatInfo::getHeroCombatValue(ST_HERO_INFO* hero) {
    if (!hero) return;
    // Set before anything else, because the hero helpers below read the record through this
    // pointer and do nothing while it is null.
    heroInfo = hero;
    unitLevel = hero->level;
    charId = hero->heroId;
    initCombatValue();
    setHeroBasicAttrData();
    setHeroBasicStatData();
    setHeroEquipStatAttr();
    checkHeroEquipItemSkillLevel();
    calcUnitStatAndAttribute();
    maxHp = unitAttr[ATTR_HITPOINT];
    maxMp = unitAttr[ATTR_MANAPOINT];
    // Saved hp above 0 brings the saved mana along with it. A record with no hp left starts with
    // both full, whatever mana it held.
    if (hero->hp > 0.0f) {
        unitHp = hero->hp;
        unitMp = hero->mp;
    } else {
        unitHp = maxHp;
        unitMp = maxMp;
    }
    maxExp = getHeroUnitMaxExp(unitLevel);
    if (maxExp < 0.0f) maxExp = kHeroMaxExpFallback;
    unitExp = hero->exp;
    std::string aiWord = readCharDataCombatValues(charId, false);
    immovable = tableCellInt("char_ai_type_data", aiWord, 2, immovable);
    addHeroCombatSkill();
    getCombatSkillInfo();
    checkAtkDistBySkill();
}

void UnitCombatInfo::checkIsMonBoss() {
    if (charId == kFinalBossCharId) unitType = UNIT_TYPE_BOSS;
}

void UnitCombatInfo::getCombatSkillInfo() {
    for (auto& r : skillList) getOneCombatSkillInfo(&r);
    // The follow-up bombs and novas are cast through the same tables.
    for (auto& r : comboSkillList) getOneCombatSkillInfo(&r);
    getImmuneInfoByImmuneData();
    // Links come last because getOneCombatSkillInfo() clears each record's linked mark.
    setPassiveSkillInfo();
}

// Fills one record from its tables. Effects, damages and cast steps are appended, so a record
// should pass through here once; a second pass would double them.
void UnitCombatInfo::getOneCombatSkillInfo(COMBAT_SKILL_INFO* record) {
    if (!record) return;
    const std::string id = record->skillId;
    getCombatSkillInfoBySkillData(record, id);
    getCombatSkillInfoBySkillEffectData(record, id);
    getCombatSkillInfoBySkillHitData(record, id);
    getCombatSkillInfoBySkillDamageData(record, id);
    getCombatSkillInfoBySkillcastingData(record, id);
    record->passiveLinked = 0;
    getCombatSkillInfoBySkillSummonData(record, id);
}

void UnitCombatInfo::getCombatSkillInfoBySkillData(COMBAT_SKILL_INFO* r, const std::string& skillId) {
    // Set before the row is looked up, so a skill without a row still has 1 here.
    r->skillValue12 = 1.0f;
    const auto* row = tableRow("skill_data", skillId);
    if (!row) return;
    if (const std::string* c = rowCell(row, 1)) r->skillNameKey = *c;
    if (const std::string* c = rowCell(row, 3)) r->iconFile = *c;
    if (const std::string* c = rowCell(row, 4)) r->consumeType = getSkillConsumeType(c->c_str());
    r->costBase = rowCellFloat(row, 5, r->costBase);
    r->costPerLevel = rowCellFloat(row, 6, r->costPerLevel);
    r->coolTime = rowCellFloat(row, 7, r->coolTime);
    if (const std::string* c = rowCell(row, 8)) r->patternType = getSkillPatternType(c->c_str());
    if (const std::string* c = rowCell(row, 9)) r->controlType = getSkillControlType(c->c_str());
    if (const std::string* c = rowCell(row, 10)) r->slotType = getSkillSlotType(c->c_str());
    r->skillValue12 = rowCellFloat(row, 12, 1.0f);
    if (const std::string* c = rowCell(row, 14)) r->skillText14 = *c;
    r->skillDistance = rowCellInt(row, 18, r->skillDistance);
    // Runs after the distance cell is read, because it overrides that value for monster sword
    // skills.
    setMeleeAtkDist(r);
}

// Replaces the range of sword patterns by the monster's grade: a grade 2 unit whose table says 60
// gets 110. Hero-side units, other patterns and grades outside 0 to 5 keep the table's distance.
// unitGrade must already be loaded.
void UnitCombatInfo::setMeleeAtkDist(COMBAT_SKILL_INFO* r) {
    if (!r || unitSide == UNIT_SIDE_HERO) return;
    if (r->patternType != SKILL_PATTERN_SWORD_EFFECT && r->patternType != SKILL_PATTERN_SWORD_C_EFFECT)
        return;
    if (unitGrade == 0 || unitGrade == 1) {
        r->skillDistance = 80;
    } else if (unitGrade == 2) {
        r->skillDistance = 110;
    } else if (unitGrade >= 3 && unitGrade <= 5) {
        r->skillDistance = 140;
    }
}

void UnitCombatInfo::getCombatSkillInfoBySkillEffectData(COMBAT_SKILL_INFO* r, const std::string& skillId) {
    const auto* row = tableRow("skill_effect_data", skillId);
    if (!row) return;
    r->bulletCount = rowCellInt(row, 1, -1);
    r->effectValue2 = rowCellFloat(row, 2, 0.0f);
    r->effectValue3 = rowCellFloat(row, 3, -1.0f);
    r->effectValue4 = rowCellFloat(row, 4, 0.0f);
    // Effects come in groups of three cells from column 5. A row of 11 cells yields groups at 5
    // and 8; an incomplete group at the end is ignored.
    for (std::size_t c = 5; c + 2 < row->size(); c += 3) {
        if ((*row)[c] == "-1") continue;  // an empty effect cell
        COMBAT_SKILL_EFFECT_INFO e;
        e.effectName = (*row)[c];
        e.effectInt1 = rowCellInt(row, static_cast<int>(c) + 1, 0);
        e.effectInt2 = rowCellInt(row, static_cast<int>(c) + 2, 0);
        r->effects.push_back(e);
    }
}

void UnitCombatInfo::getCombatSkillInfoBySkillHitData(COMBAT_SKILL_INFO* r, const std::string& skillId) {
    const auto* row = tableRow("skill_hit_data", skillId);
    if (!row) {
        // The same "-1" that stands for a missing cell is written when the whole row is missing,
        // so readers have one marker to test.
        r->knockBack = 0.0f;
        r->hitEffect = r->hitEffect2 = r->hitSound = "-1";
        return;
    }
    r->knockBack = rowCellFloat(row, 1, 0.0f);
    r->hitEffect = rowCell(row, 2) ? *rowCell(row, 2) : "-1";
    r->hitEffect2 = rowCell(row, 3) ? *rowCell(row, 3) : "-1";
    r->hitSound = rowCell(row, 4) ? *rowCell(row, 4) : "-1";
}

void UnitCombatInfo::getCombatSkillInfoBySkillDamageData(COMBAT_SKILL_INFO* r, const std::string& skillId) {
    const auto* row = tableRow("skill_damage_data", skillId);
    if (!row) return;
    r->damageKind = rowCellInt(row, 1, r->damageKind);
    // Damages come in groups of seven cells from column 2: a row of 16 cells yields groups at 2
    // and 9. Unlike the effects, groups holding "-1" are not skipped.
    for (std::size_t c = 2; c + 6 < row->size(); c += 7) {
        const int col = static_cast<int>(c);
        COMBAT_SKILL_DAMAGE_INFO d;
        d.damageType = (*row)[c];
        d.damageAttr = (*row)[c + 1];
        d.damageText = (*row)[c + 2];
        d.damageBase = rowCellInt(row, col + 3, 0);
        d.damagePerLevel = rowCellInt(row, col + 4, 0);
        d.damageReal1 = rowCellFloat(row, col + 5, 0.0f);
        d.damageReal2 = rowCellFloat(row, col + 6, 0.0f);
        d.damageTimeLimit = 0.0f;
        r->damages.push_back(d);
    }
}

void UnitCombatInfo::getCombatSkillInfoBySkillcastingData(COMBAT_SKILL_INFO* r, const std::string& skillId) {
    r->casting.castStep = 0;
    const auto* row = tableRow("skill_casting_data", skillId);
    if (!row) return;
    r->casting.castKind = rowCellText(row, 1);
    for (int step = 0; step < 3; ++step) {
        // Four cells per step: columns 2 to 5, 6 to 9 and 10 to 13, with the two time scales
        // following at 14 and 15. Three steps are added even when cells are missing, so indexes 0
        // to 2 exist whenever the row does.
        const int c = 2 + 4 * step;
        COMBAT_SKILL_ACTION_ANIMATION_INFO s;
        s.stepEffect1 = rowCell(row, c) ? *rowCell(row, c) : "-1";
        s.stepEffect2 = rowCell(row, c + 1) ? *rowCell(row, c + 1) : "-1";
        s.stepEffect3 = rowCell(row, c + 2) ? *rowCell(row, c + 2) : "-1";
        s.stepAnimation = rowCell(row, c + 3) ? *rowCell(row, c + 3) : "-1";
        r->casting.castSteps.push_back(s);
    }
    r->casting.castTimeScaleA = rowCellFloat(row, 14, 0.0f);
    r->casting.castTimeScaleB = rowCellFloat(row, 15, 0.0f);
}

void UnitCombatInfo::getCombatSkillInfoBySkillSummonData(COMBAT_SKILL_INFO* r, const std::string& skillId) {
    // Reset for each skill, so one that summons nothing ends with -1 counts and no character.
    r->summonPerCast = r->summonMax = r->summonValue1 = -1;
    r->summonCharId.clear();
    r->summonedCount = 0;
    r->summonAvailable = 1;
    r->summonDelay = 0.0f;
    r->summonCooldown = 0.0f;
    // Needs the pattern from the skill's main row, so getCombatSkillInfoBySkillData() has to run
    // earlier.
    if (r->patternType != SKILL_PATTERN_SUMMON) return;
    const auto* row = tableRow("skill_summon_data", skillId);
    if (!row) return;
    r->summonValue1 = rowCellInt(row, 1, -1);
    r->summonPerCast = rowCellInt(row, 2, -1);
    r->summonMax = rowCellInt(row, 3, -1);
    r->summonCharId = rowCellText(row, 4);
    r->summonDelay = rowCellFloat(row, 5, 0.0f);
}

void UnitCombatInfo::getImmuneInfoByImmuneData() {
    // Party heroes get 0 for all three values whatever their grade; other units take the row of
    // their grade and keep their present values when there is none.
    if (aiType == AI_TYPE_HERO_PARTY) {
        knockBackClass = hitReaction = fallDownAllowed = 0;
        return;
    }
    const auto* row = tableRow("monster_immune_data", std::to_string(unitGrade));
    if (!row) return;
    knockBackClass = rowCellInt(row, 1, knockBackClass);
    hitReaction = rowCellInt(row, 2, hitReaction);
    fallDownAllowed = rowCellInt(row, 3, fallDownAllowed);
}

// The longest range among basic attacks and skills becomes the unit's attack distance; pet
// abilities do not count. Ranges of 80, 300 and -1 give 300. If none is above 0, the distance from
// the character's row stays.
void UnitCombatInfo::checkAtkDistBySkill() {
    int best = 0;
    for (const auto& r : skillList) {
        if (r.skillKind != SKILL_KIND_BASIC && r.skillKind != SKILL_KIND_SKILL) continue;
        best = std::max(best, r.skillDistance);
    }
    if (best > 0) attackDistance = static_cast<float>(best);
}

// ---------------------------------------------------------------- skill lists

void UnitCombatInfo::addMonsterCombatSkill(const ST_PET_UNIT_INFO* pet) {
    if (const auto* row = tableRow("monster_skill_data", charId)) {
        // One skill level per ten unit levels, from 1 to 10: unit level 9 gives 1, 25 gives 3, and
        // 120 would give 13 but is held at 10.
        const int level = std::clamp(unitLevel / 10 + 1, 1, 10);
        for (std::size_t c = 1; c < row->size(); ++c) {
            if ((*row)[c] == "-1") continue;
            skillList.push_back(makeCombatSkillRecord((*row)[c], level, SKILL_KIND_SKILL));
        }
    }
    if (!pet) return;
    for (const auto& a : pet->abilities) {
        if (!IS_SKILL(a.key.c_str())) continue;
        // Pet abilities that name a skill start at level 1 and get a kind of their own, which
        // keeps them out of the attack distance.
        skillList.push_back(makeCombatSkillRecord(a.key, 1, SKILL_KIND_PET_ABILITY));
    }
}

// The returned pointer stays good while the list grows, since std::list does not move its
// elements; the passive links depend on this too.
COMBAT_SKILL_INFO* UnitCombatInfo::upsertSkillRecord(std::list<COMBAT_SKILL_INFO>& list,
                                                     const std::string& skillId, int level, int kind) {
    for (auto& r : list) {
        if (r.skillId == skillId) {
            r.skillLevel = level;
            r.skillKind = kind;
            return &r;
        }
    }
    // The floor applies to new records only: a passive may enter at 0, another skill at 0 enters
    // at 1. A record found above takes the given level unchanged.
    int floor = isPassiveSkillId(skillId) ? 0 : 1;
    list.push_back(makeCombatSkillRecord(skillId, std::max(level, floor), kind));
    return &list.back();
}

void UnitCombatInfo::addHeroCombatSkill() {
    ST_HERO_INFO* hero = heroInfo;
    if (!hero) return;
    for (auto& e : hero->basicAttacks) {
        upsertSkillRecord(skillList, e.skillId, e.baseLevel + e.bonusLevel, SKILL_KIND_BASIC);
    }
    for (auto& e : hero->skills) {
        // An id that is also a basic attack is left out, so this loop does not turn its record
        // into an ordinary skill.
        if (isBasicAttack(hero, e.skillId) || e.baseLevel < 0) continue;
        upsertSkillRecord(skillList, e.skillId, e.baseLevel + e.bonusLevel, SKILL_KIND_SKILL);
    }
    // Slots hold skill keys, with a negative key for an empty slot. The first entry with that key
    // and a base level above 0 is taken, and the upsert keeps a skill added above from appearing
    // twice.
    for (int64_t key : hero->skillSlots) {
        if (key < 0) continue;
        for (auto& e : hero->skills) {
            if (e.skillKey != key || e.baseLevel <= 0) continue;
            upsertSkillRecord(skillList, e.skillId, e.baseLevel + e.bonusLevel, SKILL_KIND_SKILL);
            break;
        }
    }
    for (auto& e : hero->dashSkills) {
        COMBAT_SKILL_INFO* r =
            upsertSkillRecord(skillList, e.skillId, e.baseLevel + e.bonusLevel, SKILL_KIND_SKILL);
        // Dash skills start with their full charges and no recharge running.
        r->dashCharges = e.dashValue;
        r->dashRechargeTime = 0.0f;
        r->dashRecharging = 0;
        r->dashRechargeDelay = 5.0f;
        r->chargeCount = 0;
    }
    std::list<std::string> bombs;
    // A follow-up bomb is found by name alone: the record "skd_line_trap" looks for
    // "skd_line_trap_bomb" among the hero's skills, which must have a base level above 0.
    for (const auto& r : skillList) bombs.push_back(r.skillId + "_bomb");
    for (const auto& id : bombs) {
        ST_HERO_SKILL* e = findEntry(hero->skills, id);
        if (!e || e->baseLevel <= 0) continue;
        upsertSkillRecord(comboSkillList, id, std::max(1, e->baseLevel + e->bonusLevel), SKILL_KIND_SKILL);
    }
    static const char* const kNovas[4] = {"sk_nova_water", "sk_nova_fire", "sk_nova_earth", "sk_nova_magic"};
    for (int i = 0; i < 4; ++i) {
        // The stronger of the two nova attributes sets the level, with the fraction cut off: 2.7
        // and 1.0 give 2. Even at 0 the record is made at level 1, so the four novas are there to
        // look up. The names above must stay in the order of the attribute indexes.
        float v = std::max(unitAttr[ATTR_ACC_NOVA_WATER + i], unitAttr[ATTR_HIT_NOVA_WATER + i]);
        upsertSkillRecord(comboSkillList, kNovas[i], std::max(1, static_cast<int>(v)), SKILL_KIND_SKILL);
    }
}

int UnitCombatInfo::getFinalMonSkillLevel(const std::string& skillId) const {
    int sum = 0;
    for (const auto& e : equipSkillList) {
        // Bonuses from several items add up, each cut to a whole number first: 1.5 and 1.5 give 2,
        // not 3.
        if (e.key == skillId) sum += static_cast<int>(e.value);
    }
    return sum;
}

void UnitCombatInfo::checkHeroEquipItemSkillLevel() {
    if (!heroInfo) return;
    for (auto* list : {&heroInfo->basicAttacks, &heroInfo->skills, &heroInfo->dashSkills}) {
        for (auto& e : *list) {
            // Entries below 0 are still locked and get no bonus. On the first load there may be no
            // record yet, so only the entry is updated; after an equipment change the existing
            // record follows at once.
            if (e.baseLevel < 0) continue;
            e.bonusLevel = getFinalMonSkillLevel(e.skillId);
            if (COMBAT_SKILL_INFO* r = getSelectedSkillInfo(e.skillId))
                r->skillLevel = e.baseLevel + e.bonusLevel;
        }
    }
}

// Copies the levels of the hero's entries into records that already exist. It adds none and reads
// bonusLevel as it stands, so the equipment bonus must be up to date.
void UnitCombatInfo::changeUnitAllSkillLevel() {
    if (!heroInfo) return;
    for (auto& e : heroInfo->basicAttacks) {
        if (COMBAT_SKILL_INFO* r = getSelectedSkillInfo(e.skillId)) {
            r->skillLevel = e.baseLevel + e.bonusLevel;
            r->skillKind = SKILL_KIND_BASIC;
        }
    }
    for (auto& e : heroInfo->skills) {
        if (e.baseLevel <= 0) continue;
        if (COMBAT_SKILL_INFO* r = getSelectedSkillInfo(e.skillId))
            r->skillLevel = e.baseLevel + e.bonusLevel;
    }
    for (auto& e : heroInfo->dashSkills) {
        if (COMBAT_SKILL_INFO* r = getSelectedSkillInfo(e.skillId))
            r->skillLevel = e.baseLevel + e.bonusLevel;
    }
}

int UnitCombatInfo::checkIsPossibleSkillUnlock(const std::string& skillId) const {
    // Answers 0 when the skill cannot be unlocked, 1 for an ordinary skill and 2 for a passive;
    // checkSkillUnlock() picks the starting level from this.
    if (!heroInfo) return 0;
    const auto* row = tableRow("skill_unlock_data", skillId);
    if (!row) return 0;
    if (heroInfo->level < rowCellInt(row, 1, 0)) return 0;
    const bool passive =
        tableCell("skill_data", skillId, 8) && *tableCell("skill_data", skillId, 8) == "pattern_passive";
    const std::string required = rowCellText(row, 2);
    if (required != "-1") {
        const ST_HERO_SKILL* e = getHeroSkillDataWithId(heroInfo, required.c_str());
        // A passive needs its required skill at base level 1, any other skill at 2. With the
        // required skill at 1, the passive opens and the other does not. Equipment bonuses do not
        // help.
        if (!e || e->baseLevel < (passive ? 1 : 2)) return 0;
    }
    return passive ? 2 : 1;
}

void UnitCombatInfo::checkSkillUnlock() {
    if (!heroInfo) return;
    bool unlockedAny = false;
    auto walk = [&](std::list<ST_HERO_SKILL>& list, int kind, bool skipBasic) {
        for (auto& e : list) {
            // A skill listed as a basic attack too is handled by the first walk, so here it is
            // passed over and does not get a second record.
            if (skipBasic && isBasicAttack(heroInfo, e.skillId)) continue;
            if (!isLockedEntry(e)) continue;
            int result = checkIsPossibleSkillUnlock(e.skillId);
            if (result != 1 && result != 2) continue;
            // The new level has to end the locked state, or the next call would add the skill
            // again. This holds while the id prefix and the table pattern agree on what is
            // passive.
            e.baseLevel = result == 1 ? 1 : 0;
            skillList.push_back(
                makeCombatSkillRecord(e.skillId, std::max(0, e.baseLevel + e.bonusLevel), kind));
            // The fresh record holds only an id, level and kind until the tables are read into it.
            getOneCombatSkillInfo(&skillList.back());
            unlockedAny = true;
            if (unitType == UNIT_TYPE_LEADER) {
                GameCommonInfo::getInstance()->unlockNoticeList.push_back(COMMON_ID_INT_INFO{e.skillId, 0});
            }
        }
    };
    walk(heroInfo->basicAttacks, SKILL_KIND_BASIC, false);
    walk(heroInfo->skills, SKILL_KIND_SKILL, true);
    walk(heroInfo->dashSkills, SKILL_KIND_SKILL, false);
    // A passive skill that just unlocked joins its active skill at once.
    if (unlockedAny) setPassiveSkillInfo();
    // Tests the shared list rather than this call's result, so notices still waiting from earlier
    // calls raise the hook again.
    if (unitType == UNIT_TYPE_LEADER && !GameCommonInfo::getInstance()->unlockNoticeList.empty()) {
        onSkillUnlockNotice();
    }
}

void UnitCombatInfo::setPassiveSkillInfo() {
    for (const auto& link : kPassiveLinks) {
        COMBAT_SKILL_INFO* active = getSelectedSkillInfo(link.active);
        if (!active) continue;
        for (const char* p : link.passives) {
            if (!p) continue;
            // Both records must be in skillList; a passive the unit does not have yet is simply
            // not linked and can join on a later call.
            COMBAT_SKILL_INFO* passive = getSelectedSkillInfo(p);
            if (passive) addPassiveSkillList(active, passive);
        }
    }
}

void UnitCombatInfo::addPassiveSkillList(COMBAT_SKILL_INFO* active, COMBAT_SKILL_INFO* passive) {
    // The mark lets the linking run again after each unlock without listing a passive twice.
    if (!active || !passive || passive->passiveLinked) return;
    passive->passiveLinked = 1;
    // The active skill keeps a plain pointer into skillList, so a passive's record must not be
    // removed while this link exists.
    active->passiveSkills.push_back(passive);
}

void UnitCombatInfo::removeSubSkill() {
    // Passive links into removed records would dangle: drop them first.
    for (auto& r : skillList) {
        r.passiveSkills.remove_if(
            [](const COMBAT_SKILL_INFO* p) { return p->skillKind == SKILL_KIND_SKILL; });
    }
    // Basic attacks and pet abilities stay, and comboSkillList is not touched.
    skillList.remove_if([](const COMBAT_SKILL_INFO& r) { return r.skillKind == SKILL_KIND_SKILL; });
}

// Searches skillList only; follow-up bombs and novas are found through getComboBombSkillInfo().
// The pointer is good until that record is removed.
COMBAT_SKILL_INFO* UnitCombatInfo::getSelectedSkillInfo(const std::string& skillId) {
    for (auto& r : skillList) {
        if (r.skillId == skillId) return &r;
    }
    return nullptr;
}

COMBAT_SKILL_INFO* UnitCombatInfo::getComboBombSkillInfo(const std::string& skillId) {
    for (auto& r : comboSkillList) {
        if (r.skillId == skillId) return &r;
    }
    return nullptr;
}

// A hero pays by the trained level without the equipment bonus, capped at the skill's maximum.
// With base cost 10, 2 per level, trained level 5 and a bonus of 3, the cost is 20, not 26.
float UnitCombatInfo::getSkillRunCost(const COMBAT_SKILL_INFO& record) const {
    int level = record.skillLevel;
    if (heroInfo) {
        if (const ST_HERO_SKILL* e = getHeroSkillDataWithId(heroInfo, record.skillId.c_str()))
            level = e->baseLevel;
    }
    level = std::min(level, getSkillMaxLevelInfo(record.skillId.c_str()));
    return static_cast<float>(level) * record.costPerLevel + record.costBase;
}

bool UnitCombatInfo::isSkillRunEnoughValue(const COMBAT_SKILL_INFO* record) const {
    if (!record) return false;
    if (record->consumeType == SKILL_CONSUME_FREE || freeSkillSwitchOn()) return true;
    const float cost = getSkillRunCost(*record);
    if (record->consumeType == SKILL_CONSUME_MANA) return unitMp >= cost;
    // A cost equal to the hp left is accepted, so paying it can bring the unit to 0.
    if (record->consumeType == SKILL_CONSUME_HP) return unitHp >= cost;
    return false;
}

// Charges the running skill without checking that the unit can afford it; isSkillRunEnoughValue()
// is the check to make beforehand. The same free cases are skipped in both.
void UnitCombatInfo::applySkillRunValue() {
    const COMBAT_SKILL_INFO* r = getRunningSkillInfo();
    if (!r || r->consumeType == SKILL_CONSUME_FREE || freeSkillSwitchOn()) return;
    const float cost = getSkillRunCost(*r);
    if (r->consumeType == SKILL_CONSUME_MANA) {
        addUnitMP(-cost);
        // Kind 1 reports the mana gauge, kind 0 below the hp gauge.
        if (unitType == UNIT_TYPE_LEADER) onLeaderGaugeChanged(1);
    } else if (r->consumeType == SKILL_CONSUME_HP) {
        addUnitHP(-cost);
        if (unitType == UNIT_TYPE_LEADER) onLeaderGaugeChanged(0);
    }
}
