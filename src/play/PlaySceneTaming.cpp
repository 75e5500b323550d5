// Taming: a hit of the taming skill on the marked monster rolls the attempt
// with the chance of the taming item in use; a success makes a new pet
// record of the band from a stand-in unit of the monster and takes the
// monster off the map.

#include <algorithm>
#include <string>

#include "core/CommonUtil.h"
#include "core/ExpTables.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameRandom.h"
#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/PetSummonInfo.h"
#include "eng/Action.h"
#include "eng/Sprite.h"
#include "events/GameMsgEvent.h"
#include "play/GamePlayScene.h"
#include "play/TileMapCombineNode.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// The leader's mastery bonus of the taming chance ("mastery_tame_rate").
constexpr int kTameRateBonus = 9;
constexpr const char* kSuccessImage = "res/custom/success.png";
constexpr int kSuccessZ = 3;
constexpr float kSuccessSeconds = 3.f;
constexpr float kShortMessageSeconds = 3.f;

}  // namespace

int GamePlayScene::tamingChance(const std::string& itemId, int grade) {
    if (itemId == "ittame_silver" || itemId == "ittame_gold") return 75;
    int column = -1;  // 0: grade 0, 1: grades 1-2, 2: grades 3-5
    if (grade == 0)
        column = 0;
    else if (grade >= 1 && grade <= 2)
        column = 1;
    else if (grade >= 3 && grade <= 5)
        column = 2;
    if (column < 0) return 0;
    static constexpr int kSmall[3] = {20, 5, 2};
    static constexpr int kMedium[3] = {30, 20, 5};
    static constexpr int kLarge[3] = {50, 30, 10};
    if (itemId == "ittame_nor_s") return kSmall[column];
    if (itemId == "ittame_nor_m") return kMedium[column];
    if (itemId == "ittame_nor_l") return kLarge[column];
    return 0;
}

void GamePlayScene::checkPetTamingByb2dBodyId(GameUnitB2DBodyNode* unit) {
    if (waveMode == 1 || !unit) return;
    GameCommonInfo* common = GameCommonInfo::getInstance();
    const int roll = getRandom(100);
    int chance = tamingChance(common->tamingItemId, unit->unitGrade);
    const float bonus =
        leaderUnit_ && leaderUnit_->heroInfo ? leaderUnit_->heroInfo->masteryBonus[kTameRateBonus] : 0.f;
    if (bonus > 0.f) chance = static_cast<int>(static_cast<float>(chance) + bonus);
    if (roll >= chance) {
        // The attempt goes on until its time runs out.
        pteTamingFail(unit);
        return;
    }
    pteTamingSuccess(unit);
    unit->removeTamingAvailableSprite();
    common->tamingBodyId = -1;
    common->tamingTimeLeft = 0.f;
    common->tamingItemId.clear();
}

void GamePlayScene::pteTamingSuccess(GameUnitB2DBodyNode* unit) {
    if (!unit || !mapNode_) return;
    GameCommonInfo* common = GameCommonInfo::getInstance();
    // A stand-in of the monster computes the pet's values and goes again.
    if (GameUnitB2DBodyNode* pet = GameUnitB2DBodyNode::create()) {
        pet->charId = unit->charId;
        pet->setVisible(false);
        mapNode_->addChild(pet);
        pet->unitSide = UNIT_SIDE_HERO;
        pet->unitType = UNIT_TYPE_PET;
        const int roll = getRandom(100);
        int grade = 0;
        if (common->tamingItemId == "ittame_silver" || common->tamingItemId == "ittame_gold")
            grade = roll <= 29 ? 2 : 1;
        else
            grade = roll <= 4 ? 2 : roll <= 54 ? 1 : 0;
        addPetUnitInfo(pet, unit->unitLevel, grade);
        pet->removeFromParent();
    }
    ++GameStatistic::getInstance()->petTameSuccessNum;

    unit->tamed = 1;
    unit->setVisible(false);
    if (unit->skillNode) unit->skillNode->clearRunSkillQueue();
    if (unit->aiNode) unit->aiNode->aiState = AI_STATE_REMOVED;
    unit->addTamingParticle(0);

    if (eng::Sprite* success = eng::Sprite::create(kSuccessImage)) {
        success->setScale(2.f);
        success->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        success->setPosition(
            eng::Vec2(winSize_.width / 2.f, -GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight()));
        addChild(success, kSuccessZ);
        success->runAction(
            eng::Sequence::create(eng::DelayTime::create(kSuccessSeconds), eng::RemoveSelf::create()));
    }
    if (GameMsgEvent* events = GameMsgEvent::peekInstance())
        events->checkMonsterTamingTrage(unit->charId, unit->checkId, true);
}

void GamePlayScene::pteTamingFail(GameUnitB2DBodyNode* unit) {
    if (!unit) return;
    ++GameStatistic::getInstance()->petTameFailNum;
    unit->addTamingParticle(1);
    showShortMessage(0, getLocalString("msg_taming_fail"), getCommonColor("color_gold"), kShortMessageSeconds,
                     "", false);
    if (GameMsgEvent* events = GameMsgEvent::peekInstance())
        events->checkMonsterTamingTrage(unit->charId, unit->checkId, false);
}

// The record's level is `level`: the pet keeps the level its hit points,
// mana and experience were computed at (a tamed pet starts at the monster's
// level; eggs pass 1).
void GamePlayScene::addPetUnitInfo(GameUnitB2DBodyNode* unit, int level, int grade) {
    if (!unit) return;
    ST_PET_UNIT_INFO record;
    initPetUnitInfo(&record);
    record.petGrade = grade;
    int abilityClass = 0;
    if (grade == 1)
        abilityClass = getRandom(100) <= 49 ? 1 : 0;
    else if (grade == 2 || grade == 3)
        abilityClass = getRandom(100) <= 49 ? 2 : 1;

    const std::string charId = unit->charId;
    unit->getPetCombatValue(charId, 1);
    // Each stat the monster has grows by 30 to 49 % (a roll per stat).
    for (int i = 0; i < STAT_COUNT; ++i) {
        const float base = unit->statBase[i];
        if (base > 0.f) record.stats[i].base = base + base * static_cast<float>(30 + getRandom(20)) / 100.f;
    }
    unit->calcPetUnitStatAndAttribute(&record);
    record.petKey = getUserHeroPKey();
    record.hp = record.maxHp = unit->maxHp;
    record.mp = record.maxMp = unit->maxMp;
    record.level = level;
    record.maxExp = std::max(1.f, getPetMaxExp(unit->unitLevel, grade));

    record.unitId = charId;
    setPetAbilityInfo1(charId.c_str(), &record, abilityClass);
    setPetRandomAttrAttackBaseAttkValInfo(unit->unitAttr, &record);

    unit->getPetCombatValue(charId, level);
    unit->calcPetUnitStatAndAttribute(&record);
    record.hp = record.maxHp = unit->maxHp;
    record.mp = record.maxMp = unit->maxMp;
    record.maxExp = std::max(1.f, getPetMaxExp(level, unit->unitGrade));
    changePetAttackDefValInfo(unit->unitAttr, &record);

    HeroBandInfo* band = HeroBandInfo::getInstance();
    band->pets.push_back(record);
    band->addPetCollectionList(&band->pets.back());
}
