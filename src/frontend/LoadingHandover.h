#pragma once
// The hand-over from the logo to the loading scene. Until the loading scene
// exists, the hand-over goes to a placeholder scene that says so; the
// loading scene replaces both.

#include "eng/Scene.h"

/// Replaces the running scene by the loading scene (for now the
/// placeholder); `save` asks for the play data to be saved first.
void goLoadingScene(bool save);

/// Stands where the loading scene will be: an empty scene named
/// "PlaceholderLoadingScene".
class PlaceholderLoadingScene : public eng::Scene {
  public:
    static constexpr const char* kName = "PlaceholderLoadingScene";
    static PlaceholderLoadingScene* create();
    bool init() override;

  protected:
    PlaceholderLoadingScene() = default;
};
