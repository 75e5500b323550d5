/*
 * Sets up the nodes that fill the window: the scene, the layer with optional keyboard input, and
 * the coloured layer. Each init runs its base class first and then adjusts size and anchor. A
 * layer owns at most one keyboard listener, which forwards keys to its virtual handlers.
 */
#include "eng/Scene.h"

#include "eng/Director.h"
#include "eng/Event.h"

namespace eng {

namespace {
void setupScreenNode(Node* n) {
    // Position (0, 0) then puts the corner at the origin so the node covers the window, while
    // scaling and rotation still work around its centre.
    n->setIgnoreAnchorPointForPosition(true);
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setContentSize(Director::getInstance()->getWinSize());
}
}  // namespace

Scene* Scene::create() {
    return createWithInit(new Scene());
}

bool Scene::init() {
    if (!Node::init()) return false;
    setupScreenNode(this);
    return true;
}

Layer* Layer::create() {
    return createWithInit(new Layer());
}

bool Layer::init() {
    if (!Node::init()) return false;
    setupScreenNode(this);
    return true;
}

Layer::~Layer() {
    // The listener's callbacks capture this layer, so it must leave the dispatcher before the
    // layer is gone.
    if (keyListener_) Director::getInstance()->getEventDispatcher()->removeEventListener(keyListener_.get());
}

void Layer::setKeyboardEnabled(bool enabled) {
    auto* d = Director::getInstance()->getEventDispatcher();
    // Enabling twice would otherwise replace keyListener_ while the first listener was still
    // registered.
    if (enabled == isKeyboardEnabled()) return;
    if (!enabled) {
        d->removeEventListener(keyListener_.get());
        keyListener_.reset();
        return;
    }
    keyListener_ = EventListenerKeyboard::create();
    keyListener_->onKeyPressed = [this](KeyCode c, Event* e) { onKeyPressed(c, e); };
    keyListener_->onKeyReleased = [this](KeyCode c, Event* e) { onKeyReleased(c, e); };
    // Tied to this node, so the pause and resume calls made by onExit and onEnter name it as their
    // target.
    d->addEventListenerWithSceneGraphPriority(keyListener_.get(), this);
}

void Layer::onKeyPressed(KeyCode, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

LayerColor* LayerColor::create() {
    return createWithInit(new LayerColor());
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* l = new LayerColor();
    return autoreleasedIf(l, l->initWithColor(color));
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    return autoreleasedIf(l, l->initWithColor(color, width, height));
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Has to be Layer::init by name: this class's own init calls initWithColor, and calling it
    // here would recurse without end.
    if (!Layer::init()) return false;
    color_ = Color3B(color.r, color.g, color.b);
    // The alpha is kept apart from the colour: (255, 0, 0, 128) gives a red color_ and an opacity_
    // of 128.
    opacity_ = color.a;
    // Must follow Layer::init, which sets the size to the whole window.
    setContentSize(Size(width, height));
    return true;
}

}  // namespace eng
