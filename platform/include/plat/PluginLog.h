#pragma once
// The record every plug-in stand-in keeps of the calls the game makes into
// it, in one process-wide order, so a test can check both what was passed
// and the order across plug-ins. Each entry reads "Plugin.op" or
// "Plugin.op(arg,arg)", e.g. "AdMob.show(pausebottmbanner)".
//
// Plug-in names: "GameServices", "AdMob", "AdColony", "Appnext", "Analytics",
// "Review", "Plugins" (the plug-in framework), "JavaActivity".

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

std::vector<std::string> pluginCallLog();
/// Only the entries of one plug-in.
std::vector<std::string> pluginCallLog(std::string_view plugin);
void clearPluginCallLog();

/// Used by the stand-ins; thread safe.
void recordPluginCall(std::string_view plugin, std::string_view op,
                      std::initializer_list<std::string> args = {});

/// Puts every plug-in stand-in (and the system browser) back to its start
/// state: no listeners, nothing available, nothing pending, an empty call
/// log (tests).
void resetPluginFakes();

/// Delivers everything the stand-ins hold back: the game-services answers
/// (on the calling thread, which must be the main thread) and the ad videos
/// being shown (on a plug-in thread). The host calls it once per frame;
/// tests may call it or the finer controls of each stand-in.
void pumpPluginFakes();

}  // namespace plat
