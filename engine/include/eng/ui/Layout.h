#pragma once
// Panels and scroll views.

#include "eng/ui/Widget.h"

namespace eng::ui {

/// A rectangular panel: a holder with an optional solid background and
/// optional clipping (touches outside it do not reach its children). With
/// touch enabled and a callback it serves as a button.
class Layout : public Widget {
  public:
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type) { bgType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return bgType_; }
    void setBackGroundColor(const Color3B& color) { bgColor_ = color; }
    const Color3B& getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { bgOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }

    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }

  protected:
    Layout() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

    BackGroundColorType bgType_ = BackGroundColorType::NONE;
    Color3B bgColor_ = Color3B::white();
    uint8_t bgOpacity_ = 255;
    bool clipping_ = false;
};

/// A clipped view over an inner container. Children added to the scroll view
/// go into the inner container; looking up children by name or tag, and
/// listing them, looks into the inner container too.
///
/// The inner container is never smaller than the view. Setting its size
/// keeps its top edge on the view's top (position y = view height − inner
/// height), and its x at 0. The inner position may be set freely (screens
/// restore remembered scroll positions) and reads back as set.
///
/// Dragging (touch enabled, the default) moves the inner container by the
/// finger's movement along the scroll direction, clamped so that the
/// container keeps covering the view. Like every widget it swallows the
/// touches it takes; rows inside it turn swallowing off so that it sees them.
class ScrollView : public Layout {
  public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static ScrollView* create();
    bool init() override;

    Layout* getInnerContainer() const { return inner_.get(); }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    void jumpToTop();
    void jumpToBottom();

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }

    // Scroll bar (look only).
    void setScrollBarEnabled(bool on) { barEnabled_ = on; }
    bool isScrollBarEnabled() const { return barEnabled_; }
    void setScrollBarAutoHideEnabled(bool on) { barAutoHide_ = on; }
    bool isScrollBarAutoHideEnabled() const { return barAutoHide_; }
    void setScrollBarAutoHideTime(float seconds) { barAutoHideTime_ = seconds; }
    float getScrollBarAutoHideTime() const { return barAutoHideTime_; }
    void setScrollBarOpacity(uint8_t opacity) { barOpacity_ = opacity; }
    uint8_t getScrollBarOpacity() const { return barOpacity_; }
    void setScrollBarColor(const Color3B& color) { barColor_ = color; }
    const Color3B& getScrollBarColor() const { return barColor_; }

    void setContentSize(const Size& size) override;

    // Children go to (and are found in) the inner container.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Node* getChildByName(std::string_view name) const override;
    Node* getChildByTag(int tag) const override;
    const std::vector<Node*>& getChildren() const override;
    std::size_t getChildrenCount() const override;

    void onTouchMoved(Touch* touch, Event* event) override;

  protected:
    ScrollView() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void copyClonedChildren(const Widget* model) override;

  private:
    Vec2 clampedInnerPosition(const Vec2& p) const;

    RefPtr<Layout> inner_;
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false;
    bool barEnabled_ = true;
    bool barAutoHide_ = true;
    float barAutoHideTime_ = 0.2f;
    uint8_t barOpacity_ = 100;
    Color3B barColor_ = Color3B(52, 65, 87);
};

}  // namespace eng::ui
