/*
 * Feeds the circle's touch events through padTouch, which opens, updates or closes one touch, held
 * as two flags and two points. Moves and ends count only after a begin, and the end clears the
 * record for the next touch. The begin and end methods can also be called directly, without a
 * widget event. Two free functions classify key codes and do not touch the pad.
 */
#include "hud/VirtualPadLayer.h"

#include <cmath>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "eng/Event.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/UI.h"

virtualPadLayer* virtualPadLayer::create() {
    return eng::createWithInit(new virtualPadLayer());
}

bool virtualPadLayer::init() {
    knobNode = baseNode = padCircleNode = nullptr;
    knobTargetPos = eng::Vec2();
    touching = moving = 0;
    if (!Node::init()) return false;
    eng::Node* root = eng::ui::createNode(kLayoutFile);
    // A missing layout is not a failure: init still succeeds, and the other methods test each node
    // pointer before using it.
    if (!root) return true;
    addChild(root);
    base = root->getChildByName("base");
    padCircleNode = base ? eng::findPath(base, "hide_bg/virtual_pad_circle") : nullptr;
    if (!padCircleNode) return true;
    if (auto* circle = dynamic_cast<eng::ui::Widget*>(padCircleNode)) {
        circle->addTouchEventListener([this, circle](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            using T = eng::ui::Widget::TouchEventType;
            // Ended and cancelled events also pass the move position, which does no harm because
            // padTouch ignores the point for them.
            const eng::Vec2 point =
                type == T::BEGAN ? circle->getTouchBeganPosition() : circle->getTouchMovePosition();
            padTouch(static_cast<int>(type), point);
        });
    }
    nodeMoveToBottomPos(padCircleNode, false);
    // Read after the shift above, since checkVpdCustomizeControlPos places the circle from this
    // value and would otherwise undo the shift.
    circleHome = padCircleNode->getPosition();
    knobNode = padCircleNode->getChildByName("pad_move_ball");
    baseNode = padCircleNode->getChildByName("pad_stop_ball");
    if (knobNode) knobNode->setVisible(false);
    if (baseNode) baseNode->setVisible(true);
    return true;
}

void virtualPadLayer::checkVpdCustomizeControlPos() {
    // Starts from the home position, not the current one, so repeated calls do not add up: home
    // (100, 80) with offset (10, -5) gives (110, 75) every time.
    if (padCircleNode)
        padCircleNode->setPosition(circleHome + GameCommonInfo::getInstance()->getOptionData().vpd);
}

void virtualPadLayer::padTouch(int touchEvent, const eng::Vec2& point) {
    using T = eng::ui::Widget::TouchEventType;
    switch (static_cast<T>(touchEvent)) {
        case T::BEGAN:
            // A second begin during a touch is dropped, which keeps the first begin point as the
            // drag's origin.
            if (!touching) virtualPadTouchBegan(point, true);
            break;
        case T::MOVED: {
            if (!touching) break;
            knobTargetPos = padCircleNode ? padCircleNode->convertToNodeSpace(point) : point;
            const double dx = static_cast<double>(knobTargetPos.x) - beginPos.x;
            const double dy = static_cast<double>(knobTargetPos.y) - beginPos.y;
            // An offset of (12, 16) is exactly 20 long and counts; (12, 15) is about 19.2 and does
            // not. Once set, the flag is not recomputed, so a finger returning to its start is
            // still dragging.
            if (!moving) moving = std::sqrt(dx * dx + dy * dy) >= kDragDistance ? 1 : 0;
            break;
        }
        case T::ENDED:
        case T::CANCELLED:
            if (touching) virtualPadTouchEnd();
            break;
    }
}

void virtualPadLayer::virtualPadTouchBegan(const eng::Vec2& point, bool convert) {
    touching = 1;
    // With `convert` false the caller must pass a point already in the circle's space, because
    // later moves are converted and measured against it.
    knobTargetPos = (convert && padCircleNode) ? padCircleNode->convertToNodeSpace(point) : point;
    beginPos = knobTargetPos;
    if (baseNode) baseNode->setVisible(false);
    if (knobNode) knobNode->setVisible(true);
}

void virtualPadLayer::virtualPadTouchEnd() {
    touching = 0;
    moving = 0;
    knobTargetPos = eng::Vec2();
    beginPos = eng::Vec2();
    // Without this the next touch would show the knob wherever it was last left.
    if (knobNode && baseNode) knobNode->setPosition(baseNode->getPosition());
    if (baseNode) baseNode->setVisible(true);
    if (knobNode) knobNode->setVisible(false);
}

int keyMoveDirection(int code) {
    using eng::KeyCode;
    switch (static_cast<KeyCode>(code)) {
        case KeyCode::KEY_LEFT_ARROW:
        case KeyCode::KEY_A:
            return 0;
        case KeyCode::KEY_RIGHT_ARROW:
        case KeyCode::KEY_D:
            return 1;
        case KeyCode::KEY_UP_ARROW:
        case KeyCode::KEY_W:
            return 2;
        case KeyCode::KEY_DOWN_ARROW:
        case KeyCode::KEY_S:
            return 3;
        default:
            return -1;
    }
}

bool isKeyMove(const std::vector<int>& keys) {
    for (int code : keys) {
        // Compared with 0 because left is direction 0 and must count as movement.
        if (keyMoveDirection(code) >= 0) return true;
    }
    return false;
}
