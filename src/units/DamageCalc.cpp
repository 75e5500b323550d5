/*
 * Turns one hit into whole damage numbers, first through checks that can end it early, then
 * through a loop over six elements. In the loop an amount is built from the attacker and the skill
 * entry, reduced by the target's resistance and defence, and possibly raised by advantage or a
 * critical. The loop leaves a sum and a result code, and these decide between the sum, a full
 * resist and a minimum of 1.
 */
#include "units/DamageCalc.h"

#include <cmath>
#include <string>

#include "core/HeroInfo.h"
#include "core/ItemInven.h"
#include "core/PetSummonInfo.h"
#include "core/UnitVocab.h"
#include "units/CombatSkillInfo.h"
#include "units/CombatUtils.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// The three bases are indexed by adding an ELEMENT value, so kDefenceBase + ELEMENT_FIRE is 12.
// The attribute order must therefore match the enum.
constexpr int kAttackBase = 4;    // attack_normal .. attack_poison
constexpr int kDefenceBase = 10;  // defence_normal .. defence_poison
constexpr int kResistBase = 16;   // resist_normal .. resist_poison
constexpr int kArmorPenetrate = 26;

float raw(const GameUnitB2DBodyNode* unit, int attr) {
    return unit->unitAttr[attr];
}

// The attribute with the unit's buff sum, as every reader of a value uses it.
float withBuffs(const GameUnitB2DBodyNode* unit, int attr) {
    return unit->unitAttr[attr] + calcBuffDebuffApplyValue(attr, unit);
}

// Two bosses take damage only from the three fury hammers of a hero.
bool immuneToAttacker(const GameUnitB2DBodyNode* attacker, const GameUnitB2DBodyNode* target) {
    // A weapon that is found and is none of the three hammers makes the target immune. Without
    // hero info, with a negative key or after a failed lookup, the hit goes on to the normal
    // calculation.
    if (target->charId != "chmon_necro_king" && target->charId != "chmon_necro_gate") return false;
    const ST_HERO_INFO* hero = attacker->heroInfo;
    if (!hero) return false;
    const int64_t key = hero->equipSlots[0];
    if (key < 0 || !ItemInven::hasInstance()) return false;
    const ST_ITEM* weapon = ItemInven::getInstance()->getInvenItemWithPK(0, key);
    if (!weapon) return false;
    return weapon->itemId != "fit_fury_ham_0" && weapon->itemId != "fit_fury_ham_1" &&
           weapon->itemId != "fit_fury_ham_2";
}

// The element that element e beats is present on the target (raw values).
bool targetIsBeaten(int e, const GameUnitB2DBodyNode* target) {
    auto has = [&](int attr) { return raw(target, attr) > 0.0f; };
    switch (e) {
        case ELEMENT_NORMAL:
            return has(kDefenceBase + ELEMENT_MAGIC);
        case ELEMENT_WATER:
            return has(kDefenceBase + ELEMENT_FIRE) || has(kResistBase + ELEMENT_FIRE);
        case ELEMENT_FIRE:
            return has(kDefenceBase + ELEMENT_NORMAL) || has(kResistBase + ELEMENT_NORMAL);
        case ELEMENT_EARTH:
            return has(kDefenceBase + ELEMENT_WATER) || has(kResistBase + ELEMENT_WATER);
        case ELEMENT_MAGIC:
            return has(kDefenceBase + ELEMENT_EARTH) || has(kResistBase + ELEMENT_EARTH);
        default:
            return true;  // poison beats everything
    }
}

}  // namespace

int calcAttackkDamage(const DAMAGE_HIT& hit, const COMBAT_SKILL_INFO* skill,
                      const GameUnitB2DBodyNode* target, std::vector<int>* amounts, float* total,
                      const COMBAT_SKILL_DAMAGE_INFO* entry) {
    const GameUnitB2DBodyNode* attacker = hit.attacker;
    if (!attacker || !skill || !target || !entry) return DAMAGE_RESULT_NORMAL;
    if (hit.popupOpen) return DAMAGE_RESULT_NORMAL;
    if (immuneToAttacker(attacker, target)) return DAMAGE_RESULT_BLOCK;
    // Block is rolled for melee and dodge for ranged hits, so one hit runs at most one of the two
    // rolls.
    if (hit.attackType == ATTACK_TYPE_MELEE && isRunProtRatio(withBuffs(target, ATTR_BLOCK_RATIO)))
        return DAMAGE_RESULT_BLOCK;
    if (hit.attackType == ATTACK_TYPE_RANGE && isRunProtRatio(withBuffs(target, ATTR_DODGE_RATIO)))
        return DAMAGE_RESULT_DODGE;

    // Kind 1 reads the entry value as a percentage of the buffed attack: base 120 plus level 3
    // times 10 gives 150, and an attack of 40 becomes 60. Other kinds add the value flat, to the
    // element whose attribute name the entry carries.
    const bool scaled = skill->damageKind == 1;
    const float entryValue =
        static_cast<float>(entry->damageBase) + static_cast<float>(skill->skillLevel * entry->damagePerLevel);
    const bool expiredSummon =
        target->unitType == UNIT_TYPE_SUMMON && target->summonInfo && target->summonInfo->secondsLeft < 0.0f;

    int code = DAMAGE_RESULT_NORMAL;  // a later element overwrites an earlier one
    float sum = 0.0f;
    for (int e = 0; e < ELEMENT_COUNT; ++e) {
        const int attackAttr = kAttackBase + e;
        const float rawAttack = raw(attacker, attackAttr);
        float amount = 0.0f;
        if (scaled)
            amount = withBuffs(attacker, attackAttr) * entryValue / 100.0f;
        else if (entry->damageAttr == attrNameOf(attackAttr))
            amount = calcBuffDebuffApplyValue(attackAttr, attacker) + entryValue;

        // Piercing is rolled anew for each element. A success replaces the amount with the
        // unbuffed attack and skips resistance, defence and advantage.
        if (isRunProtRatio(withBuffs(attacker, kArmorPenetrate))) {
            amount = rawAttack;
            if (amount > 0.0f) code = DAMAGE_RESULT_PIERCE;
        } else if (amount > 0.0f) {
            const float resist = withBuffs(target, kResistBase + e);
            const float defence = withBuffs(target, kDefenceBase + e);
            // Resistance is a percentage and comes off before the defence: 60 with resistance 25
            // and defence 5 gives 45, then 40. The result can go negative here; the check for
            // amounts below 1 turns that into 0.
            amount -= amount * resist / 100.0f;
            amount -= e == ELEMENT_NORMAL ? defence / 100.0f : defence;
            if (rawAttack > 0.0f && targetIsBeaten(e, target)) amount *= 1.5f;
            if (rawAttack > 0.0f && raw(target, kResistBase + e) >= 50.0f) code = DAMAGE_RESULT_RESIST;
        }
        if (scaled && isRunProtRatio(withBuffs(attacker, ATTR_CRITICALCHANCE_RATIO))) {
            amount += amount * withBuffs(attacker, ATTR_CRITICALDAMAGE_RATIO) / 100.0f;
            if (amount > 0.0f) code = DAMAGE_RESULT_CRITICAL;
        }
        // Runs before the summon bonus, so an element that dealt nothing gains nothing from it.
        if (amount < 1.0f) amount = 0.0f;
        // secondsLeft is negative here, so the division adds damage: -20 seconds adds 2.
        if (expiredSummon && e == ELEMENT_NORMAL && amount > 0.0f)
            amount += target->summonInfo->secondsLeft / -10.0f;
        // Cutting before summing keeps the total equal to the listed amounts: 10.9 and 5.9 give
        // 15, not 16.
        const int whole = static_cast<int>(std::trunc(amount));
        sum += static_cast<float>(whole);
        if (amounts && static_cast<size_t>(e) < amounts->size()) (*amounts)[static_cast<size_t>(e)] = whole;
    }

    if (sum > 1.0f) {
        if (total) *total = sum;
        return code;
    }
    // A raw resistance of 100 or more in one element cancels such a tiny hit, whichever element
    // attacked.
    for (int e = 0; e < ELEMENT_COUNT; ++e) {
        if (raw(target, kResistBase + e) >= 100.0f) {
            if (total) *total = 0.0f;
            return DAMAGE_RESULT_RESIST;
        }
    }
    if (code == DAMAGE_RESULT_RESIST) {
        if (total) *total = 0.0f;
        return DAMAGE_RESULT_RESIST;
    }
    // The amounts may all be 0 here while the total is 1.
    if (total) *total = 1.0f;
    return code;
}
