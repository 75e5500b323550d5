#pragma once
// Every change of area goes through the loading scene: a short-lived scene
// that stops the music, frees the cached graphics, asks the Java side for a
// garbage collection and then replaces itself by a fresh play scene, which
// builds the area under its loading layer.

#include "eng/Scene.h"

class LoadingScene : public eng::Layer {
  public:
    static constexpr int kLayerTag = 1000000;
    /// How long the loading scene stands before the play scene is built.
    static constexpr float kDelaySeconds = 0.7f;

    /// A scene holding the loading layer (tag 1000000) with its timer running.
    static eng::Scene* createScene();
    static LoadingScene* create();
    bool init() override;

    /// 0.7 s, then memoryCleanAndMoveGamePlayScene.
    void checkRunNextAction();
    /// Music off and released, the requested music keys cleared, the layer
    /// emptied, cached graphics freed, a garbage collection asked for, and
    /// the play scene replaces this scene.
    void memoryCleanAndMoveGamePlayScene();

  protected:
    LoadingScene() = default;
};

/// The one way to change or reload the area: clears the requested music
/// keys, saves everything first when `save` is set (every caller passes
/// false: a change of area never saves) and replaces the running scene by
/// the loading scene.
void goLoadingScene(bool save);
