// Skill casting: starting a queued skill, its casting steps with their unit
// and effect animations, the cost at the fire step, dash charges, the fire
// animation names of the weapon combos and the turn towards the target.
//
// A casting step whose animation is "-1" is skipped. A skill with no
// playable step at all cannot run: it is consumed and the unit stands
// (IDLE) instead of waiting for an animation end that never comes. When
// every step after the current one is "-1", the current one is the last:
// it pays the cost and plays the fire animation.
#include <box2d/box2d.h>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameRandom.h"
#include "core/HeroBandInfo.h"
#include "core/UnitVocab.h"
#include "eng/spine/SkeletonNodes.h"
#include "hud/VirtualPadLayer.h"
#include "play/B2Physics.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/AnimationEventNode.h"
#include "units/AttackBullet.h"
#include "units/CombatSkillInfo.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

const char* const kBossBlinkSkill = "skd_boss_erika_b_3";
const char* const kTamingSkill = "skd_taming_catch";

bool isWeaponCombo(const std::string& id) {
    return id == "skd_melee_sickle" || id == "skd_melee_flail" || id == "skd_melee_whip";
}

// An empty name counts as skipped too, just like "-1".
bool playable(const COMBAT_SKILL_ACTION_ANIMATION_INFO& step) {
    return step.stepAnimation != "-1" && !step.stepAnimation.empty();
}

/// The index of the next playable step after `from`, or -1.
int nextPlayableStep(const COMBAT_SKILL_CASTING_INFO& c, int from) {
    // With the steps "a", "-1", "b", a search from 0 finds 2 and a search from 2 finds nothing.
    for (int i = from + 1; i < static_cast<int>(c.castSteps.size()); ++i) {
        if (playable(c.castSteps[i])) return i;
    }
    return -1;
}

/// Whether `step` acts as the last step: it is the last, or no later step plays.
bool actsAsLast(const COMBAT_SKILL_CASTING_INFO& c, int step) {
    return nextPlayableStep(c, step) < 0;
}

bool actsAsSecondToLast(const COMBAT_SKILL_CASTING_INFO& c, int step) {
    // Skipped steps do not count: in "a", "-1", "b" the first step is the one before the last,
    // although two entries follow it.
    const int next = nextPlayableStep(c, step);
    return next >= 0 && actsAsLast(c, next);
}

void setFacingTimeScale(GameUnitB2DBodyNode* unit, const COMBAT_SKILL_CASTING_INFO& c, int step) {
    eng::spine::SkeletonAnimation* sk = unit->getPresentSkeleton();
    if (!sk) return;
    // The last playable step runs at scale B and the one before it at scale A. Earlier steps leave
    // the skeleton's time scale as it is.
    if (actsAsLast(c, step)) {
        sk->setTimeScale(c.castTimeScaleB);
    } else if (actsAsSecondToLast(c, step)) {
        sk->setTimeScale(c.castTimeScaleA);
    }
}

}  // namespace

/// The taming catch aims at the monster being tamed. The band's taming
/// touch state keeps that monster's serial number. Returns whether the
/// general target choice still runs.
bool GameSkillNode::chooseTamingTarget(GameUnitB2DBodyNode* u, TileMapCombineNode* map) {
    HeroBandInfo* band = HeroBandInfo::getInstance();
    const int marked = GameCommonInfo::hasInstance() ? GameCommonInfo::getInstance()->tamingBodyId : -1;
    if (marked >= 0) {
        if (GameUnitB2DBodyNode* m = map->getTamingMonByb2dBodyId(marked)) {
            // The serial number is remembered so that a later cast without a marked body can still
            // find this monster.
            band->tamingTouch.state = m->unitSerial;
            if (u->aiNode) u->aiNode->targetUnit = m;
            changeAttackDirection(m);
        }
        return true;
    }
    // With no marked body, the monster of an earlier catch is used again if it is still on the map
    // as a monster. Otherwise the general choice runs.
    GameUnitB2DBodyNode* kept = map->findUnitBySerial(band->tamingTouch.state);
    if (!kept || !map->checkMonsterExist(kept)) return true;
    if (u->aiNode) u->aiNode->targetUnit = kept;
    changeAttackDirection(kept);
    skillTargetPoint = kept->getPosition();
    // False keeps the general choice from replacing the target point that was just set.
    return false;
}

GameUnitB2DBodyNode* GameSkillNode::ownerUnit() const {
    // The owner is the parent node, so this is null while the skill node is detached or sits under
    // another kind of node. Callers have to test for it.
    return dynamic_cast<GameUnitB2DBodyNode*>(getParent());
}

bool GameSkillNode::isAvailableMonSpawn(const COMBAT_SKILL_INFO* skill) {
    // All conditions must hold together: with a maximum of 3, two living summons allow another and
    // three do not, and a running cooldown blocks it in either case.
    return skill && skill->summonAvailable && skill->summonedCount < skill->summonMax &&
           skill->summonCooldown <= 0.0f;
}

// Takes the front of the queue, checks whether it may run, and if so starts its first playable
// step with target, animation, effects and cost. The entry is consumed either way.
// checkSkillStepEnd then carries the skill through its later steps.
void GameSkillNode::runSkillAction() {
    GameUnitB2DBodyNode* u = ownerUnit();
    GameAINode* ai = u ? u->aiNode : nullptr;
    if (!u || !ai) return;
    if (runQueue.empty()) {
        if (ai->aiState != AI_STATE_IDLE) ai->changeAiStat(AI_STATE_IDLE);
        return;
    }
    if (ai->aiState == AI_STATE_DEAD || ai->aiState == AI_STATE_REMOVED) {
        clearRunSkillQueue();
        return;
    }
    COMBAT_SKILL_INFO* s = runQueue.front().skill;
    ai->skillLockTime = s->patternType == SKILL_PATTERN_SWORD_C_EFFECT ? 0.3f : 0.0f;
    bool may = true;
    // A dash needs one full charge: 0.9 is refused, and the skill is dropped from the queue, not
    // kept waiting.
    if (s->patternType == SKILL_PATTERN_DASH && s->dashCharges < 1.0f) may = false;
    if (s->patternType == SKILL_PATTERN_SUMMON && !isAvailableMonSpawn(s)) may = false;
    COMBAT_SKILL_CASTING_INFO& c = s->casting;
    int first = -1;
    for (int i = 0; i < static_cast<int>(c.castSteps.size()); ++i) {
        if (playable(c.castSteps[i])) {
            first = i;
            break;
        }
    }
    if (first < 0) may = false;  // nothing to play: consumed, the unit stands
    if (may) {
        runningSkill = s;
        runningSkillPattern = s->patternType;
        ai->changeAiStat(AI_STATE_ATTACK);
        TileMapCombineNode* map = u->getMapNode();
        // This skill runs without a physics body; checkSkillStepEnd builds it again after the last
        // step.
        if (s->skillId == kBossBlinkSkill && map) u->destroyB2DBody(map->world);
        bool chooseTarget = !isBuffSkillPattern(s->patternType);
        if (chooseTarget && s->skillId == kTamingSkill && map) chooseTarget = chooseTamingTarget(u, map);
        if (chooseTarget) {
            GameUnitB2DBodyNode* enemy = u->unitSide == UNIT_SIDE_HERO
                                             ? getMonsterInHeroAtkDistSightDist(map, u)
                                             : getHeroInMonsterSightDist(map, u);
            if (!enemy) {
                // With no enemy in reach the target point is the caster's own place, so skills
                // placed by that point land there instead of at the spot of an earlier cast.
                skillTargetPoint = u->getPosition();
            } else {
                bool turn = true;
                if (u->unitType == UNIT_TYPE_LEADER && GameCommonInfo::hasInstance()) {
                    const int ctr = GameCommonInfo::getInstance()->getOptionData().b_atk_ctr_type;
                    MapSceneServices* sc = map ? map->getGamePlayScene() : nullptr;
                    virtualPadLayer* pad = sc ? sc->getVirtualPad() : nullptr;
                    // With these two control settings a touched pad keeps the direction the player
                    // steers. Only the turn is left out; the target point is still the enemy's
                    // position.
                    if ((ctr == 1 || ctr == 2) && (!pad || pad->touching)) turn = false;
                }
                if (turn) changeAttackDirection(enemy);
                skillTargetPoint = enemy->getPosition();
            }
        }
        // The step index must be set before the calls below: the fire animation and the effects
        // are both read from it.
        c.castStep = first;
        const COMBAT_SKILL_ACTION_ANIMATION_INFO& step = c.castSteps[first];
        // When the first playable step is also the last, the cost is paid at the start. Otherwise
        // checkSkillStepEnd pays it on reaching the last step, so one run pays once.
        if (actsAsLast(c, first)) {
            u->applySkillRunValue();
            u->changeUnitAnimation(getFireAnimationBySkill(s), s->patternType == SKILL_PATTERN_DASH);
        } else if (first == 0) {
            u->changeUnitAnimation(step.stepAnimation, c.castKind == "casting");
        } else {
            u->changeUnitAnimation(step.stepAnimation, false);
        }
        addSkillRunEffectAnimation(c);
        setFacingTimeScale(u, c, first);
        if (s->patternType == SKILL_PATTERN_DASH) {
            // One charge is used and the recharge starts over: 2.5 becomes 1.5, and the value is
            // held at 0 or above.
            s->dashCharges = s->dashCharges - 1.0f < 0.0f ? 0.0f : s->dashCharges - 1.0f;
            s->dashRechargeTime = 0.0f;
            s->dashRecharging = 0;
        }
        if (MapSceneServices* sc = map ? map->getGamePlayScene() : nullptr)
            sc->checkShowSkillButtonCoolTime(s->skillId);
    }
    // The counter drops for every entry taken from the queue, also for one that was refused.
    if ((u->aiType == AI_TYPE_ELITE_A || u->aiType == AI_TYPE_ELITE_B) && ai->eliteCounter > 0)
        --ai->eliteCounter;
    // Only the queue entry goes away. `runningSkill` points to the skill's record, not into the
    // queue, so it stays valid.
    runQueue.pop_front();
    queuedRunCount = static_cast<int>(runQueue.size());
    // A skill that cannot start leaves an attacking unit standing rather
    // than waiting for an end that never comes.
    if (!may && ai->aiState == AI_STATE_ATTACK && !runningSkill) ai->changeAiStat(AI_STATE_IDLE);
}

// Handles the end of a step's animation: it goes on to the next playable step or, when none is
// left, finishes the skill and chooses the unit's next state. Nothing happens without a running
// skill.
void GameSkillNode::checkSkillStepEnd() {
    GameUnitB2DBodyNode* u = ownerUnit();
    GameAINode* ai = u ? u->aiNode : nullptr;
    COMBAT_SKILL_INFO* s = runningSkill;
    if (!u || !ai || !s) return;
    COMBAT_SKILL_CASTING_INFO& c = s->casting;
    TileMapCombineNode* map = u->getMapNode();
    const int next = nextPlayableStep(c, c.castStep);
    if (next >= 0) {
        // The new index is stored first because the fire animation and the effects below read it.
        c.castStep = next;
        std::string name;
        if (actsAsLast(c, next)) {
            u->applySkillRunValue();
            if (s->skillId == kBossBlinkSkill) {
                // The unit has no body during this skill: only the node moves.
                u->setPosition(skillTargetPoint);
                u->lastPosition = skillTargetPoint;
                if (u->body) u->body->SetTransform(toMetres(skillTargetPoint), u->body->GetAngle());
            }
            name = getFireAnimationBySkill(s);
        } else {
            name = c.castSteps[next].stepAnimation;
        }
        u->changeUnitAnimation(name, false);
        setFacingTimeScale(u, c, next);
        addSkillRunEffectAnimation(c);
        return;
    }
    // The last step has ended.
    if (u->aiType == AI_TYPE_SUICIDE_BOMBER) {
        u->noExpFlag = 1;
        initSkilRunEffectAnimationNode();
        ai->changeAiStat(AI_STATE_DEAD);
        u->setVisible(false);
        return;
    }
    if (u->unitType == UNIT_TYPE_LEADER && isWeaponCombo(s->skillId)) {
        const bool nextCombo =
            !runQueue.empty() && runQueue.front().skill && isWeaponCombo(runQueue.front().skill->skillId);
        // The combo goes on only when the next queued skill is a weapon combo too; anything else,
        // or an empty queue, makes it start from 0 again.
        if (!nextCombo) ai->comboIndex = 0;
    }
    if (!u->body && s->skillId == kBossBlinkSkill && map && map->world) u->setReviveB2DBody(map->world);
    initSkilRunEffectAnimationNode();
    // The finished skill must be cleared before runSkillAction below, which may set the next one;
    // clearing it afterwards would lose the new skill.
    runningSkill = nullptr;
    runningSkillPattern = -1;
    MapSceneServices* sc = map ? map->getGamePlayScene() : nullptr;
    // Death is checked first, so a unit whose hit points ran out during the skill does not start
    // the next one from its queue.
    if (u->unitHp <= 0.0f) {
        ai->changeAiStat(AI_STATE_DEAD);
    } else if (u->unitType == UNIT_TYPE_LEADER && !runQueue.empty()) {
        bool dropForPad = false;
        if (GameCommonInfo::hasInstance() && sc) {
            const OPTION_DATA& o = GameCommonInfo::getInstance()->getOptionData();
            virtualPadLayer* pad = sc->getVirtualPad();
            // A leader whose visible pad is being moved walks off instead of finishing the queued
            // attacks, but only with these option values and while the attack button is not held.
            dropForPad = o.vc_pad == 1 && (o.b_atk_ctr_type == 1 || o.b_atk_ctr_type == 2) && pad &&
                         pad->isVisible() && pad->moving && !sc->isAttackButtonHeld();
        }
        if (dropForPad) {
            clearRunSkillQueue();
            ai->changeAiStat(AI_STATE_MOVE);
        } else {
            runSkillAction();
        }
    } else {
        ai->changeAiStat(AI_STATE_IDLE);
    }
    if (u->unitType == UNIT_TYPE_BOSS) {
        if (!runQueue.empty()) {
            ai->bossWaitTime = 0.0f;
        } else if (u->charId == kFinalBossCharId) {
            ai->bossWaitTime = 1.0f;
        } else {
            // The wait is 3 seconds plus 0.00 to 0.99: a remainder of 57 gives 3.57. A boss with
            // skills still queued does not wait at all.
            ai->bossWaitTime = 3.0f + static_cast<float>(uniformRand(0, 100000) % 100) / 100.0f;
        }
    }
}

void GameSkillNode::changeAttackDirection(GameUnitB2DBodyNode* t) {
    GameUnitB2DBodyNode* u = ownerUnit();
    if (!u || !t || !t->aiNode) return;
    if (t->aiNode->aiState == AI_STATE_DEAD || t->aiNode->aiState == AI_STATE_REMOVED) return;
    eng::spine::SkeletonAnimation* sk = t->getPresentSkeleton();
    // The aim is 50 units above the target's position, scaled with its skeleton: at scale y 2 it
    // is 100 above.
    const eng::Vec2 aim = t->getPosition() + eng::Vec2(0.0f, 50.0f * (sk ? sk->getScaleY() : 1.0f));
    // Two equal points have no direction, so the unit keeps its facing.
    if (u->getPosition().distance(aim) <= 0.0f) return;
    getAngleTwoPoint(aim, u->getPosition(), u->facingAngle);
    const int direction = getHeroMoveDirection(u->facingAngle);
    // The facing angle changes each time, but the animation is switched only when the angle falls
    // into another direction.
    if (direction != u->unitDirection) u->changeMoveDirectionAnimation(direction);
}

// The result refers to a member that the next call overwrites, so copy it to keep it. For a
// leader's weapon combo each call also moves the combo on, so call it once per fire step.
const std::string& GameSkillNode::getFireAnimationBySkill(const COMBAT_SKILL_INFO* s) {
    fireAnimationName.clear();
    GameUnitB2DBodyNode* u = ownerUnit();
    if (!s) return fireAnimationName;
    const int r = uniformRand(0, 100000);
    const bool leader = u && u->unitType == UNIT_TYPE_LEADER;
    int* k = u && u->aiNode ? &u->aiNode->comboIndex : nullptr;
    const std::string& id = s->skillId;
    struct Simple {
        const char* id;
        const char* prefix;
        int mod;
    };
    static const Simple kSimple[] = {
        {"sk_sc_swd0", "attack_slash_", 4},       {"sk_sf_pk0", "attack_ironfist_", 4},
        {"sk_ar_mg0", "attack_bolt_", 3},         {"skkncm_0", "attack_mon_sword", 2},
        {"skbkcm_0", "attack_mon_gsword", 2},     {"skbkcm_1", "attack_mon_hammer", 2},
        {"skbkcm_0e", "attack_bigmon_gsword", 2}, {"skbkcm_1e", "attack_bigmon_hammer", 2},
        {"skmgcm_0", "attack_mon_staff", 2},
    };
    for (const Simple& e : kSimple) {
        if (id == e.id) {
            // The random number selects a variant: with 10, "attack_slash_" and 4 variants this
            // gives "attack_slash_2".
            fireAnimationName = std::string(e.prefix) + std::to_string(r % e.mod);
            return fireAnimationName;
        }
    }
    if (id == "skd_melee_sickle") {
        int j = r % 2;
        // A leader plays the variants in turn through the AI's combo index; other units take a
        // random one.
        if (leader && k) {
            j = *k;
            *k = (*k + 1) % 2;
        }
        fireAnimationName = "attack_sickle_shot" + std::to_string(j);
    } else if (id == "skd_melee_flail") {
        int j = r % 4;
        if (leader && k) {
            j = *k;
            *k = (*k + 1) % 4;
        }
        // The four combo places share three animations, so a leader's swings go frail0, frail1,
        // frail1, frail2 and then start over.
        fireAnimationName = j == 1 || j == 2 ? "attack_frail1" : j == 3 ? "attack_frail2" : "attack_frail0";
    } else if (id == "skd_melee_whip") {
        int j = r % 4;
        if (leader && k) {
            j = *k;
            *k = (*k + 1) % 4;
            // Place 2 is left out for a leader, whose combo runs 0, 1, 3 and back to 0. Other
            // units draw from all four.
            if (*k == 2) *k = 3;
        }
        fireAnimationName = "attack_whip" + std::to_string(j);
    } else {
        const COMBAT_SKILL_CASTING_INFO& c = s->casting;
        // Any other skill fires with the animation of its current step. An index outside the list
        // leaves the name empty.
        if (c.castStep >= 0 && c.castStep < static_cast<int>(c.castSteps.size()))
            fireAnimationName = c.castSteps[c.castStep].stepAnimation;
    }
    return fireAnimationName;
}

// ---------------------------------------------------------------- effect skeletons

void GameSkillNode::initSkilRunEffectAnimationNode() {
    GameUnitB2DBodyNode* u = ownerUnit();
    if (!u) return;
    if (u->mapAnchorNode) u->mapAnchorNode->removeAllChildren();
    if (u->overlayNode) u->overlayNode->removeAllChildren();
}

void GameSkillNode::addSkillRunEffectAnimation(const COMBAT_SKILL_CASTING_INFO& c) {
    // The effects of the step before are removed first, even when this step has none of its own.
    initSkilRunEffectAnimationNode();
    if (c.castStep < 0 || c.castStep >= static_cast<int>(c.castSteps.size())) return;
    const float scale = c.castStep == static_cast<int>(c.castSteps.size()) - 1 ? c.castTimeScaleA : 1.0f;
    const COMBAT_SKILL_ACTION_ANIMATION_INFO& step = c.castSteps[c.castStep];
    // The first effect goes to the map anchor node, the second and third to the overlay node.
    if (step.stepEffect1 != "-1" && !step.stepEffect1.empty())
        addSkillRunOneEffectAnimation(step.stepEffect1, 0, scale);
    if (step.stepEffect2 != "-1" && !step.stepEffect2.empty())
        addSkillRunOneEffectAnimation(step.stepEffect2, 1, scale);
    if (step.stepEffect3 != "-1" && !step.stepEffect3.empty())
        addSkillRunOneEffectAnimation(step.stepEffect3, 1, scale);
}

void GameSkillNode::addSkillRunOneEffectAnimation(const std::string& file, int layer, float timeScale) {
    GameUnitB2DBodyNode* u = ownerUnit();
    if (!u) return;
    eng::Node* parent = layer == 0 ? u->mapAnchorNode : u->overlayNode;
    if (!parent) return;
    eng::Node* holder = eng::Node::create();
    if (layer == 1) {
        const eng::Size size = u->getContentSize();
        // An overlay effect is centred on the unit's content: a size of 100 by 200 puts it at (50,
        // 100). On the anchor node the holder stays at the origin.
        holder->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    }
    parent->addChild(holder);
    TileMapCombineNode* map = u->getMapNode();
    if (!map) return;
    eng::spine::SkeletonAnimation* effect = makeSkillEffectAnimation(map, file);
    if (!effect) return;
    if (eng::spine::SkeletonAnimation* sk = u->getPresentSkeleton()) {
        // The effect takes over the unit's scale, so it is mirrored along with the unit when scale
        // x is negative.
        effect->setScaleX(sk->getScaleX());
        effect->setScaleY(sk->getScaleY());
    }
    effect->setTimeScale(timeScale);
    // The casting effect's watcher relays its screen effects, sounds and
    // particles; its "attack" events are the unit's own and are ignored.
    AttackBulletAniEventNode* watcher = AttackBulletAniEventNode::create(1, nullptr);
    watcher->secondOwner = this;
    watcher->map = map;
    watcher->setUnit(u);
    watcher->leaderEffect = u->unitType == UNIT_TYPE_LEADER;
    watcher->bindAnimation(effect);
    // The effect repeats until initSkilRunEffectAnimationNode clears the layer; watcher and effect
    // share one holder, so they go together.
    effect->setAnimation(0, "stand", true);
    holder->addChild(effect);
    holder->addChild(watcher);
}
