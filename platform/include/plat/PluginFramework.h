#pragma once
// The plug-in framework that hosts the plug-ins: its session follows the
// application's life (started at launch and on coming back to the
// foreground, ended on going to the background). Calls are recorded
// (plat/PluginLog.h) as "Plugins.startSession" and "Plugins.endSession".

namespace plat {

class PluginFramework {
  public:
    static void startSession();
    static void endSession();
};

class PluginFrameworkFake {
  public:
    static void reset();
    static bool sessionActive();
};

}  // namespace plat
