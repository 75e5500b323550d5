// The AI state machine: the frame step, state entry, animation ends, timer
// draws, countdowns, regeneration, forced moves, hidden and dropping-in
// units and successors. Target search and movement live in GameAIMove.cpp,
// the attack choice in GameAIAttack.cpp.
#include "units/GameAINode.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/GameRandom.h"
#include "core/GameSound.h"
#include "core/GameStatistic.h"
#include "core/UnitVocab.h"
#include "eng/Sprite.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/B2Physics.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/AnimationEventNode.h"
#include "units/DropItemNode.h"
#include "units/GamePlayUtilNode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

/// The most a forced move carries a unit in one frame, whatever dt.
constexpr float kForcedStepCap = 20.0f;
/// Speed of a unit dropped in from above, px per second.
constexpr float kDropSpeed = 800.0f;

int attrIndex(const char* name) {
    return getAttributeIndex(name);
}

// A body counts as a wall when it is static or has no unit attached, so a unit whose own body is
// static blocks a forced move just as map geometry does.
bool isWallFixture(b2Fixture* fixture) {
    b2Body* body = fixture->GetBody();
    return body->GetType() == b2_staticBody || bodyUnit(body) == nullptr;
}

/// Reports whether a ray meets map geometry or a static body (units with
/// moving bodies are passed through).
class ForcedMoveRayCallback : public b2RayCastCallback {
  public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float fraction) override {
        // Box2D takes -1 as "ignore this fixture and go on", which lets the ray pass through units
        // with moving bodies.
        if (!isWallFixture(fixture)) return -1.0f;
        hit = true;
        // Returning the fraction clips the ray at this hit, so Box2D goes on looking only for
        // nearer ones. Since `hit` is never reset, a callback object serves one ray.
        return fraction;
    }
    bool hit = false;
};

// These kinds take the checkHeroCardSummon branches of the frame step. UNIT_TYPE_SKILL_SUMMON is
// not among them and goes through the general unit branches.
bool isHeroCardSummon(int type) {
    return type == UNIT_TYPE_SUMMON || type == UNIT_TYPE_PET || type == UNIT_TYPE_SPECIAL_PET;
}

}  // namespace

// False also covers a unit with no body at all, so a caller that goes on to use the body must test
// the pointer itself.
bool GameUnitB2DBodyNode::hasStaticBody() const {
    return body && body->GetType() == b2_staticBody;
}

GameAINode* GameAINode::create() {
    return eng::createWithInit(new GameAINode());
}

bool GameAINode::init() {
    aiState = AI_STATE_IDLE;
    standStill = false;
    targetUnit = nullptr;
    idleStayTime = autoMoveTime = retargetTime = bossWaitTime = 0.0f;
    eliteCounter = 0;
    followPoint = eng::Vec2();
    forcedMovePending = false;
    forcedMovePoint = eng::Vec2(-1.0f, -1.0f);
    // The delay counts up from -3 to 0, and HP regeneration stays shut while it is negative.
    regenDelay = -3.0f;
    lifetime = 0.0f;
    hidden = false;
    dropHeight = 0.0f;
    attackCounter = 0;
    unbeatableTime = 0.0f;
    hitWindow = 0.0f;
    // 99999 is the resting value while no hit window runs; commonTimeCheck puts it back when a
    // window ends.
    hitCount = 99999;
    fallDownTime = 0.0f;
    regenAccumulator = 0.0f;
    shamanBuffBullet = nullptr;
    comboIndex = 0;
    bossPhase = 0;
    petSkillCoolTime = 0.0f;
    timeSinceLastAttack = 10000.0f;
    // An even draw gives 2, an odd one 3.
    waveReorderTime = static_cast<float>(uniformRand(0, 100000) % 2 + 2);
    hitTime = 0.0f;
    skillLockTime = 0.0f;
    return Node::init();
}

TileMapCombineNode* GameAINode::mapNode() const {
    return unit ? unit->getMapNode() : nullptr;
}

// Null when the unit, its map or the map's scene is missing, so callers test the result before
// using it.
MapSceneServices* GameAINode::scene() const {
    TileMapCombineNode* map = mapNode();
    return map ? map->getGamePlayScene() : nullptr;
}

void GameAINode::playAnimationKind(const char* kind, bool loop) {
    if (!unit) return;
    // "stand_town" and "walk" are names of their own; the other kinds go
    // through the character's animation-name table (no entry: no name, and
    // playing no name hides the skeletons).
    if (std::strcmp(kind, "stand_town") == 0 || std::strcmp(kind, "walk") == 0) {
        unit->changeUnitAnimation(kind, loop);
        return;
    }
    TileMapCombineNode* map = mapNode();
    // A missing map or utilNode ends the same way as a missing table entry: the empty name is
    // played.
    const char* name = map && map->utilNode ? map->utilNode->getUnitAniName(unit->charId, kind) : nullptr;
    unit->changeUnitAnimation(name ? name : "", loop);
}

void GameAINode::showFacing() {
    if (!unit) return;
    const int direction = getHeroMoveDirection(unit->facingAngle);
    if (direction != unit->unitDirection) unit->changeMoveDirectionAnimation(direction);
}

// Reads the flag without clearing it; gameAiUpdate clears it when it handles the end.
bool GameAINode::isAnimationFinished() const {
    return unit && unit->animEventNode && unit->animEventNode->animationFinished;
}

// ---------------------------------------------------------------- frame

void GameAINode::gameAiUpdate(float dt) {
    if (!unit) return;
    MapSceneServices* sc = scene();
    // An open dialog freezes the unit completely: the timers, forced moves and damage over time
    // further down wait as well.
    if (sc && sc->isDialogShown()) return;
    if (isAnimationFinished()) {
        // Cleared before the handler runs, because the handler can start a new animation through
        // changeAiStat; clearing afterwards could wipe a flag raised in the meantime.
        unit->animEventNode->animationFinished = false;
        checkAnimationEndNextState();
    }
    // Hidden and falling units leave the frame here, so their countdowns, regeneration and damage
    // over time stand still until they are out and have landed.
    if (hidden) {
        unitHideTimeCheck(dt);
        return;
    }
    if (dropHeight > 0.0f) {
        unitSpwnMoveCheck(dt);
        return;
    }
    if (unit->reviveParticle) unit->checkRevieParticleTime(dt);
    // One forced move runs at a time: a pull goes before a knock-back, and that before a pending
    // skill move. The later ones keep their distance until the earlier one is spent, and the state
    // logic waits for all three.
    if (unit->pullDistance > 0.0f) {
        pullMove(dt);
        return;
    }
    if (unit->knockBackDistance > 0.0f) {
        // This path returns before commonTimeCheck, so the time since the last attack has to be
        // advanced here.
        timeSinceLastAttack = std::min(10000.0f, timeSinceLastAttack + dt);
        knockbackMove(dt);
        return;
    }
    if (unit->pendingMoveLength > 0.0f) {
        skAniMove(dt);
        return;
    }
    if (!dotList.empty()) checkDotAttacked(dt);
    // Runs before the screen effect test, so countdowns and regeneration go on during an effect
    // while the decisions below pause.
    commonTimeCheck(dt);
    if (sc && sc->isScreenEffectRunning()) return;
    waveModeMoveLeaderPosCheck(dt, sc);
    TileMapCombineNode* map = mapNode();
    GameUnitB2DBodyNode* leader = map ? map->getHeroLeaderB2DBodyNode() : nullptr;
    // Summons may be brought back to the leader from any state except attacking, dead or removed,
    // so a running attack is not cut off.
    if (isHeroCardSummon(unit->unitType) && aiState != AI_STATE_ATTACK && aiState != AI_STATE_DEAD &&
        aiState != AI_STATE_REMOVED && leader && leader != unit && check_Soldier_Spawn(leader)) {
        run_Soldier_Spawn(leader);
        return;
    }
    if (GameCommonInfo::hasInstance()) {
        GameCommonInfo* info = GameCommonInfo::getInstance();
        // The unit being tamed does nothing but run down the taming time. With 0.01 s left and a
        // frame of 0.016 s the time falls below zero, the taming record is cleared, and the unit
        // acts again from the next frame.
        if (info->tamingBodyId >= 0 && info->tamingBodyId == unit->unitSerial &&
            info->tamingTimeLeft > 0.0f) {
            info->tamingTimeLeft -= dt;
            if (info->tamingTimeLeft > 0.0f) return;
            info->tamingBodyId = -1;
            info->tamingTimeLeft = 0.0f;
            info->tamingItemId.clear();
            return;
        }
    }
    // While its shield is up the final boss takes no decisions, though its timers above have
    // already run this frame.
    if (unit->charId == kFinalBossCharId && unit->summonShield) return;

    const bool leaderUnit = unit->unitType == UNIT_TYPE_LEADER;
    const bool summonKind = isHeroCardSummon(unit->unitType);
    const int ai = unit->aiType;
    switch (aiState) {
        case AI_STATE_IDLE:
            // The boss wait holds back queued skills too, as it is tested before the queue.
            if (unit->unitType == UNIT_TYPE_BOSS && bossWaitTime > 0.0f) break;
            // Queued skills go first for every kind of unit, the leader included; for the leader
            // this is all that idling does.
            if (unit->skillNode && !unit->skillNode->runQueue.empty()) {
                unit->skillNode->runSkillAction();
            } else if (!leaderUnit) {
                // Below 30% HP this kind starts its transformation, for example at 290 of 1000
                // (0.29). The maxHp test keeps the division away from zero.
                if (unit->unitSide == UNIT_SIDE_MONSTER && ai == AI_TYPE_TRANSFORM && unit->maxHp > 0.0f &&
                    unit->unitHp / unit->maxHp < 0.3f) {
                    changeAiStat(AI_STATE_TRANSFORM_CASTING);
                } else if (summonKind) {
                    checkHeroCardSummonUnitAiIdleStat(dt);
                } else if (ai != AI_TYPE_OBJECT && ai != AI_TYPE_NPC) {
                    checkUnitAiIdleStat(dt);
                }
            }
            break;
        case AI_STATE_MOVE:
            if (leaderUnit) {
                checkHeroLeaderAiMoveState(dt);
            } else if (summonKind) {
                checkHeroCardSummonUnitAiMoveStat(dt);
            } else if (ai < AI_TYPE_COCOON || ai > AI_TYPE_NPC) {
                checkUnitAiMoveStat(dt);
            }
            break;
        case AI_STATE_MOVE_TARGET:
            if (leaderUnit) break;
            if (summonKind) {
                checkHeroCardSummonUnitAiMoveTargetStat(dt);
            } else if (ai < AI_TYPE_COCOON || ai > AI_TYPE_NPC) {
                checkUnitAiMoveTargetStat(dt);
            }
            break;
        case AI_STATE_HIT:
        case AI_STATE_FALLDOWN: {
            // The reference lets both states share one countdown. A timer that is already 0 still
            // passes the test below and returns the unit to IDLE, so neither state can stick on an
            // empty timer.
            float& left = aiState == AI_STATE_HIT ? hitTime : fallDownTime;
            if (left >= 0.0f) {
                left -= dt;
                if (left <= 0.0f) {
                    left = 0.0f;
                    changeAiStat(AI_STATE_IDLE);
                }
            }
            break;
        }
        default:
            break;
    }
}

// ---------------------------------------------------------------- states

void GameAINode::changeAiStat(int state) {
    if (!unit) {
        // With no unit attached only the code is stored; none of the guards or side effects below
        // apply.
        aiState = state;
        return;
    }
    // DEAD cannot be entered twice, so the drops, the statistic entry and the body removal below
    // happen once per death. REMOVED is accepted from any state.
    if (state != AI_STATE_REMOVED && (aiState == AI_STATE_DEAD || aiState == AI_STATE_REMOVED)) return;
    // Any accepted change of state ends the unbeatable flag, even if unbeatableTime still has time
    // on it.
    unit->unbeatable = 0;
    if (unit->unitSide == UNIT_SIDE_HERO && unit->body && unit->body->GetFixtureList()) {
        b2Fixture* fixture = unit->body->GetFixtureList();
        b2Filter filter = fixture->GetFilterData();
        // In Box2D two fixtures with the same negative group never collide, and with the same
        // positive group always do. Walking hero-side units (-2) therefore pass through each
        // other, while standing ones (1) collide. For a pair with different groups the category
        // and mask bits decide.
        filter.groupIndex = (state == AI_STATE_MOVE || state == AI_STATE_MOVE_TARGET) ? -2 : 1;
        fixture->SetFilterData(filter);
    }
    const bool leader = unit->unitType == UNIT_TYPE_LEADER;
    const bool village = GameProgress::getInstance()->villageFlag != 0;
    TileMapCombineNode* map = mapNode();
    switch (state) {
        case AI_STATE_IDLE:
            unit->removeMovePointInfoList();
            if (!leader) setIdleStayTime();
            // Re-entering IDLE keeps the running stand animation. "stand_town"
            // is a name of its own, not a kind of the name table.
            if (aiState != AI_STATE_IDLE) playAnimationKind(leader && village ? "stand_town" : "stand", true);
            aiState = AI_STATE_IDLE;
            targetUnit = nullptr;
            // Each entry into IDLE, also from IDLE itself, restarts the three seconds before HP
            // regeneration.
            regenDelay = -3.0f;
            autoMoveTime = 0.0f;
            retargetTime = 0.0f;
            break;
        case AI_STATE_MOVE:
            if (leader) {
                comboIndex = 0;
            } else {
                setAutoMoveTime();
            }
            playAnimationKind(leader && village ? "walk" : "move", true);
            targetUnit = nullptr;
            aiState = AI_STATE_MOVE;
            // Set after the animation is chosen: a slow unit plays its walk at 0.7 of normal speed
            // in all its direction skeletons.
            if (unit->slowMove == 1) {
                for (DIRECTION_SKELETON& d : unit->directionSkeletons) {
                    if (d.skeleton) d.skeleton->setTimeScale(0.7f);
                }
            }
            break;
        // Unlike MOVE, this keeps targetUnit, which the walk is aimed at.
        case AI_STATE_MOVE_TARGET:
            if (leader) comboIndex = 0;
            playAnimationKind("move", true);
            aiState = AI_STATE_MOVE_TARGET;
            break;
        // Only the path and the attack clock are dealt with here; no animation is started and the
        // target is kept.
        case AI_STATE_ATTACK:
            unit->removeMovePointInfoList();
            timeSinceLastAttack = 0.0f;
            aiState = AI_STATE_ATTACK;
            break;
        case AI_STATE_HIT:
            unit->removeMovePointInfoList();
            playAnimationKind("hit", false);
            // An upper limit: the unit leaves HIT when the animation ends or after one second,
            // whichever comes first.
            hitTime = 1.0f;
            aiState = AI_STATE_HIT;
            break;
        case AI_STATE_DEAD: {
            const bool wasGone = aiState == AI_STATE_DEAD || aiState == AI_STATE_REMOVED;
            if (GameCommonInfo::hasInstance()) {
                GameCommonInfo* info = GameCommonInfo::getInstance();
                // A death in the middle of taming releases the global taming record, which would
                // otherwise go on naming this unit.
                if (info->tamingBodyId >= 0 && info->tamingBodyId == unit->unitSerial) {
                    info->tamingBodyId = -1;
                    info->tamingTimeLeft = 0.0f;
                    info->tamingItemId.clear();
                }
            }
            if (unit->tamingMark) {
                unit->tamingMark->removeFromParent();
                unit->tamingMark = nullptr;
            }
            if (shamanBuffBullet && !wasGone) shamanBuffBullet = nullptr;
            if (!wasGone && map) map->checDelkBuffDeBuffAtkBullet(unit);
            regenAccumulator = 0.0f;
            clearDotList();
            playAnimationKind("dead", false);
            // Half speed, so a death animation of one second takes two.
            if (eng::spine::SkeletonAnimation* sk = unit->getPresentSkeleton()) sk->setTimeScale(0.5f);
            unit->removeMovePointInfoList();
            aiState = AI_STATE_DEAD;
            // The body lives in the map's Box2D world and is destroyed through it. With no map
            // there is no world at hand, so only the pointer is dropped.
            if (map) {
                unit->destroyB2DBody(map->world);
            } else {
                unit->body = nullptr;
            }
            if (map) {
                if (unit->unitSide == UNIT_SIDE_HERO) {
                    map->checkDeadHeroAtkTarget(unit);
                } else {
                    map->checkDeadMonsterAtkTarget(unit);
                    // Nothing is dropped by summoned minions, by NPCs or during the tutorial.
                    if (!unit->summonedMinion && unit->aiType != AI_TYPE_NPC &&
                        !GameProgress::getInstance()->tutorialFlag)
                        makeDropItems(unit->charId.c_str(), unit->statType.c_str(), unit->unitLevel, map,
                                      unit->getPosition());
                }
            }
            if (leader && GameSound::hasInstance()) {
                GameSound* sound = GameSound::getInstance();
                // The running music is stopped and the key set before playback starts, so that the
                // death track is the one that plays.
                sound->gameStopBackgroundMusic(true);
                sound->setDeathMusicKey("sdbgm_death");
                sound->gamePlayBackgroundMusic();
            }
            GameStatistic::getInstance()->addDeadUnitInfo(unit->charId);
            break;
        }
        // This entry makes no drops and no statistic entry. A transforming or hatching unit comes
        // here directly, without passing through DEAD.
        case AI_STATE_REMOVED:
            shamanBuffBullet = nullptr;
            regenAccumulator = 0.0f;
            aiState = AI_STATE_REMOVED;
            unit->removeMovePointInfoList();
            for (SPIN_ANI_DATA& data : unit->skeletonList) {
                if (data.node) data.node->clearTracks();
            }
            unit->setVisible(false);
            break;
        case AI_STATE_TRANSFORM_CASTING:
            // Invincible during the cast, so that it can run to its end, where the successor is
            // requested. The hatch cast below sets no such status and keeps its target.
            unit->hitStatus = HIT_STATUS_INVINCIBLE;
            unit->removeMovePointInfoList();
            targetUnit = nullptr;
            playAnimationKind("casting", false);
            aiState = state;
            break;
        case AI_STATE_HATCH_CASTING:
            unit->removeMovePointInfoList();
            playAnimationKind("casting", false);
            aiState = state;
            break;
        case AI_STATE_FALLDOWN:
            // Zero asks for a random stay of 2 to 6 seconds. FALLDOWN ends by this timer alone;
            // the end of its animation changes nothing.
            setFallDownStayTime(0.0f);
            unit->removeMovePointInfoList();
            playAnimationKind("falldown", false);
            aiState = AI_STATE_FALLDOWN;
            break;
        // HIT_BLOWN, CASTING and HERO_REMOVED have no entry here: aiState keeps its value,
        // although the flag and the collision filter above have already been set.
        default:
            break;
    }
}

void GameAINode::checkAnimationEndNextState() {
    if (!unit) return;
    switch (aiState) {
        case AI_STATE_HIT:
            changeAiStat(AI_STATE_IDLE);
            hitTime = 0.0f;
            return;
        case AI_STATE_TRANSFORM_CASTING:
        case AI_STATE_HATCH_CASTING:
            // The effect and the successors come before REMOVED, while the unit is still shown at
            // the position they take from it.
            if (TileMapCombineNode* map = unit->getMapNode()) map->addAppearEffect(unit);
            addTransformationMonster();
            unit->killCountFlag = 0;
            changeAiStat(AI_STATE_REMOVED);
            return;
        case AI_STATE_ATTACK:
            // With no running skill the end of the animation is ignored and the unit stays in
            // ATTACK.
            if (unit->skillNode && unit->skillNode->runningSkill) unit->skillNode->checkSkillStepEnd();
            return;
        // Looping states such as IDLE and MOVE need nothing here, and a dead unit stays DEAD until
        // something else removes it.
        default:
            return;
    }
}

// ---------------------------------------------------------------- timers

void GameAINode::setIdleStayTime() {
    const int r = uniformRand(0, 100000);
    if (unit && unit->unitType == UNIT_TYPE_BOSS) {
        // A boss also loses any wait still running, so it can act in its next idle frame.
        idleStayTime = bossWaitTime = 0.0f;
    } else if (unit && unit->slowMove == 1) {
        // A draw of 23 gives a slow unit 23 % 6 + 5 = 10 seconds, and any other unit 23 % 10 + 1 =
        // 4.
        idleStayTime = static_cast<float>(r % 6 + 5);
    } else {
        idleStayTime = static_cast<float>(r % 10 + 1);
    }
}

void GameAINode::setAutoMoveTime() {
    const int r = uniformRand(0, 100000);
    // Walks last 1 to 3 seconds for a slow unit and 1 to 5 for others: a draw of 14 gives 3 or 5.
    autoMoveTime = static_cast<float>(unit && unit->slowMove == 1 ? r % 3 + 1 : r % 5 + 1);
}

void GameAINode::setFallDownStayTime(float time) {
    // A positive time is taken as it is; zero or less draws a whole number from 2 to 6.
    fallDownTime = time > 0.0f ? time : static_cast<float>(uniformRand(0, 100000) % 5 + 2);
}

// Uses `unit` without a test and relies on gameAiUpdate having checked it.
void GameAINode::commonTimeCheck(float dt) {
    if (unit->unitType == UNIT_TYPE_SKILL_SUMMON && aiState != AI_STATE_DEAD && aiState != AI_STATE_REMOVED &&
        aiState != AI_STATE_HERO_REMOVED) {
        lifetime -= dt;
        // The unit can die in the middle of this method. The remaining countdowns still run, but
        // regeneration refuses a dead unit and the state switch of the frame has no case for it.
        if (lifetime <= 0.0f) changeAiStat(AI_STATE_DEAD);
    }
    skillLockTime = std::max(0.0f, skillLockTime - dt);
    timeSinceLastAttack = std::min(10000.0f, timeSinceLastAttack + dt);
    // The hit count goes back to its resting value only in the frame where a running window ends;
    // with no window open it is left alone.
    if (hitWindow > 0.0f) {
        hitWindow -= dt;
        if (hitWindow <= 0.0f) {
            hitWindow = 0.0f;
            hitCount = 99999;
        }
    }
    // A time of 0 means that no timer runs, so an unbeatable flag set without a time is not
    // cleared here.
    if (unbeatableTime > 0.0f) {
        unbeatableTime -= dt;
        if (unbeatableTime <= 0.0f) {
            unbeatableTime = 0.0f;
            unit->unbeatable = 0;
        }
    }
    bossWaitTime = std::max(0.0f, bossWaitTime - dt);
    petSkillCoolTime = std::max(0.0f, petSkillCoolTime - dt);
    checkHpMpRegenTime(dt);
    checkSpawnDelayTime(dt);
}

void GameAINode::checkHpMpRegenTime(float dt) {
    if (aiState == AI_STATE_DEAD || aiState == AI_STATE_REMOVED || unit->unitHp <= 0.0f) return;
    if (regenDelay < 0.0f) regenDelay += dt;
    regenAccumulator += dt;
    if (regenAccumulator < 1.0f) return;
    // The remainder is carried over: 0.99 s plus a frame of 0.02 s gives one tick and leaves 0.01
    // s. At most one tick is paid per frame, so after a long frame the rest follows in later ones.
    regenAccumulator -= 1.0f;
    // Looked up once, on the first tick of any unit, and shared by all of them. A negative index
    // means the attribute was not found and skips that regeneration.
    static const int hpRegen = attrIndex("hp_regen");
    static const int mpRegen = attrIndex("mp_regen");
    MapSceneServices* sc = scene();
    const bool leader = unit->unitType == UNIT_TYPE_LEADER;
    if (regenDelay >= 0.0f) {
        if (unit->unitHp < unit->maxHp && hpRegen >= 0) {
            // At least 1 HP per tick, even when a debuff outweighs the attribute: 2 with a buff
            // sum of -5 still heals 1.
            unit->addUnitHP(
                std::max(1.0f, unit->unitAttr[hpRegen] + calcBuffDebuffApplyValue(hpRegen, unit)));
            if (leader && sc) sc->setHUDLeaderGaugeBar(unit, 0);
        }
        // Held at 0, so a tick follows every second until something makes the delay negative
        // again.
        regenDelay = 0.0f;
    }
    // MP does not wait for regenDelay; it refills from the first full second.
    if (unit->unitMp < unit->maxMp && mpRegen >= 0) {
        unit->addUnitMP(std::max(1.0f, unit->unitAttr[mpRegen] + calcBuffDebuffApplyValue(mpRegen, unit)));
        if (leader && sc) {
            sc->setHUDLeaderGaugeBar(unit, 1);
            if (sc->getSkillPressLockTime() <= 0.0f) sc->allSkillBtnTouch();
        }
    }
}

void GameAINode::checkSpawnDelayTime(float dt) {
    for (COMBAT_SKILL_INFO& skill : unit->skillList) {
        // Not clamped: the last step may leave a value slightly below zero, so anything at or
        // below zero means the delay is over.
        if (skill.summonDelay > 0.0f) skill.summonDelay -= dt;
    }
}

// ---------------------------------------------------------------- forced moves

namespace {

/// One frame of a forced move along (angle, remaining): at most 20 px,
/// stopped for good by map geometry or a static body on any of nine rays.
void forcedMoveStep(GameUnitB2DBodyNode* unit, TileMapCombineNode* map, int state, float angle,
                    float& remaining) {
    // A unit without a body (dead, dropping in, mid-skill) is not pushed.
    if (!unit->body || unit->hasStaticBody() || state == AI_STATE_REMOVED) {
        remaining = 0.0f;
        return;
    }
    // The step does not depend on dt: a move of 50 px takes three frames of 20, 20 and 10 px.
    float step = std::min(remaining, kForcedStepCap);
    // The factor is pi / 180; angles are kept in degrees.
    const float rad = angle * 0.017453292f;
    const eng::Vec2 dir(std::cos(rad), std::sin(rad));
    const eng::Vec2 from = unit->getPosition();
    const eng::Vec2 to = from + dir * step;
    if (map && map->world && step > 0.0f) {
        // Half the unit's size, rounded down (33 gives 16). Rays start from the centre, corners
        // and edge middles of that square and run parallel, so a wall that only a corner would
        // touch is found too.
        const float h = std::floor(unit->unitSize * 0.5f);
        bool blocked = false;
        for (int ix = -1; ix <= 1 && !blocked; ++ix) {
            for (int iy = -1; iy <= 1 && !blocked; ++iy) {
                const eng::Vec2 d(ix * h, iy * h);
                const b2Vec2 a = toMetres(from + d), b = toMetres(to + d);
                // Box2D asserts on a ray of zero length, so such a pair is skipped.
                if ((b - a).LengthSquared() <= 0.0f) continue;
                ForcedMoveRayCallback cb;
                castRay(*map->world, &cb, a, b);
                blocked = cb.hit;
            }
        }
        if (blocked) {
            // The whole remaining distance is given up and the unit stays where it was: there is
            // no partial step up to the wall and no sliding along it.
            remaining = 0.0f;
            return;
        }
    }
    remaining = std::max(0.0f, remaining - step);
    // lastPosition, the node and the body move together. The body works in metres, hence the
    // conversion, and keeps its angle.
    unit->lastPosition = from + dir * step;
    unit->setPosition(unit->lastPosition);
    unit->body->SetTransform(toMetres(unit->lastPosition), unit->body->GetAngle());
    if (map) unit->setLocalZOrder(map->unitZOrder(unit->lastPosition.y));
}

}  // namespace

// The distance is passed by reference and used up there. At 0 gameAiUpdate stops coming here and
// the unit thinks again; the two methods below work the same way.
void GameAINode::pullMove(float /*dt*/) {
    forcedMoveStep(unit, mapNode(), aiState, unit->pullAngle, unit->pullDistance);
}

void GameAINode::knockbackMove(float /*dt*/) {
    forcedMoveStep(unit, mapNode(), aiState, unit->knockBackAngle, unit->knockBackDistance);
}

void GameAINode::skAniMove(float /*dt*/) {
    forcedMoveStep(unit, mapNode(), aiState, unit->pendingMoveAngle, unit->pendingMoveLength);
}

// ---------------------------------------------------------------- hiding and dropping in

void GameAINode::unitHideTimeCheck(float dt) {
    // While a unit is hidden, idleStayTime holds its hiding time. Once it appears, setIdleStayTime
    // below draws a normal idle wait in its place.
    idleStayTime -= dt;
    if (idleStayTime > 0.0f) return;
    idleStayTime = 0.0f;
    unit->setVisible(true);
    hidden = false;
    unit->addMonsterSpawnLightAni();
    setIdleStayTime();
    showFacing();
    MapSceneServices* sc = scene();
    if (sc && !sc->getCamMoveNode()) {
        // Only the first unit that comes out takes the camera.
        eng::Node* cam = eng::Node::create();
        cam->setPosition(unit->getPosition());
        // As a child of the unit the camera node moves along with it.
        unit->addChild(cam);
        unit->camMoveNode = cam;
        sc->setCamMoveNode(cam);
        sc->screenEffect_SoldierSkillRunCamAni(0, 3);
        sc->screenEffect_Shake_b();
    }
}

void GameAINode::unitSpwnMoveCheck(float dt) {
    const float step = dt * kDropSpeed;
    // The last step is cut to the height left: a frame of 0.016 s falls 12.8 px, but with 5 px to
    // go only 5.
    const float fall = step <= dropHeight ? step : dropHeight;
    unit->setPosition(unit->getPosition() - eng::Vec2(0.0f, fall));
    dropHeight = step <= dropHeight ? dropHeight - step : 0.0f;
    if (dropHeight > 0.0f) return;
    dropHeight = 0.0f;
    TileMapCombineNode* map = mapNode();
    // The body is set up on landing, at the final position; until then the unit has none and
    // cannot be pushed.
    if (map && map->world) unit->setReviveB2DBody(map->world);
    unit->lastPosition = unit->getPosition();
    if (MapSceneServices* sc = scene()) sc->screenEffect_Shake_b();
}

// ---------------------------------------------------------------- successors

namespace {

void spawnSuccessors(GameUnitB2DBodyNode* unit, int count) {
    TileMapCombineNode* map = unit->getMapNode();
    // Both an empty id and "-1" mean that the unit has no successor.
    if (!map || unit->spawnCharId.empty() || unit->spawnCharId == "-1") return;
    const std::string checkId = unit->checkId.empty() ? "-1" : unit->checkId;
    for (int i = 0; i < count; ++i) {
        const int r1 = uniformRand(0, 100000), s1 = uniformRand(0, 100000);
        const int r2 = uniformRand(0, 100000), s2 = uniformRand(0, 100000);
        // One draw gives the size, 0 to 4 px, and the other the sign: 13 and 70 give +3, 13 and 30
        // give -3. This spreads several successors around the spot.
        const float dx = static_cast<float>(r1 % 5) * (s1 % 100 < 50 ? -1.0f : 1.0f);
        const float dy = static_cast<float>(r2 % 5) * (s2 % 100 < 50 ? -1.0f : 1.0f);
        map->requestSuccessorMonster(unit->spawnCharId, checkId, unit->unitLevel,
                                     unit->getPosition() + eng::Vec2(dx, dy), unit->subMap);
    }
}

}  // namespace

void GameAINode::addTransformationMonster() {
    // A transformation brings at least one successor; the corrected minimum is stored in the unit.
    if (unit->spawnCountMin < 1) unit->spawnCountMin = 1;
    spawnSuccessors(unit, unit->spawnCountMin);
}

void GameAINode::addSplitMonster() {
    const int lo = unit->spawnCountMin, hi = unit->spawnCountMax;
    // The upper bound is left out: 2 and 5 give 2, 3 or 4. If the maximum is not above the
    // minimum, the minimum is used, which also avoids a modulo by zero.
    const int count = hi > lo ? lo + uniformRand(0, 100000) % (hi - lo) : lo;
    spawnSuccessors(unit, count);
}
