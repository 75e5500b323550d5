/*
 * Hooks a debug drawer into a physics world and runs the world's drawing from a queued render
 * command. init() needs a non-null world, which create() checks.
 */
#include "devtools/B2DebugDrawLayer.h"

#include <box2d/box2d.h>

#include "eng/Node.h"

B2DebugDrawLayer* B2DebugDrawLayer::create(b2World* world, float ratio) {
    if (!world) return nullptr;
    return eng::createWithInit(new B2DebugDrawLayer(world, ratio));
}

B2DebugDrawLayer::~B2DebugDrawLayer() {
    if (world_) world_->SetDebugDraw(nullptr);
}

bool B2DebugDrawLayer::init() {
    if (!LayerColor::initWithColor(eng::Color4B(0, 0, 0, 0))) return false;
    debugDraw_ = std::make_unique<GLESDebugDraw>(ratio_);
    debugDraw_->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit);
    world_->SetDebugDraw(debugDraw_.get());
    return true;
}

void B2DebugDrawLayer::draw(eng::Renderer* renderer, const eng::AffineTransform& transform) {
    LayerColor::draw(renderer, transform);
    // The queued command can run after draw() has returned, when the transform reference may be
    // gone, so a copy is kept.
    modelView_ = transform;
    if (renderer) renderer->addCustomCommand([this] { onDraw(); });
}

void B2DebugDrawLayer::onDraw() {
    debugDraw_->clear();
    debugDraw_->setModelView(modelView_);
    world_->DebugDraw();
}
