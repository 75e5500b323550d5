/*
 * Logs the start and end of a plug-in session and keeps one flag for whether it is active.
 */
#include "plat/PluginFramework.h"

#include <atomic>

#include "plat/PluginLog.h"

namespace plat {
namespace {
// Atomic, so threads can read it without a mutex.
std::atomic<bool> g_session{false};
}

void PluginFramework::startSession() {
    recordPluginCall("Plugins", "startSession");
    g_session = true;
}

void PluginFramework::endSession() {
    recordPluginCall("Plugins", "endSession");
    g_session = false;
}

void PluginFrameworkFake::reset() {
    g_session = false;
}

bool PluginFrameworkFake::sessionActive() {
    return g_session;
}

}  // namespace plat
