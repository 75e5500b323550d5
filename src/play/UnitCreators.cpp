// The map's unit creators: band heroes and "mon_spawn" monsters while the
// area loads, event monsters and heroes for map events, splits and summon
// skills, and the scroll-summon and pet runners.

#include <algorithm>
#include <cmath>

#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/GameRandom.h"
#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/HeroSkillRules.h"
#include "core/PetStatCalc.h"
#include "core/PetSummonInfo.h"
#include "core/TableCells.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/GamePlayScene.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

constexpr float kHeroFollowTime = 0.8f;
constexpr float kSkillSummonIdleStay = 0.5f;
// A large finite number that stands for no time limit, given to a skill summon when its skill
// yields no lifetime.
constexpr float kEndlessLifetime = 999999.0f;
// Cap for units created from a pet record. It is applied before the body and content size are
// made, so both follow the reduced size.
constexpr float kPetMaxSize = 30.0f;

// Sizes below 1 are raised to 1, so a cell of 0 or a negative cell cannot produce a body without
// extent.
float charUnitSize(const std::string& charId) {
    const float size = tableCellFloat("char_data", charId, 9, 1.0f);
    return size < 1.0f ? 1.0f : size;
}

bool oneHpSwitchOn() {
    return GameCommonInfo::getInstance()->debugSwitch[DEBUG_SWITCH_ONE_HP] != 0;
}

/// Lifetime of a hero-side skill summon from its summoner's running skill:
/// base + level x per level of the skill's first damage row.
float skillSummonLifetime(GameUnitB2DBodyNode* summoner) {
    const COMBAT_SKILL_INFO* skill = summoner ? summoner->getRunningSkillInfo() : nullptr;
    // No summoner, no running skill, no damage rows or a first row of type "-1" all end in the
    // endless lifetime.
    if (!skill || skill->damages.empty() || skill->damages.front().damageType == "-1")
        return kEndlessLifetime;
    const COMBAT_SKILL_DAMAGE_INFO& d = skill->damages.front();
    // A base of 20 with 5 per level gives 35 at skill level 3.
    return static_cast<float>(d.damageBase + skill->skillLevel * d.damagePerLevel);
}

// The placement every map and event unit shares once its kind and combat
// values are set: centred on the point of its sub-map, at full hit points,
// named from its char_data row, and then its body, which reads the check id
// and the hit status (so the caller sets the check id first).
void placeUnitWithBody(GameUnitB2DBodyNode* unit, const std::vector<std::string>& row,
                       const std::string& charId, int hitStatus, const eng::Vec2& point, TileMapNode* subMap,
                       b2World* world) {
    unit->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    unit->setPosition(point);
    unit->setContentSize(eng::Size(unit->unitSize, unit->unitSize));
    unit->subMap = subMap;
    unit->charId = charId;
    unit->setUnitHP(unit->maxHp);
    unit->hitStatus = hitStatus;
    unit->nameKey = rowCellText(&row, 1);
    unit->speciesKey = rowCellText(&row, 8);
    // Bodies start without a party arrow. Scroll summons and pets call setB2DBody again with the
    // yellow arrow once their final unit type is set.
    unit->setB2DBody(world, PARTY_ARROW_NONE);
}

}  // namespace

// Matches a base name alone or followed by 2 to 5: "dun_balrog_arena" and "dun_balrog_arena3" give
// 1, "dun_balrog_arena1" and "dun_balrog_arena6" give 0.
int isArenaMap(const std::string& mapId) {
    static const char* const kArenas[] = {"dun_demon_arena", "dun_graywolf_arena", "dun_balrog_arena"};
    for (const char* base : kArenas) {
        if (mapId == base) return 1;
        for (int n = 2; n <= 5; ++n) {
            if (mapId == std::string(base) + std::to_string(n)) return 1;
        }
    }
    return 0;
}

// Varies a starting level at random, then, when asked, replaces it by the arena level or raises it
// by difficulty. Levels below 10 are not varied, so low-level areas stay predictable and a level
// cannot drop below 9 here.
int TileMapCombineNode::getMonsterLevel(int level, bool arenaAndDifficulty) const {
    if (level >= 10) {
        const int r1 = uniformRand(0, 100000) % 100;
        const int r2 = uniformRand(0, 100000) % 100;
        // Two independent rolls choose the change. Overall about 25% of monsters get one level
        // less, 15% get two more, 15% get one more and the remaining 45% keep their level.
        if (r1 <= 49) {
            if (r2 < 50) level -= 1;
        } else if (r2 <= 29) {
            level += 2;
        } else if (r2 <= 59) {
            level += 1;
        }
    }
    if (!arenaAndDifficulty) return level;
    MapSceneServices* scene = getGamePlayScene();
    GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr;
    // In an arena the leader's level replaces the level worked out so far, including the random
    // change: a leader of level 47 or 40 gives 43, one of level 8 gives 3. The leader must already
    // be registered with the scene; otherwise the difficulty rule below applies instead.
    if (isArenaMap(GameProgress::getInstance()->currentMapId) && leader)
        return leader->unitLevel / 10 * 10 + 3;
    const int difficulty = GameProgress::getInstance()->difficulty;
    // Added on top of the random change, so a level 20 monster that rolled one less becomes 119
    // here and 219 on difficulty 2.
    if (difficulty == 1) return level + 100;
    if (difficulty == 2) return level + 200;
    return level;
}

// Creates one band member and returns null, with nothing added to the map, when the hero, the
// world or the char_data row is missing. It does not use placeUnitWithBody, because that would
// refill the hit points; here they stay as getHeroCombatValue leaves them.
GameUnitB2DBodyNode* TileMapCombineNode::addHeroUnit(TileMapNode* subMap, ST_HERO_INFO* hero,
                                                     const eng::Vec2& point, int index) {
    if (!hero || !world || !tableRow("char_data", hero->heroId)) return nullptr;
    const auto* row = tableRow("char_data", hero->heroId);
    GameUnitB2DBodyNode* unit = GameUnitB2DBodyNode::create();
    if (!unit) return nullptr;
    unit->unitSide = UNIT_SIDE_HERO;
    unit->unitSize = charUnitSize(hero->heroId);
    unit->unitType = index == 0 ? UNIT_TYPE_LEADER : UNIT_TYPE_HERO;
    if (index == 0) {
        // Registering the leader here lets later calls find it through the scene: getMonsterLevel
        // reads its level in arenas, and the summon runners place their units at its position.
        if (MapSceneServices* scene = getGamePlayScene()) scene->setLeaderUnit(unit);
    }
    unit->statType = rowCellText(row, 2);
    addChild(unit, unitZOrder(point.y));
    unit->unitSerial = ++unitCounter;
    unit->getHeroCombatValue(hero);
    unit->nameKey = rowCellText(row, 1);
    unit->speciesKey = rowCellText(row, 8);
    unit->charId = hero->heroId;
    unit->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    unit->setPosition(point);
    unit->setContentSize(eng::Size(unit->unitSize, unit->unitSize));
    unit->subMap = subMap;
    // The band index is passed where the other creators pass a party arrow constant.
    unit->setB2DBody(world, index);
    unit->lastPosition = point;
    unit->followTime = kHeroFollowTime;
    unit->homePosition = point;
    heroList.push_back(unit);
    unit->setDirectionAnimation();
    unit->makeHpProgressBar();
    return unit;
}

GameUnitB2DBodyNode* TileMapCombineNode::addMapMonsterUnit(TileMapNode* subMap, const std::string& spawnId,
                                                           const eng::Vec2& point, const std::string& checkId,
                                                           int hitStatus, const std::string& eventId) {
    // Starts as the spawn id itself, so that id is looked up in char_data when the nick lookup
    // writes nothing.
    std::string charId = spawnId;
    getMapNameByMapNick(spawnId, charId);
    const auto* row = tableRow("char_data", charId);
    if (!row || !world) return nullptr;
    GameUnitB2DBodyNode* unit = GameUnitB2DBodyNode::create();
    if (!unit) return nullptr;
    unit->unitSide = UNIT_SIDE_MONSTER;
    unit->unitSize = charUnitSize(charId);
    unit->unitType = UNIT_TYPE_MONSTER;
    unit->statType = rowCellText(row, 2);
    addChild(unit, unitZOrder(point.y));
    unit->unitSerial = ++unitCounter;
    // A map level below 1 counts as 1. The arena and difficulty rules apply, so such a map gives
    // level 101 on difficulty 1.
    unit->getMonsterCombatValue(charId, getMonsterLevel(mapLevel < 1 ? 1 : mapLevel, true), nullptr);
    unit->checkId = checkId;
    unit->eventId = eventId;
    placeUnitWithBody(unit, *row, charId, hitStatus, point, subMap, world);
    unit->lastPosition = point;
    // Has to follow placeUnitWithBody, which sets the hit points to the maximum and would undo it.
    // It comes before the bar is made, and maxHp is left unchanged.
    if (oneHpSwitchOn()) unit->setUnitHP(1.0f);
    unit->tameable = tableRow("tame_mon_data", charId) ? 1 : 0;
    monsterList.push_back(unit);
    unit->setDirectionAnimation();
    unit->makeHpProgressBar();
    unit->checkShowHpBarByAtkAvailable();
    return unit;
}

namespace {

/// Places a summoned unit in front of (melee) or behind (ranged) its
/// summoner, when its AI finds a path there; else at the given point.
void placeBesideSummoner(GameUnitB2DBodyNode* unit, GameUnitB2DBodyNode* summoner, const eng::Vec2& point) {
    eng::Vec2 target = point;
    float angle = 0.0f;
    bool offset = true;
    switch (unit->attackType) {
        case ATTACK_TYPE_MELEE:
        case ATTACK_TYPE_MELEE_SPLASH:
        case ATTACK_TYPE_FLAME_THROWER:
            angle = summoner->facingAngle;
            break;
        case ATTACK_TYPE_RANGE:
        case ATTACK_TYPE_RANGE_SPLASH:
        case ATTACK_TYPE_FOREWARNING:
            angle = summoner->facingAngle + 180.0f;
            break;
        default:
            // Other attack types take the given point without an offset or a path check.
            offset = false;
            break;
    }
    if (offset) {
        // Half the summoner's size plus a 50-pixel gap: a summoner of size 40 gives 70. If it
        // faces 90 degrees, a melee unit is tried 70 pixels up from the point and a ranged one, at
        // 270 degrees, 70 pixels down.
        const float distance = summoner->unitSize * 0.5f + 50.0f;
        const float rad = angle * 3.14159265f / 180.0f;
        eng::Vec2 candidate = point + eng::Vec2(std::cos(rad) * distance, std::sin(rad) * distance);
        if (unit->aiNode && unit->aiNode->checkAvailableMonTapWithPoint(candidate)) {
            // The unit is put straight at the candidate, so it must not keep a route that leads
            // there.
            unit->removeMovePointInfoList();
            target = candidate;
        }
    }
    unit->setPosition(target);
    unit->lastPosition = target;
}

}  // namespace

// Creates a monster for an event, or a summon when a summoner is given. The summoner's side
// decides everything that differs: on the hero side the unit becomes a skill summon with a limited
// life in heroList, otherwise an ordinary, possibly tameable monster in monsterList. It returns
// null without a sub-map, a world or a char_data row.
GameUnitB2DBodyNode* TileMapCombineNode::addEvtOneMonster(const std::string& spawnId,
                                                          const std::string& checkId, int level,
                                                          int hitStatus, const eng::Vec2& point,
                                                          TileMapNode* subMap,
                                                          GameUnitB2DBodyNode* summoner) {
    std::string charId = spawnId;
    getMapNameByMapNick(spawnId, charId);
    const auto* row = tableRow("char_data", charId);
    if (!subMap || !row || !world) return nullptr;
    const bool heroSide = summoner && summoner->unitSide == UNIT_SIDE_HERO;
    GameUnitB2DBodyNode* unit = GameUnitB2DBodyNode::create();
    if (!unit) return nullptr;
    unit->unitSide = heroSide ? UNIT_SIDE_HERO : UNIT_SIDE_MONSTER;
    unit->unitSize = charUnitSize(charId);
    unit->unitType = heroSide ? UNIT_TYPE_SKILL_SUMMON : UNIT_TYPE_MONSTER;
    unit->statType = rowCellText(row, 2);
    addChild(unit, unitZOrder(point.y));
    unit->unitSerial = ++unitCounter;
    // An explicit level of 1 or more wins; otherwise the map level is used, and at least 1.
    const int start = level >= 1 ? level : (mapLevel < 1 ? 1 : mapLevel);
    // Only monsters without a summoner get the arena and difficulty rules. On difficulty 1 a level
    // 20 event monster lands near 120, while a summoned one stays near 20; the random change
    // applies to both.
    unit->getMonsterCombatValue(charId, getMonsterLevel(start, summoner == nullptr), nullptr);
    // "-1" means that no check id was given, so the unit keeps the one it was created with.
    if (checkId != "-1") unit->checkId = checkId;
    placeUnitWithBody(unit, *row, charId, hitStatus, point, subMap, world);
    unit->lastPosition = point;
    if (oneHpSwitchOn()) unit->setUnitHP(1.0f);
    if (heroSide) {
        if (unit->aiNode) {
            unit->aiNode->idleStayTime = kSkillSummonIdleStay;
            unit->aiNode->lifetime = skillSummonLifetime(summoner);
        }
        const COMBAT_SKILL_INFO* skill = summoner->getRunningSkillInfo();
        // For this skill, each skill of the summoned unit takes over the level of the summoner's
        // skill. The summoner needs no null test here, because heroSide already implies one.
        if (skill && skill->skillId == "ska_area_0") {
            for (auto& r : unit->skillList) r.skillLevel = skill->skillLevel;
        }
        heroList.push_back(unit);
    } else {
        unit->tameable = tableRow("tame_mon_data", charId) ? 1 : 0;
        monsterList.push_back(unit);
    }
    if (summoner) placeBesideSummoner(unit, summoner, point);
    unit->setDirectionAnimation();
    unit->makeHpProgressBar();
    unit->changeAnimationColor();
    unit->checkShowHpBarByAtkAvailable();
    return unit;
}

// Creates a unit that fights for the heroes but takes its values from the monster tables. Scroll
// summons and pets are built on it: their runners call it first and then overwrite type, body and
// hit points. The summoner's side, not the unit's own, chooses between heroList and monsterList.
GameUnitB2DBodyNode* TileMapCombineNode::addEvtOneHero(const std::string& spawnId, const std::string& checkId,
                                                       int level, int hitStatus, const eng::Vec2& point,
                                                       TileMapNode* subMap, GameUnitB2DBodyNode* summoner,
                                                       ST_PET_UNIT_INFO* pet) {
    std::string charId = spawnId;
    getMapNameByMapNick(spawnId, charId);
    const auto* row = tableRow("char_data", charId);
    if (!subMap || !row || !world) return nullptr;
    const bool heroSide = summoner && summoner->unitSide == UNIT_SIDE_HERO;
    GameUnitB2DBodyNode* unit = GameUnitB2DBodyNode::create();
    if (!unit) return nullptr;
    // Provisional: the combat values and the first body are made with the monster side and type,
    // and the hero side is set only after placeUnitWithBody.
    unit->unitSide = UNIT_SIDE_MONSTER;
    unit->unitSize = charUnitSize(charId);
    if (pet && unit->unitSize > kPetMaxSize) unit->unitSize = kPetMaxSize;
    unit->unitType = UNIT_TYPE_MONSTER;
    unit->statType = pet ? getPetStatType(charId.c_str()) : rowCellText(row, 2);
    addChild(unit, unitZOrder(point.y));
    unit->unitSerial = ++unitCounter;
    // The level is used exactly as given, without getMonsterLevel, so a summon or pet of level 20
    // gets no random change and no arena or difficulty adjustment.
    unit->getMonsterCombatValue(charId, level >= 1 ? level : (mapLevel < 1 ? 1 : mapLevel), pet);
    if (checkId != "-1") unit->checkId = checkId;
    placeUnitWithBody(unit, *row, charId, hitStatus, point, subMap, world);
    unit->unitSide = UNIT_SIDE_HERO;
    unit->unitType = UNIT_TYPE_HERO;
    unit->lastPosition = point;
    if (oneHpSwitchOn()) unit->setUnitHP(1.0f);
    if (heroSide) {
        unit->unitType = UNIT_TYPE_SKILL_SUMMON;
        if (unit->aiNode) {
            unit->aiNode->idleStayTime = kSkillSummonIdleStay;
            unit->aiNode->lifetime = skillSummonLifetime(summoner);
        }
        heroList.push_back(unit);
    } else {
        monsterList.push_back(unit);
    }
    if (summoner) placeBesideSummoner(unit, summoner, point);
    unit->setDirectionAnimation();
    unit->makeHpProgressBar();
    unit->changeAnimationColor();
    unit->checkShowHpBarByAtkAvailable();
    return unit;
}

// Recreates a unit beside the leader for each summon record the band holds, then restores the
// state saved in the record. Without a leader there is no place to put them and nothing happens.
void TileMapCombineNode::loadAllScrollSummonCharacter() {
    MapSceneServices* scene = getGamePlayScene();
    GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr;
    if (!leader) return;
    for (ST_SUMMON_UNIT_INFO& record : HeroBandInfo::getInstance()->summons) {
        GameUnitB2DBodyNode* unit = addEvtOneHero(record.heroId, "-1", record.level, HIT_STATUS_NORMAL,
                                                  leader->getPosition(), leader->subMap, leader, nullptr);
        if (!unit) continue;
        unit->unitType = UNIT_TYPE_SUMMON;
        unit->setB2DBody(world, PARTY_ARROW_YELLOW);
        // The unit points into the band's own list, so the record must stay in place for as long
        // as the unit uses it.
        unit->summonInfo = &record;
        // addEvtOneHero has filled the hit points and drawn the bar already, so the saved values
        // are written over them and the gauge is refreshed afterwards.
        unit->unitHp = record.hp;
        unit->unitMp = record.mp;
        unit->changeHpBarGauge();
    }
    // Only a GamePlayScene has the HUD layer; for another kind of scene the icon step is skipped.
    if (auto* playScene = dynamic_cast<GamePlayScene*>(scene)) {
        if (GamePlayHUDLayer* hud = playScene->getHudLayer()) hud->showHudSummonUnitIcon();
    }
}

// Summons a unit from a scroll, first retiring an older one if the band is at capacity. It returns
// 1 when the new unit is tied to its stored record and 0 otherwise.
int TileMapCombineNode::runScrollUnitSummon(const std::string& charId, int level) {
    HeroBandInfo* band = HeroBandInfo::getInstance();
    MapSceneServices* scene = getGamePlayScene();
    GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr;
    int capacity = 1;
    if (leader && leader->heroInfo) {
        const int bonus = getMasteryUpgradeInfoIndex("mastery_sum_max");
        // The mastery bonus is cut to a whole number: 1.9 adds one place, for a capacity of 2.
        if (bonus >= 0) capacity += static_cast<int>(leader->heroInfo->masteryBonus[bonus]);
    }
    if (static_cast<int>(band->summons.size()) >= capacity) {
        // The oldest active record retires with the unit that stands for it.
        for (ST_SUMMON_UNIT_INFO& record : band->summons) {
            if (record.state == 3) continue;
            GameUnitB2DBodyNode* retired = nullptr;
            for (GameUnitB2DBodyNode* u : heroList) {
                // A unit without an AI node counts as idle, so it can still be chosen for
                // retirement.
                const int st = u->aiNode ? u->aiNode->aiState : AI_STATE_IDLE;
                if (u->unitType == UNIT_TYPE_SUMMON && u->summonInfo == &record && st != AI_STATE_DEAD &&
                    st != AI_STATE_REMOVED && st != AI_STATE_HERO_REMOVED) {
                    retired = u;
                    break;
                }
            }
            // A record with no living unit is passed over unchanged and the search moves on to the
            // next. At most one record retires per call.
            if (!retired) continue;
            retired->unitHp = 0.0f;
            if (retired->aiNode) retired->aiNode->changeAiStat(AI_STATE_DEAD);
            retired->addDesperateRevieAni();
            record.state = 3;
            break;
        }
    }
    if (!leader) return 0;
    GameUnitB2DBodyNode* unit = addEvtOneHero(charId, "-1", level, HIT_STATUS_NORMAL, leader->getPosition(),
                                              leader->subMap, leader, nullptr);
    if (!unit) return 0;
    unit->unitType = UNIT_TYPE_SUMMON;
    unit->setB2DBody(world, PARTY_ARROW_YELLOW);
    ST_SUMMON_UNIT_INFO record;
    initSummonUnitInfo(&record);
    record.heroId = charId;
    record.heroKey = getUserHeroPKey();
    // A negative level is stored as 1, and 450 is stored as 300.
    record.level = level < 0 ? 1 : std::min(level, 300);
    record.hp = unit->maxHp;
    record.secondsLeft = 1200.0f;
    record.state = 1;
    band->summons.push_back(record);
    int result = 0;
    // push_back stored a copy, so the record is looked up again by its key. The unit must point to
    // the stored one, because the local record ends with this function.
    if (ST_SUMMON_UNIT_INFO* kept = band->getBandSummonUnitByHeroPk(record.heroKey)) {
        unit->summonInfo = kept;
        GameStatistic::getInstance()->addHeroScrollSummon(charId);
        result = 1;
    }
    unit->addDesperateRevieAni();
    return result;
}

// Brings out a pet and replaces the one already out. The new unit is created first, so if that
// fails the old pet stays in play.
void TileMapCombineNode::runPetUnitSummon(ST_PET_UNIT_INFO* pet, bool /*effect*/) {
    MapSceneServices* scene = getGamePlayScene();
    GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr;
    if (!pet || pet->aliveState == 0 || !leader) return;
    GameUnitB2DBodyNode* unit = addEvtOneHero(pet->unitId, "-1", pet->level, HIT_STATUS_NORMAL,
                                              leader->getPosition(), leader->subMap, leader, pet);
    if (!unit) return;
    HeroBandInfo* band = HeroBandInfo::getInstance();
    if (band->summonedPetKey != -1) {
        // Runs while the new unit does not yet have a pet type. removeSummonPetUnit picks its
        // targets by type, so setting the type any earlier would remove the new pet together with
        // the old one.
        removeSummonPetUnit();
        band->summonedPetKey = -1;
    }
    unit->unitType = unit->charId == "chhero_cashu" ? UNIT_TYPE_SPECIAL_PET : UNIT_TYPE_PET;
    if (unit->aiNode) unit->aiNode->petSkillCoolTime = pet->skillCoolTime;
    // Pets attack three times as often, but the interval does not go below 1: 6 becomes 2, and 2
    // becomes 1 rather than 0.67.
    unit->attackInterval = std::max(1.0f, unit->attackInterval / 3.0f);
    unit->setB2DBody(world, PARTY_ARROW_YELLOW);
    unit->calcPetUnitStatAndAttribute(pet);
    // Written after the pet's stats are calculated, so that calculation cannot replace it. The
    // speed is taken once: a leader at 100 gives 90, and later changes to the leader are not
    // followed here.
    unit->unitAttr[ATTR_MOVE_SPEED] = leader->unitAttr[ATTR_MOVE_SPEED] * 0.9f;
    unit->applyPetAttackElement(pet);
    bool subskill = false;
    for (const auto& a : pet->abilities) subskill = subskill || a.key == "subskill";
    // The secondary skill stays only if one of the pet's abilities has the key "subskill".
    if (!subskill) unit->removeSubSkill();
    band->summonedPetKey = pet->petKey;
    // The unit keeps this pointer, so the pet record must outlive it.
    unit->petInfo = pet;
    unit->maxExp = pet->maxExp;
    unit->unitExp = pet->exp;
    // The pet record has the last word on hit and magic points, replacing the full hit points set
    // when the unit was placed.
    unit->maxHp = pet->maxHp;
    unit->unitHp = pet->hp;
    unit->maxMp = pet->maxMp;
    unit->unitMp = pet->mp;
    // Must come after removeSummonPetUnit, which clears the scene's pet.
    scene->setPetUnit(unit);
}

// Marks the pets as removed and hides them, but leaves them in heroList, so the loop does not
// disturb the list it walks. The band's summonedPetKey is not touched; the caller resets it to -1.
void TileMapCombineNode::removeSummonPetUnit() {
    for (GameUnitB2DBodyNode* unit : heroList) {
        if (unit->unitType != UNIT_TYPE_PET && unit->unitType != UNIT_TYPE_SPECIAL_PET) continue;
        if (unit->aiNode) unit->aiNode->aiState = AI_STATE_REMOVED;
        unit->setVisible(false);
    }
    if (MapSceneServices* scene = getGamePlayScene()) scene->setPetUnit(nullptr);
}
