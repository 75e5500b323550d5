#pragma once
// The pet card: a freshly hatched pet shown in the basic popup
// ("res/popup_common_basic.csb") with the small pet panel
// ("res/part_pet_small_info.csb") in place of its text: portrait, grade
// stars, name, hit points, level, attack and defence, and up to three
// ability icons. The gem shop's egg results and the popup shop's hatchery
// both show it.

#include <functional>

namespace eng {
class Node;
}
struct ST_PET_UNIT_INFO;

constexpr const char* kPetCardPopupLayout = "res/popup_common_basic.csb";
constexpr const char* kPetSmallInfoLayout = "res/part_pet_small_info.csb";

/// The percent of the hit-point gauge: hp / maxHp * 100, 0 when maxHp is
/// not above 0 (a broken record never divides by zero), held to 0..100.
float petCardHpPercent(float hp, float maxHp);

/// Builds the card of `pet` (the caller adds it as its detail popup).
/// "button_ok" and "button_close" carry `buttonTag` and call `onClose` with
/// it on touch ended. Null without the popup layout or a pet.
eng::Node* createPetCardPopup(const ST_PET_UNIT_INFO* pet, int buttonTag,
                              std::function<void(int tag)> onClose);

/// Fills a "res/part_pet_small_info.csb" tree (its "base"/"info_panel").
void fillPetSmallInfo(eng::Node* panel, const ST_PET_UNIT_INFO& pet);
