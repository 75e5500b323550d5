/*
 * Simulates three ad networks in memory, with one mutex guarding all shared state. Control calls
 * set what is available and how a video will end. Showing a ready video only queues it, and
 * `finishVideos` later ends the queued videos and calls the listeners. Callbacks run with the
 * mutex released, so a listener may call back into these functions. Banners need no queue: showing
 * and hiding just edit a set of names.
 */
#include "plat/Ads.h"

#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "plat/PluginLog.h"

namespace plat {
namespace {

enum class Network { AdColony, Appnext };

// The outcome is fixed when the video is queued, so a later `setOutcome` does not change a video
// that is already playing.
struct Playing {
    Network network;
    std::string name;
    AdsFake::Outcome outcome;
};

struct AdsState {
    std::mutex mutex;
    AdMobListener* adMob = nullptr;
    AdColonyListener* adColony = nullptr;
    AppnextListener* appnext = nullptr;
    std::map<std::string, bool> bannerAvailable;
    std::set<std::string> bannersShown;
    std::map<std::string, int> zoneStatus;
    std::map<std::string, bool> videoReady;
    std::map<std::string, AdsFake::Outcome> outcomes;
    AdsFake::CallbackThread where = AdsFake::CallbackThread::Plugin;
    std::vector<Playing> playing;
    std::thread::id lastCallbackThread;
};

AdsState& state() {
    static AdsState s;
    return s;
}

// The caller must hold `s.mutex`. A name with no outcome set counts as Completed.
AdsFake::Outcome outcomeFor(AdsState& s, const std::string& name) {
    auto it = s.outcomes.find(name);
    return it == s.outcomes.end() ? AdsFake::Outcome::Completed : it->second;
}

// The listener registered now (it may change between two callbacks).
template <class L>
L* current(L* AdsState::*slot) {
    // The lock ends with the return, before the caller uses the pointer. Holding it during a
    // callback would deadlock as soon as the listener called any function here that locks.
    AdsState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.*slot;
}

void endVideo(const Playing& v) {
    AdsState& s = state();
    {
        // Recorded before the callbacks and even when no listener is registered, so a test can
        // check the thread either way.
        std::lock_guard<std::mutex> lock(s.mutex);
        s.lastCallbackThread = std::this_thread::get_id();
    }
    bool completed = v.outcome == AdsFake::Outcome::Completed;
    if (v.network == Network::AdColony) {
        if (auto* l = current(&AdsState::adColony)) l->onAdColonyStarted(v.name);
        // The reward comes between started and finished, and only for a completed video; any other
        // outcome gives started, then finished.
        if (completed)
            if (auto* l = current(&AdsState::adColony)) l->onAdColonyReward(v.name, true, "reward", 1);
        if (auto* l = current(&AdsState::adColony)) l->onAdColonyFinished(v.name);
    } else {
        // A completed video reports ended, then closed; any other outcome reports closed alone.
        if (completed)
            if (auto* l = current(&AdsState::appnext)) l->onVideoEnded(v.name);
        if (auto* l = current(&AdsState::appnext)) l->onVideoClosed(v.name);
    }
}

// Clears the slot only if it still holds this listener. If A was registered, then B, destroying A
// finds B in the slot and leaves it registered.
template <class L>
void forget(L* AdsState::*slot, L* listener) {
    AdsState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.*slot == listener) s.*slot = nullptr;
}

}  // namespace

AdMobListener::~AdMobListener() {
    forget(&AdsState::adMob, this);
}
AdColonyListener::~AdColonyListener() {
    forget(&AdsState::adColony, this);
}
AppnextListener::~AppnextListener() {
    forget(&AdsState::appnext, this);
}

// --- AdMob -------------------------------------------------------------

void AdMob::init() {
    recordPluginCall("AdMob", "init");
}

void AdMob::setListener(AdMobListener* listener) {
    recordPluginCall("AdMob", "setListener");
    std::lock_guard<std::mutex> lock(state().mutex);
    state().adMob = listener;
}

AdMobListener* AdMob::getListener() {
    return current(&AdsState::adMob);
}

void AdMob::show(const std::string& name) {
    recordPluginCall("AdMob", "show", {name});
    AdsState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An unavailable banner is not remembered, so making it available later does not show it. For
    // an unknown name `[]` adds a false entry, which `isAvailable` reports the same way as no
    // entry.
    if (s.bannerAvailable[name]) s.bannersShown.insert(name);
}

void AdMob::hide(const std::string& name) {
    recordPluginCall("AdMob", "hide", {name});
    std::lock_guard<std::mutex> lock(state().mutex);
    state().bannersShown.erase(name);
}

void AdMob::cache(const std::string& name) {
    recordPluginCall("AdMob", "cache", {name});
}

bool AdMob::isAvailable(const std::string& name) {
    recordPluginCall("AdMob", "isAvailable", {name});
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().bannerAvailable.find(name);
    return it != state().bannerAvailable.end() && it->second;
}

// --- AdColony ----------------------------------------------------------

void AdColony::init() {
    recordPluginCall("AdColony", "init");
}

void AdColony::setListener(AdColonyListener* listener) {
    recordPluginCall("AdColony", "setListener");
    std::lock_guard<std::mutex> lock(state().mutex);
    state().adColony = listener;
}

AdColonyListener* AdColony::getListener() {
    return current(&AdsState::adColony);
}

int AdColony::getStatus(const std::string& zone) {
    recordPluginCall("AdColony", "getStatus", {zone});
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().zoneStatus.find(zone);
    // A zone whose status was never set reads as off.
    return it == state().zoneStatus.end() ? kStatusOff : it->second;
}

void AdColony::show(const std::string& zone) {
    recordPluginCall("AdColony", "show", {zone});
    AdsState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.zoneStatus.find(zone);
    // Without a ready zone the request leaves only its log entry: nothing is queued and no
    // callback follows.
    if (it == s.zoneStatus.end() || it->second != kStatusReady) return;
    AdsFake::Outcome outcome = outcomeFor(s, zone);
    // Never is dropped here, so `videosPlaying` does not count such a video and `finishVideos`
    // makes no callbacks for it.
    if (outcome != AdsFake::Outcome::Never) s.playing.push_back({Network::AdColony, zone, outcome});
}

// --- Appnext -----------------------------------------------------------

void Appnext::init() {
    recordPluginCall("Appnext", "init");
}

void Appnext::setListener(AppnextListener* listener) {
    recordPluginCall("Appnext", "setListener");
    std::lock_guard<std::mutex> lock(state().mutex);
    state().appnext = listener;
}

AppnextListener* Appnext::getListener() {
    return current(&AdsState::appnext);
}

void Appnext::cacheVideo(const std::string& placement) {
    recordPluginCall("Appnext", "cacheVideo", {placement});
}

bool Appnext::isVideoReady(const std::string& placement) {
    recordPluginCall("Appnext", "isVideoReady", {placement});
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().videoReady.find(placement);
    return it != state().videoReady.end() && it->second;
}

void Appnext::showVideo(const std::string& placement) {
    recordPluginCall("Appnext", "showVideo", {placement});
    AdsState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.videoReady.find(placement);
    // Readiness is only read, not used up: the same placement can be shown again until
    // `setVideoReady` turns it off.
    if (it == s.videoReady.end() || !it->second) return;
    AdsFake::Outcome outcome = outcomeFor(s, placement);
    if (outcome != AdsFake::Outcome::Never) s.playing.push_back({Network::Appnext, placement, outcome});
}

// --- controls ----------------------------------------------------------

void AdsFake::reset() {
    AdsState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.adMob = nullptr;
    s.adColony = nullptr;
    s.appnext = nullptr;
    s.bannerAvailable.clear();
    s.bannersShown.clear();
    s.zoneStatus.clear();
    s.videoReady.clear();
    s.outcomes.clear();
    s.where = CallbackThread::Plugin;
    s.playing.clear();
    s.lastCallbackThread = {};
}

void AdsFake::setBannerAvailable(const std::string& name, bool available) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().bannerAvailable[name] = available;
}

bool AdsFake::isBannerShown(const std::string& name) {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().bannersShown.count(name) > 0;
}

// Calls the listener directly on the calling thread, whatever `setCallbackThread` says. It does
// not check that the banner is shown, nor take it off the shown set.
void AdsFake::dismissBannerScreen(const std::string& name) {
    if (auto* l = current(&AdsState::adMob)) l->adViewWillDismissScreen(name);
    if (auto* l = current(&AdsState::adMob)) l->adViewDidDismissScreen(name);
}

void AdsFake::setZoneStatus(const std::string& zone, int status) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().zoneStatus[zone] = status;
}

void AdsFake::setVideoReady(const std::string& placement, bool ready) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().videoReady[placement] = ready;
}

void AdsFake::setOutcome(const std::string& zoneOrPlacement, Outcome outcome) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().outcomes[zoneOrPlacement] = outcome;
}

void AdsFake::setCallbackThread(CallbackThread where) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().where = where;
}

int AdsFake::videosPlaying() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return static_cast<int>(state().playing.size());
}

int AdsFake::finishVideos() {
    std::vector<Playing> ending;
    CallbackThread where;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // Taking the whole list under the lock leaves an empty one behind. A video that a listener
        // starts from its callback lands there and waits for the next `finishVideos`.
        ending.swap(state().playing);
        where = state().where;
    }
    if (ending.empty()) return 0;
    auto run = [&ending] {
        for (const auto& v : ending) endVideo(v);
    };
    if (where == CallbackThread::Caller) {
        run();
    } else {
        // Joined before returning, so the callbacks have finished when the caller goes on, and
        // `ending`, captured by reference, outlives the thread.
        std::thread plugin(run);
        plugin.join();
    }
    return static_cast<int>(ending.size());
}

// Equal to a default-constructed id until a video has ended since the start or the last reset.
std::thread::id AdsFake::lastCallbackThread() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().lastCallbackThread;
}

}  // namespace plat
