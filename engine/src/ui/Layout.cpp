/*
 * Provides a container with a background and, on top of it, a scrolling view. The view owns one
 * inner container, and the public child methods forward to it, so callers see their own nodes and
 * not the container. Scrolling means moving that container, whose position runs from view size
 * minus container size up to 0 on each axis. Drags are clamped to this range, while positions set
 * through setInnerContainerPosition are taken as given.
 */
#include "eng/ui/Layout.h"

#include <algorithm>

namespace eng::ui {

// --- Layout ------------------------------------------------------------------------

Layout* Layout::create() {
    return createWithInit(new Layout());
}

bool Layout::init() {
    if (!Widget::init()) return false;
    anchor_ = Vec2(0.f, 0.f);
    return true;
}

Widget* Layout::createCloneInstance() const {
    return Layout::create();
}

void Layout::copySpecialProperties(const Widget* model) {
    Widget::copySpecialProperties(model);
    if (const auto* m = dynamic_cast<const Layout*>(model)) {
        bgType_ = m->bgType_;
        bgColor_ = m->bgColor_;
        bgOpacity_ = m->bgOpacity_;
        clipping_ = m->clipping_;
    }
}

// --- ScrollView --------------------------------------------------------------------

ScrollView* ScrollView::create() {
    return createWithInit(new ScrollView());
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    clipping_ = true;
    inner_ = Layout::create();
    inner_->setName("");
    // The base call is needed: this class's own addChild would forward to inner_ and try to add
    // the container to itself.
    Node::addChild(inner_.get(), 1);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // inner_ is still null while Layout::init runs, hence the check. Passing the current size
    // again enlarges a container that is now smaller than the view, and also moves it back to the
    // top.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    // The container is never made smaller than the view. For a 200 x 100 view, a request of 150 x
    // 300 gives 200 x 300 and a y position of 100 - 300 = -200.
    const Size s(std::max(size.width, view.width), std::max(size.height, view.height));
    inner_->setContentSize(s);
    // The container's top edge stays on the view's top.
    inner_->setPosition(Vec2(0.f, view.height - s.height));
}

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    inner_->setPosition(position);
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

void ScrollView::jumpToTop() {
    // Keeps the horizontal scroll position; only y changes.
    inner_->setPosition(
        Vec2(inner_->getPositionX(), getContentSize().height - inner_->getContentSize().height));
}

void ScrollView::jumpToBottom() {
    // At y = 0 the container's bottom edge meets the view's bottom edge.
    inner_->setPosition(Vec2(inner_->getPositionX(), 0.f));
}

Vec2 ScrollView::clampedInnerPosition(const Vec2& p) const {
    const Size view = getContentSize();
    // With a view 100 high and a container 300 high, y may run from -200 to 0, so -250 becomes
    // -200 and 30 becomes 0. The min with 0 keeps the lower bound from exceeding the upper one,
    // which std::clamp requires; a container smaller than the view is held at 0.
    const Size in = inner_->getContentSize();
    return {std::clamp(p.x, std::min(0.f, view.width - in.width), 0.f),
            std::clamp(p.y, std::min(0.f, view.height - in.height), 0.f)};
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    // Movement in this node's space (the view may be scaled).
    Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    // Each test removes the axis that may not scroll, and NONE matches both, which leaves no
    // movement.
    if (direction_ == Direction::VERTICAL || direction_ == Direction::NONE) delta.x = 0.f;
    if (direction_ == Direction::HORIZONTAL || direction_ == Direction::NONE) delta.y = 0.f;
    // The clamp applies to the final position, so a long drag stops exactly at the edge.
    if (delta != Vec2()) inner_->setPosition(clampedInnerPosition(inner_->getPosition() + delta));
    Layout::onTouchMoved(touch, event);
}

void ScrollView::addChild(Node* child) {
    inner_->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    inner_->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    inner_->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // The container itself can't be removed this way, since nearly every other method uses inner_
    // without a check.
    if (child == inner_.get()) return;
    inner_->removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    inner_->removeAllChildrenWithCleanup(cleanup);
}

Node* ScrollView::getChildByName(std::string_view name) const {
    return inner_->getChildByName(name);
}
Node* ScrollView::getChildByTag(int tag) const {
    return inner_->getChildByTag(tag);
}
const std::vector<Node*>& ScrollView::getChildren() const {
    return inner_->getChildren();
}
std::size_t ScrollView::getChildrenCount() const {
    return inner_->getChildrenCount();
}

Widget* ScrollView::createCloneInstance() const {
    return ScrollView::create();
}

void ScrollView::copySpecialProperties(const Widget* model) {
    Layout::copySpecialProperties(model);
    if (const auto* m = dynamic_cast<const ScrollView*>(model)) {
        direction_ = m->direction_;
        bounce_ = m->bounce_;
        barEnabled_ = m->barEnabled_;
        barAutoHide_ = m->barAutoHide_;
        barAutoHideTime_ = m->barAutoHideTime_;
        barOpacity_ = m->barOpacity_;
        barColor_ = m->barColor_;
        // Goes past this class's setContentSize, which would resize the container and move it to
        // the top. The container's size and position are then copied as they are, so the clone
        // keeps the model's scroll position.
        Node::setContentSize(m->getContentSize());
        customSize_ = m->customSize_;
        inner_->setContentSize(m->inner_->getContentSize());
        inner_->setPosition(m->inner_->getPosition());
    }
}

void ScrollView::copyClonedChildren(const Widget* model) {
    // Cloned children go straight into the new view's container, matching where addChild puts
    // them.
    addClonedChildren(model, inner_.get());
}

}  // namespace eng::ui
