// The developer drawings of a unit: its stat label ("[serial]STATE") and
// its attack, hit and touch boxes. Each shows only while its developer
// switch is on; in a normal run both switches are 0 and nothing is built.
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "eng/Action.h"
#include "eng/DrawNode.h"
#include "eng/Label.h"
#include "eng/spine/SkeletonNodes.h"
#include "units/CombatUtils.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// Answers false while the GameCommonInfo singleton does not exist, so a unit can ask before it is
// set up. The index is used unchecked and must be a valid debugSwitch slot.
bool switchOn(int index) {
    return GameCommonInfo::hasInstance() && GameCommonInfo::getInstance()->debugSwitch[index] != 0;
}

/// The texts of AI states 0 to 7; other codes show only the serial.
const char* stateText(int state) {
    // Looked up by position, so the order must match the AI state codes: state 3 gives "ATTACK".
    static const char* const kNames[8] = {"IDLE", "MOVE",      "MOVE_TARGET", "ATTACK",
                                          "HIT",  "HIT_BLOWN", "DEAD",        "CASTING"};
    return state >= 0 && state < 8 ? kNames[state] : "";
}

/// A slot's polygon of the unit's present skeleton, in the unit's own
/// space: content centre + scale x (slot bone + vertex).
std::vector<eng::Vec2> unitBoxPolygon(GameUnitB2DBodyNode* unit, const std::string& slot,
                                      const std::string& attachment) {
    std::vector<eng::Vec2> out;
    eng::spine::SkeletonAnimation* sk = unit->getPresentSkeleton();
    // No skeleton gives an empty list, which outline skips.
    if (!sk) return out;
    std::vector<eng::Vec2> vertices;
    getDefaultSkinBoundingboxPoint(sk, slot, attachment, vertices);
    eng::spine::Slot* s = sk->findSlot(slot);
    // Without the slot or its bone the offset is (0, 0), and the vertices are placed from the
    // content centre alone.
    const eng::Vec2 bone = s && s->bone ? eng::Vec2(s->bone->worldX, s->bone->worldY) : eng::Vec2();
    const eng::Size size = unit->getContentSize();
    const eng::Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    // With size 100 x 80, scale (-1, 1), bone (10, 20) and vertex (5, 0), the point is (50 - 15,
    // 40 + 20) = (35, 60); a negative scale mirrors the box with the skeleton.
    for (const eng::Vec2& v : vertices)
        out.push_back(centre + eng::Vec2(sk->getScaleX() * (bone.x + v.x), sk->getScaleY() * (bone.y + v.y)));
    return out;
}

void outline(eng::DrawNode* draw, const std::vector<eng::Vec2>& points, const eng::Color4B& colour) {
    if (!points.empty()) draw->drawPoly(points.data(), static_cast<unsigned>(points.size()), true, colour);
}

}  // namespace

// Brings both drawings in line with their switches on each call. The label is built once and then
// reused, its text set again only when it differs, as from "[12]IDLE" to "[12]MOVE".
void GameUnitB2DBodyNode::debugShowStatTTF() {
    // The map calls this every frame: the hit-box drawing follows its switch too.
    if (switchOn(DEBUG_SWITCH_BOX_DISPLAY) != (debugHitBoxNode != nullptr)) {
        // Reached only when switch and node disagree, so the boxes are traced once at switch-on
        // and keep the pose of that moment.
        if (debugHitBoxNode) {
            removeDebugHitBoxNode();
        } else {
            debugShowHitBoxNode();
        }
    }
    if (!switchOn(DEBUG_SWITCH_STAT_LABEL)) {
        if (debugStatLabel) {
            debugStatLabel->removeFromParent();
            debugStatLabel = nullptr;
        }
        return;
    }
    const std::string text = "[" + std::to_string(unitSerial) + "]" + stateText(unitAiState());
    auto* label = static_cast<eng::Label*>(debugStatLabel);
    if (!label) {
        label = eng::Label::createWithSystemFont(text, "Arial", 14.0f);
        if (!label) return;
        const eng::Size size = getContentSize();
        label->setPosition(eng::Vec2(size.width * 0.5f, size.height + 10.0f));
        addChild(label, 10);
        debugStatLabel = label;
    } else if (label->getString() != text) {
        label->setString(text);
    }
}

// The old box goes before the switch is tested, so a call with the switch off still clears it. The
// new one removes itself after one second.
void GameUnitB2DBodyNode::debugShowAtkBoxNode(const std::string& attackBox) {
    removeDebugAtkBoxNode();
    if (!switchOn(DEBUG_SWITCH_BOX_DISPLAY)) return;
    eng::DrawNode* draw = eng::DrawNode::create();
    outline(draw, unitBoxPolygon(this, "attack_box", attackBox), eng::Color4B(0, 0, 255, 255));
    addChild(draw, 1);
    debugAtkBoxNode = draw;
    GameUnitB2DBodyNode* self = this;
    draw->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create([self, draw] {
                                              // Runs before RemoveSelf, so the field is cleared
                                              // while the node still exists; the comparison keeps
                                              // a newer box's pointer from being wiped.
                                              if (self->debugAtkBoxNode == draw)
                                                  self->debugAtkBoxNode = nullptr;
                                          }),
                                          eng::RemoveSelf::create()));
}

void GameUnitB2DBodyNode::debugShowHitBoxNode() {
    removeDebugHitBoxNode();
    if (!switchOn(DEBUG_SWITCH_BOX_DISPLAY)) return;
    eng::DrawNode* draw = eng::DrawNode::create();
    outline(draw, unitBoxPolygon(this, "hit_box", "hit_box"), eng::Color4B(0, 255, 0, 255));
    outline(draw, unitBoxPolygon(this, "touch_box", "touch_box"), eng::Color4B(0, 255, 255, 255));
    addChild(draw, 1);
    // Stored even when both polygons came out empty; otherwise debugShowStatTTF would build a new
    // node on every call.
    debugHitBoxNode = draw;
}

void GameUnitB2DBodyNode::removeDebugAtkBoxNode() {
    if (!debugAtkBoxNode) return;
    debugAtkBoxNode->removeFromParent();
    debugAtkBoxNode = nullptr;
}

void GameUnitB2DBodyNode::removeDebugHitBoxNode() {
    if (!debugHitBoxNode) return;
    debugHitBoxNode->removeFromParent();
    // The null marks the box as absent, which debugShowStatTTF compares with the switch.
    debugHitBoxNode = nullptr;
}
