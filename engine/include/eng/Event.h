#pragma once
// Input events: one-by-one touch listeners and key listeners.
//
// Order in which listeners are asked:
//   1. fixed-priority listeners with priority < 0, lowest first;
//   2. scene-graph listeners (attached to a node), front-most node first
//      (reverse draw order of the running scene);
//   3. fixed-priority listeners with priority >= 0, lowest first.
// Equal priorities keep registration order.
//
// Touches: onTouchBegan returns whether the listener claims the touch; only
// claimants get its moved, ended and cancelled events. A claiming listener
// that swallows touches stops the touch from reaching later listeners.
// Keys go to every key listener in the same order until one calls
// stopPropagation().
//
// A scene-graph listener only hears events while its node is running; the
// node is retained during the call, so a callback may remove or release its
// own node. Listeners may be removed (or added) during a dispatch; a
// removed listener is not called again, an added one hears the next event.
// Input is dispatched at once, between frames, also while the director is
// paused.

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "eng/Math.h"
#include "eng/Ref.h"

namespace eng {

class Node;

/// Key codes. BACK is the Android back key; the desktop Escape key maps to
/// the same code.
enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK = 6,
    KEY_ESCAPE = KEY_BACK,
    KEY_LEFT_ARROW = 26,
    KEY_RIGHT_ARROW = 27,
    KEY_UP_ARROW = 28,
    KEY_DOWN_ARROW = 29,
    KEY_A = 124,
    KEY_B,
    KEY_C,
    KEY_D,
    KEY_E,
    KEY_F,
    KEY_G,
    KEY_H,
    KEY_I,
    KEY_J,
    KEY_K,
    KEY_L,
    KEY_M,
    KEY_N,
    KEY_O,
    KEY_P,
    KEY_Q,
    KEY_R,
    KEY_S,
    KEY_T,
    KEY_U,
    KEY_V,
    KEY_W,
    KEY_X,
    KEY_Y,
    KEY_Z,
};

class Touch : public Ref {
  public:
    static Touch* create(int id, const Vec2& location);
    int getId() const { return id_; }
    /// Points in design (GL) coordinates, y up.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    Touch(int id, const Vec2& p) : id_(id), location_(p), previous_(p), start_(p) {}
    int id_;
    Vec2 location_, previous_, start_;
};

class Event {
  public:
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type t) : type_(t) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    /// The node of the scene-graph listener being called (else null).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }

  private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
  public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    explicit EventTouch(EventCode c) : Event(Type::TOUCH), code_(c) {}
    EventCode getEventCode() const { return code_; }

  private:
    EventCode code_;
};

class EventKeyboard : public Event {
  public:
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), code_(code), pressed_(pressed) {}
    KeyCode getKeyCode() const { return code_; }
    bool isPressed() const { return pressed_; }

  private:
    KeyCode code_;
    bool pressed_;
};

class EventListener : public Ref {
  public:
    enum class Kind { TOUCH_ONE_BY_ONE, KEYBOARD };
    Kind getKind() const { return kind_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    bool isPaused() const { return paused_; }
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

  protected:
    explicit EventListener(Kind k) : kind_(k) {}

  private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }
    bool hasClaimed(const Touch* t) const;

  private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Kind::TOUCH_ONE_BY_ONE) {}
    bool swallow_ = false;
    std::vector<Touch*> claimed_;
};

class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

  private:
    EventListenerKeyboard() : EventListener(Kind::KEYBOARD) {}
};

class EventDispatcher {
  public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// The listener follows `node`: heard only while the node runs, in the
    /// node's draw order, removed when the node is destroyed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(const Node* node);
    void resumeEventListenersForTarget(const Node* node);
    std::size_t listenerCount() const { return listeners_.size(); }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // --- input injection (design points, multi-touch ids) -------------------
    void handleTouchBegan(int id, const Vec2& location);
    void handleTouchMoved(int id, const Vec2& location);
    void handleTouchEnded(int id, const Vec2& location);
    void handleTouchCancelled(int id, const Vec2& location);
    void handleKeyPressed(KeyCode code);
    void handleKeyReleased(KeyCode code);
    /// Forgets touches in progress without telling anyone (director reset).
    void clearTouches();

  private:
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Kind kind) const;
    void dispatchTouch(EventTouch::EventCode code, Touch* touch);
    /// Dispatches the last event of a touch (ENDED or CANCELLED) and drops
    /// every claim on it.
    void endTouch(EventTouch::EventCode code, Touch* touch);
    void finishTouch(int id, const Vec2& location, EventTouch::EventCode code);
    void unregister(EventListener* l);

    std::vector<RefPtr<EventListener>> listeners_;
    // The scene-graph listeners of each node (owned by listeners_), so that a
    // node entering or leaving the scene touches only its own.
    std::unordered_map<const Node*, std::vector<EventListener*>> perNode_;
    std::map<int, RefPtr<Touch>> touches_;
    unsigned nextOrder_ = 0;
    bool enabled_ = true;
};

}  // namespace eng
