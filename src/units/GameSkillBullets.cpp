// Bullets of a running skill: one per shot of an "attack" event, placed by
// the skill's pattern, with its life time from the skill's damage rows and
// passives, the fan of a projectile skill and a sword effect's attack box.
#include <algorithm>
#include <cmath>

#include "core/CommonUtil.h"
#include "core/GameRandom.h"
#include "core/UnitVocab.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/TileMapCombineNode.h"
#include "units/AttackBullet.h"
#include "units/CombatUtils.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

constexpr int kControlReleaseButton = 1;

float attackRange(const GameUnitB2DBodyNode* u) {
    static const int index = getAttributeIndex("attack_range");
    return index >= 0 ? u->unitAttr[index] : 0.0f;
}

/// The centre of the bounding rectangle of a polygon; (0, 0) for none.
eng::Vec2 boxCentre(const std::vector<eng::Vec2>& points) {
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
    const float step = (id == "skd_dagger_rain" ? 160.0f : 120.0f) / count;
    return std::clamp(step, 5.0f, 30.0f);
}

}  // namespace

float bulletFanAngle(float aim, float step, int index, int count) {
    // Symmetric about the aim for every count; a count below 1 spreads as 1.
    const int n = count < 1 ? 1 : count;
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
        d.damageTimeLimit = d.damageReal1 + static_cast<float>(s->skillLevel) * d.damageReal2;
        if (d.damageType == "combat_attack" || d.damageType == "magic_attack" || d.damageType == "self_skill")
            largest = std::max(largest, d.damageTimeLimit);
    }
    float sum = 0.0f;
    for (const COMBAT_SKILL_INFO* p : s->passiveSkills) {
        if (!p || p->skillLevel <= 0) continue;
        for (const COMBAT_SKILL_DAMAGE_INFO& d : p->damages) {
            if (d.damageType != "skill_aid" || d.damageAttr != "lifetime") continue;
            const float v = d.damageReal1 + static_cast<float>(p->skillLevel) * d.damageReal2;
            if (v > 0.0f) sum += v;
        }
    }
    return largest + sum;
}

void GameSkillNode::getAttackBoxPtArray(const std::string& eventText, std::vector<eng::Vec2>& points) {
    GameUnitB2DBodyNode* u = ownerUnit();
    eng::spine::SkeletonAnimation* sk = u ? u->getPresentSkeleton() : nullptr;
    if (!sk) return;
    for (const eng::Vec2& p : slotPolygon(sk, "attack_box", eventText))
        points.push_back(u->getPosition() + p);
}

void GameSkillNode::getAttackBulletMakePoint(AttackBullet* bullet, const std::string& attackBox, int index) {
    GameUnitB2DBodyNode* u = ownerUnit();
    eng::spine::SkeletonAnimation* sk = u->getPresentSkeleton();
    std::vector<eng::Vec2> box = sk ? slotPolygon(sk, "attack_box", attackBox) : std::vector<eng::Vec2>();
    if (box.empty() && sk) box = slotPolygon(sk, "hit_box", "hit_box");
    eng::Vec2 origin = u->getPosition() + boxCentre(box);
    const COMBAT_SKILL_INFO& s = bullet->skill;
    float aim = 0.0f;
    if (s.controlType == kControlReleaseButton) {
        aim = u->facingAngle;
        if (GameUnitB2DBodyNode* t = u->aiNode ? u->aiNode->targetUnit : nullptr) {
            const eng::Vec2 centre = t->getPosition() + getPolyBoundBoxCenterPoint(t, "hit_box", "hit_box");
            getAngleTwoPoint(centre, u->getPosition(), aim);
        }
    }
    float angle = aim;
    if (s.patternType == SKILL_PATTERN_BULLET) {
        const int count = std::max(1, s.bulletCount);
        angle = bulletFanAngle(aim, fanStep(s, static_cast<float>(count)), index, count);
    } else if (s.patternType == SKILL_PATTERN_BULLET_DOUBLE) {
        const float r = aim * 0.017453292f;
        origin -= eng::Vec2(std::cos(r), std::sin(r)) * 30.0f;
    }
    bullet->setPosition(origin);
    bullet->angle = angle;
}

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
    const int p = s->patternType;
    switch (p) {
        case SKILL_PATTERN_SWORD_EFFECT:
            b->angle = u->facingAngle;
            getAttackBoxPtArray(eventText, b->attackPolygon);
            break;
        case SKILL_PATTERN_SWORD_C_EFFECT:
            b->angle = u->facingAngle;
            u->barrierBullets.push_back(b);
            break;
        case SKILL_PATTERN_BULLET:
        case SKILL_PATTERN_BULLET_DOUBLE:
            getAttackBulletMakePoint(b, eventText, n);
            break;
        case SKILL_PATTERN_BARRIER:
            b->angle = u->facingAngle;
            u->barrierBullets.push_back(b);
            break;
        case SKILL_PATTERN_BOMB_SELF:
            b->angle = u->facingAngle;
            if (s->bulletCount >= 2) b->setHideTimePos(2.0f, 100.0f, u->getPosition(), slot);
            z = 5;
            break;
        case SKILL_PATTERN_BOMB_RANGE:
            b->angle = u->facingAngle;
            if (u->aiType == 7) {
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
            b->angle = u->facingAngle;
            if (target && target != u) getAngleTwoPoint(target->getPosition(), u->getPosition(), b->angle);
            break;
        default:
            if (isBuffSkillPattern(p)) {
                b->angle = u->facingAngle;
                if (u->aiType == AI_TYPE_SHAMAN || u->aiType == AI_TYPE_SHAMAN_B) {
                    b->setPosition(u->getPosition());
                    if (u->aiNode) u->aiNode->shamanBuffBullet = b;
                }
                if (p == SKILL_PATTERN_MOVABLE_AREA_BUFF) u->barrierBullets.push_back(b);
            }
            break;
    }
    map->addAttackBullet(b, z);
    b->makeBulletAnimation(p == SKILL_PATTERN_BOMB_SELF ? 5 : -9999);
    return b;
}

void GameSkillNode::runAttackEvent(const std::string& eventText) {
    GameUnitB2DBodyNode* u = ownerUnit();
    COMBAT_SKILL_INFO* s = runningSkill;
    if (!u || !s) return;
    static const int piercing = getAttributeIndex("piercing");
    const float pr = piercing >= 0 ? u->unitAttr[piercing] : 0.0f;
    const bool pierce = pr > 0.0f && static_cast<float>(uniformRand(0, 100000) % 100) < pr;
    float shots = static_cast<float>(s->bulletCount) + getPassiveSkillAddCount(s);
    if (s->patternType == SKILL_PATTERN_BULLET || s->patternType == SKILL_PATTERN_BULLET_DOUBLE) {
        static const int multiple = getAttributeIndex("multiple_bolt");
        if (multiple >= 0) shots += calcBuffDebuffApplyValue(multiple, u);
    }
    if (shots <= 0.0f) {
        makeAttackBullet(eventText, 0, nullptr, pierce);
        return;
    }
    std::vector<int> slots;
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
    const int count = runningSkill ? runningSkill->bulletCount : 0;
    if (count < 1) {
        makeAttackBullet(eventText, 0, nullptr, pierce);
        return;
    }
    for (int i = 0; i < count; ++i) makeAttackBullet(eventText, i, nullptr, pierce);
}
