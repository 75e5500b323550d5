/*
 * Delivers touches and keys to registered listeners. listeners_ owns the registrations, while
 * perNode_ indexes the scene-graph ones by node, and both must change together. For each event a
 * fresh ordered copy of the matching listeners is built, and each is checked again just before its
 * callback. A touch is tracked by id from begin to end or cancel, and a listener hears the later
 * phases only if it claimed the begin.
 */
#include <algorithm>
#include <unordered_map>

#include "eng/Director.h"
#include "eng/Event.h"
#include "eng/Node.h"
#include "eng/Scene.h"

namespace eng {

Touch* Touch::create(int id, const Vec2& location) {
    return autoreleased(new Touch(id, location));
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return autoreleased(new EventListenerTouchOneByOne());
}

bool EventListenerTouchOneByOne::hasClaimed(const Touch* t) const {
    return std::find(claimed_.begin(), claimed_.end(), t) != claimed_.end();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return autoreleased(new EventListenerKeyboard());
}

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener can hold one registration at a time. It has to be removed before it can be added
    // again with another node or priority.
    if (!listener || !node || listener->registered_) return;
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->order_ = ++nextOrder_;
    // On a node that is not running the listener starts paused, and stays silent until
    // resumeEventListenersForTarget is called for that node.
    listener->paused_ = !node->isRunning();
    listeners_.emplace_back(listener);
    perNode_[node].push_back(listener);
    // Lets the per-node calls return early, without a map lookup, for nodes that never had a
    // listener.
    node->hadSceneGraphListener_ = true;
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->registered_) return;
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->order_ = ++nextOrder_;
    listener->paused_ = false;
    listeners_.emplace_back(listener);
}

// Undoes everything about a registration except the entry in listeners_, which the caller removes.
// Clearing registered_ is also what silences the listener in a dispatch already running over its
// own copy of the list.
void EventDispatcher::unregister(EventListener* l) {
    if (l->node_) {
        auto it = perNode_.find(l->node_);
        if (it != perNode_.end()) {
            auto& own = it->second;
            own.erase(std::remove(own.begin(), own.end(), l), own.end());
            if (own.empty()) perNode_.erase(it);
        }
    }
    l->registered_ = false;
    l->node_ = nullptr;
    if (l->kind_ == EventListener::Kind::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(l)->claimed_.clear();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    // Holds a reference until return, so that the erase does not destroy the listener while the
    // vector is being changed.
    RefPtr<EventListener> keep = *it;
    unregister(listener);
    listeners_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    if (!node || !node->hadSceneGraphListener_ || !perNode_.count(node)) return;
    std::vector<RefPtr<EventListener>> removed;
    auto it = std::remove_if(listeners_.begin(), listeners_.end(), [&](const RefPtr<EventListener>& l) {
        if (l->node_ != node) return false;
        // References are copied out because remove_if leaves moved-from elements at the tail.
        // Unregistering has to wait until the pass is over: it clears node_, which the predicate
        // compares, and edits perNode_.
        removed.push_back(l);
        return true;
    });
    listeners_.erase(it, listeners_.end());
    for (auto& l : removed) unregister(l.get());
}

void EventDispatcher::removeAllEventListeners() {
    // The old list lives until the function returns, so listeners freed with it find both
    // containers already empty.
    auto all = std::move(listeners_);
    listeners_.clear();
    for (auto& l : all) unregister(l.get());
    perNode_.clear();
}

void EventDispatcher::pauseEventListenersForTarget(const Node* node) {
    if (!node || !node->hadSceneGraphListener_) return;
    auto it = perNode_.find(node);
    if (it == perNode_.end()) return;
    // Affects only listeners attached to this very node; its children are not visited.
    for (EventListener* l : it->second) l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(const Node* node) {
    if (!node || !node->hadSceneGraphListener_) return;
    auto it = perNode_.find(node);
    if (it == perNode_.end()) return;
    for (EventListener* l : it->second) l->paused_ = false;
}

namespace {
// Numbers the nodes from back to front: children with negative z first, then the node, then the
// other children. A node with children at z -1 and 2 gives 0 to the first child, 1 to itself and 2
// to the last. The first loop stops at the first non-negative z, so it needs the children sorted
// by z.
void drawOrder(Node* n, std::unordered_map<const Node*, int>& order, int& next) {
    auto kids = n->getSortedChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) drawOrder(kids[i], order, next);
    order[n] = next++;
    for (; i < kids.size(); ++i) drawOrder(kids[i], order, next);
}
}  // namespace

// Puts negative fixed priorities first, then scene-graph listeners from front to back, then fixed
// priorities of zero and above. With priorities 3 and -5 and one listener on a node, the order is
// -5, the node's, 3. The result holds counted references, so callbacks may add or remove listeners
// during the loop; one added meanwhile waits for the next event.
std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(EventListener::Kind kind) const {
    std::vector<RefPtr<EventListener>> neg, graph, pos;
    for (auto& l : listeners_) {
        if (l->kind_ != kind) continue;
        if (l->node_)
            graph.push_back(l);
        else if (l->fixedPriority_ < 0)
            neg.push_back(l);
        else
            pos.push_back(l);
    }
    auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::sort(neg.begin(), neg.end(), byPriority);
    std::sort(pos.begin(), pos.end(), byPriority);
    if (!graph.empty()) {
        std::unordered_map<const Node*, int> order;
        int next = 0;
        if (Scene* s = Director::getInstance()->getRunningScene()) drawOrder(s, order, next);
        auto rank = [&](const RefPtr<EventListener>& l) {
            auto it = order.find(l->node_);
            // Rank -1 marks a node that is not reached from the running scene. Its listeners are
            // dropped below, and with no running scene that means all scene-graph listeners.
            return it == order.end() ? -1 : it->second;
        };
        std::stable_sort(graph.begin(), graph.end(),
                         [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
                             int ra = rank(a), rb = rank(b);
                             if (ra != rb) return ra > rb;  // front-most first
                             return a->order_ < b->order_;
                         });
        graph.erase(std::remove_if(graph.begin(), graph.end(),
                                   [&](const RefPtr<EventListener>& l) { return rank(l) < 0; }),
                    graph.end());
    }
    neg.insert(neg.end(), graph.begin(), graph.end());
    neg.insert(neg.end(), pos.begin(), pos.end());
    return neg;
}

namespace {
// Asked right before each callback, since an earlier callback in the same dispatch may have
// removed, disabled or paused this listener.
bool hears(const EventListener* l) {
    return l->isRegistered() && l->isEnabled() && !l->isPaused();
}
}  // namespace

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, Touch* touch) {
    if (!enabled_) return;
    RefPtr<Touch> keepTouch(touch);
    EventTouch event(code);
    for (auto& base : orderedListeners(EventListener::Kind::TOUCH_ONE_BY_ONE)) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
        if (!hears(l)) continue;
        // Keeps the node alive while it is the event's current target, even if the callback takes
        // it out of the scene.
        RefPtr<Node> keepNode(l->node_);
        event.setCurrentTarget(l->node_);
        bool swallowed = false;
        if (code == EventTouch::EventCode::BEGAN) {
            // Without onTouchBegan there is no way to claim, so such a listener gets no move, end
            // or cancel either.
            if (!l->onTouchBegan) continue;
            const bool claimed = l->onTouchBegan(touch, &event);
            // If the callback removed its own listener, unregister has already emptied claimed_.
            // Adding the touch now would leave a claim behind on an unregistered listener, so the
            // touch is neither claimed nor swallowed.
            if (claimed && l->isRegistered()) {
                l->claimed_.push_back(touch);
                swallowed = l->swallow_;
            }
        } else {
            auto it = std::find(l->claimed_.begin(), l->claimed_.end(), touch);
            if (it == l->claimed_.end()) continue;
            // The claim is erased before the callback, which may itself change claimed_ and
            // invalidate the iterator. During an end or cancel callback hasClaimed is therefore
            // already false.
            if (code != EventTouch::EventCode::MOVED) l->claimed_.erase(it);
            swallowed = l->swallow_;
            switch (code) {
                case EventTouch::EventCode::MOVED:
                    if (l->onTouchMoved) l->onTouchMoved(touch, &event);
                    break;
                case EventTouch::EventCode::ENDED:
                    if (l->onTouchEnded) l->onTouchEnded(touch, &event);
                    break;
                case EventTouch::EventCode::CANCELLED:
                    if (l->onTouchCancelled) l->onTouchCancelled(touch, &event);
                    break;
                default:
                    break;
            }
        }
        // If the front listener claims and swallows a begin, those behind it never see it and so
        // cannot claim the touch. If it claims without swallowing, a second listener may claim
        // too, and both then receive the moves.
        if (swallowed || event.isStopped()) break;
    }
}

void EventDispatcher::handleTouchBegan(int id, const Vec2& location) {
    auto it = touches_.find(id);
    if (it != touches_.end()) {
        // A begin for an id still down: end the old touch as cancelled.
        RefPtr<Touch> old = it->second;
        // Erased before any callback runs, because a callback may change touches_ and invalidate
        // the iterator.
        touches_.erase(it);
        endTouch(EventTouch::EventCode::CANCELLED, old.get());
    }
    RefPtr<Touch> t(Touch::create(id, location));
    touches_[id] = t;
    dispatchTouch(EventTouch::EventCode::BEGAN, t.get());
}

void EventDispatcher::handleTouchMoved(int id, const Vec2& location) {
    auto it = touches_.find(id);
    // A move for an id that never began, or has already ended, is ignored.
    if (it == touches_.end()) return;
    RefPtr<Touch> t = it->second;
    t->moveTo(location);
    dispatchTouch(EventTouch::EventCode::MOVED, t.get());
}

void EventDispatcher::endTouch(EventTouch::EventCode code, Touch* touch) {
    dispatchTouch(code, touch);
    // Claimants that did not hear the end (disabled, or their node out of
    // the scene) must not keep the touch either.
    for (auto& l : listeners_) {
        if (l->kind_ != EventListener::Kind::TOUCH_ONE_BY_ONE) continue;
        auto& claimed = static_cast<EventListenerTouchOneByOne*>(l.get())->claimed_;
        claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
    }
}

void EventDispatcher::finishTouch(int id, const Vec2& location, EventTouch::EventCode code) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    RefPtr<Touch> t = it->second;
    // The id is freed before the callbacks run, so one that begins the same id again starts a new
    // touch instead of cancelling this one.
    touches_.erase(it);
    t->moveTo(location);
    endTouch(code, t.get());
}

void EventDispatcher::handleTouchEnded(int id, const Vec2& location) {
    finishTouch(id, location, EventTouch::EventCode::ENDED);
}

void EventDispatcher::handleTouchCancelled(int id, const Vec2& location) {
    finishTouch(id, location, EventTouch::EventCode::CANCELLED);
}

// Forgets all touches and claims silently: no cancelled callback is sent. Later moves or ends for
// those ids are ignored.
void EventDispatcher::clearTouches() {
    touches_.clear();
    for (auto& l : listeners_)
        if (l->kind_ == EventListener::Kind::TOUCH_ONE_BY_ONE)
            static_cast<EventListenerTouchOneByOne*>(l.get())->claimed_.clear();
}

// Keys have no claims. Each listener that hears is called in order until one stops the event.
static void dispatchKey(const std::vector<RefPtr<EventListener>>& ls, KeyCode code, bool pressed) {
    EventKeyboard event(code, pressed);
    for (auto& base : ls) {
        auto* l = static_cast<EventListenerKeyboard*>(base.get());
        if (!hears(l)) continue;
        RefPtr<Node> keepNode(l->getAssociatedNode());
        event.setCurrentTarget(l->getAssociatedNode());
        if (pressed && l->onKeyPressed) l->onKeyPressed(code, &event);
        if (!pressed && l->onKeyReleased) l->onKeyReleased(code, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::handleKeyPressed(KeyCode code) {
    if (enabled_) dispatchKey(orderedListeners(EventListener::Kind::KEYBOARD), code, true);
}

// A release that arrives while dispatch is disabled is dropped, not kept for later.
void EventDispatcher::handleKeyReleased(KeyCode code) {
    if (enabled_) dispatchKey(orderedListeners(EventListener::Kind::KEYBOARD), code, false);
}

}  // namespace eng
