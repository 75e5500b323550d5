/*
 * Keeps one ordered, mutex-guarded list of plug-in calls as text, and resets or pumps the
 * simulated plug-ins together.
 */
#include "plat/PluginLog.h"

#include <mutex>

#include "plat/Ads.h"
#include "plat/Analytics.h"
#include "plat/GameServices.h"
#include "plat/JavaActivity.h"
#include "plat/PluginFramework.h"
#include "plat/Review.h"
#include "plat/SystemBrowser.h"

namespace plat {
namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::string>& entries() {
    static std::vector<std::string> log;
    return log;
}

}  // namespace

std::vector<std::string> pluginCallLog() {
    std::lock_guard<std::mutex> lock(logMutex());
    return entries();
}

std::vector<std::string> pluginCallLog(std::string_view plugin) {
    // The dot keeps names apart: "Ad." does not match "AdMob.show".
    std::string prefix = std::string(plugin) + ".";
    std::vector<std::string> out;
    std::lock_guard<std::mutex> lock(logMutex());
    for (const auto& e : entries())
        if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
    return out;
}

void clearPluginCallLog() {
    std::lock_guard<std::mutex> lock(logMutex());
    entries().clear();
}

// With no arguments the entry is "AdMob.init"; with two, "GameServices.submitScore(board,5)".
// Commas inside arguments are not escaped.
void recordPluginCall(std::string_view plugin, std::string_view op, std::initializer_list<std::string> args) {
    std::string entry;
    entry.append(plugin).append(".").append(op);
    if (args.size() > 0) {
        entry += "(";
        bool first = true;
        for (const auto& a : args) {
            if (!first) entry += ",";
            entry += a;
            first = false;
        }
        entry += ")";
    }
    std::lock_guard<std::mutex> lock(logMutex());
    entries().push_back(std::move(entry));
}

void resetPluginFakes() {
    AdsFake::reset();
    GameServicesFake::reset();
    AnalyticsFake::reset();
    ReviewFake::reset();
    PluginFrameworkFake::reset();
    JavaActivityFake::reset();
    SystemBrowserFake::reset();
    // Cleared last, so the log ends up empty whatever came before.
    clearPluginCallLog();
}

void pumpPluginFakes() {
    // Service answers go first, then videos. A request made from a video callback is answered at
    // the next pump.
    GameServicesFake::deliverPending();
    AdsFake::finishVideos();
}

}  // namespace plat
