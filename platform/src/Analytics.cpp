/*
 * Keeps analytics events and session state in memory so that they can be read back. Each event
 * starts as not dispatched, and `dispatchHits` marks everything logged so far. One mutex guards
 * the state, and the plug-in log is written before it is taken.
 */
#include "plat/Analytics.h"

#include <mutex>

#include "plat/PluginLog.h"

namespace plat {
namespace {

struct AnalyticsState {
    std::mutex mutex;
    std::vector<AnalyticsEvent> events;
    bool sessionActive = false;
    int sessionsStarted = 0;
};

AnalyticsState& state() {
    static AnalyticsState s;
    return s;
}

}  // namespace

void Analytics::init() {
    recordPluginCall("Analytics", "init");
}

void Analytics::startSession() {
    recordPluginCall("Analytics", "startSession");
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sessionActive = true;
    // Counts every start, even when a session is already active: two starts and one stop give a
    // count of 2 and no active session.
    ++state().sessionsStarted;
}

void Analytics::stopSession() {
    recordPluginCall("Analytics", "stopSession");
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sessionActive = false;
}

// The event is stored whether or not a session is active.
void Analytics::logEvent(const std::string& category, const std::string& action, const std::string& label,
                         int value) {
    recordPluginCall("Analytics", "logEvent", {category, action, label, std::to_string(value)});
    std::lock_guard<std::mutex> lock(state().mutex);
    state().events.push_back({category, action, label, value, false});
}

void Analytics::dispatchHits() {
    recordPluginCall("Analytics", "dispatchHits");
    std::lock_guard<std::mutex> lock(state().mutex);
    // Events stay in the list after dispatch; one logged later stays undispatched until the next
    // call.
    for (auto& e : state().events) e.dispatched = true;
}

void AnalyticsFake::reset() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().events.clear();
    state().sessionActive = false;
    state().sessionsStarted = 0;
}

// Returns a copy, so later logging does not change what the caller holds.
std::vector<AnalyticsEvent> AnalyticsFake::events() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().events;
}

bool AnalyticsFake::sessionActive() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().sessionActive;
}

int AnalyticsFake::sessionsStarted() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().sessionsStarted;
}

}  // namespace plat
