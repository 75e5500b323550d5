/*
 * Builds the busy indicator from a layout and lays a looping skeleton animation over its middle.
 * The layout is required, while the animation and the "base" background may be missing and are
 * then left out.
 */
#include "frontend/IndicatorLayer.h"

#include <cstdint>

#include "eng/spine/SkeletonNodes.h"
#include "eng/ui/LayoutLoader.h"

IndicatorLayer* IndicatorLayer::create() {
    return eng::createWithInit(new IndicatorLayer());
}

bool IndicatorLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::Node* root = eng::ui::createNode(kLayoutFile);
    if (!root) return false;
    addChild(root);
    background_ = root->getChildByName("base");
    setBgOpacity(150);

    waiting_ = eng::spine::SkeletonAnimation::createWithFile(kSkeletonFile, kAtlasFile, 1.0f);
    if (waiting_) {
        // The layout's root may carry no size of its own: its panel gives it.
        eng::Size size = root->getContentSize();
        if ((size.width <= 0.f || size.height <= 0.f) && background_) size = background_->getContentSize();
        // The middle is half the chosen size: 720 by 1280 puts the animation at (360, 640).
        waiting_->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
        waiting_->setAnimation(0, "stand", true);
        addChild(waiting_);
    }
    return true;
}

void IndicatorLayer::setBgOpacity(int opacity) {
    // Only the low byte counts, so 150 stays 150 but 300 becomes 44.
    if (background_) background_->setOpacity(static_cast<std::uint8_t>(opacity & 0xff));
}
