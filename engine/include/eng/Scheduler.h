#pragma once
// Per-frame and interval schedules.
//
// Two kinds, run by the frame driver in this order every unpaused frame:
//   1. update schedules (Node::scheduleUpdate, the skeleton nodes' per-node
//      update), in scheduling order;
//   2. callback schedules with an interval, in scheduling order.
// An interval schedule fires at most once per frame: when the time gathered
// since its last fire reaches the interval it is called with that gathered
// time, and the gathered time restarts at 0. Interval 0 fires every frame
// with the frame's dt.
//
// Safety: the target is retained during its call, so a callback may remove
// or release its own node. Unscheduling (also of other entries) during a
// run is allowed.
//
// Entries added during a frame (between beginFrame and endFrame: in an
// action, an update, a timer or a posted function) first run in the next
// frame, and their delay or interval counts from there. So a popup or node
// created in a frame ticks for the first time one frame later, whichever
// step created it, and frame counts stay the same whatever the creation
// order. Entries added between frames (input, scene set-up) run in the next
// frame as well.

#include <climits>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

#include "eng/MainThread.h"
#include "eng/Ref.h"

namespace eng {

class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Per-frame update of `target` (one per target; a second call keeps
    /// the first).
    void scheduleUpdate(Ref* target, Callback fn, bool paused);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(const Ref* target) const;

    /// Keyed callback of `target` (nullptr = a target-less schedule that is
    /// never paused). `repeat` = extra fires after the first
    /// (REPEAT_FOREVER for no end); `delay` = wait before the first fire.
    /// An existing (target, key) keeps its place and takes the new interval.
    void schedule(Callback fn, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback fn, Ref* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(fn), target, interval, REPEAT_FOREVER, 0.f, paused, key);
    }
    void unschedule(const std::string& key, const Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;

    void unscheduleAllForTarget(const Ref* target);
    void unscheduleAll();
    void pauseTarget(const Ref* target);
    void resumeTarget(const Ref* target);

    /// Posts `fn` to the main-thread queue (drained after the schedules).
    void performFunctionInMainThread(std::function<void()> fn) {
        ::eng::performFunctionInMainThread(std::move(fn));
    }

    /// Frame driver steps: beginFrame, runUpdates, runTimers, endFrame
    /// (the director also runs the actions and the post queue in between).
    void beginFrame();
    void runUpdates(float dt);
    void runTimers(float dt);
    void endFrame();

    /// Live entries (both kinds); test helper.
    std::size_t scheduleCount() const;

  private:
    struct Entry {
        Ref* target = nullptr;
        std::string key;
        Callback fn;
        float interval = 0.f;
        float delay = 0.f;
        float elapsed = 0.f;
        unsigned repeatsLeft = REPEAT_FOREVER;
        bool waitingDelay = false;
        bool paused = false;
        bool dead = false;
        unsigned long addedInFrame = 0;
    };
    void kill(Entry& e);
    /// Calls f on every live entry of `target` (both kinds).
    template <class F>
    void forEachLiveEntryOf(const Ref* target, F&& f);
    void compact(std::deque<Entry>& list);
    bool hasTarget(const Ref* t) const;
    /// Added during the frame that is running now.
    bool isNew(const Entry& e) const;

    std::deque<Entry> updates_;
    std::deque<Entry> timers_;
    std::unordered_map<const Ref*, int> liveByTarget_;
    int running_ = 0;
    bool dirty_ = false;
    unsigned long frame_ = 0;
    bool frameOpen_ = false;
};

}  // namespace eng
