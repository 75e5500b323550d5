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
    /// A return to the last save point asked for before this scene: the
    /// game data are reset now that the old play scene is gone.
    void onEnter() override;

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

/// Back to the last save point (the pause menu's Load and Quit, giving up
/// after a death, the developer tools): the director runs again and the
/// loading scene replaces the play scene. The game data are reset only as
/// the loading scene enters, once the old play scene has been released, so
/// its last frame and its destructor still find their records; then the
/// current map becomes the last-saved map (when one is set) and, unless `showTitle`, the
/// fresh state's show-title flag is cleared. Nothing is saved.
void goLastSavePointLoadingScene(bool showTitle);
/// Whether such a return waits for the loading scene to enter.
bool isLastSavePointReturnPending();
