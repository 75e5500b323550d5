#include "hud/VirtualPadLayer.h"

#include "eng/Event.h"

virtualPadLayer* virtualPadLayer::create() {
    return eng::createWithInit(new virtualPadLayer());
}

bool virtualPadLayer::init() {
    knobNode = baseNode = padCircleNode = nullptr;
    knobTargetPos = eng::Vec2();
    touching = moving = 0;
    return Node::init();
}

void virtualPadLayer::virtualPadTouchBegan(const eng::Vec2& point, bool convert) {
    touching = 1;
    knobTargetPos = (convert && padCircleNode) ? padCircleNode->convertToNodeSpace(point) : point;
    if (baseNode) baseNode->setVisible(false);
    if (knobNode) knobNode->setVisible(true);
}

void virtualPadLayer::virtualPadTouchEnd() {
    touching = 0;
    moving = 0;
    knobTargetPos = eng::Vec2();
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
        if (keyMoveDirection(code) >= 0) return true;
    }
    return false;
}
