/*
 * Keeps a list of running actions per target node and steps them on every update. Each list lives
 * in an Element that byTarget_ finds by node, and a listed action carries one reference, taken in
 * addAction and given back in detach. Steps can run callbacks that add, remove or pause actions,
 * so while updating_ is above zero a removal blanks slots and marks elements dead, and the
 * outermost update destroys the dead elements at its end.
 */
#include "eng/ActionManager.h"

#include <algorithm>

#include "eng/Action.h"
#include "eng/MainThread.h"
#include "eng/Node.h"

namespace eng {

ActionManager::~ActionManager() {
    // Needed because the lists hold raw pointers: destroying the elements alone would not release
    // the actions.
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* t) const {
    auto it = byTarget_.find(t);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    checkMainThread("ActionManager::addAction");
    if (!action || !target) return;
    // One action object runs on one node at a time; a second run is ignored.
    if (Node* other = action->getOriginalTarget(); other && other != target && isActionRunning(action, other))
        return;
    Element* e = find(target);
    if (!e) {
        elements_.push_back(std::make_unique<Element>());
        e = elements_.back().get();
        e->target = target;
        // The argument counts only when the element is created; one that already exists keeps its
        // own paused state.
        e->paused = paused;
        byTarget_[target] = e;
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) return;
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

// Blanks the slot instead of erasing it, so loops over the same list keep their indexes. The slot
// is empty before stop() runs, so a nested removal cannot find the action again.
void ActionManager::detach(Element* e, std::size_t index) {
    Action* a = e->actions[index];
    if (!a) return;
    e->actions[index] = nullptr;
    // Keep the action alive through its stop() (it may be running now).
    RefPtr<Action> keep(a);
    a->release();
    if (a->getTarget()) a->stop();
}

// Erasing the map entry at once lets a node that gets a new action during the same update have a
// fresh element. Outside an update e is destroyed here and must not be used afterwards.
void ActionManager::killElement(Element* e) {
    e->dead = true;
    byTarget_.erase(e->target);
    if (!updating_) {
        elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                       [e](const std::unique_ptr<Element>& p) { return p.get() == e; }),
                        elements_.end());
    }
}

void ActionManager::compactElement(Element* e) {
    if (e->dead) return;
    e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
    if (e->actions.empty()) killElement(e);
}

void ActionManager::removeAction(Action* action) {
    checkMainThread("ActionManager::removeAction");
    if (!action) return;
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) return;
    detach(e, static_cast<std::size_t>(it - e->actions.begin()));
    if (!updating_) compactElement(e);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    checkMainThread("ActionManager::removeAllActionsFromTarget");
    Element* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) detach(e, i);
    if (!e->dead) {
        // stop() hooks may have started new actions on the target; drop them too.
        for (std::size_t i = 0; i < e->actions.size(); ++i) detach(e, i);
        killElement(e);
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    checkMainThread("ActionManager::removeActionByTag");
    Element* e = find(target);
    if (!e) return;
    // Takes the first match in the order of adding and leaves further actions with the same tag
    // running.
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            detach(e, i);
            break;
        }
    }
    if (!updating_) compactElement(e);
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    checkMainThread("ActionManager::removeAllActionsByTag");
    Element* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) detach(e, i);
    if (!updating_) compactElement(e);
}

void ActionManager::removeAllActions() {
    checkMainThread("ActionManager::removeAllActions");
    // The targets are copied first because each removal can erase from elements_, which would
    // upset a loop over it.
    std::vector<const Node*> targets;
    for (auto& e : elements_)
        if (!e->dead) targets.push_back(e->target);
    for (const Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return static_cast<std::size_t>(
        std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

bool ActionManager::isActionRunning(const Action* action, const Node* target) const {
    Element* e = find(target);
    if (!e || !action) return false;
    return std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end();
}

// Actions of paused targets count too.
std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (auto& e : elements_)
        if (!e->dead) n += getNumberOfRunningActionsInTarget(e->target);
    return n;
}

// Has no effect on a node without an element, and nothing is remembered for later; the paused
// argument of addAction covers that case.
void ActionManager::pauseTarget(const Node* target) {
    checkMainThread("ActionManager::pauseTarget");
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    checkMainThread("ActionManager::resumeTarget");
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    checkMainThread("ActionManager::update");
    ++updating_;
    const std::size_t n = elements_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Element* e = elements_[i].get();
        if (e->dead || e->paused) continue;
        // Holds the node through its steps, as one of them may drop the last other reference to
        // it.
        RefPtr<Node> keepTarget(e->target);
        // Fixed before the loop, so actions that a step adds to this same node wait for the next
        // update.
        const std::size_t count = e->actions.size();
        for (std::size_t j = 0; j < count && !e->dead && !e->paused; ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            RefPtr<Action> keep(a);
            a->step(dt);
            // The step may have removed the action or killed the element, so the slot must still
            // hold the same action before it is detached as finished.
            if (!e->dead && j < e->actions.size() && e->actions[j] == a && a->isDone()) detach(e, j);
        }
        // Release of keepTarget may free the node; its destructor finds no
        // element when this one is already dead.
        if (!e->dead) compactElement(e);
    }
    // A nested update leaves this to the outermost one, whose loop still indexes elements_. Every
    // element is compacted again because a later step may have blanked slots of nodes already
    // passed.
    if (updating_ == 1) {
        // Still counted as updating: compaction only marks elements dead.
        for (auto& e : elements_) compactElement(e.get());
        elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                       [](const std::unique_ptr<Element>& p) { return p->dead; }),
                        elements_.end());
    }
    --updating_;
}

}  // namespace eng
