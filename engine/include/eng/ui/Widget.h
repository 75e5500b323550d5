#pragma once
// The base of every UI widget (panels, buttons, texts, images, bars, scroll
// views, text fields and check boxes).
//
// Touches. A touch-enabled widget owns a one-by-one touch listener that
// follows its place in the tree (front-most widget first). A touch begins
// on the widget only when all of these hold:
//   - the widget and every ancestor are visible;
//   - the widget and every widget ancestor are enabled, and it is touch-enabled;
//   - the point lies in the widget's content rectangle, and in the rectangle
//     of every clipping ancestor (a Layout or ScrollView with clipping on).
// It then becomes highlighted, claims the touch and reports BEGAN; it
// swallows the touch (later listeners never see it) unless swallowing is off.
// Every move reports MOVED, with highlighted = the point is inside. Lifting
// the finger reports ENDED when highlighted, CANCELLED otherwise; a
// cancelled touch reports CANCELLED.
//
// The widget is retained while its callback runs, so the callback may remove
// the widget, its panel or its whole screen.

#include <functional>
#include <string>

#include "eng/Event.h"
#include "eng/Node.h"

namespace eng::ui {

/// Where an image name points: a file, or a frame of the sprite-frame cache.
enum class TextureResType { LOCAL, PLIST };

class Widget : public Node {
  public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELLED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    /// Replaces the callback (one per widget).
    void addTouchEventListener(TouchCallback callback);

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// A disabled widget and everything below it ignore touches.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// Look only.
    virtual void setBright(bool bright) { bright_ = bright; }
    bool isBright() const { return bright_; }
    void setHighlighted(bool on) { highlighted_ = on; }
    bool isHighlighted() const { return highlighted_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }

    const Vec2& getTouchBeganPosition() const { return touchBegan_; }
    const Vec2& getTouchMovePosition() const { return touchMoved_; }
    const Vec2& getTouchEndPosition() const { return touchEnded_; }

    /// Content size follows the content (image, text) when on; the size set
    /// with setContentSize holds when off.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(const Size& size) override;
    /// The size set by setContentSize, whatever the adapt setting.
    const Size& getCustomSize() const { return customSize_; }

    /// True when `worldPoint` lies in the content rectangle.
    bool hitTest(const Vec2& worldPoint) const override;
    /// True when every clipping ancestor's rectangle holds `worldPoint`.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    /// Visible itself and through every ancestor.
    bool isVisibleInTree() const;
    /// Enabled itself and through every widget ancestor.
    bool isEnabledInTree() const;
    /// The whole began test above, without touching any state.
    bool canTakeTouchAt(const Vec2& worldPoint) const;

    /// A deep copy of this widget and its subtree: kind, properties, images,
    /// texts and children (widgets, plain nodes and sprites; other node kinds
    /// are left out), not the callbacks.
    Widget* clone() const;

    // Touch handlers; subclasses may extend them (call the base).
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

  protected:
    Widget() = default;
    /// A fresh widget of the same kind (for clone).
    virtual Widget* createCloneInstance() const;
    /// Copies this kind's own properties from `model` (call the base).
    virtual void copySpecialProperties(const Widget* model);
    /// Clones `model`'s children into this widget.
    virtual void copyClonedChildren(const Widget* model);
    /// The size the content asks for (image, text); (0, 0) by default.
    virtual Size getContentNaturalSize() const { return customSize_; }
    /// Recomputes the content size after the content changed.
    void updateContentSize();
    void dispatchTouchEvent(TouchEventType type);

    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool swallow_ = true;
    bool ignoreSize_ = false;
    Size customSize_;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    TouchCallback callback_;
    RefPtr<EventListenerTouchOneByOne> listener_;
};

/// A copy of a widget, plain node or sprite subtree (see Widget::clone);
/// null for a node kind it cannot copy.
Node* cloneNodeTree(const Node* node);
/// Adds to `parent` a copy of each child of `model` that cloneNodeTree can copy.
void addClonedChildren(const Node* model, Node* parent);

}  // namespace eng::ui
