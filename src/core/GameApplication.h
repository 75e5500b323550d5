#pragma once
// The application object the platform drives, and the start hook that
// creates it.

#include "eng/Application.h"

class GameApplication : public eng::Application {
  public:
    GameApplication();
    /// Ends the game-wide singletons that exist, in a fixed order; creates
    /// none. The progress singleton lives on.
    ~GameApplication() override;

    /// Red 5, green 6, blue 5, alpha 0, depth 16, stencil 8.
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

/// The start hook: logs one line (tag "main"), creates the application
/// object and hands it to the process-wide owner, which deletes one it
/// already held.
void nativeAppInit();
/// The application object the owner holds (null before the start hook).
GameApplication* getGameApplication();
/// Deletes the held application object (library unload; tests).
void releaseGameApplication();
