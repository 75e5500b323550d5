#pragma once
// The floating numbers of an applied hit: one per element with its colour
// and icon, the rest of the damage, hit-point and mana changes, the image of
// the hit's result, and the green number of a blood-sucking heal. They are
// plain nodes on the receiver's map node that rise and remove themselves.

#include <vector>

#include "eng/Math.h"

struct COMBAT_SKILL_INFO;
struct COMBAT_SKILL_DAMAGE_INFO;
class GameUnitB2DBodyNode;
namespace eng {
class Node;
}

/// Where a hit lands on a unit: the centre of its hit polygon and its top.
struct HIT_POINT {
    float x = 0.0f;
    float y = 0.0f;
    float topY = 0.0f;
};

/// Shows the numbers of one hit on `receiver` (entries 0..5 per element, 7
/// hit points, 8 mana; `damage` minus the element amounts is the rest, shown
/// in black) and the result image of `code`. Nothing without a receiver on a
/// map node. Answers the result image's container (none for code 0).
eng::Node* showAtkValue(const COMBAT_SKILL_INFO* skill, bool selfHit, GameUnitB2DBodyNode* receiver,
                        const std::vector<int>* amounts, float damage, int code, const HIT_POINT& at,
                        const COMBAT_SKILL_DAMAGE_INFO* entry);

/// The green heal number of a blood-sucking skill over `unit`.
void showBloodSuckingValue(GameUnitB2DBodyNode* unit, float amount);
