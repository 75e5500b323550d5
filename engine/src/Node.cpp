/*
 * Implements the scene tree: ownership of children, their order, transforms, life cycle and
 * drawing. A parent holds one reference to each child, and a child points back with a plain
 * pointer that is cleared when it leaves. Entering and leaving the running state spreads down the
 * tree and resumes or pauses the node's schedules, actions and event listeners, which live in
 * managers reached through the Director. Hooks may change the tree while it is being walked, so
 * the life cycle walks use held copies and the removal code checks its position again.
 */
#include "eng/Node.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "eng/Action.h"
#include "eng/ActionManager.h"
#include "eng/Director.h"
#include "eng/EngineError.h"
#include "eng/Event.h"
#include "eng/MainThread.h"
#include "eng/Scene.h"
#include "eng/Scheduler.h"

namespace eng {

namespace {
// Grows with each insertion and each change of z, which gives siblings of equal z a definite
// order.
unsigned g_arrival = 0;
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
Scheduler* sched() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionMgr() {
    return Director::getInstance()->getActionManager();
}

// The children as they were when a walk over them starts, each held: a hook
// may add or remove children (and drop a removed one) while the walk goes
// on. Short lists, the usual case, are kept on the stack.
class HeldChildren {
  public:
    explicit HeldChildren(const std::vector<Node*>& children) : n_(children.size()) {
        if (n_ > kOnStack) heap_ = std::make_unique<Node*[]>(n_);
        // Points into this very object for up to 16 children and at the heap block beyond that.
        data_ = heap_ ? heap_.get() : onStack_;
        for (std::size_t i = 0; i < n_; ++i) {
            data_[i] = children[i];
            data_[i]->retain();
        }
    }
    ~HeldChildren() {
        for (std::size_t i = 0; i < n_; ++i) data_[i]->release();
    }
    // A copy would keep data_ pointing into the other object's onStack_ and would release the
    // children a second time.
    HeldChildren(const HeldChildren&) = delete;
    HeldChildren& operator=(const HeldChildren&) = delete;
    Node* const* begin() const { return data_; }
    Node* const* end() const { return data_ + n_; }

  private:
    static constexpr std::size_t kOnStack = 16;
    std::size_t n_;
    Node* onStack_[kOnStack];
    std::unique_ptr<Node*[]> heap_;
    Node** data_;
};
}  // namespace

// Gives the upright box around the transformed rectangle. All four corners are needed, since
// rotation or skew can make any of them the extreme one: a 10 by 20 rectangle turned by 90 degrees
// gives a box 20 wide and 10 high.
Rect applyToRect(const AffineTransform& t, const Rect& r) {
    const Vec2 p[4] = {t.apply({r.getMinX(), r.getMinY()}), t.apply({r.getMaxX(), r.getMinY()}),
                       t.apply({r.getMinX(), r.getMaxY()}), t.apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const auto& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Node::Node() = default;

Node* Node::create() {
    return createWithInit(new Node());
}

bool Node::init() {
    return true;
}

Node::~Node() {
    // Children first: they are released (and freed unless held elsewhere).
    // Every child lets go of this node before any is released: a child's
    // destructor may take a sibling off its parent (a bullet its skeleton on
    // the map), and that sibling, already parentless, stays in the list this
    // loop releases once.
    std::vector<Node*> kids;
    kids.swap(children_);
    for (Node* c : kids) c->parent_ = nullptr;
    for (Node* c : kids) c->release();
    auto* d = Director::getInstance();
    // The managers know this node by its address, so its entries must go before the memory does.
    // Each manager is tested for null first.
    if (d->getActionManager()) d->getActionManager()->removeAllActionsFromTarget(this);
    if (d->getScheduler()) d->getScheduler()->unscheduleAllForTarget(this);
    if (d->getEventDispatcher()) d->getEventDispatcher()->removeEventListenersForTarget(this);
}

// --- tree ------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Null is passed on with z 0 and then refused by canAdopt.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!canAdopt(child)) return;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!canAdopt(child)) return;
    // Set only after canAdopt has agreed, so a refused child keeps its old tag. The name overload
    // follows the same order.
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!canAdopt(child)) return;
    child->name_ = name;
    insertChild(child, localZOrder);
}

namespace {
std::string describe(const Node* n) {
    return n->getName().empty() ? "(unnamed, tag " + std::to_string(n->getTag()) + ")"
                                : "\"" + n->getName() + "\"";
}
}  // namespace

// Gate for the addChild overloads: it changes nothing itself, and a false result must leave both
// tree and child as they were. Null is refused silently, the other cases with a report.
bool Node::canAdopt(Node* child) {
    checkMainThread("Node::addChild");
    if (!child) return false;
    if (child->parent_) {
        reportEngineError("addChild: node " + describe(child) + " already has the parent " +
                          describe(child->parent_) + "; remove it first (the tree is unchanged)");
        return false;
    }
    // Starting at this node catches adding a node to itself, and going up catches adding an
    // ancestor. Either would close a ring in which walks never end and the references never reach
    // zero.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            reportEngineError("addChild: node " + describe(child) + " cannot become a child of " +
                              (n == this ? "itself" : "its own descendant " + describe(this)) +
                              " (the tree is unchanged)");
            return false;
        }
    }
    return true;
}

// Expects a child that canAdopt has accepted, as it does not test for null or for an existing
// parent.
void Node::insertChild(Node* child, int z) {
    // This is the parent's reference; detachChild, removeAllChildrenWithCleanup or the destructor
    // gives it back.
    child->retain();
    children_.push_back(child);
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++g_arrival;
    child->parent_ = this;
    // Comes last because the hook may look up its parent or siblings, or even remove the child
    // again, and needs the links complete.
    if (running_) child->onEnter();
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    checkMainThread("Node::removeChild");
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<std::size_t>(it - children_.begin()), cleanup);
}

// Runs the child's hooks while it is still linked, so they can reach the parent and the scene, and
// unlinks it afterwards. The index is the child's place before the hooks ran.
void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // Keep the child alive through its exit and cleanup hooks.
    RefPtr<Node> keep(child);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // The hooks may have changed the child list; find the child again.
    if (index >= children_.size() || children_[index] != child) {
        auto it = std::find(children_.begin(), children_.end(), child);
        // A hook has already removed the child, and that call gave back the parent's reference.
        // Releasing here as well would be one too many.
        if (it == children_.end()) return;
        index = static_cast<std::size_t>(it - children_.begin());
    }
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    checkMainThread("Node::removeAllChildren");
    std::vector<Node*> old;
    // With the list emptied first, a hook that tries to remove one of these children finds it no
    // longer listed and returns, so the single release below stays correct. Children that hooks
    // add go into the fresh list and are kept.
    old.swap(children_);
    for (Node* c : old) {
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
    // Released only after all have lost their parent, because one child's destructor may reach for
    // a sibling.
    for (Node* c : old) c->release();
}

// Looks at direct children only and returns the first match in the order of the list, not in z
// order.
Node* Node::getChildByName(std::string_view name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

// Orders by z, then by arrival. Children added as A with z 1, B with z 0 and C with z 1 come out
// as B, A, C. The member list itself keeps its order.
std::vector<Node*> Node::getSortedChildren() const {
    std::vector<Node*> v = children_;
    std::stable_sort(v.begin(), v.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    return v;
}

// Climbs to the topmost node and returns null when that is not a Scene, as in a branch not yet
// attached to one.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    checkMainThread("Node::setLocalZOrder");
    if (z == localZOrder_) return;  // the same z keeps the node's place among its siblings
    localZOrder_ = z;
    // A fresh arrival number places the node after the siblings that already have the new z.
    // Without a parent none is needed, since insertChild assigns one.
    if (parent_) orderOfArrival_ = ++g_arrival;
}

// Follows names separated by slashes, one level of children for each. Empty parts are skipped, so
// "a//b" equals "a/b" and an empty path returns the start node. A name that is not found ends the
// search with null.
Node* findPath(Node* node, std::string_view path) {
    std::size_t pos = 0;
    while (node && pos < path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > pos) node = node->getChildByName(path.substr(pos, slash - pos));
        pos = slash + 1;
    }
    return node;
}

// --- transforms ----------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 ap = getAnchorPointInPoints();
    float x = position_.x, y = position_.y;
    // The position then names the corner of the node instead of its anchor. Adding the anchor
    // offset here balances its removal in the last factor below, while rotation and scale still
    // work around the anchor.
    if (ignoreAnchor_) {
        x += ap.x;
        y += ap.y;
    }
    // The minus makes a positive rotation turn clockwise when the y axis points up.
    const float rad = -rotation_ * kDegToRad;
    const float cr = std::cos(rad), sr = std::sin(rad);
    AffineTransform rot{cr, sr, -sr, cr, 0.f, 0.f};
    AffineTransform skew{1.f, std::tan(skewY_ * kDegToRad), std::tan(skewX_ * kDegToRad), 1.f, 0.f, 0.f};
    AffineTransform scale{scaleX_, 0.f, 0.f, scaleY_, 0.f, 0.f};
    // The factors apply from right to left: anchor to the origin, scale, skew, rotate, then move
    // to the position. With anchor point (5, 5), scale 2 and position (100, 100), the local point
    // (5, 5) lands on (100, 100) and (10, 5) on (110, 100).
    return AffineTransform::translation(x, y) * rot * skew * scale *
           AffineTransform::translation(-ap.x, -ap.y);
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's transform goes on the left because it acts after those below it.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    return getWorldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const {
    return getNodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    // The AR variants measure from the anchor point instead of the node's origin.
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

// The box is in the parent's coordinates and covers the node's own content size, not its children.
Rect Node::getBoundingBox() const {
    return applyToRect(getNodeToParentTransform(), Rect(0, 0, size_.width, size_.height));
}

// Returns false and leaves local untouched when the node is squashed to nothing and the transform
// has no inverse.
bool Node::convertToNodeSpaceIfCovered(const Vec2& world, Vec2& local) const {
    // A zero scale on any ancestor flattens this node as well. The exact test on the factors comes
    // first, since rounding can leave the combined determinant slightly off zero.
    for (const Node* n = this; n; n = n->parent_)
        if (n->scaleX_ == 0.f || n->scaleY_ == 0.f) return false;
    const AffineTransform t = getNodeToWorldTransform();
    const float det = t.a * t.d - t.b * t.c;
    // Very small scales can multiply down to 0, and extreme ones can give infinity or NaN.
    if (det == 0.f || !std::isfinite(det)) return false;
    local = t.inverted().apply(world);
    return true;
}

bool Node::hitTest(const Vec2& worldPoint) const {
    Vec2 p;
    return convertToNodeSpaceIfCovered(worldPoint, p) &&
           Rect(0, 0, size_.width, size_.height).containsPoint(p);
}

// --- life cycle ----------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the walk, so a child that a hook adds is entered by insertChild itself; it is not
    // in the copy walked below.
    running_ = true;
    resume();
    // Children may be added or removed by their own onEnter; walk a copy.
    const HeldChildren kids(children_);
    for (Node* c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

// Mirrors onEnter in reverse: the children leave first, while this node still counts as running.
void Node::onExit() {
    const HeldChildren kids(children_);
    for (Node* c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
    pause();
    running_ = false;
}

// Reaches the whole branch whether or not it is running, since a stopped node can still own paused
// schedules and actions.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    const HeldChildren kids(children_);
    for (Node* c : kids) c->cleanup();
}

void Node::update(float) {}

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    const AffineTransform t = parentTransform * getNodeToParentTransform();
    auto sorted = getSortedChildren();
    std::size_t i = 0;
    // Children with negative z are drawn behind the node and the rest in front: for z values -1, 0
    // and 2 the order is -1, the node itself, 0, 2. The sorted copy holds no references, so
    // drawing must not remove nodes from the tree.
    for (; i < sorted.size() && sorted[i]->localZOrder_ < 0; ++i) sorted[i]->visit(renderer, t);
    draw(renderer, t);
    for (; i < sorted.size(); ++i) sorted[i]->visit(renderer, t);
}

void Node::draw(Renderer* renderer, const AffineTransform& transform) {
    if (renderer) renderer->drawNode(this, transform);
}

// --- schedules -------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    // A node that is not running registers its update as paused, and the resume in onEnter starts
    // it. Other schedules and actions are added the same way.
    sched()->scheduleUpdate(
        this, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() {
    sched()->unscheduleUpdate(this);
}

bool Node::isUpdateScheduled() const {
    return sched()->isUpdateScheduled(this);
}

void Node::schedule(std::function<void(float)> fn, const std::string& key) {
    schedule(std::move(fn), 0.f, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    sched()->schedule(std::move(fn), this, interval, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    sched()->schedule(std::move(fn), this, 0.f, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) {
    sched()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return sched()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    sched()->unscheduleAllForTarget(this);
}

// --- actions -----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    actionMgr()->addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) {
    // The check limits this to actions running on this node; another node's action is left alone.
    if (action && isRunningAction(action)) actionMgr()->removeAction(action);
}

void Node::stopAllActions() {
    actionMgr()->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    actionMgr()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    actionMgr()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionMgr()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return actionMgr()->getNumberOfRunningActionsInTarget(this);
}

bool Node::isRunningAction(const Action* action) const {
    return actionMgr()->isActionRunning(action, this);
}

// Affects this node alone. Children are paused because onExit visits each of them, so a direct
// call leaves them going.
void Node::pause() {
    sched()->pauseTarget(this);
    actionMgr()->pauseTarget(this);
    Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    sched()->resumeTarget(this);
    actionMgr()->resumeTarget(this);
    Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(this);
}

}  // namespace eng
