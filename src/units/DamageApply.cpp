// What a hit does to the unit it reaches: each damage entry of the applied
// skill in order (buffs, debuffs, dots, then attack entries with their
// amplification, species bonus, steals, reflection, numbers, death,
// transformation and reactions), then the attacker's own dots and the hit
// feedback. The damage itself comes from calcAttackkDamage.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameSound.h"
#include "core/TableCells.h"
#include "core/UnitVocab.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/AttackBullet.h"
#include "units/CombatUtils.h"
#include "units/DamageCalc.h"
#include "units/DamageNumbers.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// The same attribute range that GameAINode::calcDotAttackkDamage accepts; an index outside it
// would never tick.
constexpr int kDotFirst = 48;  // dot_water .. dot_poison
constexpr int kDotLast = 52;

int attr(const char* name) {
    return getAttributeIndex(name);
}

int stateOf(const GameUnitB2DBodyNode* u) {
    // A unit without an AI node counts as idle, so isGone treats it as present.
    return u && u->aiNode ? u->aiNode->aiState : AI_STATE_IDLE;
}

// A null unit is not "gone" either, so callers test the pointer separately.
bool isGone(const GameUnitB2DBodyNode* u) {
    const int st = stateOf(u);
    return st == AI_STATE_DEAD || st == AI_STATE_REMOVED;
}

// The unit's own attribute plus its running buffs and debuffs; rawAttr leaves the latter out. Both
// give 0 for a name that is no attribute.
float withBuffs(const GameUnitB2DBodyNode* u, int a) {
    return a < 0 ? 0.0f : u->unitAttr[a] + calcBuffDebuffApplyValue(a, u);
}

float rawAttr(const GameUnitB2DBodyNode* u, const char* name) {
    const int a = attr(name);
    return a < 0 ? 0.0f : u->unitAttr[a];
}

bool isAttackEntry(const std::string& kind) {
    return kind == "combat_attack" || kind == "magic_attack" || kind == "self_skill";
}

/// The patterns that buff or debuff rather than attack.
bool isBuffLikePattern(int p) {
    return isBuffSkillPattern(p) || p == SKILL_PATTERN_DEBUFF || p == SKILL_PATTERN_AREA_DEBUFF ||
           p == SKILL_PATTERN_MOVABLE_AREA_DEBUFF;
}

bool isHealPattern(int p) {
    // Party buffs are missing here on purpose of the flow: applyAttackDamage gives them a branch
    // of their own when it changes the hit points.
    return p == SKILL_PATTERN_BUFF || p == SKILL_PATTERN_AREA_BUFF || p == SKILL_PATTERN_MOVABLE_AREA_BUFF;
}

bool isDrainPattern(int p) {
    // Drains take hit points or mana straight off the receiver, without the amplification, steals
    // and reactions of an attack.
    return p == SKILL_PATTERN_DEBUFF || p == SKILL_PATTERN_AREA_DEBUFF ||
           p == SKILL_PATTERN_MOVABLE_AREA_DEBUFF;
}

float entryValue(const COMBAT_SKILL_INFO* skill, const COMBAT_SKILL_DAMAGE_INFO& e) {
    // Level 1 already includes one step: base 10 with 5 per level gives 15 at level 1 and 25 at
    // level 3.
    return static_cast<float>(e.damageBase) + static_cast<float>(skill->skillLevel * e.damagePerLevel);
}

void refreshGauges(GameUnitB2DBodyNode* u) {
    u->changeHpBarGauge();
    if (u->unitType == UNIT_TYPE_LEADER) {
        u->onLeaderGaugeChanged(0);
        u->onLeaderGaugeChanged(1);
    }
}

}  // namespace

// `applied` need not be the bullet's own `skill`: a linked passive can ride on it, and the dot
// branch compares the two. `target` may be null, in which case only entries aimed at the owner
// work. `hitFlag` is only ever raised here, so the caller has to clear it. `boxes` serves solely
// the passive dots that search for opponents themselves.
void AttackBullet::applyAttackDamage(COMBAT_SKILL_INFO* applied, GameUnitB2DBodyNode* target,
                                     const HIT_POINT& at, bool* hitFlag,
                                     const std::vector<std::vector<eng::Vec2>>* boxes) {
    GameUnitB2DBodyNode* owner = getOwner();
    if (!owner || !applied) return;
    MapSceneServices* scene = map ? map->getGamePlayScene() : nullptr;
    // The bullet's age, against which each attack entry's time window is tested.
    const float elapsed = lifeTotal - lifeLeft;
    // Without a scene both taming and play count as allowed, so damage still works on a bare map.
    const bool tamingAllowed = !scene || scene->getWaveMode() == 0;
    const bool playing = !scene || scene->getPlayState() == 1;
    const bool popupOpen = scene && scene->getSubPopupCount() > 0;
    const int pattern = applied->patternType;
    const bool buffLike = isBuffLikePattern(pattern);
    // Raised by any entry that took effect other than a dodge_ratio one; it decides at the end
    // whether the gauge and the hit feedback run.
    bool applies = false;
    // Limits the taming roll to one per call, however many damage entries the skill has.
    bool firstLeaderHit = true;

    for (size_t i = 0; i < applied->damages.size(); ++i) {
        const COMBAT_SKILL_DAMAGE_INFO& entry = applied->damages[i];
        const std::string& kind = entry.damageType;
        const int index = static_cast<int>(i);

        if (kind == "magic_buff") {
            GameUnitB2DBodyNode* buffed = nullptr;
            // Control type 2 and the area patterns buff the unit that was reached; the rest buff
            // the caster.
            if (applied->controlType == 2 || pattern == SKILL_PATTERN_AREA_BUFF ||
                pattern == SKILL_PATTERN_MOVABLE_AREA_BUFF) {
                buffed = target;
            } else if (isGone(owner)) {
                // Forgetting the serial makes later calls find no owner. The local pointer stays
                // in use for the rest of this one.
                ownerSerial = -1;  // a dead caster gives no more buffs
            } else {
                buffed = owner;
            }
            if (!buffed || isGone(buffed)) continue;
            float value = 0.0f;
            calcBuffOrDeBuffValue(applied, buffed, index, 1, &value);
            // On an attack pattern, a falldown_ratio entry is a chance to knock the target down,
            // not a lasting buff. Both rolls must go the attacker's way: a chance of 30 against a
            // resistance of 50 works about 15 times in 100.
            if (!isHealPattern(pattern) && pattern != SKILL_PATTERN_PARTY_BUFF && target && value > 0.0f &&
                entry.damageAttr == "falldown_ratio" && isRunProtRatio(value) &&
                !isRunProtRatio(rawAttr(target, "resist_falldown")) && target->aiNode) {
                target->aiNode->changeAiStat(AI_STATE_FALLDOWN);
                // The time on the ground comes from the columns that hold a buff's duration: 1 and
                // 0.5 at level 2 make 2 s.
                target->aiNode->setFallDownStayTime(
                    entry.damageReal1 + static_cast<float>(applied->skillLevel) * entry.damageReal2);
            }
            if (entry.damageAttr != "dodge_ratio") applies = true;
            continue;
        }
        if (kind == "magic_debuff") {
            if (!target || isGone(target)) continue;
            float value = 0.0f;
            calcBuffOrDeBuffValue(applied, target, index, 2, &value);
            if (entry.damageAttr != "dodge_ratio") applies = true;
            continue;
        }
        if (kind == "dot_attack") {
            if (!target) continue;
            bool give = true;
            // An aura riding on a buff: it burns the owner's opponents.
            if (pattern == SKILL_PATTERN_PASSIVE && isBuffSkillPattern(skill.patternType)) {
                // The owner does not burn itself, and the poison mist does not burn allies; the
                // boxes are searched for opponents instead.
                if (target == owner) {
                    give = false;
                    if (boxes) checkBulletHitOpponent(*boxes, applied);
                } else if (target->unitSide == owner->unitSide && applied->skillId == "a_poisonmist") {
                    give = false;
                    if (boxes) checkBulletHitOpponent(*boxes, applied);
                }
            }
            // The attribute argument is a placeholder: with an entry index of 0 or more,
            // addDotAttack takes the attribute from that row.
            if (give && !isGone(target)) addDotAttack(applied, owner, target, index, -1);
            if (entry.damageAttr != "dodge_ratio") applies = true;
            continue;
        }
        if (!isAttackEntry(kind)) continue;

        // 1. The entry's time window.
        const float window = entry.damageTimeLimit;
        // A window of 0 means no limit. With 0.5 the entry counts only while the bullet is at most
        // 0.5 s old, and a negative window shuts it off.
        if (window != 0.0f && !(window > 0.0f && window >= elapsed)) continue;

        // A self_skill entry turns on the caster: the owner is then both attacker and receiver.
        const bool selfHit = kind == "self_skill";
        GameUnitB2DBodyNode* receiver = selfHit ? owner : target;
        GameUnitB2DBodyNode* attacker = owner;
        if (!receiver) continue;
        // Slots of the displayed number: the element slots are read below for the feedback
        // effects, 7 holds a flat hit point amount and 8 a flat mana amount.
        std::vector<int> amounts(9, 0);
        float damage = 0.0f;
        // Stays at block with 0 damage if the receiver is protected or play is halted. The steps
        // below still run, so steals and counters work on such a hit too.
        int code = DAMAGE_RESULT_BLOCK;
        const float unbeatableTime = receiver->aiNode ? receiver->aiNode->unbeatableTime : 0.0f;
        if (!receiver->unbeatable && !receiver->summonShield && unbeatableTime <= 0.0f && playing) {
            // Hit point and mana entries take the row's number as it is and do not pass through
            // calcAttackkDamage.
            if (entry.damageAttr == "hitpoint") {
                damage = entryValue(applied, entry);
                amounts[7] = static_cast<int>(damage);
                code = DAMAGE_RESULT_NORMAL;
            } else if (entry.damageAttr == "manapoint") {
                damage = entryValue(applied, entry);
                amounts[8] = static_cast<int>(damage);
                code = DAMAGE_RESULT_NORMAL;
            } else if (entry.damageAttr == "dodge_ratio") {
                // A dodge_ratio entry is a normal hit without damage; it also leaves `applies`
                // alone.
                code = DAMAGE_RESULT_NORMAL;
            } else {
                const DAMAGE_HIT hit{attacker, attackType, popupOpen};
                code = calcAttackkDamage(hit, applied, receiver, &amounts, &damage, &entry);
            }
        }

        // 3. The leader's hits shake the screen and may mark a taming target.
        const bool leaderAttacks = attacker->unitType == UNIT_TYPE_LEADER;
        if (leaderAttacks && damage > 0.0f && !selfHit) {
            if (scene) scene->screenEffect_Shake_s();
            if (firstLeaderHit) {
                firstLeaderHit = false;
                GameCommonInfo* info =
                    GameCommonInfo::hasInstance() ? GameCommonInfo::getInstance() : nullptr;
                // A negative tamingBodyId means no monster is marked, so a second one cannot take
                // the place of the first.
                if (info && tamingAllowed && info->tamingItemReady && info->tamingBodyId < 0 &&
                    receiver->unitHp > 0.0f && stateOf(receiver) != AI_STATE_ATTACK) {
                    if (isRunProtRatio(20.0f) && receiver->tameable == 1 &&
                        receiver->unitType == UNIT_TYPE_MONSTER) {
                        // The mark is a serial number, not a pointer, so it stays harmless if the
                        // monster leaves the map.
                        info->tamingBodyId = receiver->unitSerial;
                        info->tamingTimeLeft = 6.0f;
                        receiver->showTamingAvailableSprite();
                    }
                }
            }
        }
        // Comes on top of the small shake that a damaging hit has already started.
        if (code == DAMAGE_RESULT_CRITICAL && leaderAttacks && !isGone(attacker) && scene)
            scene->screenEffect_Shake_m();

        bool reflected = false;
        if (buffLike) {
            // 4. Heals and drains show their numbers as they are.
            if (damage > 0.0f) showAtkValue(applied, selfHit, receiver, &amounts, damage, code, at, &entry);
        } else {
            // 5.1 A dmg_amplify debuff makes the receiver take more and stacks up.
            const int amplify = attr("dmg_amplify");
            // Read before the stack grows, so this hit uses the old strength. The sign makes the
            // subtraction below an increase: 100 damage with -0.2 becomes 120.
            const float v = calcBuffDebuffApplyValue(amplify, receiver);
            if (v < 0.0f) {
                if (receiver->skillNode) {
                    if (BUFF_DEBUFF_INFO* d =
                            getOneBuffDebuffInfo(amplify, receiver->skillNode->debuffList)) {
                        // Each such hit restarts the debuff's full time, even once the stack is at
                        // its limit.
                        d->remainingTime = d->duration;
                        // The limit follows the level of the hitting skill: at level 3 the count
                        // stops at 6.
                        if (d->count < 2 * applied->skillLevel) {
                            ++d->count;
                            d->value = d->baseValue * static_cast<float>(d->count);
                        }
                    }
                }
                damage -= damage * v;
            }
            // 5.2 The attacker's bonus against the receiver's species.
            const int species = getSpeciesIndex(receiver->speciesKey);
            if (species >= 0) {
                // A percentage of the damage as amplified so far: 120 with a bonus of 25 gains 30
                // and becomes 150.
                const float bonus = damage * withBuffs(attacker, species) / 100.0f;
                damage += bonus;
                // The bonus goes to the first filled slot only, so that the displayed sum grows by
                // it once: a slot of 100 becomes 130.
                for (int& a : amounts) {
                    if (a > 0) {
                        a = static_cast<int>(static_cast<float>(a) + bonus);
                        break;
                    }
                }
            }
            // 5.3 Values read before the hit changes anything.
            const float hpOnHit = calcBuffDebuffApplyValue(attr("hp_hit"), receiver);
            const float mpOnHit = calcBuffDebuffApplyValue(attr("mp_hit"), receiver);
            // Combo, like the two gains on being hit, comes from running buffs and debuffs alone;
            // the unit's own attribute is not added.
            const float combo = calcBuffDebuffApplyValue(attr("combo_blast"), attacker);
            const float hpSteal = withBuffs(attacker, attr("hp_suck"));
            const float mpSteal = withBuffs(attacker, attr("mp_suck"));
            // 5.4 Element feedback.
            for (int e = ELEMENT_WATER; e <= ELEMENT_POISON; ++e) {
                // Element slots count from 1, the feedback file list from 0.
                if (amounts[static_cast<size_t>(e)] <= 0 || !map) continue;
                if (const std::string* file = map->getSkillElementalFeedbackFileName(e - 1))
                    receiver->showSkillElementalFeedbackType(*file, 1.0f);
            }
            // 5.5 A basic attack staggers a monster that reacts to hits.
            if (receiver->unitSide == UNIT_SIDE_MONSTER && receiver->hitReaction == 1 &&
                applied->skillKind == SKILL_KIND_BASIC && receiver->aiNode) {
                // A unit already staggering is not restarted, and a dead one must not be pulled
                // back into a living state.
                const int st = stateOf(receiver);
                if (st != AI_STATE_HIT && st != AI_STATE_DEAD && st != AI_STATE_REMOVED)
                    receiver->aiNode->changeAiStat(AI_STATE_HIT);
            }
            // 5.6 Combo blast: the counter counts hits inside the window.
            if (combo > 0.0f && attacker->aiNode) {
                GameAINode* ai = attacker->aiNode;
                ai->hitWindow = 1.0f;
                // 99999 marks a count that has not begun. With a combo of 3 the first hit sets 3,
                // the next three bring it to 0 and the fourth hit blasts; after that each third
                // hit does.
                if (ai->hitCount == 99999) {
                    ai->hitCount = static_cast<int>(combo);
                } else {
                    --ai->hitCount;
                }
                if (ai->hitCount <= 0) {
                    // The bomb is named after the buff that gives the combo.
                    const BUFF_DEBUFF_INFO* buff =
                        attacker->skillNode
                            ? getOneBuffDebuffInfo(attr("combo_blast"), attacker->skillNode->buffList)
                            : nullptr;
                    // The buff can be missing although its value was read above; then no bomb is
                    // made, but the count still starts over.
                    if (buff && attacker->skillNode)
                        attacker->skillNode->makeComboBombAttackBullet(buff->skillId + "_bomb", this,
                                                                       attacker, receiver);
                    ai->hitCount = static_cast<int>(combo);
                }
            }
            // 5.7 Steals are flat, also on a blocked or missed hit.
            if (hpSteal > 0.0f) {
                // Paid out before the hit is subtracted in step 7 and without regard to the damage
                // done.
                attacker->addUnitHP(hpSteal);
                refreshGauges(attacker);
                attacker->hpBarBlankAni();
            }
            if (mpSteal > 0.0f) {
                attacker->addUnitMP(mpSteal);
                if (attacker->unitType == UNIT_TYPE_LEADER) attacker->onLeaderGaugeChanged(1);
            }
            // 5.8 The receiver's own gains on being hit.
            receiver->addUnitMP(mpOnHit);
            // Gained before the damage is taken off in step 7, so it can save the receiver: 5 hit
            // points, a gain of 10 and a hit of 12 leave 3.
            receiver->addUnitHP(hpOnHit);
            // 5.9 Reflection: the attacker takes the hit, never to death.
            const float reflect = rawAttr(receiver, "reflect_dmg_r");
            // Two conditions besides the attribute: a flat 5 in 100 roll, and an attacker that is
            // no boss.
            if (reflect > 0.0f && isRunProtRatio(5.0f) && attacker->unitType != UNIT_TYPE_BOSS) {
                std::vector<eng::Vec2> polygon;
                // The number must appear over the attacker, so its own hit box is measured; `at`
                // belongs to the receiver.
                eng::Vec2 centre = attacker->getPosition();
                float top = centre.y;
                getHitBoxPtArray(attacker, polygon, centre, top);
                showAtkValue(applied, selfHit, attacker, &amounts, damage, DAMAGE_RESULT_REFLECT,
                             HIT_POINT{centre.x, centre.y, top}, &entry);
                // The attribute is a percentage of the damage: 200 with a reflection of 30 sends
                // back 60.
                const float back = damage * reflect / 100.0f;
                if (entry.damageAttr == "manapoint") {
                    attacker->setUnitMP(std::max(0.0f, attacker->unitMp - back));
                } else {
                    // The floor of 0.001 keeps the attacker above 0, where the death step would
                    // apply; mana may go down to 0.
                    attacker->setUnitHP(std::max(0.001f, attacker->unitHp - back));
                }
                refreshGauges(attacker);
                // A reflected hit costs the receiver nothing, and the flag suppresses its number,
                // as the attacker has already shown one.
                damage = 0.0f;
                reflected = true;
            }
            // 5.10 The numbers on the receiver.
            if (!reflected) showAtkValue(applied, selfHit, receiver, &amounts, damage, code, at, &entry);
        }

        // The observer sees the damage after amplification and reflection, but before the
        // developer switch clears it and before any hit points change.
        if (map && map->combatObserver.hit)
            map->combatObserver.hit(attacker, receiver, code, amounts, damage);
        // 6. The developer switch keeps the hero side unhurt.
        if (receiver->unitSide == UNIT_SIDE_HERO && GameCommonInfo::hasInstance() &&
            GameCommonInfo::getInstance()->debugSwitch[DEBUG_SWITCH_HERO_NO_DAMAGE])
            damage = 0.0f;

        // 7. The change: heals, drains, or the hit itself.
        const bool mana = entry.damageAttr == "manapoint";
        // In the heal, drain and party branches only hit point and mana entries change anything;
        // an entry with another attribute has no effect on the gauges there.
        if (isHealPattern(pattern) || selfHit) {
            if (entry.damageAttr == "hitpoint") receiver->addUnitHP(damage);
            if (mana) receiver->addUnitMP(damage);
        } else if (isDrainPattern(pattern)) {
            if (entry.damageAttr == "hitpoint") receiver->addUnitHP(-damage);
            if (mana) receiver->addUnitMP(-damage);
        } else if (pattern == SKILL_PATTERN_PARTY_BUFF) {
            // A party buff heals its allies like the other buffs.
            if (entry.damageAttr == "hitpoint") receiver->addUnitHP(damage);
            if (mana) receiver->addUnitMP(damage);
        } else {
            // For attacks, whatever is not mana comes off the hit points, whichever attribute the
            // entry names.
            if (mana) {
                receiver->addUnitMP(-damage);
            } else {
                receiver->addUnitHP(-damage);
            }
            // The first attack that really hurts wakes a dormant unit and gives it a physics body
            // again. Blocked hits, heals and drains leave it dormant.
            if (damage > 0.0f && receiver->hitStatus == HIT_STATUS_DORMANT) {
                receiver->hitStatus = HIT_STATUS_NORMAL;
                if (map) receiver->setReviveB2DBody(map->world);
                receiver->changeAnimationColor();
                receiver->checkShowHpBarByAtkAvailable();
            }
        }
        // 8. The leader's HUD.
        if (receiver->unitType == UNIT_TYPE_LEADER) receiver->onLeaderStatChanged();

        // 9. Death (a transforming monster holds on at 0.001).
        if (receiver->unitHp <= 0.0f) {
            // Removes the overshoot, so no negative value reaches the gauges below.
            receiver->setUnitHP(0.0f);
            // The tiny remainder keeps the unit out of the dead state and well under 30 %, so step
            // 11 starts its transformation in this same pass.
            if (receiver->aiType == AI_TYPE_TRANSFORM && !isGone(receiver)) {
                receiver->setUnitHP(0.001f);
            } else if (receiver->aiNode &&
                       !(receiver->unitType == UNIT_TYPE_LEADER && stateOf(receiver) == AI_STATE_ATTACK)) {
                // Not reached for a leader in the middle of an attack; the countdown below starts
                // for it all the same.
                receiver->aiNode->changeAiStat(AI_STATE_DEAD);
            }
            if (receiver->unitType == UNIT_TYPE_LEADER && scene) scene->setDeathCountdown(30.0f);
        }
        // 10. The boss's phases and gauge.
        if (receiver->unitType == UNIT_TYPE_BOSS) {
            // Must follow the change in step 7, as it looks at the boss after this hit.
            if (receiver->aiNode) receiver->aiNode->checkMonBossActionType();
            if (scene) scene->setBossMonHpGauge();
        }
        // 11. Transformation below 30 %.
        if (receiver->aiType == AI_TYPE_TRANSFORM && !isGone(receiver) && receiver->maxHp > 0.0f &&
            receiver->unitHp / receiver->maxHp < 0.3f) {
            receiver->hitStatus = HIT_STATUS_INVINCIBLE;
            // Only a standing or moving unit begins the casting at once. One in another state
            // becomes invincible and changes colour, but its state is left alone.
            const int st = stateOf(receiver);
            if (receiver->aiNode &&
                (st == AI_STATE_IDLE || st == AI_STATE_MOVE || st == AI_STATE_MOVE_TARGET))
                receiver->aiNode->changeAiStat(AI_STATE_TRANSFORM_CASTING);
            receiver->changeAnimationColor();
        }
        // 12. The leader's gauges again.
        if (receiver->unitType == UNIT_TYPE_LEADER) {
            receiver->onLeaderGaugeChanged(0);
            receiver->onLeaderGaugeChanged(1);
        }

        // 13. Reactions of a living receiver to an attack.
        if (stateOf(receiver) != AI_STATE_DEAD && !buffLike) {
            const float fd = withBuffs(attacker, attr("falldown_ratio"));
            // Needs at least five counted hits, then a passed chance and a failed resistance: 20
            // against 25 succeeds about 15 times in 100. The count restarts only on success.
            if (receiver->fallDownAllowed == 1 && attacker->fallDownHitCount > 4 && isRunProtRatio(fd) &&
                !isRunProtRatio(rawAttr(receiver, "resist_falldown")) && receiver->aiNode) {
                receiver->aiNode->changeAiStat(AI_STATE_FALLDOWN);
                attacker->fallDownHitCount = 0;
            }
            if (receiver->unitSide != UNIT_SIDE_HERO && receiver->immovable == 0 &&
                receiver->knockBackClass > 0) {
                float angle = receiver->knockBackAngle;
                // Measured from the bullet, not from the attacker, so a unit is pushed according
                // to where the bullet stands.
                getAngleTwoPoint(receiver->getPosition(), getPosition(), angle);
                // A skill with its own knock back uses that alone; the attacker's attributes and
                // the leader's basic 30 count only without one.
                float distance = applied->knockBack;
                if (distance <= 0.0f) {
                    distance = 0.0f;
                    const float chance = rawAttr(attacker, "knockback_r");
                    const float push = rawAttr(attacker, "knockback");
                    if (chance > 0.0f && isRunProtRatio(chance) && push > 0.0f) distance += push;
                    if (applied->skillKind == SKILL_KIND_BASIC && leaderAttacks) distance += 30.0f;
                }
                // Class 2 units move half as far: a push of 40 plus the leader's 30 makes 70,
                // halved to 35.
                if (receiver->knockBackClass == 2) distance *= 0.5f;
                receiver->knockBackAngle = angle;
                // The push is only recorded here, and it replaces an earlier one even when the new
                // distance is 0.
                receiver->knockBackDistance = distance;
            }
            const float accNova = rawAttr(attacker, "acc_nova_count");
            // novaFired belongs to the bullet, so one bullet that reaches several units sets off a
            // single nova; the hit count belongs to the attacker.
            if (accNova > 0.0f && !novaFired && static_cast<float>(attacker->accNovaHitCount) >= accNova) {
                novaFired = 1;
                attacker->accNovaHitCount = 0;
                if (attacker->skillNode) attacker->skillNode->makeAccNovaBombAttackBullet(attacker, receiver);
            }
            const float hitNova = rawAttr(receiver, "hit_nova_rate");
            if (hitNova > 0.0f) {
                const float ratio = receiver->maxHp > 0.0f ? receiver->unitHp / receiver->maxHp : 0.0f;
                // Asks for 30 % of the hit points or less, more than five counted hits and a
                // passed roll. If one of them fails, the hit is counted instead, up to 100.
                if (ratio <= 0.3f && receiver->hitNovaHitCount > 5 && isRunProtRatio(hitNova)) {
                    receiver->hitNovaHitCount = 0;
                    if (receiver->skillNode)
                        receiver->skillNode->makeHitNovaBombAttackBullet(attacker, receiver);
                } else {
                    receiver->hitNovaHitCount = std::min(100, receiver->hitNovaHitCount + 1);
                }
            }
            // Raised for any living receiver of an attack, also when the hit was blocked.
            if (hitFlag) *hitFlag = true;
        }
        // 14.
        if (entry.damageAttr != "dodge_ratio") applies = true;
    }

    if (buffLike) {
        // Buffs and debuffs end here: neither the caster's own dots nor the hit feedback follow
        // them.
        if (applies && target) target->changeHpBarGauge();
        return;
    }
    if (!target) return;
    if (pattern != SKILL_PATTERN_PASSIVE) {
        // Any dot attribute the owner carries rides on its attacks. A linked passive skips this,
        // so it does not renew them.
        for (int a = kDotFirst; a <= kDotLast; ++a) {
            if (owner->unitAttr[a] > 0.0f) addDotAttack(applied, owner, target, -1, a);
        }
    }
    // Nothing got through, for instance because each entry was outside its time window, so there
    // is no flash and no sound.
    if (!applies) return;
    // The hit feedback.
    if (target->unitSide == UNIT_SIDE_HERO) {
        target->hitTintActionRun();
    } else {
        target->hitWhiteFlashActionRun();
    }
    target->changeHpBarGauge();
    target->makeHitEffectAnimation(at, this);
    if (applied->hitSound != "-1" && !applied->hitSound.empty() && GameSound::hasInstance())
        GameSound::getInstance()->gamePlayEffect(applied->hitSound, false);
    if (owner->unitType == UNIT_TYPE_LEADER && owner->unitSide == UNIT_SIDE_HERO && scene &&
        scene->hasHudLayer())
        scene->showAttackedMonsterInfo(target);
}

// The dot has two sources: with an entry of 0 or more, the skill's row gives attribute, value and
// time; with -1, the attacker's own attribute gives the value and the time stays at 1.5 s.
void AttackBullet::addDotAttack(const COMBAT_SKILL_INFO* applied, GameUnitB2DBodyNode* attacker,
                                GameUnitB2DBodyNode* target, int entry, int attribute) {
    if (!attacker || !target || !target->aiNode || !applied) return;
    float value = 0.0f;
    float time = 1.5f;
    if (entry >= 0) {
        if (static_cast<size_t>(entry) >= applied->damages.size()) return;
        const COMBAT_SKILL_DAMAGE_INFO& e = applied->damages[static_cast<size_t>(entry)];
        attribute = attr(e.damageAttr.c_str());
        if (attribute < 0) return;
        value = entryValue(applied, e);
        // Damage kind 1 makes the row a percentage of the attacker's attribute: a row of 50 with
        // 200 there gives 100.
        if (applied->damageKind == 1) value *= attacker->unitAttr[attribute] / 100.0f;
        time = e.damageReal1 + static_cast<float>(applied->skillLevel) * e.damageReal2;
    } else {
        // This index comes straight from the caller and goes into unitAttr, hence the range check.
        if (attribute < 0 || attribute >= ATTR_COUNT) return;
        value = attacker->unitAttr[attribute];
    }
    // A whole number of seconds gets one more tick in.
    if (std::floor(time) == time) time += 0.3f;
    GameAINode* ai = target->aiNode;
    // The newest hit wins, even with a weaker value or a shorter time, and the dot ticks at once.
    // The running effect node is kept, so no second one is added.
    if (DOT_ATK_INFO* old = ai->getOneDotInfo(attacker->unitSerial, attribute)) {
        old->remainingTime = time;
        old->damage = value;
        old->tickTimer = 0.0f;
        return;
    }
    DOT_ATK_INFO dot;
    dot.attacker = attacker->unitSerial;
    dot.skillId = applied->skillId;
    dot.remainingTime = time;
    dot.damage = value;
    dot.attribute = attribute;
    dot.tickTimer = 0.0f;
    // The aura of a dot is the third column of its attribute's row.
    if (const char* name = attrNameOf(attribute)) {
        if (const std::string* file = tableCell("skill_buff_aura_data", name, 3)) {
            // Without a skill node the effect stays null; the dot then works without being seen.
            if (target->skillNode) target->skillNode->addBuffDebuffAuraAni(&dot.effect, *file);
        }
    }
    // The list takes a copy, and from here the AI node removes the effect when the entry ends.
    ai->dotList.push_back(dot);
}

void AttackBullet::calcBuffOrDeBuffValue(const COMBAT_SKILL_INFO* applied, GameUnitB2DBodyNode* unit,
                                         int entry, int kind, float* value) {
    // Cleared first, so a caller that reads the value after an early return finds 0 and not an old
    // number.
    if (value) *value = 0.0f;
    if (!applied || !unit || entry < 0 || static_cast<size_t>(entry) >= applied->damages.size()) return;
    const COMBAT_SKILL_DAMAGE_INFO& e = applied->damages[static_cast<size_t>(entry)];
    const int attribute = attr(e.damageAttr.c_str());
    if (attribute < 0) return;
    float x = entryValue(applied, e);
    if (applied->skillId == "sk_sc_swd2" || applied->skillId == "skd_blood_spike") {
        // These two heal their unit instead.
        unit->addUnitHP(x);
        // The heal returns before any entry is added, so these skills leave neither an aura nor an
        // icon.
        refreshGauges(unit);
        unit->hpBarBlankAni();
        if (value) *value = x;
        showBloodSuckingValue(unit, x);
        return;
    }
    // With damage kind 1 the row is a percentage of the receiving unit's own attribute, not the
    // caster's: 15 with 200 there gives 30. The excepted skill and pattern keep the plain number.
    if (applied->damageKind == 1 && applied->skillId != "sk_sf_pk1" &&
        applied->patternType != SKILL_PATTERN_DASH)
        x = x * unit->unitAttr[attribute] / 100.0f;
    // Reported before the tests below, because the caller rolls its knock down from this value
    // even when no entry is stored.
    if (value) *value = x;
    if (x <= 0.0f || !unit->skillNode) return;
    // On an attack pattern these two attributes are not kept as lasting effects.
    if (!isBuffLikePattern(applied->patternType) &&
        (e.damageAttr == "falldown_ratio" || e.damageAttr == "resist_falldown"))
        return;
    unit->skillNode->addBuffOrDeBuffSkill(applied, entry, attribute, x, kind);
}
