#pragma once
// How a slot box of the HUD is decorated and drawn. The HUD and the control
// layout editor share these, so the editor shows the slots exactly as play
// does.

#include "hud/HudSlotInfo.h"

namespace eng {
class ClippingNode;
class Node;
}  // namespace eng
class GameUnitB2DBodyNode;

/// A slot's icon holder: clipped by the slot picture, centred, with the
/// scale and place of the box's "icon_skill" (when there is one).
eng::ClippingNode* createSlotIconHolder(const eng::Node* iconSkill);
/// Hides the box's "icon_skill", "box_skill_status" and "cancel" and adds
/// the clipped icon holder, the empty cover (opacity 150), the mirrored
/// cool-down sweep (opacity 200) and the count label (black "Arial", 35 for
/// skills, 40 for items), all hidden. The box must be set.
void decorateHudSlot(HUD_POTION_BOX_INFO& slot, bool skill);
/// The box's laid-out place and scale, and those of its twin of the same
/// name in `directPanel` (the box's own when there is none).
void readHudSlotPlaces(HUD_POTION_BOX_INFO& slot, eng::Node* directPanel);
/// Skill slot `index` (0..3) of a leader with a hero record: its combat
/// skill's icon when the slot holds a learned skill, else empty.
void drawHudSkillSlot(HUD_POTION_BOX_INFO& slot, GameUnitB2DBodyNode* unit, int index);
/// Item slot `index` (0..2): the item's icon and count; a slot whose item is
/// gone is cleared in the hero record.
void drawHudItemSlot(HUD_POTION_BOX_INFO& slot, GameUnitB2DBodyNode* unit, int index);
