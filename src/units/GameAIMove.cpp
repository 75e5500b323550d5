// Target search and movement: the enemy searches, the classification of a
// target, wandering, forced moves, chasing, the leader's walking step, the
// summons' and pets' following of the leader and wave-mode re-aiming.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/CommonUtil.h"
#include "core/GameRandom.h"
#include "core/UnitVocab.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/B2Physics.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// The searches start from the square of this limit and need a smaller distance, so nothing 10000
// px away or farther is found, whatever the unit's reach.
constexpr float kSearchLimit = 10000.0f;
constexpr int kSlotCombatAi = 1;

// A missing unit or AI node reads as idle, so isGone and isMoving answer false for it.
int aiStateOf(const GameUnitB2DBodyNode* u) {
    return u && u->aiNode ? u->aiNode->aiState : AI_STATE_IDLE;
}

bool isGone(const GameUnitB2DBodyNode* u) {
    const int s = aiStateOf(u);
    return s == AI_STATE_DEAD || s == AI_STATE_REMOVED;
}

float attackRangeAttr(const GameUnitB2DBodyNode* u) {
    // The index is looked up once and kept for all units; an unknown attribute adds nothing to the
    // sight.
    static const int index = getAttributeIndex("attack_range");
    return index >= 0 ? u->unitAttr[index] : 0.0f;
}

// The sum is not clamped: a strong slow can bring it to zero or below, which callers take as
// unable to move.
float moveSpeed(const GameUnitB2DBodyNode* u) {
    return u->unitAttr[ATTR_MOVE_SPEED] + calcBuffDebuffApplyValue(ATTR_MOVE_SPEED, u);
}

bool isMoving(const GameUnitB2DBodyNode* u) {
    const int s = aiStateOf(u);
    return s == AI_STATE_MOVE || s == AI_STATE_MOVE_TARGET;
}

/// Keeps the nearest wall a ray meets (unit bodies pass).
class NearestWallCallback : public b2RayCastCallback {
  public:
    // Box2D reads -1 as "ignore this fixture and go on". Returning the fraction cuts the ray
    // there, so later reports can only be nearer and the last one stored is the nearest. A static
    // body blocks even when it belongs to a unit.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2&, float fraction) override {
        b2Body* body = fixture->GetBody();
        if (body->GetType() != b2_staticBody && bodyUnit(body) != nullptr) return -1.0f;
        hit = true;
        this->point = point;
        this->fraction = fraction;
        return fraction;
    }
    bool hit = false;
    b2Vec2 point{0.0f, 0.0f};
    float fraction = 1.0f;
};

}  // namespace

bool isGateMonster(const GameUnitB2DBodyNode* unit) {
    // The cheap prefix test turns most ids away before the list is walked. The prefix alone is not
    // enough: "chmon_cm1" passes it but is no gate.
    if (!unit || unit->charId.compare(0, 8, "chmon_cm") != 0) return false;
    static const char* const kGates[] = {"chmon_cm4", "chmon_cm5", "chmon_cm6",  "chmon_cm7",
                                         "chmon_cm8", "chmon_cm9", "chmon_cm10", "chmon_cm11"};
    for (const char* gate : kGates) {
        if (unit->charId == gate) return true;
    }
    return false;
}

// The huge distance makes a real target compare as nearer. getTargetDistTypeAngle writes -1
// instead when it finds nothing, so look at distType before using the distance.
void initAtkTargetInfo(ATK_TARGET_INFO& info) {
    info.distType = 0;
    info.angle = 0.0f;
    info.distance = 1.0e9f;
}

// Finds the nearest monster the hero-side unit may fight, or null. With attack distance 80 and
// sight 200 the squared reach is 40000, and of two monsters at 60 and 150 the one at 60 is
// returned. Only the leader may pick a gate. Whether the result is in attack range or merely in
// sight is left to getTargetDistTypeAngle.
GameUnitB2DBodyNode* getMonsterInHeroAtkDistSightDist(TileMapCombineNode* map, GameUnitB2DBodyNode* u) {
    if (!map || !u || isGone(u) || u->unitType == UNIT_TYPE_SPECIAL_PET) return nullptr;
    const bool leader = u->unitType == UNIT_TYPE_LEADER;
    const float sight = u->sightDistance + attackRangeAttr(u);
    // The monster in attack range is the nearest one that may be fought, if
    // it is in range; else the nearest in sight is that same monster, if it
    // is in sight. So one search for the nearest monster within the larger
    // of the two reaches gives the answer. Squared distances: the same
    // order, no square roots.
    float reach2 = -1.0f;
    if (u->attackDistance >= 0.0f) reach2 = std::max(reach2, u->attackDistance * u->attackDistance);
    if (sight >= 0.0f) reach2 = std::max(reach2, sight * sight);
    const eng::Vec2 at = u->getPosition();
    GameUnitB2DBodyNode* best = nullptr;
    float bestD = kSearchLimit * kSearchLimit;
    // The packed spots hold the monsters' positions in list order: the
    // distance test reads no unit, only a nearer monster is read, and the
    // first of equals still wins.
    for (const UNIT_SPOT& spot : map->monsterSpots()) {
        const float d2 = (eng::Vec2(spot.x, spot.y) - at).lengthSquared();
        if (!(d2 <= reach2 && d2 < bestD)) continue;
        GameUnitB2DBodyNode* m = spot.unit;
        // The tests only skip a monster, so their order is free: the name
        // compare of the gate test comes last.
        if (m->unitType == UNIT_TYPE_JAR || m->unitType == UNIT_TYPE_JAR_CHILD) continue;
        if (m->hitStatus != HIT_STATUS_NORMAL && m->hitStatus != HIT_STATUS_DORMANT) continue;
        if (m->aiType == AI_TYPE_NPC || isGone(m)) continue;
        if (!leader && isGateMonster(m)) continue;
        bestD = d2;
        best = m;
    }
    return best;
}

// The monsters' search uses sight alone, so attackDistance does not widen it. Dormant and plain
// monsters look for nobody, and a hero must have the normal hit status to be found.
GameUnitB2DBodyNode* getHeroInMonsterSightDist(TileMapCombineNode* map, GameUnitB2DBodyNode* m) {
    if (!map || !m || isGone(m)) return nullptr;
    if (m->hitStatus == HIT_STATUS_DORMANT || m->hitStatus == HIT_STATUS_DORMANT_B ||
        m->hitStatus == HIT_STATUS_PLAIN)
        return nullptr;
    const float sight = m->sightDistance + attackRangeAttr(m);
    // Has to come before the squaring, which would turn a negative sight into a valid reach.
    if (sight < 0.0f) return nullptr;
    const float sight2 = sight * sight;
    const eng::Vec2 at = m->getPosition();
    GameUnitB2DBodyNode* best = nullptr;
    float bestD = kSearchLimit * kSearchLimit;
    for (const UNIT_SPOT& spot : map->heroSpots()) {
        const float d2 = (eng::Vec2(spot.x, spot.y) - at).lengthSquared();
        // A hero at an equal distance does not replace the one found first.
        if (d2 > sight2 || d2 >= bestD) continue;
        GameUnitB2DBodyNode* h = spot.unit;
        if (isGone(h) || h->hitStatus != HIT_STATUS_NORMAL || h->unitType == UNIT_TYPE_SPECIAL_PET) continue;
        bestD = d2;
        best = h;
    }
    return best;
}

GameUnitB2DBodyNode* nearestEnemy(TileMapCombineNode* map, GameUnitB2DBodyNode* unit) {
    if (!unit) return nullptr;
    return unit->unitSide == UNIT_SIDE_HERO ? getMonsterInHeroAtkDistSightDist(map, unit)
                                            : getHeroInMonsterSightDist(map, unit);
}

// ---------------------------------------------------------------- classification

bool GameAINode::checkEliteBAiAtk(float distance) const {
    // Tells whether some rotation skill with a real range reaches `distance`. The cost is not
    // looked at, and the answer is used for both elite types.
    for (const COMBAT_SKILL_INFO& s : unit->skillList) {
        if (s.slotType == kSlotCombatAi && s.skillDistance > 0 &&
            static_cast<float>(s.skillDistance) >= distance)
            return true;
    }
    return false;
}

// Sorts a possible target into 1 (attack now), 2 (in sight, chase) or 0 (neither). With attack
// distance 60, sight 200 and a range bonus of 20, a target at 50 gives 1, at 210 gives 2 and at
// 230 gives 0. It also clears this unit's targetUnit when `t` may not be fought, even if `t` is a
// different unit, so a caller that only probes must save and restore it.
void GameAINode::getTargetDistTypeAngle(GameUnitB2DBodyNode* t, ATK_TARGET_INFO& info) {
    info.distType = 0;
    info.angle = 0.0f;
    info.distance = -1.0f;
    if (!t) return;
    if (unit->unitSide == UNIT_SIDE_HERO && unit->unitType != UNIT_TYPE_LEADER && isGateMonster(t)) {
        targetUnit = nullptr;
        return;
    }
    if (unit->unitType == UNIT_TYPE_SPECIAL_PET || t->unitType == UNIT_TYPE_SPECIAL_PET || isGone(t) ||
        t->aiType == AI_TYPE_NPC) {
        targetUnit = nullptr;
        return;
    }
    const float d = unit->getPosition().distance(t->getPosition());
    const bool elite = unit->aiType == AI_TYPE_ELITE_A || unit->aiType == AI_TYPE_ELITE_B;
    // An elite waiting for its next special attack counts as in range only if a rotation skill
    // reaches. Otherwise the target falls through to the sight test and the elite walks closer.
    if (d <= unit->attackDistance && (!elite || eliteCounter == 0 || checkEliteBAiAtk(d))) {
        info.distType = 1;
    } else if (d <= unit->sightDistance + attackRangeAttr(unit)) {
        info.distType = 2;
    }
    if (info.distType != 0) {
        info.distance = d;
        getAngleTwoPoint(t->getPosition(), unit->getPosition(), info.angle);
    }
}

// ---------------------------------------------------------------- paths

void GameAINode::checkMonAutoMovePos() {
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Draws a cell of a 3 by 3 grid with 30 px steps around the unit. Cell 4 is the unit's own
        // place and is drawn again; cell 5 gives (1, 0), a step of 30 px along x.
        int c = uniformRand(0, 100000) % 9;
        while (c == 4) c = uniformRand(0, 100000) % 9;
        const eng::Vec2 p = unit->getPosition() + eng::Vec2(30.0f * (c % 3 - 1), 30.0f * (c / 3 - 1));
        if (checkMonTapWithPoint(p)) {
            if (aiState != AI_STATE_MOVE) changeAiStat(AI_STATE_MOVE);
            return;
        }
    }
    // After three points without a path the unit rests instead of searching on.
    changeAiStat(AI_STATE_IDLE);
}

// Sends the unit to `point` and remembers it, so that checkUnitAiIdleStat can take the walk up
// again after a fight. Without a path the unit goes idle and an earlier remembered point stays as
// it was.
void GameAINode::setAtkPossibleCoerciveMove(const eng::Vec2& point) {
    eng::Vec2 p = point;
    const bool path = checkMonTapWithPoint(p);
    if (path) {
        getAngleTwoPoint(p, unit->getPosition(), unit->facingAngle);
        showFacing();
        forcedMovePoint = p;
        forcedMovePending = true;
    }
    changeAiStat(path ? AI_STATE_MOVE : AI_STATE_IDLE);
}

namespace {

/// Plans a chase at an enemy (its point or a neighbour); true when the unit
/// now chases it.
bool startChase(GameAINode* ai, GameUnitB2DBodyNode* unit, GameUnitB2DBodyNode* enemy) {
    // Units on different sub maps cannot chase each other, and neither can one without speed.
    // These refusals change nothing, but a failed path answers false with targetUnit and the chase
    // state already set, so the caller has to undo both.
    if (!enemy || !unit->subMap || !enemy->subMap || unit->subMap->mapName != enemy->subMap->mapName ||
        moveSpeed(unit) <= 0.0f)
        return false;
    ai->targetUnit = enemy;
    if (ai->aiState != AI_STATE_MOVE_TARGET) ai->changeAiStat(AI_STATE_MOVE_TARGET);
    eng::Vec2 p = enemy->getPosition();
    return ai->checkAvailableMonTapWithPoint(p);
}

}  // namespace

// ---------------------------------------------------------------- monsters and party heroes

void GameAINode::checkUnitAiIdleStat(float dt) {
    // One idle tick: attack what is in range, chase what is in sight, otherwise wander. The attack
    // itself starts here, which is why the moving states go idle on reaching a target. A cocoon
    // starts hatching in both cases instead of fighting.
    if (unit->hitStatus == HIT_STATUS_DORMANT_B || unit->hitStatus == HIT_STATUS_PLAIN) return;
    TileMapCombineNode* map = mapNode();
    GameUnitB2DBodyNode* enemy = nearestEnemy(map, unit);
    ATK_TARGET_INFO info;
    getTargetDistTypeAngle(enemy, info);
    if (info.distType == 1) {
        if (unit->aiType == AI_TYPE_COCOON) {
            changeAiStat(AI_STATE_HATCH_CASTING);
        } else if (timeSinceLastAttack >= unit->attackInterval) {
            targetUnit = enemy;
            setAiAttackRunSkill(info);
        }
        return;
    }
    if (info.distType == 2) {
        if (unit->aiType == AI_TYPE_COCOON) {
            changeAiStat(AI_STATE_HATCH_CASTING);
            return;
        }
        if (startChase(this, unit, enemy)) return;
        targetUnit = nullptr;
        changeAiStat(AI_STATE_IDLE);
        return;
    }
    // Wandering is for monsters; hero-side units stay where they are.
    if (unit->unitSide == UNIT_SIDE_HERO) return;
    idleStayTime -= dt;
    if (idleStayTime > 0.0f) return;
    if (moveSpeed(unit) <= 0.0f) {
        targetUnit = nullptr;
        return;
    }
    // An interrupted forced move goes on while its point is at least 200 px away. Nearer than
    // that, or without a path, the point is dropped and (-1, -1) marks it as unset.
    if (forcedMovePending && forcedMovePoint.x > 0.0f && forcedMovePoint.y > 0.0f &&
        unit->getPosition().distance(forcedMovePoint) >= 200.0f) {
        eng::Vec2 p = forcedMovePoint;
        if (checkMonTapWithPoint(p)) {
            changeAiStat(AI_STATE_MOVE);
            return;
        }
    }
    forcedMovePending = false;
    forcedMovePoint = eng::Vec2(-1.0f, -1.0f);
    checkMonAutoMovePos();
}

void GameAINode::checkUnitAiMoveStat(float dt) {
    TileMapCombineNode* map = mapNode();
    GameUnitB2DBodyNode* enemy = nearestEnemy(map, unit);
    ATK_TARGET_INFO info;
    getTargetDistTypeAngle(enemy, info);
    // Only stops here; the next idle tick chooses the skill.
    if (info.distType == 1) {
        changeAiStat(AI_STATE_IDLE);
        return;
    }
    if (info.distType == 2) {
        if (!startChase(this, unit, enemy)) {
            targetUnit = nullptr;
            changeAiStat(AI_STATE_IDLE);
        } else {
            showFacing();
        }
        return;
    }
    autoMoveTime -= dt;
    if (autoMoveTime > 0.0f) {
        // The path is finished only when no point is left and no move action runs. While walking
        // time remains, another random step follows.
        if (unit->movePointList.empty() && !unit->moveAction) checkMonAutoMovePos();
    } else if (forcedMovePending && (!unit->movePointList.empty() || unit->moveAction)) {
        // A forced walk may outlast the timer; holding it at 0 keeps the time from running ever
        // further below zero.
        autoMoveTime = 0.0f;
    } else {
        changeAiStat(AI_STATE_IDLE);
        return;
    }
    // checkMonAutoMovePos may have gone idle just above, and then there is no walk to face along.
    if (aiState == AI_STATE_MOVE || aiState == AI_STATE_MOVE_TARGET) showFacing();
}

// Follows the kept target without searching for a nearer one. The path is planned anew once a
// second, because the target moves, or at once when it has run out.
void GameAINode::checkUnitAiMoveTargetStat(float dt) {
    ATK_TARGET_INFO info;
    getTargetDistTypeAngle(targetUnit, info);
    if (info.distType == 0) {
        targetUnit = nullptr;
        changeAiStat(AI_STATE_IDLE);
        return;
    }
    if (info.distType == 1) {
        changeAiStat(AI_STATE_IDLE);
        return;
    }
    retargetTime -= dt;
    if (retargetTime > 0.0f && (!unit->movePointList.empty() || unit->moveAction)) {
        showFacing();
        return;
    }
    if (!startChase(this, unit, targetUnit)) {
        targetUnit = nullptr;
        changeAiStat(AI_STATE_IDLE);
        return;
    }
    retargetTime = 1.0f;
    showFacing();
}

// ---------------------------------------------------------------- the leader

void GameAINode::checkHeroLeaderAiMoveState(float dt) {
    // Moves the leader straight along its facing angle by one step per tick, without a planned
    // path, and uses a ray to stop it in front of walls.
    const float buff = calcBuffDebuffApplyValue(ATTR_MOVE_SPEED, unit);
    if (buff < 0.0f && isMoving(unit)) {
        if (eng::spine::SkeletonAnimation* sk = unit->getPresentSkeleton()) sk->setTimeScale(0.8f);
    }
    const float speed = standStill ? 0.0f : unit->unitAttr[ATTR_MOVE_SPEED] + buff;
    // The lower bound keeps a slow that outweighs the speed from walking the leader backwards; the
    // upper one limits a long frame to 20 px.
    float step = std::clamp(speed * dt * kPixelsPerMetre, 0.0f, 20.0f);
    const float rad = unit->facingAngle * 0.017453292f;
    const eng::Vec2 dir(std::cos(rad), std::sin(rad));
    const eng::Vec2 from = unit->getPosition();
    TileMapCombineNode* map = mapNode();
    if (map && map->world) {
        // The ray starts at the centre, so it must cover half the body, the step and a margin.
        // With size 40 and a step of 5 it is 35 px long: a wall at 24 px is within 20 + 5 and
        // stops the leader, one at 30 px lets the step happen.
        const float reach = unit->unitSize * 0.5f + 10.0f + step;
        const b2Vec2 a = toMetres(from), b = toMetres(from + dir * reach);
        NearestWallCallback cb;
        // Box2D asserts on a ray of zero length.
        if ((b - a).LengthSquared() > 0.0f) castRay(*map->world, &cb, a, b);
        if (!cb.hit) {
            if (unit->body && unit->body->GetType() != b2_staticBody)
                unit->body->SetLinearVelocity(b2Vec2(0, 0));
        } else if (cb.fraction * reach <= unit->unitSize * 0.5f + 5.0f) {
            if (unit->body) {
                // A sleeping body is left out of the simulation, so it is woken on every blocked
                // tick.
                unit->body->SetAwake(true);
                unit->body->SetLinearVelocity(b2Vec2(0.0f, 0.0001f));
            }
            step = 0.0f;
        }
    }
    // The remembered position, the node and the physics body must be written together, or the next
    // tick would start from a different place than the body. The draw order follows the new
    // height.
    unit->lastPosition = from + dir * step;
    unit->setPosition(unit->lastPosition);
    if (unit->body) unit->body->SetTransform(toMetres(unit->lastPosition), unit->body->GetAngle());
    if (map) unit->setLocalZOrder(map->unitZOrder(unit->lastPosition.y));
}

// ---------------------------------------------------------------- summons and pets

void GameAINode::LeaderFrontPosRandomIndex(int direction, std::vector<eng::Vec2>& list) {
    // Appends grid cells around a centre and does not clear `list`. South gives the six cells with
    // i from -1 to 1 and j from -1 to 0; an unknown direction keeps the zero bounds and gives only
    // (0, 0).
    int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    switch (direction) {
        case DIRECTION_SOUTH:
            i0 = -1, i1 = 1, j0 = -1, j1 = 0;
            break;
        case DIRECTION_SOUTH_WEST:
            i0 = -1, i1 = 0, j0 = -1, j1 = 0;
            break;
        case DIRECTION_WEST:
            i0 = -1, i1 = 0, j0 = -1, j1 = 1;
            break;
        case DIRECTION_NORTH_WEST:
            i0 = -1, i1 = 0, j0 = 0, j1 = 1;
            break;
        case DIRECTION_NORTH:
            i0 = -1, i1 = 1, j0 = 0, j1 = 1;
            break;
        case DIRECTION_NORTH_EAST:
            i0 = 0, i1 = 1, j0 = 0, j1 = 1;
            break;
        case DIRECTION_EAST:
            i0 = 0, i1 = 1, j0 = -1, j1 = -1;
            break;
        case DIRECTION_SOUTH_EAST:
            i0 = 0, i1 = 1, j0 = -1, j1 = 0;
            break;
        default:
            break;
    }
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) list.emplace_back(static_cast<float>(i), static_cast<float>(j));
    }
}

namespace {

// Looks for a free point in front of the leader (sign 1) or behind it (sign -1) and stores it in
// followPoint. With the leader at (0, 0) facing angle 0 and sign -1, the centre is (-100, 0) and
// the cell (1, -1) is mirrored to (-130, 30).
bool tryFollowCandidates(GameAINode* ai, GameUnitB2DBodyNode* unit, GameUnitB2DBodyNode* leader, float sign) {
    TileMapCombineNode* map = ai->mapNode();
    if (!map) return false;
    std::vector<eng::Vec2> offsets;
    GameAINode::LeaderFrontPosRandomIndex(leader->unitDirection, offsets);
    const float a = (leader->facingAngle + (sign < 0.0f ? 180.0f : 0.0f)) * 0.017453292f;
    const eng::Vec2 centre = leader->getPosition() + eng::Vec2(std::cos(a), std::sin(a)) * 100.0f;
    std::vector<int> order(offsets.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // The random order keeps several followers from all trying the same point first.
    shuffleRndLocationIndexArray(order);
    for (int index : order) {
        const eng::Vec2 p = centre + offsets[index] * (30.0f * sign);
        if (map->checkHeroPointWithLeaderPoint(unit, p)) {
            ai->followPoint = p;
            return true;
        }
    }
    return false;
}

}  // namespace

bool GameAINode::moveHeroLeaderFrontPos() {
    GameUnitB2DBodyNode* leader = mapNode() ? mapNode()->getHeroLeaderB2DBodyNode() : nullptr;
    return leader && tryFollowCandidates(this, unit, leader, 1.0f);
}

bool GameAINode::moveHeroLeaderBackPos() {
    GameUnitB2DBodyNode* leader = mapNode() ? mapNode()->getHeroLeaderB2DBodyNode() : nullptr;
    return leader && tryFollowCandidates(this, unit, leader, -1.0f);
}

// Melee units go ahead of the leader and the rest behind it. If none of those points works, the
// leader's follow position is tried, then its own place. Returns whether a path was found.
bool GameAINode::setHeroCardSummonUnitAiMovePos() {
    TileMapCombineNode* map = mapNode();
    GameUnitB2DBodyNode* leader = map ? map->getHeroLeaderB2DBodyNode() : nullptr;
    if (!leader) return false;
    const bool melee = unit->attackType == ATTACK_TYPE_MELEE || unit->attackType == ATTACK_TYPE_MELEE_SPLASH;
    bool path = melee ? moveHeroLeaderFrontPos() : moveHeroLeaderBackPos();
    if (!path) {
        if (map->checkHeroPointWithLeaderPoint(unit, leader->followPosition)) {
            followPoint = leader->followPosition;
            path = true;
        } else {
            path = map->checkHeroPointWithLeaderPoint(unit, leader->getPosition());
            followPoint = leader->getPosition();
        }
    }
    if (!path) {
        changeAiStat(AI_STATE_IDLE);
    } else if (aiState == AI_STATE_IDLE) {
        changeAiStat(AI_STATE_MOVE);
    }
    return path;
}

void GameAINode::checkHeroCardSummonUnitAiIdleStat(float /*dt*/) {
    TileMapCombineNode* map = mapNode();
    GameUnitB2DBodyNode* leader = map ? map->getHeroLeaderB2DBodyNode() : nullptr;
    if (!leader) return;
    // A leader who is walking 150 px or more from its home position is followed before any enemy
    // is looked for, so the summon does not stay behind in a fight.
    if (aiStateOf(leader) == AI_STATE_MOVE &&
        leader->getPosition().distance(leader->homePosition) >= 150.0f) {
        setHeroCardSummonUnitAiMovePos();
        return;
    }
    GameUnitB2DBodyNode* enemy = getMonsterInHeroAtkDistSightDist(map, unit);
    ATK_TARGET_INFO info;
    getTargetDistTypeAngle(enemy, info);
    if (info.distType == 1) {
        targetUnit = enemy;
        if (timeSinceLastAttack >= unit->attackInterval) setAiAttackRunSkill(info);
        return;
    }
    if (info.distType == 2) {
        targetUnit = enemy;
        changeAiStat(AI_STATE_MOVE_TARGET);
        return;
    }
    // Catch up when the leader moves or the follow point is too far off: sizes 40 and 50 allow
    // less than 90 px.
    if (isMoving(leader) || unit->getPosition().distance(followPoint) >= unit->unitSize + leader->unitSize) {
        setHeroCardSummonUnitAiMovePos();
    }
}

void GameAINode::checkHeroCardSummonUnitAiMoveStat(float dt) {
    TileMapCombineNode* map = mapNode();
    GameUnitB2DBodyNode* leader = map ? map->getHeroLeaderB2DBodyNode() : nullptr;
    if (!leader) return;
    const int ls = aiStateOf(leader);
    // Enemies are looked for only while the leader stands or fights; behind a moving leader the
    // unit just follows.
    if (ls == AI_STATE_IDLE || ls == AI_STATE_ATTACK) {
        GameUnitB2DBodyNode* enemy = getMonsterInHeroAtkDistSightDist(map, unit);
        ATK_TARGET_INFO info;
        getTargetDistTypeAngle(enemy, info);
        if (info.distType == 1) {
            changeAiStat(AI_STATE_IDLE);
            targetUnit = enemy;
            return;
        }
        if (info.distType == 2) {
            targetUnit = enemy;
            changeAiStat(AI_STATE_MOVE_TARGET);
            return;
        }
    }
    autoMoveTime -= dt;
    // The leader may have moved on, so the follow point is chosen anew every second.
    if (autoMoveTime <= 0.0f) {
        setHeroCardSummonUnitAiMovePos();
        autoMoveTime = 1.0f;
    }
    // The new plan may have failed and gone idle.
    if (aiState != AI_STATE_MOVE) return;
    if ((unit->movePointList.empty() && !unit->moveAction) ||
        unit->getPosition().distance(followPoint) <= 10.0f) {
        changeAiStat(AI_STATE_IDLE);
        return;
    }
    showFacing();
}

// Weighs the current target `c` against the nearest monster `n` before going on with the chase.
// Either one in attack range ends it, so that the idle tick can attack.
void GameAINode::checkHeroCardSummonUnitAiMoveTargetStat(float dt) {
    TileMapCombineNode* map = mapNode();
    GameUnitB2DBodyNode* leader = map ? map->getHeroLeaderB2DBodyNode() : nullptr;
    if (!leader) return;
    ATK_TARGET_INFO c, n;
    getTargetDistTypeAngle(targetUnit, c);
    GameUnitB2DBodyNode* nearest = getMonsterInHeroAtkDistSightDist(map, unit);
    {
        // Classifying the nearest monster can clear targetUnit, so the current one is put back
        // unless it is dead or removed.
        GameUnitB2DBodyNode* keep = targetUnit;
        getTargetDistTypeAngle(nearest, n);
        targetUnit = keep && !isGone(keep) ? keep : nullptr;
    }
    const int ls = aiStateOf(leader);
    if (ls == AI_STATE_IDLE || ls == AI_STATE_ATTACK) {
        if (c.distType == 1) {
            changeAiStat(AI_STATE_IDLE);
            return;
        }
        if (c.distType == 0) {
            // The current target is lost while the leader stands: take the nearest one if it is in
            // sight, or return to the leader if there is none.
            targetUnit = nullptr;
            if (n.distType == 1) {
                changeAiStat(AI_STATE_IDLE);
                return;
            }
            if (n.distType == 0) {
                setHeroCardSummonUnitAiMovePos();
                if (unit->movePointList.empty() && !unit->moveAction) changeAiStat(AI_STATE_IDLE);
                return;
            }
            targetUnit = nearest;
            // With `c` equal to `n`, the switching test further down sees no nearer target and
            // makes no draw.
            c = n;
        }
    }
    if (c.distType == 1) {
        changeAiStat(AI_STATE_IDLE);
        return;
    }
    if (n.distType == 1) {
        changeAiStat(AI_STATE_IDLE);
        targetUnit = nearest;
        return;
    }
    // Reached while the leader is on the move; the idle tick then decides about following.
    if (c.distType == 0 && n.distType == 0) {
        targetUnit = nullptr;
        changeAiStat(AI_STATE_IDLE);
        return;
    }
    // A lost target is replaced at once. A valid one gives way to a nearer monster only on a draw
    // of 0 to 30, about 31 in 100 per tick, so the unit does not keep swinging between two
    // enemies.
    if (n.distType == 2 && (c.distType == 0 || n.distance < c.distance) &&
        (c.distType == 0 || uniformRand(0, 100000) % 100 <= 30)) {
        targetUnit = nearest;
    }
    retargetTime -= dt;
    // A switched target takes effect with the next plan, up to a second later. The planner's
    // answer is not read: if no path is left, the test below goes idle.
    if (retargetTime <= 0.0f && targetUnit && !isGone(targetUnit)) {
        followPoint = targetUnit->getPosition();
        eng::Vec2 p = followPoint;
        checkAvailableMonTapWithPoint(p);
        retargetTime = 1.0f;
    }
    if ((unit->movePointList.empty() && !unit->moveAction) ||
        unit->getPosition().distance(followPoint) <= 10.0f) {
        changeAiStat(AI_STATE_IDLE);
        return;
    }
    showFacing();
}

// Decides whether a follower has fallen so far behind a moving leader that it should be moved to
// it. The limit is 600 px with an enemy in attack range and 400 px otherwise, so at 500 px a
// fighting unit stays and an unoccupied one is brought back.
bool GameAINode::check_Soldier_Spawn(GameUnitB2DBodyNode* leader) {
    if (!leader || !isMoving(leader)) return false;
    ATK_TARGET_INFO info;
    GameUnitB2DBodyNode* keep = targetUnit;
    getTargetDistTypeAngle(getMonsterInHeroAtkDistSightDist(mapNode(), unit), info);
    // The classification above is only a probe and must not cost the unit its target.
    targetUnit = keep;
    const float d = unit->getPosition().distance(leader->getPosition());
    return d >= (info.distType == 1 ? 600.0f : 400.0f);
}

// Puts the unit at the leader's follow position; `leader` must not be null. The old path goes
// first, as it belongs to the place left behind, and the sub map is taken over before a new follow
// point is planned.
void GameAINode::run_Soldier_Spawn(GameUnitB2DBodyNode* leader) {
    unit->removeMovePointInfoList();
    unit->setPosition(leader->followPosition);
    unit->lastPosition = leader->followPosition;
    if (unit->body) unit->body->SetTransform(toMetres(unit->lastPosition), unit->body->GetAngle());
    unit->subMap = leader->subMap;
    targetUnit = nullptr;
    setHeroCardSummonUnitAiMovePos();
    // Beside a standing leader there is nothing to catch up with, so the walk just planned is not
    // kept as the state.
    if (aiStateOf(leader) == AI_STATE_IDLE) changeAiStat(AI_STATE_IDLE);
}

// In wave mode 1 a walking unit is sent towards the leader's present position again and again. The
// timer runs only while the unit walks.
void GameAINode::waveModeMoveLeaderPosCheck(float dt, MapSceneServices* sc) {
    if (!sc || sc->getWaveMode() != 1 || aiState != AI_STATE_MOVE) return;
    waveReorderTime -= dt;
    if (waveReorderTime > 0.0f) return;
    TileMapCombineNode* map = mapNode();
    GameUnitB2DBodyNode* leader = map ? map->getHeroLeaderB2DBodyNode() : nullptr;
    if (leader) setAtkPossibleCoerciveMove(leader->getPosition());
    // The next order comes after 2 or 3 s; the draw spreads the path searches of many units over
    // different ticks.
    waveReorderTime = static_cast<float>(uniformRand(0, 100000) % 2 + 2);
}
