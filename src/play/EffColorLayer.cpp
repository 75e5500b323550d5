#include "play/EffColorLayer.h"

#include "eng/ui/LayoutLoader.h"

EffColorLayer* EffColorLayer::create() {
    return eng::createWithInit(new EffColorLayer());
}

bool EffColorLayer::init() {
    if (!eng::LayerColor::init()) return false;
    eng::Node* root = eng::ui::createNode(kLayoutFile);
    if (!root) return false;
    addChild(root);
    if (eng::Node* base = root->getChildByName("base")) base->setOpacity(0);
    return true;
}
