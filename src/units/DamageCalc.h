#pragma once
// One attack entry of a skill turned into the damage one hit deals to one
// unit, split over the six elements, with the hit's result code. The only
// place where attack, defence, resistance, the element advantage and the
// combat rolls (block, dodge, piercing, critical) meet. It changes nothing
// in either unit.
//
// The bullet that hits calls it once per attack entry and unit hit; what it
// knows of its firing (owner, the owner's attack type when it was fired,
// whether a popup holds the play scene) comes in a DAMAGE_HIT.

#include <vector>

struct COMBAT_SKILL_INFO;
struct COMBAT_SKILL_DAMAGE_INFO;
class GameUnitB2DBodyNode;

/// The damage elements, in the order of every element array.
enum ELEMENT {
    ELEMENT_NORMAL = 0,
    ELEMENT_WATER = 1,
    ELEMENT_FIRE = 2,
    ELEMENT_EARTH = 3,
    ELEMENT_MAGIC = 4,
    ELEMENT_POISON = 5,
    ELEMENT_COUNT = 6,
};

/// The result code of one hit.
enum DAMAGE_RESULT {
    DAMAGE_RESULT_NORMAL = 0,
    DAMAGE_RESULT_BLOCK = 1,  ///< blocked, or the target is immune
    DAMAGE_RESULT_DODGE = 2,
    DAMAGE_RESULT_CRITICAL = 3,
    DAMAGE_RESULT_RESIST = 4,
    DAMAGE_RESULT_REFLECT = 5,  ///< set by the damage application only
    DAMAGE_RESULT_PIERCE = 6,
};

/// The firing side of one hit.
struct DAMAGE_HIT {
    const GameUnitB2DBodyNode* attacker = nullptr;  ///< the bullet's owner; none: no damage
    int attackType = 0;                             ///< the owner's ATTACK_TYPE when the bullet was fired
    bool popupOpen = false;                         ///< a popup holds the play scene
};

/// The damage of one attack entry on `target`. Entry e (0..5) of `amounts`
/// receives the amount of element e when the list has it (the caller passes
/// nine); `total` receives the sum, at least 1 unless resisted. Without an
/// attacker, with a popup open, on the boss immunity, a block or a dodge,
/// neither is written. Answers the DAMAGE_RESULT.
int calcAttackkDamage(const DAMAGE_HIT& hit, const COMBAT_SKILL_INFO* skill,
                      const GameUnitB2DBodyNode* target, std::vector<int>* amounts, float* total,
                      const COMBAT_SKILL_DAMAGE_INFO* entry);
