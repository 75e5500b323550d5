#pragma once
// A transparent layer that draws a physics world's shapes and joints over
// the map, scaled from metres to points. It installs its own drawer as the
// world's debug drawer and takes it out again when it dies, so the world
// must outlive it (the map node removes the layer before it deletes its
// world). Drawing happens in a custom render command queued from draw():
// a hidden layer (or one under a hidden parent) records nothing.

#include <memory>

#include "devtools/GLESDebugDraw.h"
#include "eng/Scene.h"

class b2World;

class B2DebugDrawLayer : public eng::LayerColor {
  public:
    /// Points per metre of the map's worlds.
    static constexpr float kMapRatio = 32.0f;

    /// The layer for `world` at `ratio` points per metre; null without a world.
    static B2DebugDrawLayer* create(b2World* world, float ratio);
    ~B2DebugDrawLayer() override;

    bool init() override;
    void draw(eng::Renderer* renderer, const eng::AffineTransform& transform) override;
    /// The custom command: the world's debug drawing with the model-view
    /// matrix saved by the last draw().
    void onDraw();

    GLESDebugDraw* debugDraw() const { return debugDraw_.get(); }

  protected:
    B2DebugDrawLayer(b2World* world, float ratio) : world_(world), ratio_(ratio) {}

  private:
    b2World* world_;
    std::unique_ptr<GLESDebugDraw> debugDraw_;
    float ratio_;
    eng::AffineTransform modelView_;
};
