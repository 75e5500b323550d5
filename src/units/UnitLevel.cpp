// A unit's levels (set directly or earned from experience, with what a
// level brings), the hp bar's blink, the revive particle and the taming
// mark and particles.
#include <algorithm>
#include <string>

#include "core/ExpTables.h"
#include "core/GameCommonInfo.h"
#include "core/GameRecords.h"
#include "core/HeroSkillRules.h"
#include "core/ItemDrop.h"
#include "core/PetSummonInfo.h"
#include "core/PlaySceneServices.h"
#include "eng/Action.h"
#include "eng/Particle.h"
#include "eng/Sprite.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

constexpr int kLevelCap = 300;
// Stands in when the experience table answers with a negative value, so checkLevelUp never
// compares against a negative limit.
constexpr float kMissingExp = 2268300.0f;
// Lets hpBarBlankAni find and stop a blink that is still running before it starts the next.
constexpr int kBlinkTag = 7101;
constexpr const char* kParticleDir = "res/effects/particle/";

/// A particle batch of `texture` holding the system `plist`, which removes
/// itself when done; none when either cannot be made.
eng::ParticleBatchNode* particleBatch(const std::string& texture, const std::string& plist,
                                      eng::ParticleSystem** system) {
    eng::ParticleBatchNode* batch = eng::ParticleBatchNode::create(kParticleDir + texture, 500);
    if (!batch) return nullptr;
    eng::ParticleSystem* ps = eng::ParticleSystem::create(plist);
    if (!ps) return nullptr;
    ps->setAutoRemoveOnFinish(true);
    ps->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    batch->addChild(ps);
    // Written only on success, so callers test the returned batch before they touch their system
    // pointer.
    if (system) *system = ps;
    return batch;
}

float tableExp(bool pet, int level, int grade) {
    // The grade matters for pets alone; the hero table is read by level.
    const float v = pet ? getPetMaxExp(level, grade) : getHeroUnitMaxExp(level);
    return v < 0.0f ? kMissingExp : v;
}

}  // namespace

void GameUnitB2DBodyNode::hpBarBlankAni() {
    // A hidden bar is left alone, because the end of the blink makes the gauge visible and would
    // reveal a bar that checkShowHpBarByAtkAvailable had hidden.
    if (!hpGauge || !hpGauge->isVisible()) return;
    hpGauge->stopActionByTag(kBlinkTag);
    eng::Action* blink = eng::Sequence::create(eng::Blink::create(1.0f, 10),
                                               eng::CallFunc::create([this] { hpBarBlankAniEnd(); }));
    blink->setTag(kBlinkTag);
    hpGauge->runAction(blink);
}

void GameUnitB2DBodyNode::hpBarBlankAniEnd() {
    if (hpGauge) hpGauge->setVisible(true);
}

void GameUnitB2DBodyNode::changeLevel(int level) {
    // Out-of-range levels are pulled in: 0 becomes 1 and 999 becomes 300.
    unitLevel = std::clamp(level, 1, kLevelCap);
    if (heroInfo) heroInfo->level = unitLevel;
    const bool pet = (unitType == UNIT_TYPE_PET || unitType == UNIT_TYPE_SPECIAL_PET) && petInfo;
    if (pet) {
        petInfo->level = unitLevel;
        // The pet's bases are loaded afresh, so its own stats add once.
        setMonsterBasicAttrData();
        setMonsterBasicStatData();
        calcPetUnitStatAndAttribute(petInfo);
    } else {
        calcUnitStatAndAttribute();
    }
    // The maxima must be read after the attributes were worked out above. Hp and mp are then
    // filled up, so setting a level also heals the unit.
    maxHp = unitAttr[ATTR_HITPOINT];
    maxMp = unitAttr[ATTR_MANAPOINT];
    setUnitHP(maxHp);
    setUnitMP(maxMp);
    if (unitType == UNIT_TYPE_LEADER) onLeaderStatChanged();
    if (!pet) return;
    TileMapCombineNode* map = getMapNode();
    MapSceneServices* scene = map ? map->getGamePlayScene() : nullptr;
    // A pet moves at nine tenths of the leader's speed: 200 gives 180. Without a scene or leader
    // it keeps the speed from its own attributes.
    if (GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr)
        unitAttr[ATTR_MOVE_SPEED] = leader->unitAttr[ATTR_MOVE_SPEED] * 0.9f;
    applyPetAttackElement(petInfo);
    const int attack = getAttributeIndex(petInfo->attackKey.c_str());
    // An attack key that names no attribute gives a negative index, and the record then keeps its
    // old value.
    if (attack >= 0) petInfo->attackValue = unitAttr[attack];
    petInfo->defenceValue = unitAttr[ATTR_DEFENCE_NORMAL];
    petInfo->maxHp = maxHp;
    petInfo->maxMp = maxMp;
    petInfo->hp = unitHp;
    petInfo->mp = unitMp;
}

int GameUnitB2DBodyNode::checkLevelUp(bool fromKill) {
    // Picks the pet experience table and decides whether the pet's record is written back below.
    const bool petTable = fromKill && petInfo;
    // Read before the loop, since the record's level is overwritten afterwards and the tutorial
    // check needs the old one.
    const int recordLevel = heroInfo ? heroInfo->level : 0;
    int gained = 0;
    // One call can gain several levels. With 250 experience and limits of 100, 120 and 150, it
    // goes 250 to 150 to 30 and gains two levels.
    while (unitExp >= maxExp) {
        if (unitLevel < kLevelCap) {
            ++unitLevel;
            ++gained;
            if (heroInfo) {
                heroInfo->freeStatPoints += 2;
                heroInfo->freeSkillPoints += 2;
            }
        }
        unitLevel = std::min(unitLevel, kLevelCap);
        unitExp = std::max(0.0f, unitExp - maxExp);
        maxExp = tableExp(petTable, unitLevel, unitGrade);
        // Reaching the cap ends the loop even if the remaining experience still exceeds the limit.
        // A unit already at the cap pays one limit per call and gains nothing.
        if (unitLevel >= kLevelCap) break;
    }
    TileMapCombineNode* map = getMapNode();
    MapSceneServices* scene = map ? map->getGamePlayScene() : nullptr;
    if (heroInfo) {
        if (recordLevel <= 1 && unitLevel > 1 && scene) scene->showLevelUpTutorial();
        heroInfo->exp = unitExp;
        heroInfo->level = unitLevel;
    }
    if (petTable) {
        petInfo->exp = unitExp;
        petInfo->maxExp = maxExp;
        petInfo->level = unitLevel;
    }
    // A level brings its work only when one was gained: at the cap,
    // experience buys no heal and no effect.
    if (gained == 0) return 0;
    // Told before the stats are worked out again, so the observer sees the new level with the old
    // maxima.
    if (map && map->combatObserver.levelUp) map->combatObserver.levelUp(this, unitLevel);
    if (heroInfo) {
        changeUnitStat();
        checkSkillUnlock();
        checkMasteryUnlock(heroInfo, dynamic_cast<GamePlaySceneServices*>(scene));
        checkRemakeShopItem(unitLevel);
        // The refill comes after changeUnitStat and the gauge update after the refill, so the bar
        // is drawn from the final values.
        setUnitHP(maxHp);
        setUnitMP(maxMp);
        changeHpBarGauge();
        if (map) map->showLevelUpEffect();
        GameCommonInfo* info = GameCommonInfo::getInstance();
        info->checkLvUpTypeGameAchievement(unitLevel);
        const AchievementServices& services = achievementServices();
        if (services.isSignedIn && services.isSignedIn() && services.submitScore) {
            // A running total, so level-ups before the service confirms a
            // score do not overwrite each other.
            const int score = std::max(info->leaderboardScore, info->leaderboardSubmitted) + 10 * gained;
            // With a score of 100, 130 already submitted and two levels gained, 150 is stored and
            // sent.
            info->leaderboardSubmitted = score;
            services.submitScore("play_ldb", score);
        }
    } else if (petInfo) {
        // The level is already set; this call is for its other work, which recalculates the pet's
        // stats, refills it and copies the results to its record. The leader's stats follow after
        // that.
        changeLevel(unitLevel);
        changeHpBarGauge();
        if (GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr) leader->changeUnitStat();
        if (scene) scene->showHudPetUnitIcon();
    }
    return gained;
}

void GameUnitB2DBodyNode::addRevieParticle() {
    // Only one revive particle hangs on the unit, so a repeated call replaces the old one and
    // starts its time afresh.
    if (reviveParticle) {
        reviveParticle->removeFromParent();
        reviveParticle = nullptr;
    }
    reviveParticleTime = 0.0f;
    eng::ParticleSystem* system = nullptr;
    eng::ParticleBatchNode* batch =
        particleBatch("stars.png", std::string(kParticleDir) + "qz_hero_alive.plist", &system);
    if (!batch) return;
    eng::Node* holder = eng::Node::create();
    const eng::Size size = getContentSize();
    holder->setPosition(eng::Vec2(size.width * 0.5f, size.height));
    holder->addChild(batch);
    addChild(holder);
    reviveParticle = holder;
    // checkRevieParticleTime counts this down and removes the holder at zero. A duration of zero
    // or less therefore ends it at the next check.
    reviveParticleTime = system->getDuration();
}

void GameUnitB2DBodyNode::checkRevieParticleTime(float dt) {
    if (!reviveParticle) return;
    reviveParticleTime -= dt;
    if (reviveParticleTime > 0.0f) return;
    reviveParticle->removeFromParent();
    reviveParticle = nullptr;
    reviveParticleTime = 0.0f;
}

void GameUnitB2DBodyNode::showTamingAvailableSprite() {
    // A mark that is already up stays, even if the grade has changed since; it has to be removed
    // first to get another image.
    if (tamingMark) return;
    const char* file = (unitGrade == 2 || unitGrade == 3)   ? "res/icon/taming_y.png"
                       : (unitGrade == 4 || unitGrade == 5) ? "res/icon/taming_r.png"
                                                            : "res/icon/taming_g.png";
    tamingMark = eng::Sprite::create(file);
    if (!tamingMark) return;
    // Anchored at the middle of its lower edge, so the mark stands on the centre of the hp bar's
    // frame.
    tamingMark->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    if (hpBarFrame) tamingMark->setPosition(hpBarFrame->getPosition());
    addChild(tamingMark);
}

void GameUnitB2DBodyNode::removeTamingAvailableSprite() {
    if (!tamingMark) return;
    tamingMark->removeFromParent();
    tamingMark = nullptr;
}

void GameUnitB2DBodyNode::addTamingParticle(int kind) {
    const bool fail = kind == 1;
    eng::ParticleSystem* system = nullptr;
    eng::ParticleBatchNode* batch =
        particleBatch(fail ? "fire.png" : "stars.png",
                      std::string(kParticleDir) + (fail ? "tame_fail.plist" : "tame_start.plist"), &system);
    if (!batch) return;
    system->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
    eng::Node* holder = eng::Node::create();
    holder->addChild(batch);
    // Kind 0 becomes a sibling one z below the unit and stays where it was started, while other
    // kinds hang on the unit and move with it.
    if (kind == 0) {
        eng::Node* parent = getParent();
        if (!parent) return;
        holder->setPosition(getPosition());
        parent->addChild(holder, getLocalZOrder() - 1);
    } else {
        const eng::Size size = getContentSize();
        holder->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
        addChild(holder, 2);
    }
    // A negative duration counts as zero, which removes the holder after 0.1 s; a duration of 1.5
    // s gives 1.6 s.
    holder->runAction(eng::Sequence::create(
        eng::DelayTime::create(std::max(0.0f, system->getDuration()) + 0.1f), eng::RemoveSelf::create()));
}
