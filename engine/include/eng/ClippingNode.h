#pragma once
// Clipping node: its children are shown only where the stencil node has
// content (or outside it when inverted). Headless it keeps the settings.

#include "eng/Node.h"

namespace eng {

class ClippingNode : public Node {
  public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setStencil(Node* stencil) { stencil_ = stencil; }
    bool isInverted() const { return inverted_; }
    void setInverted(bool v) { inverted_ = v; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float v) { alphaThreshold_ = v; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

  protected:
    ClippingNode() = default;

  private:
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1.f;
};

}  // namespace eng
