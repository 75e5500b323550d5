#pragma once
// Runs the actions of all nodes: targets in the order they first got an
// action, each target's actions in the order they were run.
//
// The manager holds (retains) every running action. It does not own the
// target: a node's destructor and cleanup remove its actions. During a
// target's step the target and the current action are retained, so the
// step may remove or free them.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
  public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    /// Stops and removes one action.
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    bool isActionRunning(const Action* action, const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    /// Frame driver step.
    void update(float dt);

  private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;  // retained; null = removed
        bool paused = false;
        bool dead = false;
    };
    Element* find(const Node* t) const;
    void detach(Element* e, std::size_t index);
    void killElement(Element* e);
    void compactElement(Element* e);

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> byTarget_;
    int updating_ = 0;
};

}  // namespace eng
