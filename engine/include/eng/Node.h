#pragma once
// The scene-graph node. See engine/README.md for the engine's conventions.
//
// Ownership: a parent retains each child; removing a child releases it.
// Draw and touch order: children sorted by (local z-order, order of
// arrival); `getChildren()` keeps insertion order.
//
// Life cycle hooks (override and call the base): onEnter when the node joins
// the running scene, onExit when it leaves it, cleanup when it is removed
// with cleanup (stops its actions and schedules). Schedules and actions of a
// node only run while the node is running (inside the running scene); ones
// set up before the node is added start when it enters.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "eng/Math.h"
#include "eng/Ref.h"
#include "eng/Transform.h"

namespace eng {

class Action;
class Renderer;
class Scene;

class Node : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- tree -------------------------------------------------------------
    /// Adds `child` (null: nothing). A child that already has a parent (even
    /// this node), this node itself or one of its ancestors is refused: the
    /// tree stays as it was and the refusal is reported (eng/EngineError.h).
    /// To move a node: retain it, removeFromParentAndCleanup(false) (it keeps
    /// its actions and schedules), addChild to the new parent, release.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes this node from its parent with cleanup.
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    Node* getParent() const { return parent_; }
    /// Direct children only; nullptr when none matches. First match wins.
    /// Virtual, like getChildren(): a container widget may keep its children
    /// in an inner node and answer for it.
    virtual Node* getChildByName(std::string_view name) const;
    virtual Node* getChildByTag(int tag) const;
    template <class T>
    T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    template <class T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    /// Children in insertion order.
    virtual const std::vector<Node*>& getChildren() const { return children_; }
    virtual std::size_t getChildrenCount() const { return children_.size(); }
    /// Children in draw order: by local z, then order of arrival.
    std::vector<Node*> getSortedChildren() const;
    /// The scene this node belongs to (walks the parents), or nullptr.
    Scene* getScene() const;

    // --- identity -----------------------------------------------------------
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

    int getLocalZOrder() const { return localZOrder_; }
    /// Changing the z-order also makes the node the latest arrival among
    /// its siblings of the same z. Setting the z it already has changes
    /// nothing (units re-set their z every map tick).
    virtual void setLocalZOrder(int z);
    unsigned getOrderOfArrival() const { return orderOfArrival_; }

    // --- geometry -------------------------------------------------------------
    virtual void setPosition(const Vec2& p) { position_ = p; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(const Vec2& a) { anchor_ = a; }
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    /// When on, the position places the node's lower-left corner (the anchor
    /// only centres rotation and scale).
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& s) { size_ = s; }
    const Size& getContentSize() const { return size_; }

    virtual void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        setScaleX(sx);
        setScaleY(sy);
    }
    virtual void setScaleX(float s) { scaleX_ = s; }
    virtual void setScaleY(float s) { scaleY_ = s; }
    /// The X scale (meaningful as "the" scale when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    /// Degrees, clockwise.
    virtual void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    void setSkewX(float degrees) { skewX_ = degrees; }
    void setSkewY(float degrees) { skewY_ = degrees; }
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    // --- appearance -------------------------------------------------------------
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    /// Kept for layout-loaded nodes; nothing is drawn, so it only records.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    /// 0xRRGGBB to a colour.
    static Color3B colorFromRGB(uint32_t rgb) {
        return {uint8_t((rgb >> 16) & 0xff), uint8_t((rgb >> 8) & 0xff), uint8_t(rgb & 0xff)};
    }

    // --- transforms ---------------------------------------------------------------
    /// T(position) · R(−rotation) · skew · S(sx, sy) · T(−anchor × size).
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    /// Same, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    /// Bounds of the content rectangle in the parent's space.
    Rect getBoundingBox() const;
    /// `world` in this node's space. False (and `local` untouched) when this
    /// node or an ancestor has a zero scale on an axis, or the path to the
    /// screen cannot be inverted otherwise: the node then covers no point.
    bool convertToNodeSpaceIfCovered(const Vec2& world, Vec2& local) const;
    /// Hit-test hook for touch targets: true when `worldPoint` lies inside
    /// the node's content rectangle (never while it covers no point, see
    /// above: a pop-in scaled to 0 takes no touch). Widgets override it.
    virtual bool hitTest(const Vec2& worldPoint) const;

    // --- running state and hooks ------------------------------------------------------
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExit();
    /// Stops every action and schedule of this node and its subtree.
    virtual void cleanup();
    /// Per-frame update, called when scheduleUpdate() is on.
    virtual void update(float dt);

    /// Rendering seam: visits the visible subtree in draw order, calling
    /// draw() on each node. Headless, the default draw() does nothing.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform);
    virtual void draw(Renderer* renderer, const AffineTransform& transform);

    // --- schedules ------------------------------------------------------------------------
    /// Calls update(dt) every frame (engine-driven node update schedule).
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    /// Calls `fn(dt)` every frame (interval 0) or at most once per frame
    /// when at least `interval` seconds have gathered (dt = the gathered
    /// time). Re-scheduling an existing key changes its interval only.
    void schedule(std::function<void(float)> fn, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    /// Calls `fn` once after `delay` seconds.
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // --- actions ------------------------------------------------------------------------
    /// Starts the action on this node; returns it (the node's action list
    /// holds it while it runs).
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;
    /// True while `action` is still in this node's running list. Safe to
    /// ask with a pointer to an action that has already ended.
    bool isRunningAction(const Action* action) const;

    /// Pauses and resumes this node's schedules, actions and listeners.
    void pause();
    void resume();

  private:
    friend class EventDispatcher;

  protected:
    Node();

    void setParent(Node* p) { parent_ = p; }
    /// The addChild checks; false (reported) when `child` cannot be added.
    bool canAdopt(Node* child);
    void insertChild(Node* child, int z);
    void detachChild(Node* child, std::size_t index, bool cleanup);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::string name_;
    int tag_ = INVALID_TAG;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    void* userData_ = nullptr;

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    float skewX_ = 0.f, skewY_ = 0.f;

    bool visible_ = true;
    bool running_ = false;
    // Set by the event dispatcher when a listener is first bound to this
    // node and never cleared: nodes that never had one (most of a screen)
    // skip the dispatcher's per-node look-ups when they enter, leave or go.
    bool hadSceneGraphListener_ = false;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
};

/// Walks "a/b/c" one direct child name at a time; nullptr at the first
/// missing step (or when `node` is null). An empty path gives `node`.
Node* findPath(Node* node, std::string_view path);
template <class T>
T* findPath(Node* node, std::string_view path) {
    return dynamic_cast<T*>(findPath(node, path));
}

/// Renderer seam. Headless builds have none; a test may install one to see
/// which nodes would be drawn, in order.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void drawNode(Node* node, const AffineTransform& transform) = 0;
    /// A node's custom drawing (debug overlays), queued from its draw().
    /// Headless renderers may drop it; a test renderer runs it.
    virtual void addCustomCommand(std::function<void()> command) { (void)command; }
};

}  // namespace eng
