#pragma once
// The analytics plug-in: sessions and events. On this machine a stand-in that
// records every call (plat/PluginLog.h) and keeps the events where a test can
// read them (`AnalyticsFake`).

#include <string>
#include <vector>

namespace plat {

class Analytics {
  public:
    /// Starts the plug-in with its default tracker.
    static void init();
    static void startSession();
    static void stopSession();
    static void logEvent(const std::string& category, const std::string& action, const std::string& label,
                         int value);
    /// Sends the events logged so far at once.
    static void dispatchHits();
};

struct AnalyticsEvent {
    std::string category;
    std::string action;
    std::string label;
    int value = 0;
    /// Sent by a dispatchHits() after it was logged.
    bool dispatched = false;

    bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsFake {
  public:
    static void reset();
    /// Every event logged, in order.
    static std::vector<AnalyticsEvent> events();
    static bool sessionActive();
    /// Sessions started so far.
    static int sessionsStarted();
};

}  // namespace plat
