/*
 * Gives a map unit its state, Box2D body, walking and summoning, plus the run-queue part of its
 * skill child. The unit finds its map through its parent, so adopting map bodies, summoning and
 * refreshing the HUD do nothing until it hangs under one. Walking is a chain: setMoveAction takes
 * one point from the front path and runs a move whose closing callback, checkNextMoveAction,
 * starts the next until the list is empty. The skill child's buff and debuff lists feed back into
 * walking speed through calcBuffDebuffApplyValue.
 */
#include "units/GameUnitB2DBodyNode.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "core/CommonUtil.h"
#include "core/GameRandom.h"
#include "core/HeroBandInfo.h"
#include "core/PetSummonInfo.h"
#include "eng/Action.h"
#include "eng/Sprite.h"
#include "eng/spine/SkeletonNodes.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/B2Physics.h"
#include "play/GamePlayScene.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"
#include "play/TiledObjectBodyCreator.h"
#include "units/AnimationEventNode.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"

namespace {

// Box2D filter bits. 0xFFFD is every bit except 0x0002, the hero category itself; 0x0003 covers
// the monster and hero bits.
constexpr uint16 kHeroCategory = 0x0002;
constexpr uint16 kHeroMask = 0xFFFD;
constexpr uint16 kMonsterCategory = 0x0001;
constexpr uint16 kMonsterMask = 0x0003;
// Length of a slowed walk whose speed comes out at zero or below, where dividing by it would give
// no usable duration.
constexpr float kSlowWalkFallbackSeconds = 10.0f;

}  // namespace

GameUnitB2DBodyNode* GameUnitB2DBodyNode::create() {
    return eng::createWithInit(new GameUnitB2DBodyNode());
}

// Gives back the reference setMoveActionRunning took. The physics body is not destroyed here: that
// takes the world, which destroyB2DBody is handed.
GameUnitB2DBodyNode::~GameUnitB2DBodyNode() {
    if (moveAction) moveAction->release();
}

bool GameUnitB2DBodyNode::init() {
    unitType = UNIT_TYPE_NONE;
    unitSide = UNIT_SIDE_NONE;
    unitSize = 1.0f;
    charId.clear();
    checkId.clear();
    eventId.clear();
    nameKey.clear();
    speciesKey.clear();
    unitSerial = -1;
    body = nullptr;
    hitStatus = HIT_STATUS_NORMAL;
    gateState = 1;
    lastPosition = followPosition = homePosition = eng::Vec2();
    followTime = 0.0f;
    // In degrees, as the cosine and sine in childUnitSummonRun read it: 270 points along negative
    // y.
    facingAngle = 270.0f;
    unitDirection = 0;
    knockBackClass = hitReaction = 1;
    fallDownAllowed = 0;
    partyArrow = mapAnchorNode = overlayNode = nullptr;
    subMap = movePathSubMap = nullptr;
    movePointList.clear();
    skillList.clear();
    comboSkillList.clear();
    skeletonList.clear();
    initBasicCostumeInfo(&costumeSlots);
    if (!Node::init()) return false;
    animEventNode = AnimationEventNode::create();
    if (animEventNode) addChild(animEventNode);
    aiNode = GameAINode::create();
    if (aiNode) {
        aiNode->unit = this;
        addChild(aiNode);
        aiNode->setIdleStayTime();
    }
    // Unlike the AI child, the skill child gets no pointer to the unit; it reaches it as its
    // parent, so it must stay a direct child.
    skillNode = GameSkillNode::create();
    if (skillNode) addChild(skillNode);
    return true;
}

TileMapCombineNode* GameUnitB2DBodyNode::getMapNode() const {
    eng::Node* parent = getParent();
    // Units sit right on the map, asked for it many times a frame: a parent
    // of exactly the map's type needs no search of the class tree.
    if (parent && typeid(*parent) == typeid(TileMapCombineNode))
        return static_cast<TileMapCombineNode*>(parent);
    // Reached for a class derived from the map, for any other kind of parent and for no parent;
    // the last two give null, which callers must check.
    return dynamic_cast<TileMapCombineNode*>(parent);
}

// ---------------------------------------------------------------- body

void GameUnitB2DBodyNode::destroyB2DBody(b2World* world) {
    // Box2D forbids creating or destroying bodies while the world is stepping, so this must not
    // run from a contact callback. Without a world only the pointer is dropped.
    if (body && world) world->DestroyBody(body);
    body = nullptr;
}

// Takes over the first prepared body named like checkId and returns 1, or 0 if there is none. It
// overwrites body without destroying the old one, so the caller has to clear that first, as
// setReviveB2DBody does.
int GameUnitB2DBodyNode::checkMapB2dBody() {
    TileMapCombineNode* map = getMapNode();
    if (!map || checkId.empty()) return 0;
    for (auto it = map->preparedBodyList.begin(); it != map->preparedBodyList.end(); ++it) {
        if (it->name != checkId || !it->body) continue;
        body = it->body;
        // The entry leaves the list so that no second unit with the same checkId can adopt this
        // body.
        map->preparedBodyList.erase(it);
        // An adopted body carries the unit too, or the map would take it for
        // a wall.
        body->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
        return 1;
    }
    return 0;
}

// Builds a static body from the first kept shape named like checkId. It refuses while the unit
// still has a body, so it has to come after destroyB2DBody and only when checkMapB2dBody found
// nothing.
int GameUnitB2DBodyNode::checkNoAstarB2dBody() {
    TileMapCombineNode* map = getMapNode();
    if (!map || !map->world || checkId.empty() || body) return 0;
    for (auto it = map->keptShapeList.begin(); it != map->keptShapeList.end(); ++it) {
        if (it->name != checkId || !it->fixture) continue;
        b2BodyDef def;
        def.type = b2_staticBody;
        // Passed to Box2D unscaled, unlike the node position in createCircleBody, which goes
        // through toMetres.
        def.position.Set(it->x, it->y);
        setBodyUnit(def, this);
        body = map->world->CreateBody(&def);
        // The fixture record is read through the iterator, so this has to happen before the erase.
        attachFixtures(body, *it->fixture);
        map->keptShapeList.erase(it);
        return 1;
    }
    return 0;
}

// The fallback when the map offers neither a body nor a shape: a circle around the unit's
// position, static for units that must not be pushed and dynamic for the rest.
void GameUnitB2DBodyNode::createCircleBody(b2World* world) {
    bool isStatic = immovable == 1 || unitType == UNIT_TYPE_BOSS || hitStatus == HIT_STATUS_DORMANT ||
                    hitStatus == HIT_STATUS_DORMANT_B || hitStatus == HIT_STATUS_PLAIN;
    // Overrides every reason above: a boss other than kFinalBossCharId gets a dynamic body even
    // when it is immovable or dormant.
    if (unitType == UNIT_TYPE_BOSS && charId != kFinalBossCharId) isStatic = false;
    b2BodyDef def;
    def.type = isStatic ? b2_staticBody : b2_dynamicBody;
    def.position = toMetres(getPosition());
    setBodyUnit(def, this);
    body = world->CreateBody(&def);
    b2CircleShape circle;
    // unitSize is a diameter in pixels: a size of 80 gives a radius of 40 pixels, then scaled to
    // metres.
    circle.m_radius = unitSize * 0.5f * kMetresPerPixel;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.friction = 0.2f;
    fd.restitution = 0.0f;
    fd.density = 0.0f;
    fd.isSensor = false;
    const bool hero = unitSide == UNIT_SIDE_HERO;
    fd.filter.categoryBits = hero ? kHeroCategory : kMonsterCategory;
    fd.filter.maskBits = hero ? kHeroMask : kMonsterMask;
    // Under Box2D's default filter, fixtures sharing a positive group collide whatever their masks
    // say; category and mask bits decide against fixtures of another group.
    fd.filter.groupIndex = 1;
    // Box2D clones the shape, so the circle may live on the stack.
    body->CreateFixture(&fd);
}

// Counts every call, even one that repeats the same position. Only the node moves: code that
// places a unit by hand must also move its body, as childUnitSummonRun does.
void GameUnitB2DBodyNode::setPosition(const eng::Vec2& p) {
    ++placements_;
    eng::Node::setPosition(p);
}

// Tries the sources in order: a body the map prepared, a kept shape, then a plain circle. Without
// a world nothing changes and the present body stays.
void GameUnitB2DBodyNode::setReviveB2DBody(b2World* world) {
    if (!world) return;
    // The present body goes first, or summons, revivals and re-armed units
    // would leave orphan bodies that still name the unit.
    destroyB2DBody(world);
    if (checkMapB2dBody()) return;
    if (checkNoAstarB2dBody()) return;
    createCircleBody(world);
}

void GameUnitB2DBodyNode::setB2DBody(b2World* world, int arrowKind) {
    setReviveB2DBody(world);
    makeArrowAndHolders(arrowKind);
}

// Can be called again for the same unit: the earlier arrow, anchor and overlay are removed before
// new ones are made.
void GameUnitB2DBodyNode::makeArrowAndHolders(int arrowKind) {
    const eng::Size size = getContentSize();
    if (unitSide == UNIT_SIDE_HERO) {
        // The arrow's parent is its tilted holder, so removing that takes both away.
        if (partyArrow && partyArrow->getParent()) partyArrow->getParent()->removeFromParent();
        partyArrow = nullptr;
        eng::Node* holder = eng::Node::create();
        holder->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
        holder->setSkewX(25.0f);
        holder->setRotation(40.0f);
        addChild(holder, -1);
        const char* file = arrowKind == PARTY_ARROW_GREEN    ? "res/control/party_arrow_green.png"
                           : arrowKind == PARTY_ARROW_YELLOW ? "res/control/party_arrow_yellow.png"
                                                             : nullptr;
        if (file) {
            if (eng::Sprite* arrow = eng::Sprite::create(file)) {
                float scale = arrowKind == PARTY_ARROW_GREEN ? 1.0f : 0.8f;
                // Replaces the scale chosen above rather than multiplying it, so an elite's arrow
                // is 1.5 in either colour.
                if (eliteFlag) scale = 1.5f;
                arrow->setScale(scale);
                holder->addChild(arrow);
                partyArrow = arrow;
            }
        }
    }
    if (mapAnchorNode) mapAnchorNode->removeFromParent();
    mapAnchorNode = nullptr;
    // The anchor is a sibling of the unit, not a child, so it stays at this spot when the unit
    // walks off. A unit without a parent gets none.
    if (getParent()) {
        mapAnchorNode = eng::Node::create();
        mapAnchorNode->setPosition(getPosition());
        getParent()->addChild(mapAnchorNode);
    }
    if (overlayNode) overlayNode->removeFromParent();
    overlayNode = eng::Node::create();
    addChild(overlayNode, 2);
}

// ---------------------------------------------------------------- walking

void GameUnitB2DBodyNode::setMoveActionRunning(eng::Action* action) {
    // Swaps the walk being run; null just stops it. The extra reference keeps moveAction valid for
    // the later stopAction even if the action has already finished.
    if (moveAction) {
        stopAction(moveAction);
        moveAction->release();
    }
    moveAction = action;
    if (moveAction) {
        moveAction->retain();
        runAction(moveAction);
    }
}

// Starts the walk to the next point, if the unit is alive, has one and can move. An empty front
// path is dropped and ends the call, leaving later paths for the next one.
void GameUnitB2DBodyNode::setMoveAction() {
    setMoveActionRunning(nullptr);
    movePathSubMap = nullptr;
    const int state = unitAiState();
    if (state == AI_STATE_DEAD || state == AI_STATE_REMOVED) {
        movePointList.clear();
        return;
    }
    if (movePointList.empty()) return;
    MOVE_POINT_INFO& path = movePointList.front();
    if (path.points.empty()) {
        movePointList.pop_front();
        return;
    }
    // Read before the pop below, after which path would dangle; target is a copy for the same
    // reason.
    movePathSubMap = path.subMap;
    const eng::Vec2 target = path.points.front();
    const float buff = calcBuffDebuffApplyValue(ATTR_MOVE_SPEED, this);
    const float speed = unitAttr[ATTR_MOVE_SPEED] + buff;
    // The point is used (or dropped) either way; an emptied path goes too.
    path.points.erase(path.points.begin());
    if (path.points.empty()) movePointList.pop_front();
    // The point is already used up and no callback is scheduled, so the unit stands until
    // setMoveAction is called again.
    if (speed <= 0.0f) {
        movePathSubMap = nullptr;
        return;
    }
    float angle = facingAngle;
    getAngleTwoPoint(target, getPosition(), angle);
    facingAngle = angle;
    const float distance = getPosition().distance(target);
    float duration = distance / (speed * kPixelsPerMetre);
    // Slow walking halves the base speed but not the buff. With base 4 and buff 1, six metres take
    // 6 / 5 = 1.2 seconds normally and 6 / 3 = 2 seconds slowed. With buff -2 the slowed speed is
    // 0 and the fallback applies.
    if (state == AI_STATE_MOVE && slowMove == 1) {
        const float slow = unitAttr[ATTR_MOVE_SPEED] * 0.5f + buff;
        duration = slow > 0.0f ? distance / (slow * kPixelsPerMetre) : kSlowWalkFallbackSeconds;
    }
    setMoveActionRunning(eng::Sequence::create(eng::MoveTo::create(duration, target),
                                               eng::CallFunc::create([this] { checkNextMoveAction(); })));
}

void GameUnitB2DBodyNode::checkNextMoveAction() {
    // The finishing walk is not stopped: it ends on its own after this call.
    if (moveAction) {
        // Must be cleared before setMoveAction, which would otherwise stop the very sequence whose
        // callback is running now.
        moveAction->release();
        moveAction = nullptr;
    }
    if (!movePointList.empty()) {
        setMoveAction();
        return;
    }
    movePathSubMap = nullptr;
}

void GameUnitB2DBodyNode::removeMovePointInfoList() {
    movePointList.clear();
    setMoveActionRunning(nullptr);
}

void GameUnitB2DBodyNode::animation_Move(float length) {
    pendingMoveAngle = facingAngle;
    pendingMoveLength = length;
}

// ---------------------------------------------------------------- summons

// The cast summons up to its per-cast count plus the passive extra, while
// the skill may summon and fewer than its maximum plus the extra came from
// it in total (so a cast may reach that higher total: the gate of the AI
// counts against the maximum alone). The final boss's guards go to one of
// the map's points "SP0".."SP3" (or "SP0", "SP1") and shield the boss; a
// guard whose point is missing stays where it was placed.
void GameUnitB2DBodyNode::childUnitSummonRun() {
    COMBAT_SKILL_INFO* skill = getRunningSkillInfo();
    TileMapCombineNode* map = getMapNode();
    if (!skill || !map || skill->patternType != SKILL_PATTERN_SUMMON) return;
    // The floors of 1 are written back into the skill record, so they outlast this cast.
    if (skill->summonPerCast < 1) skill->summonPerCast = 1;
    if (skill->summonMax < 1) skill->summonMax = 1;
    // The cast drops any fraction: a passive sum of 1.9 adds one summon.
    const int extra = static_cast<int>(GameSkillNode::getPassiveSkillAddCount(skill));
    // Starts before any minion is placed, so a cast that places none still costs the full delay.
    skill->summonCooldown = skill->summonDelay;
    int placed = 0;
    // With 2 per cast, a maximum of 3 and 1 extra, a cast may place 3 up to a total of 4. If 3
    // were already counted, it places one, the count reaches 4 and the skill becomes unavailable.
    while (placed < skill->summonPerCast + extra && skill->summonAvailable &&
           skill->summonedCount < skill->summonMax + extra) {
        eng::Vec2 offset;
        if (skill->skillId == "skmcny_kf_3") {
            const float rad = facingAngle * 3.14159265f / 180.0f;
            offset = eng::Vec2(std::cos(rad) * 150.0f, std::sin(rad) * 150.0f);
        } else {
            // Each axis gets a whole offset from -4 to 4; zero is about twice as likely as any
            // other value, since both signs lead to it.
            const int dx = uniformRand(0, 100000) % 5;
            const int sx = uniformRand(0, 100000) % 100 < 50 ? -1 : 1;
            const int dy = uniformRand(0, 100000) % 5;
            const int sy = uniformRand(0, 100000) % 100 < 50 ? -1 : 1;
            offset = eng::Vec2(static_cast<float>(dx * sx), static_cast<float>(dy * sy));
        }
        GameUnitB2DBodyNode* minion = map->addEvtOneMonster(
            skill->summonCharId, "-1", unitLevel, HIT_STATUS_NORMAL, getPosition() + offset, subMap, this);
        // A failed spawn ends the cast; minions placed earlier in the loop stay and stay counted.
        if (!minion) break;
        ++placed;
        const char* suicide = skill->skillId == "skd_spore_bomb"       ? "skd_spore_suicide"
                              : skill->skillId == "skd_spore_bomb_ice" ? "skd_spore_suicide_ice"
                                                                       : nullptr;
        // The minion's own suicide skill takes the level of the skill that summoned it; a minion
        // without that skill is left as it is.
        if (suicide) {
            if (COMBAT_SKILL_INFO* r = minion->getSelectedSkillInfo(suicide))
                r->skillLevel = skill->skillLevel;
        }
        minion->summonedMinion = 1;
        minion->summonedTimer = 0.0f;
        minion->summonedValue = -1;
        minion->summonerSerial = unitSerial;
        ++skill->summonedCount;
        if (charId == kFinalBossCharId &&
            (skill->skillId == "skd_boss_ishugil_4" || skill->skillId == "skd_boss_ishugil_5")) {
            const int count = skill->skillId == "skd_boss_ishugil_4" ? 4 : 2;
            const std::string name = "SP" + std::to_string(uniformRand(0, 100000) % count);
            if (const MAP_NICK_POINT_INFO* p = map->getOneMapNickPointInfo("", name, 2)) {
                minion->setPosition(eng::Vec2(p->x, p->y));
                minion->lastPosition = minion->getPosition();
                // setPosition moved only the node, so the body is set down at the same place, in
                // metres.
                if (minion->body) minion->body->SetTransform(toMetres(minion->getPosition()), 0.0f);
            }
            // Set even when the map lacks the chosen point, since the guard exists all the same.
            summonShield = 1;
        }
        if (skill->summonedCount >= skill->summonMax + extra) skill->summonAvailable = 0;
    }
}

// ---------------------------------------------------------------- hooks

int GameUnitB2DBodyNode::unitAiState() const {
    // A unit without an AI child counts as idle, so setMoveAction still lets it walk.
    return aiNode ? aiNode->aiState : AI_STATE_IDLE;
}

void GameUnitB2DBodyNode::setAiEliteCounter(int count) {
    if (aiNode) aiNode->eliteCounter = count;
}

void GameUnitB2DBodyNode::drawAiIdleStayTime() {
    if (aiNode) aiNode->setIdleStayTime();
}

COMBAT_SKILL_INFO* GameUnitB2DBodyNode::getRunningSkillInfo() {
    return skillNode ? skillNode->runningSkill : nullptr;
}

namespace {

// Follows unit, map, scene and HUD; a missing link gives null, which makes the notification hooks
// below do nothing.
GamePlayHUDLayer* unitHud(const GameUnitB2DBodyNode* unit) {
    TileMapCombineNode* map = unit->getMapNode();
    auto* scene = map ? dynamic_cast<GamePlayScene*>(map->getGamePlayScene()) : nullptr;
    return scene ? scene->getHudLayer() : nullptr;
}

}  // namespace

void GameUnitB2DBodyNode::onLeaderStatChanged() {
    if (GamePlayHUDLayer* hud = unitHud(this)) {
        hud->setHUDLeaderLevel(this);
        for (int kind = 0; kind < 3; ++kind) hud->setHUDLeaderGaugeBar(this, kind);
    }
}

void GameUnitB2DBodyNode::onLeaderGaugeChanged(int kind) {
    if (GamePlayHUDLayer* hud = unitHud(this)) hud->setHUDLeaderGaugeBar(this, kind);
}

void GameUnitB2DBodyNode::onPetHpWarning(bool on) {
    if (GamePlayHUDLayer* hud = unitHud(this)) hud->showHudPetRedBoxAction(on ? 1 : 0);
}

void GameUnitB2DBodyNode::onSkillUnlockNotice() {
    if (GamePlayHUDLayer* hud = unitHud(this)) hud->showSkillMasterUnlockPopup();
}

// Sums what changes an attribute, without its base value. Debuffs are stored as positive amounts
// and subtracted: a buff of 3 and a debuff of 5 give -2, so callers must cope with a negative
// result. Only a leader adds the summoned pet's share, and only while the band instance exists.
float calcBuffDebuffApplyValue(int attribute, const GameUnitB2DBodyNode* unit) {
    if (!unit) return 0.0f;
    float sum = 0.0f;
    if (unit->skillNode) {
        for (const auto& b : unit->skillNode->buffList) {
            if (b.attribute == attribute) sum += b.value;
        }
        for (const auto& d : unit->skillNode->debuffList) {
            if (d.attribute == attribute) sum -= d.value;
        }
    }
    if (unit->unitType == UNIT_TYPE_LEADER && HeroBandInfo::hasInstance()) {
        sum += getSummonPetAttrVal(attribute, HeroBandInfo::getInstance());
    }
    return sum;
}

// ---------------------------------------------------------------- children

GameSkillNode* GameSkillNode::create() {
    return eng::createWithInit(new GameSkillNode());
}

// Clears the lists directly, which suits a new node with no auras or icons; for one in use,
// resetRunSkillInfo removes those too.
bool GameSkillNode::init() {
    runningSkill = nullptr;
    runQueue.clear();
    buffList.clear();
    debuffList.clear();
    buffSerial = 0;
    fireAnimationName.clear();
    runningSkillPattern = -1;
    queuedRunCount = 0;
    return Node::init();
}

// The same skill may be queued twice. queuedRunCount mirrors the queue's size, so code that
// changes runQueue must update it as well.
void GameSkillNode::addRunSkill(COMBAT_SKILL_INFO* skill) {
    if (!skill || runQueue.size() >= 2) return;
    runQueue.push_back(RUN_SKILL_INFO{skill});
    queuedRunCount = static_cast<int>(runQueue.size());
}

void GameSkillNode::resetRunSkillInfo() {
    runningSkill = nullptr;
    runningSkillPattern = -1;
    clearRunSkillQueue();
    removeBuffInfo();
    removeDeBuffInfo();
}

void GameSkillNode::clearRunSkillQueue() {
    runQueue.clear();
    queuedRunCount = 0;
}

// Adds level x per level + base for each matching row of a learned passive. Level 3 with 1 per
// level and base 1 gives 4; a level 0 passive adds nothing, not even its base.
float GameSkillNode::getPassiveSkillAddCount(const COMBAT_SKILL_INFO* skill) {
    if (!skill || skill->passiveSkills.empty()) return 0.0f;
    float sum = 0.0f;
    for (const COMBAT_SKILL_INFO* p : skill->passiveSkills) {
        if (!p || p->skillLevel <= 0) continue;
        for (const auto& d : p->damages) {
            if (d.damageType != "skill_aid" || d.damageAttr != "count") continue;
            sum += static_cast<float>(p->skillLevel * d.damagePerLevel + d.damageBase);
        }
    }
    // Rows may be negative and offset each other; only the total is held at zero.
    return sum < 0.0f ? 0.0f : sum;
}
