#pragma once
// The full-screen colour layer of the play scene's flashes and fades: a
// transparent colour layer holding the empty screen layout, whose "base"
// panel stays fully transparent so only the layer's own colour shows. The
// layer lets every touch through.

#include "eng/Scene.h"

class EffColorLayer : public eng::LayerColor {
  public:
    static constexpr const char* kLayoutFile = "res/ui_emty_layer.csb";

    /// A new layer, or none when its initialisation fails.
    static EffColorLayer* create();
    ~EffColorLayer() override = default;
    bool init() override;

  protected:
    EffColorLayer() = default;
};
