#pragma once
// One slot button of the HUD: four skill slots, then three item slots. The
// record keeps every node the slot touches, so the per-frame sweeps and the
// presses look nothing up by name.

#include "eng/Math.h"

namespace eng {
class ClippingNode;
class Node;
class ProgressTimer;
namespace ui {
class Button;
class ImageView;
class Text;
}  // namespace ui
}  // namespace eng
struct COMBAT_SKILL_INFO;
struct ST_ITEM;

struct HUD_POTION_BOX_INFO {
    eng::ui::Button* box = nullptr;
    /// "box_skill_status": shown while the skill slot refuses presses.
    eng::Node* lockCover = nullptr;
    eng::ClippingNode* iconHolder = nullptr;
    /// The cool-down sweep (mirrored radial timer).
    eng::ProgressTimer* sweep = nullptr;
    /// Item slots: the carried count.
    eng::ui::Text* label = nullptr;
    /// Item slots: shown when the count has run out.
    eng::ui::ImageView* emptyCover = nullptr;
    eng::Vec2 normalPos;
    float normalScaleX = 1.f, normalScaleY = 1.f;
    eng::Vec2 directPos;
    float directScaleX = 1.f, directScaleY = 1.f;
    /// Skill slots: the leader's combat skill shown, or none (not owned).
    COMBAT_SKILL_INFO* skill = nullptr;
    float coolLeft = 0.f;
    float coolFull = 1.f;
};
