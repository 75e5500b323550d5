#pragma once
// Scene roots and layers.
//
// Scene and Layer take the window size as content size, anchor (0.5, 0.5)
// and ignore the anchor for positioning (position places their lower-left
// corner). LayerColor adds a colour and opacity.

#include "eng/Event.h"
#include "eng/Node.h"

namespace eng {

class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;

  protected:
    Scene() = default;
};

class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    /// Registers (or drops) a key listener that calls onKeyPressed and
    /// onKeyReleased; it follows this layer's place in the tree.
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return keyListener_ != nullptr; }
    virtual void onKeyPressed(KeyCode code, Event* event);
    virtual void onKeyReleased(KeyCode code, Event* event);

  protected:
    Layer() = default;

  private:
    RefPtr<EventListenerKeyboard> keyListener_;
};

class LayerColor : public Layer {
  public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);
    Color4B getColor4B() const { return Color4B(color_, opacity_); }

  protected:
    LayerColor() = default;
};

}  // namespace eng
