// Bullets of a running skill: one per shot of an "attack" event, placed by
// the skill's pattern, with its life time from the skill's damage rows and
// passives, the fan of a projectile skill and a sword effect's attack box.
#include <algorithm>
#include <cmath>

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/GameRandom.h"
#include "core/PlaySceneServices.h"
#include "core/UnitVocab.h"
#include "eng/Ref.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/AttackBullet.h"
#include "units/CombatUtils.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

constexpr int kControlReleaseButton = 1;

float attackRange(const GameUnitB2DBodyNode* u) {
    // The index is looked up once and kept for the whole run; a negative index makes the range 0.
    static const int index = getAttributeIndex("attack_range");
    return index >= 0 ? u->unitAttr[index] : 0.0f;
}

/// The centre of the bounding rectangle of a polygon; (0, 0) for none.
eng::Vec2 boxCentre(const std::vector<eng::Vec2>& points) {
    // The result is the middle of the extremes, not the mean of the vertices: (0, 0), (10, 0) and
    // (10, 4) give (5, 2).
    if (points.empty()) return eng::Vec2();
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const eng::Vec2& p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return eng::Vec2(minX + (maxX - minX) / 2.0f, minY + (maxY - minY) / 2.0f);
}

/// A slot's polygon relative to the unit: scale x (slot bone + vertex).
std::vector<eng::Vec2> slotPolygon(eng::spine::SkeletonAnimation* sk, const std::string& slot,
                                   const std::string& attachment) {
    std::vector<eng::Vec2> vertices, out;
    getDefaultSkinBoundingboxPoint(sk, slot, attachment, vertices);
    eng::spine::Slot* s = sk ? sk->findSlot(slot) : nullptr;
    // Only the bone's world position is added to the vertices, and a missing slot or bone counts
    // as (0, 0). A negative skeleton scale x mirrors the polygon along with the unit.
    const eng::Vec2 b = s && s->bone ? eng::Vec2(s->bone->worldX, s->bone->worldY) : eng::Vec2();
    for (const eng::Vec2& v : vertices)
        out.emplace_back(sk->getScaleX() * (b.x + v.x), sk->getScaleY() * (b.y + v.y));
    return out;
}

/// The fixed spread steps of some boss projectiles, else 120 / count
/// (160 / count for the dagger rain) limited to 5..30.
float fanStep(const COMBAT_SKILL_INFO& s, float count) {
    const std::string& id = s.skillId;
    if (id == "skd_boss_erika_a_1" || id == "skd_boss_dmeater_1" || id == "skd_boss_balrog_2" ||
        id == "skd_boss_ishugil_3")
        return 60.0f;
    if (id == "skd_boss_erika_b_1") return 45.0f;
    if (id == "skd_boss_balrog_1" || id == "skd_boss_ishugil_2") return 30.0f;
    // The caller passes a count of at least 1, so the division is defined. With 120 degrees to
    // share, 3 bullets would get 40 and are held to 30, 8 bullets get 15, and 30 bullets would get
    // 4 and are raised to 5.
    const float step = (id == "skd_dagger_rain" ? 160.0f : 120.0f) / count;
    return std::clamp(step, 5.0f, 30.0f);
}

/// The owner's "pos_bone" offset: skeleton scale x (pos_bone + root), per
/// axis; false (offset untouched) when its skeleton has no such bone.
bool posBoneOffset(GameUnitB2DBodyNode* u, eng::Vec2& offset) {
    eng::spine::SkeletonAnimation* sk = u ? u->getPresentSkeleton() : nullptr;
    eng::spine::Bone* pos = sk ? sk->findBone("pos_bone") : nullptr;
    if (!pos) return false;
    eng::spine::Bone* root = sk->findBone("root");
    // The bone's own place under the root plus the root's.
    const float rx = root ? root->x : 0.0f, ry = root ? root->y : 0.0f;
    offset = eng::Vec2(sk->getScaleX() * (pos->x + rx), sk->getScaleY() * (pos->y + ry));
    return true;
}

/// The element of the strongest of the owner's four nova attributes that
/// start with `prefix` ("acc_nova_", "hit_nova_"); the first wins a tie, -1
/// when none is above 0.
int strongestNova(const GameUnitB2DBodyNode* owner, const char* prefix) {
    // The returned index also selects from kNovaSkills, so both arrays must keep the same element
    // order.
    static const char* const kElements[4] = {"water", "fire", "earth", "magic"};
    int best = -1;
    float value = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const int index = getAttributeIndex((std::string(prefix) + kElements[i]).c_str());
        const float v = index >= 0 ? owner->unitAttr[index] : 0.0f;
        if (v > value) value = v, best = i;
    }
    return best;
}

}  // namespace

float bulletFanAngle(float aim, float step, int index, int count) {
    // Symmetric about the aim for every count; a count below 1 spreads as 1.
    const int n = count < 1 ? 1 : count;
    // With aim 90 and step 30, three bullets fly at 60, 90 and 120, and four at 45, 75, 105 and
    // 135, so an even count has no bullet on the aim itself.
    return aim + step * (static_cast<float>(index) - static_cast<float>(n - 1) / 2.0f);
}

eng::Vec2 getPolyBoundBoxCenterPoint(GameUnitB2DBodyNode* unit, const std::string& slot,
                                     const std::string& attachment) {
    eng::spine::SkeletonAnimation* sk = unit ? unit->getPresentSkeleton() : nullptr;
    if (!sk) return eng::Vec2();
    return boxCentre(slotPolygon(sk, slot, attachment));
}

float GameSkillNode::getAtkBulletExistTime(COMBAT_SKILL_INFO* s) {
    if (!s) return 0.0f;
    float largest = 0.0f;
    for (COMBAT_SKILL_DAMAGE_INFO& d : s->damages) {
        // The limit is written back into every damage row of the record, also into rows whose type
        // does not count towards the life time.
        d.damageTimeLimit = d.damageReal1 + static_cast<float>(s->skillLevel) * d.damageReal2;
        if (d.damageType == "combat_attack" || d.damageType == "magic_attack" || d.damageType == "self_skill")
            largest = std::max(largest, d.damageTimeLimit);
    }
    float sum = 0.0f;
    for (const COMBAT_SKILL_INFO* p : s->passiveSkills) {
        // A passive at level 0 gives nothing, even when its row has a base value above 0.
        if (!p || p->skillLevel <= 0) continue;
        for (const COMBAT_SKILL_DAMAGE_INFO& d : p->damages) {
            if (d.damageType != "skill_aid" || d.damageAttr != "lifetime") continue;
            const float v = d.damageReal1 + static_cast<float>(p->skillLevel) * d.damageReal2;
            // A negative gain is ignored, so a passive can lengthen the life time but not shorten
            // it.
            if (v > 0.0f) sum += v;
        }
    }
    return largest + sum;
}

void GameSkillNode::getAttackBoxPtArray(const std::string& eventText, std::vector<eng::Vec2>& points) {
    GameUnitB2DBodyNode* u = ownerUnit();
    eng::spine::SkeletonAnimation* sk = u ? u->getPresentSkeleton() : nullptr;
    if (!sk) return;
    // The polygon is appended in the coordinates of the unit's position, and points already in the
    // list stay. It is a snapshot: a later move of the unit does not shift it.
    for (const eng::Vec2& p : slotPolygon(sk, "attack_box", eventText))
        points.push_back(u->getPosition() + p);
}

void GameSkillNode::getAttackBulletMakePoint(AttackBullet* bullet, const std::string& attackBox, int index) {
    GameUnitB2DBodyNode* u = ownerUnit();
    eng::spine::SkeletonAnimation* sk = u->getPresentSkeleton();
    std::vector<eng::Vec2> box = sk ? slotPolygon(sk, "attack_box", attackBox) : std::vector<eng::Vec2>();
    // An event without its own attack box starts the bullet from the body's hit box. If that is
    // empty too, boxCentre gives (0, 0) and the bullet starts at the unit's position.
    if (box.empty() && sk) box = slotPolygon(sk, "hit_box", "hit_box");
    eng::Vec2 origin = u->getPosition() + boxCentre(box);
    // The pattern and the bullet count are read from the bullet's own copy, so makeAttackBullet
    // must fill the skill before it calls this.
    const COMBAT_SKILL_INFO& s = bullet->skill;
    float aim = 0.0f;
    if (s.controlType == kControlReleaseButton) {
        aim = u->facingAngle;
        if (GameUnitB2DBodyNode* t = u->aiNode ? u->aiNode->targetUnit : nullptr) {
            // The aim goes to the centre of the target's hit box, not to its position. The angle
            // is measured from the shooter's position, although the bullet itself starts at the
            // attack box.
            const eng::Vec2 centre = t->getPosition() + getPolyBoundBoxCenterPoint(t, "hit_box", "hit_box");
            getAngleTwoPoint(centre, u->getPosition(), aim);
        }
    }
    float angle = aim;
    if (s.patternType == SKILL_PATTERN_BULLET) {
        const int count = std::max(1, s.bulletCount);
        angle = bulletFanAngle(aim, fanStep(s, static_cast<float>(count)), index, count);
    } else if (s.patternType == SKILL_PATTERN_BULLET_DOUBLE) {
        // The factor turns degrees into radians. The start is drawn back 30 units along the aim:
        // at aim 0 it moves 30 to the left, at aim 90 it moves 30 down.
        const float r = aim * 0.017453292f;
        origin -= eng::Vec2(std::cos(r), std::sin(r)) * 30.0f;
    }
    bullet->setPosition(origin);
    bullet->angle = angle;
}

// Builds one bullet of the running skill: common values first, then the place and angle by
// pattern, then the map, and the animation last. `n` is the shot's index within the event and
// `slots` the shuffled places of a multi-shot event. Returns null without an owner, a map or a
// running skill.
AttackBullet* GameSkillNode::makeAttackBullet(const std::string& eventText, int n,
                                              const std::vector<int>* slots, bool pierce) {
    GameUnitB2DBodyNode* u = ownerUnit();
    TileMapCombineNode* map = u ? u->getMapNode() : nullptr;
    COMBAT_SKILL_INFO* s = runningSkill;
    if (!map || !s) return nullptr;
    // A shot index past the slot list has no slot.
    const int slot = slots && n >= 0 && n < static_cast<int>(slots->size()) ? (*slots)[n] : -1;
    AttackBullet* b = AttackBullet::create();
    if (!b) return nullptr;
    b->map = map;
    b->spreadValue = pierce ? 1 : 0;
    b->setPosition(u->getPosition());
    b->skill = *s;  // by value: a later change of the caster's record leaves flying bullets alone
    b->attackType = u->attackType;
    b->side = u->unitSide;
    b->ownerSerial = u->unitSerial;
    GameUnitB2DBodyNode* target =
        isBuffSkillPattern(s->patternType) ? u : (u->aiNode ? u->aiNode->targetUnit : nullptr);
    b->targetSerial = target ? target->unitSerial : -1;
    b->travelLeft = s->effectValue3 + attackRange(u);
    b->lifeTotal = b->lifeLeft = getAtkBulletExistTime(s);
    int z = u->getLocalZOrder();
    int animZ = -9999;  // each part chooses its own z
    bool animate = true;
    const int p = s->patternType;
    switch (p) {
        case SKILL_PATTERN_SWORD_EFFECT:
            b->angle = u->facingAngle;
            getAttackBoxPtArray(eventText, b->attackPolygon);
            break;
        case SKILL_PATTERN_SWORD_C_EFFECT:
            // The offset is kept in the bullet because changeBarrierPosition adds it again each
            // time the unit moves. Without the bone the bullet stays at the unit's position set
            // above.
            if (posBoneOffset(u, b->partOffset)) b->setPosition(u->getPosition() + b->partOffset);
            b->angle = u->facingAngle;
            u->barrierBullets.push_back(b);
            animate = false;  // its one part is the sword animation of the event
            break;
        case SKILL_PATTERN_BULLET:
        case SKILL_PATTERN_BULLET_DOUBLE:
            getAttackBulletMakePoint(b, eventText, n);
            break;
        case SKILL_PATTERN_BARRIER:
            b->angle = u->facingAngle;
            // The old barriers must be ended before the new one joins the list: the search goes by
            // skill id and would end the new bullet as well.
            u->delOldBarrierAtkBullet(s->skillId);
            u->barrierBullets.push_back(b);
            break;
        case SKILL_PATTERN_BOMB_SELF:
            b->angle = u->facingAngle;
            // A single bomb stays at the unit's position; only a skill with two or more bullets
            // hands its slot number on for placing.
            if (s->bulletCount >= 2) b->setHideTimePos(2.0f, 100.0f, u->getPosition(), slot);
            z = 5;
            animZ = 5;
            break;
        case SKILL_PATTERN_BOMB_RANGE:
            b->angle = u->facingAngle;
            if (u->aiType == 7) {
                // This case passes -1 in place of the shot's slot, so the shuffled order has no
                // effect on it.
                b->setHideTimePos(0.0f, 100.0f, skillTargetPoint, -1);
            } else if (s->bulletCount < 2) {
                b->setPosition(skillTargetPoint);
            } else if (u->unitType == UNIT_TYPE_BOSS) {
                b->setHideTimePosType2(1.0f, 300.0f, skillTargetPoint, slot);
            } else {
                b->setHideTimePos(2.0f, 100.0f, skillTargetPoint, slot);
            }
            break;
        case SKILL_PATTERN_LASER:
            // Placed once it is on the map (it reads the map's z of the owner).
            animate = false;
            break;
        default:
            if (isBuffSkillPattern(p)) {
                b->angle = u->facingAngle;
                if (u->aiType == AI_TYPE_SHAMAN || u->aiType == AI_TYPE_SHAMAN_B) {
                    b->setPosition(u->getPosition());
                    // The AI node holds one such bullet, so a newer buff replaces the pointer to
                    // the earlier one.
                    if (u->aiNode) u->aiNode->shamanBuffBullet = b;
                }
                if (p == SKILL_PATTERN_MOVABLE_AREA_BUFF) {
                    // A movable area buff follows its caster like a barrier: it replaces the
                    // earlier one of the same skill and is moved by changeBarrierPosition.
                    u->delOldBarrierAtkBullet(s->skillId);
                    u->barrierBullets.push_back(b);
                }
            }
            break;
    }
    // The bullet joins the map first, then gets its animation in just one way: the sword pattern
    // from the event text, the laser inside setMonLaserPosition, the others through
    // makeBulletAnimation here. Setting `animate` for the first two would build their parts twice.
    map->addAttackBullet(b, z);
    if (p == SKILL_PATTERN_SWORD_C_EFFECT) b->makeSwordCBulletAnimation(eventText);
    if (p == SKILL_PATTERN_LASER) setMonLaserPosition(u, b);
    if (animate) b->makeBulletAnimation(animZ);
    return b;
}

void GameSkillNode::runAttackEvent(const std::string& eventText) {
    GameUnitB2DBodyNode* u = ownerUnit();
    COMBAT_SKILL_INFO* s = runningSkill;
    if (!u || !s) return;
    u->debugShowAtkBoxNode(eventText);
    static const int piercing = getAttributeIndex("piercing");
    const float pr = piercing >= 0 ? u->unitAttr[piercing] : 0.0f;
    // One roll decides for all bullets of the event. The remainder is 0 to 99, so a value of 25
    // pierces on 25 of the 100 results and a value of 100 on each. At 0 or below no random number
    // is drawn.
    const bool pierce = pr > 0.0f && static_cast<float>(uniformRand(0, 100000) % 100) < pr;
    float shots = static_cast<float>(s->bulletCount) + getPassiveSkillAddCount(s);
    if (s->patternType == SKILL_PATTERN_BULLET || s->patternType == SKILL_PATTERN_BULLET_DOUBLE) {
        static const int multiple = getAttributeIndex("multiple_bolt");
        // Only the two projectile patterns gain shots from this attribute; the other patterns get
        // just the passives' extra count.
        if (multiple >= 0) shots += calcBuffDebuffApplyValue(multiple, u);
    }
    // A skill with no bullet count still fires one bullet, with index 0 and no slot.
    if (shots <= 0.0f) {
        makeAttackBullet(eventText, 0, nullptr, pierce);
        return;
    }
    std::vector<int> slots;
    // The shot count may be fractional and is rounded up by the comparison: 2.5 gives i = 0, 1, 2
    // and so slots 1, 2, 3. The loop that fires uses the same comparison, so each shot finds an
    // entry in the list.
    for (int i = 0; static_cast<float>(i) < shots; ++i) slots.push_back(i + 1);
    shuffleRndLocationIndexArray(slots);
    for (int j = 0; static_cast<float>(j) < shots; ++j) makeAttackBullet(eventText, j, &slots, pierce);
}

void GameSkillNode::runSwordCEffectEvent(const std::string& eventText) {
    GameUnitB2DBodyNode* u = ownerUnit();
    if (!u) return;
    static const int piercing = getAttributeIndex("piercing");
    const float pr = piercing >= 0 ? u->unitAttr[piercing] : 0.0f;
    const bool pierce = pr > 0.0f && static_cast<float>(uniformRand(0, 100000) % 100) < pr;
    // Only the skill's own bullet count matters here; passives and the bolt attribute add nothing.
    // The bullets get no slot list, and the piercing roll is again shared by all of them.
    const int count = runningSkill ? runningSkill->bulletCount : 0;
    if (count < 1) {
        makeAttackBullet(eventText, 0, nullptr, pierce);
        return;
    }
    for (int i = 0; i < count; ++i) makeAttackBullet(eventText, i, nullptr, pierce);
}

// ---------------------------------------------------------------- lasers

void GameSkillNode::setMonLaserPosition(GameUnitB2DBodyNode* owner, AttackBullet* b) {
    if (!owner || !b) return;
    GameUnitB2DBodyNode* target = b->getTarget();
    eng::Vec2 offset;
    // Without the bone the laser stays where makeAttackBullet put it, at the owner's position, and
    // the angle is measured from there. The facing angle is what remains when there is no target.
    if (!posBoneOffset(owner, offset)) {
        b->angle = owner->facingAngle;
        if (target) getAngleTwoPoint(target->getPosition(), owner->getPosition(), b->angle);
        b->makeBulletAnimation(-9999);
        return;
    }
    b->partOffset = offset;
    b->setPosition(owner->getPosition() + offset);
    b->angle = owner->facingAngle;
    // The angle is taken from the bullet's own position, so the move to the bone must come first.
    // With the owner at (100, 50) and an offset of (20, 30) the beam starts and aims from (120,
    // 80).
    if (target) getAngleTwoPoint(target->getPosition(), b->getPosition(), b->angle);
    const int z = owner->getLocalZOrder() + 1;
    b->makeBulletAnimation(z);
    b->setLocalZOrder(z);
}

// ---------------------------------------------------------------- extra bullets

namespace {

/// A bullet of `skill` (a record of the owner's combo list) at the target.
AttackBullet* makeExtraBullet(COMBAT_SKILL_INFO* skill, GameUnitB2DBodyNode* owner,
                              GameUnitB2DBodyNode* target) {
    // An unknown skill arrives here as a null record and makes no bullet, so callers can pass a
    // lookup result on without testing it.
    TileMapCombineNode* map = owner ? owner->getMapNode() : nullptr;
    if (!map || !skill) return nullptr;
    AttackBullet* b = AttackBullet::create();
    if (!b) return nullptr;
    b->map = map;
    b->skill = *skill;
    b->attackType = owner->attackType;
    b->side = owner->unitSide;
    b->ownerSerial = owner->unitSerial;
    b->targetSerial = target ? target->unitSerial : -1;
    b->travelLeft = skill->effectValue3 + attackRange(owner);
    b->lifeTotal = b->lifeLeft = GameSkillNode::getAtkBulletExistTime(skill);
    b->angle = owner->facingAngle;
    // The bullet appears on the target, or on the owner when there is none; it does not travel
    // there from the owner.
    b->setPosition(target ? target->getPosition() : owner->getPosition());
    map->addAttackBullet(b, owner->getLocalZOrder());
    b->setLocalZOrder(0);
    b->makeBulletAnimation(0);
    return b;
}

const char* const kNovaSkills[4] = {"sk_nova_water", "sk_nova_fire", "sk_nova_earth", "sk_nova_magic"};

AttackBullet* makeNovaBullet(GameUnitB2DBodyNode* owner, GameUnitB2DBodyNode* target, const char* prefix) {
    if (!owner || !owner->getMapNode()) return nullptr;
    const int element = strongestNova(owner, prefix);
    // No nova attribute above 0 means no bullet and no message.
    if (element < 0) return nullptr;
    const std::string id = kNovaSkills[element];
    AttackBullet* b = makeExtraBullet(owner->getComboBombSkillInfo(id), owner, target);
    if (!b) return nullptr;
    // The message fills the text's one "%s" with the skill's name; the text
    // is never used as a format.
    std::string text = getLocalString("activate_nova");
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, getLocalString(id));
    // The message comes only after the bullet exists. A scene without this interface shows
    // nothing, but the bullet is still made and returned.
    if (auto* scene = dynamic_cast<GamePlaySceneServices*>(owner->getMapNode()->getGamePlayScene()))
        scene->showShortMessage(SHORT_MSG_BOXED, text, getCommonColor("color_gold"), 3.0f, "", false);
    return b;
}

}  // namespace

AttackBullet* GameSkillNode::makeComboBombAttackBullet(const std::string& skillId, void* /*unused*/,
                                                       GameUnitB2DBodyNode* owner,
                                                       GameUnitB2DBodyNode* target) {
    if (!owner) return nullptr;
    return makeExtraBullet(owner->getComboBombSkillInfo(skillId), owner, target);
}

AttackBullet* GameSkillNode::makeAccNovaBombAttackBullet(GameUnitB2DBodyNode* owner,
                                                         GameUnitB2DBodyNode* target) {
    return makeNovaBullet(owner, target, "acc_nova_");
}

// The target comes first and the owner second here, the reverse of makeAccNovaBombAttackBullet.
// Both are the same pointer type, so swapped arguments would compile unnoticed.
AttackBullet* GameSkillNode::makeHitNovaBombAttackBullet(GameUnitB2DBodyNode* target,
                                                         GameUnitB2DBodyNode* owner) {
    return makeNovaBullet(owner, target, "hit_nova_");
}

AttackBullet* GameSkillNode::makeHitSplashAttackBullet(const HIT_SPLASH_ENTRY& entry, AttackBullet* hit) {
    TileMapCombineNode* map = hit ? hit->map : nullptr;
    if (!map) return nullptr;
    AttackBullet* b = AttackBullet::create();
    if (!b) return nullptr;
    b->map = map;
    b->splash = 1;
    b->setPosition(hit->getPosition());
    // Its own copy: the caster's record and the hit bullet keep their pattern.
    b->skill = hit->skill;
    b->skill.patternType = SKILL_PATTERN_AREA_SPLASH;
    b->side = hit->side;
    b->mayHitGates = hit->mayHitGates;
    b->ownerSerial = hit->ownerSerial;
    b->targetSerial = hit->targetSerial;
    b->angle = hit->angle;
    b->attackType = 3;  // range splash
    b->travelLeft = b->lifeTotal = b->lifeLeft = 0.0f;
    for (eng::Node* node : {static_cast<eng::Node*>(entry.effect), static_cast<eng::Node*>(entry.watcher)}) {
        if (!node) continue;
        // The extra reference keeps the node alive between leaving its old parent and joining the
        // splash; the parent may have held the last one.
        eng::RefPtr<eng::Node> keep(node);
        node->removeFromParent();
        b->addChild(node);
    }
    if (entry.watcher) {
        entry.watcher->ownerKind = 0;  // its "attack" events hit through the splash
        entry.watcher->bullet = b;
    }
    b->hitEntries.push_back(entry);
    map->addAttackBullet(b, hit->getLocalZOrder());
    return b;
}

// ---------------------------------------------------------------- barriers

void GameUnitB2DBodyNode::changeBarrierPosition() {
    TileMapCombineNode* map = getMapNode();
    for (AttackBullet* b : barrierBullets) {
        // A bullet with no life, no travel and no parts left has ended. It may still be in the
        // list, so it is skipped rather than moved.
        if (b->lifeLeft <= 0.0f && b->travelLeft <= 0.0f && b->parts.empty()) continue;
        eng::Vec2 at = getPosition();
        if (b->skill.patternType == SKILL_PATTERN_SWORD_C_EFFECT) at += b->partOffset;
        b->setPosition(at);
        const int z = getLocalZOrder() + 1;
        if (b->getParent()) b->setLocalZOrder(z);
        for (BULLET_PART_INFO& part : b->parts) {
            part.animation->setPosition(at);
            // Every part follows the position, but only those with zMode 1 take the unit's new z
            // plus one; the others keep the z they have.
            if (part.zMode == 1 && map && part.animation->getParent()) part.animation->setLocalZOrder(z);
        }
    }
}

void GameUnitB2DBodyNode::delOldBarrierAtkBullet(const std::string& skillId) {
    for (AttackBullet* b : barrierBullets) {
        if (b->skill.skillId != skillId) continue;
        b->removeAttackBulletInfo();
        // The bullet is ended, not erased from the list, so this loop does not change the list it
        // walks. With both times at 0, changeBarrierPosition skips the bullet once its parts are
        // gone.
        b->lifeLeft = b->travelLeft = 0.0f;
    }
}

void GameUnitB2DBodyNode::removeBarrierAtkBullet(AttackBullet* bullet) {
    // Only the pointer leaves the list. This must happen before the bullet is destroyed, because
    // the two loops above read every entry.
    barrierBullets.remove(bullet);
}
