/*
 * Implements the base of the UI widgets: choosing their size, handling touches and copying whole
 * node trees. Each size change ends in updateContentSize(), which picks the natural or the custom
 * size. A touch is accepted in onTouchBegan() after a check of the widget and its ancestors, then
 * followed through highlighted_ until it ends as ENDED or CANCELLED in the callback. Cloning
 * creates an instance of the right type, copies properties, refreshes the size and then recurses
 * into the children.
 */
#include "eng/ui/Widget.h"

#include <typeinfo>

#include "eng/Director.h"
#include "eng/Sprite.h"
#include "eng/ui/Layout.h"

namespace eng::ui {

Widget* Widget::create() {
    return createWithInit(new Widget());
}

bool Widget::init() {
    if (!Node::init()) return false;
    anchor_ = Vec2(0.5f, 0.5f);
    cascadeOpacity_ = true;
    return true;
}

// The listener's handlers capture a raw this, so it has to leave the dispatcher before the widget
// is gone.
Widget::~Widget() {
    if (listener_) {
        if (auto* d = Director::getInstance()->getEventDispatcher()) d->removeEventListener(listener_.get());
    }
}

void Widget::addTouchEventListener(TouchCallback callback) {
    callback_ = std::move(callback);
}

// A listener exists only while touch is enabled. Each enabling builds a new one and hands it the
// current swallow_ value; later changes reach it through setSwallowTouches().
void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    if (enabled) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->setSwallowTouches(swallow_);
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        dispatcher->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    } else if (listener_) {
        dispatcher->removeEventListener(listener_.get());
        listener_.reset();
        // The removed listener can no longer finish a touch in progress, so the highlight is
        // cleared here.
        highlighted_ = false;
    }
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    updateContentSize();
}

void Widget::setContentSize(const Size& size) {
    customSize_ = size;
    updateContentSize();
}

void Widget::updateContentSize() {
    // Calls the Node version explicitly: Widget::setContentSize() calls back into this method and
    // would recurse without end.
    Node::setContentSize(ignoreSize_ ? getContentNaturalSize() : customSize_);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 p;
    return convertToNodeSpaceIfCovered(worldPoint, p) &&
           Rect(0, 0, size_.width, size_.height).containsPoint(p);
}

// Every clipping Layout above the widget must contain the point, not just the nearest, so a button
// scrolled partly out of view takes no touch on its hidden part. The walk starts at the parent.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (const Node* p = getParent(); p; p = p->getParent()) {
        const auto* layout = dynamic_cast<const Layout*>(p);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// One disabled Widget ancestor disables everything below it; ancestors that are not widgets are
// passed over.
bool Widget::isEnabledInTree() const {
    for (const Node* n = this; n; n = n->getParent()) {
        const auto* w = dynamic_cast<const Widget*>(n);
        if (w && !w->isEnabled()) return false;
    }
    return true;
}

bool Widget::canTakeTouchAt(const Vec2& worldPoint) const {
    return touchEnabled_ && isRunning() && isVisibleInTree() && isEnabledInTree() && hitTest(worldPoint) &&
           isClippingParentContainsPoint(worldPoint);
}

// The extra reference ends on return, so the widget may be destroyed by then. The touch handlers
// therefore make this call last and use no member after it.
void Widget::dispatchTouchEvent(TouchEventType type) {
    if (!callback_) return;
    // The callback may remove this widget or its whole screen, and may
    // replace its own callback: keep both alive until it returns.
    RefPtr<Widget> keep(this);
    TouchCallback callback = callback_;
    callback(this, type);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touch->getLocation();
    if (!canTakeTouchAt(p)) return false;
    touchBegan_ = p;
    touchMoved_ = p;
    highlighted_ = true;
    dispatchTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    touchMoved_ = touch->getLocation();
    // Only the widget's own area is tested here, so a drag can leave and come back, switching the
    // highlight off and on. MOVED is sent either way.
    highlighted_ = hitTest(touchMoved_);
    dispatchTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    touchEnded_ = touch->getLocation();
    // Both the last tracked state and the release point must be inside. If the last move was
    // outside, the touch ends as CANCELLED even when the release point is back inside.
    const bool inside = highlighted_ && hitTest(touchEnded_);
    highlighted_ = false;
    dispatchTouchEvent(inside ? TouchEventType::ENDED : TouchEventType::CANCELLED);
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    touchEnded_ = touch->getLocation();
    highlighted_ = false;
    dispatchTouchEvent(TouchEventType::CANCELLED);
}

// --- cloning -------------------------------------------------------------------------

Widget* Widget::createCloneInstance() const {
    return Widget::create();
}

namespace {

// Content size is left out on purpose of the split below: widgets work theirs out in
// updateContentSize(), and cloneNodeTree() copies it for other nodes.
void copyNodeProperties(const Node* from, Node* to) {
    to->setName(from->getName());
    to->setTag(from->getTag());
    to->setUserData(from->getUserData());
    to->setLocalZOrder(from->getLocalZOrder());
    to->setPosition(from->getPosition());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setIgnoreAnchorPointForPosition(from->isIgnoreAnchorPointForPosition());
    to->setScaleX(from->getScaleX());
    to->setScaleY(from->getScaleY());
    to->setRotation(from->getRotation());
    to->setSkewX(from->getSkewX());
    to->setSkewY(from->getSkewY());
    to->setVisible(from->isVisible());
    to->setOpacity(from->getOpacity());
    to->setColor(from->getColor());
    to->setCascadeOpacityEnabled(from->isCascadeOpacityEnabled());
    to->setCascadeColorEnabled(from->isCascadeColorEnabled());
}

}  // namespace

// Overrides call this first and then add their own fields. The touch callback is not copied, and
// the two size fields are set without a refresh, which clone() does afterwards.
void Widget::copySpecialProperties(const Widget* model) {
    copyNodeProperties(model, this);
    enabled_ = model->enabled_;
    bright_ = model->bright_;
    setSwallowTouches(model->swallow_);
    setTouchEnabled(model->touchEnabled_);
    ignoreSize_ = model->ignoreSize_;
    customSize_ = model->customSize_;
}

void Widget::copyClonedChildren(const Widget* model) {
    addClonedChildren(model, this);
}

Widget* Widget::clone() const {
    Widget* copy = createCloneInstance();
    copy->copySpecialProperties(this);
    // Has to follow the property copy, since the size depends on the text, font and size mode just
    // copied.
    copy->updateContentSize();
    copy->copyClonedChildren(this);
    return copy;
}

Node* cloneNodeTree(const Node* node) {
    if (!node) return nullptr;
    if (const auto* w = dynamic_cast<const Widget*>(node)) return w->clone();
    Node* copy = nullptr;
    // Compares exact types, because a subclass copied as a plain Node or Sprite would lose its own
    // state. Any other type gives null, and addClonedChildren() then skips that node with its
    // whole subtree.
    if (typeid(*node) == typeid(Node)) {
        copy = Node::create();
    } else if (typeid(*node) == typeid(Sprite)) {
        const auto* s = static_cast<const Sprite*>(node);
        // Prefers the sprite frame, then the texture, and otherwise makes an empty sprite.
        Sprite* c = s->getSpriteFrame() ? Sprite::createWithSpriteFrame(s->getSpriteFrame())
                    : s->getTexture()   ? Sprite::createWithTexture(s->getTexture())
                                        : Sprite::create();
        c->setFlippedX(s->isFlippedX());
        c->setFlippedY(s->isFlippedY());
        c->setBlendFunc(s->getBlendFunc());
        copy = c;
    } else {
        return nullptr;
    }
    copyNodeProperties(node, copy);
    copy->setContentSize(node->getContentSize());
    addClonedChildren(node, copy);
    return copy;
}

void addClonedChildren(const Node* model, Node* parent) {
    for (Node* child : model->getChildren()) {
        if (Node* copy = cloneNodeTree(child)) parent->addChild(copy, copy->getLocalZOrder());
    }
}

}  // namespace eng::ui
