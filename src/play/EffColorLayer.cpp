#include "play/EffColorLayer.h"

#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Widget.h"

EffColorLayer* EffColorLayer::create() {
    return eng::createWithInit(new EffColorLayer());
}

bool EffColorLayer::init() {
    if (!eng::LayerColor::init()) return false;
    eng::Node* root = eng::ui::createNode(kLayoutFile);
    if (!root) return false;
    addChild(root);
    if (eng::Node* base = root->getChildByName("base")) {
        base->setOpacity(0);
        // The shared empty layout takes touches, as the dimmers under popups
        // need; a flash or fade is only a look and must not swallow the taps
        // meant for the HUD and the map beneath it.
        if (auto* widget = dynamic_cast<eng::ui::Widget*>(base)) widget->setTouchEnabled(false);
    }
    return true;
}
