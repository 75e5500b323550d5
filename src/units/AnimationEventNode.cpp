/*
 * Translates what a unit's skeletons report into calls on the unit, its AI node, its skill node
 * and the map. The start and end handlers share animationFinished with the code that waits for an
 * animation: a start clears it, and an end sets it only in the AI states that wait for one. The
 * end of the dead animation moves the AI on to the removed state itself. Named events run down a
 * chain of comparisons that returns at the first match, and a name that matches nothing is handed
 * to the screen effect relay.
 */
#include "units/AnimationEventNode.h"

#include <cstdlib>

#include "core/GameSound.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"
#include "units/UnitEffects.h"

AnimationEventNode* AnimationEventNode::create() {
    return eng::createWithInit(new AnimationEventNode());
}

bool AnimationEventNode::init() {
    animationFinished = false;
    return Node::init();
}

void AnimationEventNode::spAnimationStartCallBack(GameUnitB2DBodyNode* /*unit*/,
                                                  eng::spine::SkeletonAnimation* skeleton) {
    // A null skeleton passes this test, so a start reported without one still clears the flag.
    if (skeleton && !skeleton->isVisible()) return;
    animationFinished = false;
}

void AnimationEventNode::spAnimationEndCallBack(GameUnitB2DBodyNode* unit,
                                                eng::spine::SkeletonAnimation* skeleton) {
    if (!unit || !unit->aiNode || (skeleton && !skeleton->isVisible())) return;
    GameAINode* ai = unit->aiNode;
    switch (ai->aiState) {
        case AI_STATE_ATTACK: {
            // A dash's fire animation loops: its end does not end the dash.
            const COMBAT_SKILL_INFO* running = unit->skillNode ? unit->skillNode->runningSkill : nullptr;
            // Without a skill node or a running skill the attack counts as ended, so only a dash
            // that is still running holds the flag back.
            if (!running || running->patternType != SKILL_PATTERN_DASH) animationFinished = true;
            break;
        }
        case AI_STATE_HIT:
        case AI_STATE_TRANSFORM_CASTING:
        case AI_STATE_HATCH_CASTING:
            animationFinished = true;
            break;
        // The state change comes last, after the effect and the split children have been made from
        // the unit while it is still in the dead state. The three branches exclude each other, so
        // a splitting unit on the hero side gets the appear effect and no dead particle.
        case AI_STATE_DEAD: {
            TileMapCombineNode* map = unit->getMapNode();
            if (unit->aiType == AI_TYPE_SPLIT || unit->aiType == AI_TYPE_STATIC_SPLIT) {
                if (map) map->addAppearEffect(unit);
                ai->addSplitMonster();
                unit->killCountFlag = 0;
            } else if (unit->unitType == UNIT_TYPE_JAR || unit->unitType == UNIT_TYPE_JAR_CHILD) {
                unit->killCountFlag = 0;
            } else if (unit->unitSide == UNIT_SIDE_HERO && unit->charId != "chhero_spore" &&
                       unit->charId != "chhero_spore_ice") {
                if (map) map->addDeadParticle(unit);
            }
            ai->changeAiStat(AI_STATE_REMOVED);
            break;
        }
        default:
            break;
    }
}

void AnimationEventNode::spAnimationCompleteCallBack(GameUnitB2DBodyNode*, eng::spine::SkeletonAnimation*) {}

void AnimationEventNode::spAnimationEventCallBack(GameUnitB2DBodyNode* unit,
                                                  eng::spine::SkeletonAnimation* skeleton,
                                                  const std::string& name, const std::string& text) {
    if (!unit || (skeleton && !skeleton->isVisible())) return;
    GameAINode* ai = unit->aiNode;
    // Attack, sword and summon events act only under this test. One that arrives after the AI has
    // left the attack state is still consumed by its branch, so it does not fall through to the
    // screen effects.
    const bool attacking = ai && ai->aiState == AI_STATE_ATTACK && unit->skillNode;
    if (name == "attack" || name == "ext_skill") {
        if (attacking) unit->skillNode->runAttackEvent(text);
        return;
    }
    if (name == "sword_c_effect" || name == "int_skill") {
        if (attacking) unit->skillNode->runSwordCEffectEvent(text);
        return;
    }
    // "move" carries its length in its text; the three others are fixed.
    if (name == "move") return unit->animation_Move(std::strtof(text.c_str(), nullptr));
    if (name == "move_s") return unit->animation_Move_s();
    if (name == "move_m") return unit->animation_Move_m();
    if (name == "move_b") return unit->animation_Move_b();
    if (name == "sword_effect") return unit->makeSwordEffectAnimation(text);
    if (name == "impact_down" || name == "impact_up")
        return unit->addImpactDownUpEffect(text, name == "impact_up", eng::Vec2(), 0);
    // The minions are those of the running summon skill.
    if (name == "summon") {
        if (attacking) unit->childUnitSummonRun();
        return;
    }
    if (name == "change_status") {
        // Other texts leave the unit's flag and aura as they are.
        if (text != "unbeat_on" && text != "unbeat_off") return;
        unit->unbeatable = text == "unbeat_on" ? 1 : 0;
        unit->changeUnbeatAniNode(false);
        return;
    }
    if (name == "sound") return GameSound::getInstance()->gamePlayEffect(text, false);
    TileMapCombineNode* map = unit->getMapNode();
    // The two names differ only in the last argument, 0 for "particle" and 1 for "particle_g".
    if (name == "particle" || name == "particle_g")
        return addSkillSlotParticle(map, skeleton, text, name == "particle" ? 0 : 1);
    // A unit's own animation shakes, flashes and zooms whoever it is; only
    // the white-out is the hero side's.
    SCREEN_EVENT_GATES gates;
    gates.whiteOut = unit->unitSide == UNIT_SIDE_HERO;
    if (map) relayScreenEffectEvent(map->getGamePlayScene(), name, text, gates);
}
