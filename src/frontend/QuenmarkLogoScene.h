#pragma once
// The maker's logo: an animated logo on a plain layer for two seconds, then
// the options are loaded and the loading scene takes over.

#include "eng/Scene.h"

class QuenmarkLogoScene : public eng::Layer {
  public:
    /// The tag of the logo layer in its scene.
    static constexpr int kLayerTag = 1000000;
    /// How long the logo shows, whatever the animation's length.
    static constexpr float kShowSeconds = 2.0f;
    static constexpr const char* kLogoSkeleton = "res/effects/skill_effect/logo.json";
    static constexpr const char* kLogoAtlas = "res/effects/skill_effect/logo.atlas";
    /// The name of the logo animation node in the layer.
    static constexpr const char* kLogoName = "logo";

    /// A scene holding the logo layer. Null when the layer cannot be built.
    static eng::Scene* createScene();
    static QuenmarkLogoScene* create();

    bool init() override;
    /// The end of the logo: loads the options and starts the loading scene.
    void spAniEndNextAction();

    ~QuenmarkLogoScene() override = default;

  protected:
    QuenmarkLogoScene() = default;
};
