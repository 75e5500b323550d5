// The map tick: the twelve stages of TileMapCombineNode::frameTickUpdate.
#include <box2d/box2d.h>

#include <cmath>

#include "core/CommonUtil.h"
#include "core/PetSummonInfo.h"
#include "core/UnitVocab.h"
#include "eng/spine/SkeletonNodes.h"
#include "events/GameMsgEvent.h"
#include "hud/VirtualPadLayer.h"
#include "play/B2Physics.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/AnimationEventNode.h"
#include "units/AttackBullet.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"
#include "units/UnitEffects.h"

namespace {

/// The tiny velocity that keeps a moved body awake.
const b2Vec2 kNudge(0.0f, 0.0001f);

// Gathers the pad checks in one place: a missing scene, a scene without its HUD layer, a missing
// pad and a hidden pad all come back as null, so callers test once.
virtualPadLayer* visiblePad(MapSceneServices* scene) {
    if (!scene || !scene->hasHudLayer()) return nullptr;
    virtualPadLayer* pad = scene->getVirtualPad();
    return (pad && pad->isVisible()) ? pad : nullptr;
}

/// The AI loops spend much of their time waiting on memory: a unit, its AI
/// node and its animation events each sit elsewhere on the heap, and two
/// hundred of them do not stay in the cache from frame to frame. While one
/// unit runs its AI, the fields the next ones read first are fetched: the
/// unit two ahead, and the AI node and animation events of the unit one
/// ahead (its pointers were fetched the step before). Prefetches only: no
/// value is taken early, so nothing a unit's update changes is read stale.
// Inlined by force: on its own the call has no visible effect and the
// compiler would drop it.
[[gnu::always_inline]] inline void fetchAhead(UnitList::const_iterator it, UnitList::const_iterator end) {
    // The iterator is a copy, so stepping it here does not move the caller's loop. The test stops
    // before stepping past the end, and the last unit of a list fetches nothing.
    if (it == end || ++it == end) return;
    const GameUnitB2DBodyNode* next = *it;
    if (++it != end) {
        const GameUnitB2DBodyNode* after = *it;
        __builtin_prefetch(&after->aiNode);
        __builtin_prefetch(&after->unitType);
        __builtin_prefetch(&after->getPosition());
        __builtin_prefetch(&after->pendingMoveLength);
    }
    if (const GameAINode* ai = next->aiNode) {
        __builtin_prefetch(&ai->aiState);
        __builtin_prefetch(&ai->hidden);
        __builtin_prefetch(&ai->skillLockTime);
    }
    if (next->animEventNode) __builtin_prefetch(&next->animEventNode->animationFinished);
}

// A unit without an AI node counts as idle, so the position stages can ask for a state without
// checking the node first.
int aiState(const GameUnitB2DBodyNode* unit) {
    return unit->aiNode ? unit->aiNode->aiState : AI_STATE_IDLE;
}

// Stores the exact angle each time but changes the animation only when the angle falls into
// another direction, so small turns within one direction do not touch it.
void turnTo(GameUnitB2DBodyNode* unit, float angle) {
    unit->facingAngle = angle;
    const int direction = getHeroMoveDirection(angle);
    if (direction != unit->unitDirection) unit->changeMoveDirectionAnimation(direction);
}

}  // namespace

// The order carries data between stages. Pad input sets the leader's state before its AI runs, and
// the AI stages move nodes and push them into their bodies before the physics step. The step's
// results are then copied back, so map checks, bullets and bone particles work with this tick's
// positions. The removal of dead units comes last, after the stages that walk the unit lists.
void TileMapCombineNode::frameTickUpdate(MapSceneServices* scene, float dt) {
    checkVirtualPadBallPos(scene);
    virtualPadMoveing(scene, dt);
    heroLeaderMoveing(scene, dt);
    heroLeaderFollowMoveing(dt);
    monsterMoveing(dt);
    check_b2dbody_posion_info(dt);
    check_Etc_posion_info(scene, dt);
    check_map_drop_item_info(dt);
    checkAttackBullets(dt);
    checkSpBonFollowParticlePosAndDelete(dt);
    removeDeadMonster(dt);
    removeDeadHero();
}

// Turns held movement keys into a pad touch, so keyboard and touch share the path through
// virtualPadMoveing.
void TileMapCombineNode::checkVirtualPadBallPos(MapSceneServices* scene) {
    virtualPadLayer* pad = visiblePad(scene);
    if (!pad) return;
    const std::vector<int>& keys = scene->getHeldKeys();
    // With no movement key held the pad is left as it is, so this stage does not end a drag made
    // by touch.
    if (!isKeyMove(keys)) return;
    eng::Vec2 sum;
    for (int code : keys) {
        switch (keyMoveDirection(code)) {
            case 0:
                sum.x -= 5.0f;
                break;
            case 1:
                sum.x += 5.0f;
                break;
            case 2:
                sum.y += 5.0f;
                break;
            case 3:
                sum.y -= 5.0f;
                break;
            default:
                break;
        }
    }
    // Opposite keys cancel exactly, for example -5 + 5 = 0. That leaves no direction to compute an
    // angle from, so the touch is ended instead.
    if (sum.x == 0.0f && sum.y == 0.0f) {
        pad->virtualPadTouchEnd();
        return;
    }
    float angle = 0.0f;
    getAngleTwoPoint(sum, eng::Vec2(0.0f, 0.0f), angle);
    // Degrees to radians (pi / 180), as std::cos and std::sin need.
    const float rad = angle * 0.017453292f;
    const eng::Vec2 base = pad->baseNode ? pad->baseNode->getPosition() : eng::Vec2();
    // The touch lies 70 from the base whatever the key sum was, so a diagonal pushes no further
    // than a single key. An angle of 45 degrees gives an offset of about (49.5, 49.5).
    pad->virtualPadTouchBegan(base + eng::Vec2(70.0f * std::cos(rad), 70.0f * std::sin(rad)), false);
    // Read by virtualPadMoveing, the next stage, so a key press takes effect in the same tick.
    pad->moving = 1;
}

void TileMapCombineNode::virtualPadMoveing(MapSceneServices* scene, float /*dt*/) {
    GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr;
    // A leader told to stand still ignores the pad altogether: neither its state nor the knob
    // changes here.
    if (!leader || !leader->aiNode || leader->aiNode->standStill) return;
    virtualPadLayer* pad = visiblePad(scene);
    if (!pad) return;
    if (pad->touching && pad->knobNode) pad->knobNode->setPosition(pad->knobTargetPos);
    GameAINode* ai = leader->aiNode;
    if (pad->moving) {
        const int state = ai->aiState;
        // An attacking, dead or removed leader is not pulled into walking. From other states the
        // queued skills are dropped first, so that they do not outlive the player's decision to
        // move.
        if (state != AI_STATE_MOVE && state != AI_STATE_ATTACK && state != AI_STATE_DEAD &&
            state != AI_STATE_REMOVED) {
            if (leader->skillNode) leader->skillNode->clearRunSkillQueue();
            ai->changeAiStat(AI_STATE_MOVE);
        }
        // The state is read again, not taken from `state`, so a leader switched to moving just
        // above also turns in this tick, while an attacking one keeps its facing.
        if (ai->aiState == AI_STATE_MOVE && pad->knobNode && pad->baseNode) {
            float angle = leader->facingAngle;
            getAngleTwoPoint(pad->knobNode->getPosition(), pad->baseNode->getPosition(), angle);
            turnTo(leader, angle);
        }
    } else if (ai->aiState == AI_STATE_MOVE) {
        // Letting go of the pad ends only the pad's own kind of walk; a leader in
        // AI_STATE_MOVE_TARGET or in an attack is left alone.
        ai->changeAiStat(AI_STATE_IDLE);
    }
}

void TileMapCombineNode::heroLeaderMoveing(MapSceneServices* scene, float dt) {
    GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr;
    if (!leader) return;
    // The leader's AI runs here and not in heroLeaderFollowMoveing, which skips it.
    if (leader->aiNode) leader->aiNode->gameAiUpdate(dt);
    if (leader->partyArrow && leader->partyArrow->isVisible()) {
        // The constants add up to 308 - facingAngle, the same turn the other heroes' arrows get:
        // facing 90 gives 218.
        leader->partyArrow->setRotation(360.0f - leader->facingAngle - 40.0f - 12.0f);
    }
    leader->debugShowStatTTF();
    leader->followTime -= dt;
    if (leader->followTime <= 0.0f) {
        // Adding the period instead of setting it keeps the overshoot, so the sampling does not
        // drift: 0.01 left and a dt of 0.03 give -0.02, then 0.78.
        leader->followTime += 0.8f;
        leader->followPosition = leader->getPosition();
    }
}

// Carries a position changed on the node into its body. `lastPosition` is the last place both
// agreed on, and check_b2dbody_posion_info writes it too, so a move made by physics is not taken
// here for a move by the AI.
void TileMapCombineNode::syncMovedUnit(GameUnitB2DBodyNode* unit, bool nudge) {
    if (unit->getPosition() == unit->lastPosition) return;
    unit->lastPosition = unit->getPosition();
    if (unit->body) unit->body->SetTransform(toMetres(unit->lastPosition), unit->body->GetAngle());
    unit->setLocalZOrder(unitZOrder(unit->lastPosition.y));
    // SetTransform alone does not wake a sleeping body in Box2D, but setting a velocity other than
    // zero does. The call also replaces whatever velocity the body had left.
    if (nudge && unit->body) unit->body->SetLinearVelocity(kNudge);
}

void TileMapCombineNode::heroLeaderFollowMoveing(float dt) {
    for (auto it = heroList.begin(); it != heroList.end(); ++it) {
        GameUnitB2DBodyNode* unit = *it;
        fetchAhead(it, heroList.end());
        // The leader is in this list too, but its AI has already run in heroLeaderMoveing; a
        // second update would advance it by dt twice in one tick.
        if (unit->unitType == UNIT_TYPE_LEADER) {
            unit->debugShowStatTTF();
            continue;
        }
        if (unit->aiNode) unit->aiNode->gameAiUpdate(dt);
        if (unit->partyArrow) {
            unit->partyArrow->setRotation(308.0f - unit->facingAngle);
            unit->partyArrow->setVisible(true);
        }
        syncMovedUnit(unit, false);
        // Heroes are nudged each tick whether they moved or not, which is why syncMovedUnit is
        // called without its own nudge.
        if (unit->body) unit->body->SetLinearVelocity(kNudge);
        if (unit->unitType == UNIT_TYPE_SUMMON && unit->summonInfo) unit->summonInfo->secondsLeft -= dt;
        unit->debugShowStatTTF();
    }
}

void TileMapCombineNode::monsterMoveing(float dt) {
    for (auto it = monsterList.begin(); it != monsterList.end(); ++it) {
        GameUnitB2DBodyNode* unit = *it;
        fetchAhead(it, monsterList.end());
        if (unit->aiNode) unit->aiNode->gameAiUpdate(dt);
        // Unlike the heroes, a monster is nudged only when it has moved, so a resting one's body
        // may fall asleep.
        syncMovedUnit(unit, true);
        unit->debugShowStatTTF();
    }
}

void TileMapCombineNode::check_b2dbody_posion_info(float dt) {
    if (!world) return;
    // Eight velocity and three position iterations. The nodes must have been synced into their
    // bodies by now, or the step would work from old places.
    world->Step(dt, 8, 3);
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        GameUnitB2DBodyNode* unit = bodyUnit(body);
        if (!unit) continue;
        const eng::Vec2 p = toPixels(body->GetPosition());
        // Copies back only bodies whose place differs from the recorded one, so units at rest skip
        // the node updates.
        if (p.x != unit->lastPosition.x || p.y != unit->lastPosition.y) {
            unit->setPosition(p);
            // Box2D angles are in radians and the node takes degrees turning the other way: a body
            // angle of pi / 2 becomes -90.
            unit->setRotation(-(body->GetAngle() * kRadToDeg));
            unit->setLocalZOrder(unitZOrder(p.y));
            unit->lastPosition = p;
        }
        // Outside the moving state the home position follows the leader, even when its body did
        // not shift. While the leader walks, the home stays where it last stood.
        if (unit->unitType == UNIT_TYPE_LEADER && aiState(unit) != AI_STATE_MOVE) {
            unit->homePosition = unit->getPosition();
        }
    }
}

void TileMapCombineNode::check_Etc_posion_info(MapSceneServices* scene, float dt) {
    if (!world) return;
    // GetNext is read after the unit's work is done, so nothing called in this loop may destroy
    // the current body.
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        GameUnitB2DBodyNode* unit = bodyUnit(body);
        if (!unit) continue;
        if (unit->unitSide == UNIT_SIDE_HERO) {
            const int state = aiState(unit);
            // Attacks normally leave the map area check out; a dash is the exception, since it
            // carries the unit along.
            const bool dashing = state == AI_STATE_ATTACK && unit->skillNode &&
                                 unit->skillNode->runningSkillPattern == SKILL_PATTERN_DASH;
            if (state == AI_STATE_MOVE || state == AI_STATE_MOVE_TARGET || dashing)
                checkMoveTileMapNode(unit);
            if (unit->unitType == UNIT_TYPE_LEADER && scene && scene->hasHudLayer()) {
                std::vector<ACTION_BUTTON_SHOW_UNIT_INFO> targets;
                checkActBtnShowUnitInClickDist(targets);
                // Runs with an empty list too, so the buttons are told when the last target goes
                // out of reach. The vector is local, so the pointer holds only for the call.
                scene->setActionButtonShow(!targets.empty(), &targets);
                if (GameMsgEvent* events = GameMsgEvent::peekInstance())
                    events->heroLeaderStepPosStageEventActionCheck(dt);
            }
        }
        if (unit->mapAnchorNode) unit->mapAnchorNode->setPosition(unit->getPosition());
        // Buff time runs down here, so it passes only for units that have a body in this world.
        if (unit->skillNode) unit->skillNode->skillBuffDebuffUpdate(dt);
        unit->changeBarrierPosition();
    }
}

void TileMapCombineNode::checkAttackBullets(float dt) {
    // A bullet's step may add bullets (splashes): step a snapshot.
    const std::vector<AttackBullet*> stepping(bulletList.begin(), bulletList.end());
    AttackBullet::beginHitStage(this);
    // The snapshot holds plain pointers, so a bullet must stay alive until the loop ends; finished
    // ones are therefore removed in the loop below. Bullets added meanwhile first step in the next
    // tick.
    for (AttackBullet* bullet : stepping) bullet->checkBulletStateRun(dt);
    AttackBullet::endHitStage();
    for (auto it = bulletList.begin(); it != bulletList.end();) {
        AttackBullet* bullet = *it;
        if (!bullet->isFinished()) {
            ++it;
            continue;
        }
        // The owner link and the list entry go first and removeChild last, because the bullet may
        // no longer exist after it.
        bullet->detachFromOwner();
        it = bulletList.erase(it);
        removeChild(bullet, true);
    }
}

// Keeps skeleton and particle alive while the entry exists; checkSpBonFollowParticlePosAndDelete
// gives both holds back. The bone is not retained itself, and a null bone leaves the particle
// where it is. The particle is not added to the map here.
void TileMapCombineNode::addBoneParticle(eng::spine::SkeletonAnimation* skeleton, eng::spine::Bone* bone,
                                         eng::Node* particle, float seconds) {
    if (!skeleton || !particle) return;
    skeleton->retain();
    particle->retain();
    boneParticleList.push_back({1, skeleton, bone, particle, seconds});
}

// Applies to each entry of the skeleton. With a state other than 1 the particles stop following
// their bone, but their time still runs out.
void TileMapCombineNode::setSpBonFollowParticleStat(eng::spine::SkeletonAnimation* skeleton, int state) {
    for (BONE_PARTICLE_INFO& entry : boneParticleList) {
        if (entry.skeleton == skeleton) entry.state = state;
    }
}

void TileMapCombineNode::checkSpBonFollowParticlePosAndDelete(float dt) {
    for (BONE_PARTICLE_INFO& entry : boneParticleList) {
        if (entry.state == 1 && entry.bone) {
            // A unit's skeleton hangs under the unit: its bone is brought
            // onto the map through the unit.
            entry.particle->setPosition(
                skeletonPointOnMap(this, entry.skeleton, eng::Vec2(entry.bone->worldX, entry.bone->worldY)));
        }
        // With 0.5 seconds and a dt of 0.2 the entry goes 0.3, 0.1, -0.1 and is dropped in the
        // third tick. An entry added with zero seconds goes at its first check.
        if (entry.secondsLeft > 0.0f) entry.secondsLeft -= dt;
    }
    for (auto it = boneParticleList.begin(); it != boneParticleList.end();) {
        if (it->secondsLeft > 0.0f) {
            ++it;
            continue;
        }
        // The particle may hang under another parent or none, so it is taken off only if the map
        // is its parent. The two releases match the retains in addBoneParticle and come after the
        // last use.
        if (it->particle->getParent() == this) removeChild(it->particle, true);
        it->particle->release();
        it->skeleton->release();
        it = boneParticleList.erase(it);
    }
}
