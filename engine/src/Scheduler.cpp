/*
 * Runs per-frame update callbacks and interval timers, kept as entries in two deques. Removal
 * marks an entry dead and leaves it in place while a run loop is active; the outermost loop sweeps
 * the dead ones out when it ends. A per-target count of live entries lets look-ups for unknown
 * targets return without a walk. Between beginFrame and endFrame, entries added in that frame are
 * held back, so a callback scheduled from another callback first runs a frame later.
 */
#include "eng/Scheduler.h"

#include <algorithm>

namespace eng {

// Entries with a null target are not counted, so null answers true and the caller has to walk the
// list itself.
bool Scheduler::hasTarget(const Ref* t) const {
    if (!t) return true;
    auto it = liveByTarget_.find(t);
    return it != liveByTarget_.end() && it->second > 0;
}

// A second call on the same entry does nothing, which keeps the target's count from being lowered
// twice. The count's map node goes away at zero, so hasTarget stays a plain look-up.
void Scheduler::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    dirty_ = true;
    if (e.target) {
        auto it = liveByTarget_.find(e.target);
        if (it != liveByTarget_.end() && --it->second <= 0) liveByTarget_.erase(it);
    }
    // The function object stays until compaction: it may be running now.
}

void Scheduler::compact(std::deque<Entry>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.dead; }), list.end());
}

void Scheduler::beginFrame() {
    checkMainThread("Scheduler::beginFrame");
    ++frame_;
    frameOpen_ = true;
}

void Scheduler::endFrame() {
    frameOpen_ = false;
}

// An entry added during frame 7 carries 7 and is skipped while that frame is open. One added after
// endFrame also carries 7, but the next beginFrame makes the number 8, so it runs at once.
bool Scheduler::isNew(const Entry& e) const {
    return frameOpen_ && e.addedInFrame == frame_;
}

void Scheduler::scheduleUpdate(Ref* target, Callback fn, bool paused) {
    checkMainThread("Scheduler::scheduleUpdate");
    // A live update for the same target wins: the new function and pause state are dropped. Null
    // counts as one target here, so it too has at most one update.
    if (isUpdateScheduled(target)) return;
    Entry e;
    e.target = target;
    e.fn = std::move(fn);
    e.paused = paused;
    e.addedInFrame = frame_;
    updates_.push_back(std::move(e));
    if (target) ++liveByTarget_[target];
}

void Scheduler::unscheduleUpdate(Ref* target) {
    checkMainThread("Scheduler::unscheduleUpdate");
    if (!hasTarget(target)) return;
    for (auto& e : updates_)
        if (!e.dead && e.target == target) kill(e);
    // During a run, erasing would shift the entries under the loop's index and destroy a function
    // that may be executing.
    if (!running_) compact(updates_);
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
    if (!hasTarget(target)) return false;
    for (auto& e : updates_)
        if (!e.dead && e.target == target) return true;
    return false;
}

// Target and key together identify a timer. If a live one matches, its interval is changed and
// nothing else: function, delay, repeats, pause state and elapsed time stay.
void Scheduler::schedule(Callback fn, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    checkMainThread("Scheduler::schedule");
    if (hasTarget(target)) {
        for (auto& e : timers_) {
            if (!e.dead && e.target == target && e.key == key) {
                e.interval = interval;
                return;
            }
        }
    }
    Entry e;
    e.target = target;
    e.key = key;
    e.fn = std::move(fn);
    e.interval = interval;
    e.delay = delay;
    e.waitingDelay = delay > 0.f;
    // This counts firings after the first: 2 gives three firings, as runTimers lowers it to 1,
    // then 0, then kills the entry.
    e.repeatsLeft = repeat;
    // pauseTarget and resumeTarget ignore null, so a paused entry without a target could not be
    // resumed.
    e.paused = target ? paused : false;
    e.addedInFrame = frame_;
    timers_.push_back(std::move(e));
    if (target) ++liveByTarget_[target];
}

void Scheduler::unschedule(const std::string& key, const Ref* target) {
    checkMainThread("Scheduler::unschedule");
    if (!hasTarget(target)) return;
    for (auto& e : timers_)
        if (!e.dead && e.target == target && e.key == key) kill(e);
    if (!running_) compact(timers_);
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    if (!hasTarget(target)) return false;
    for (auto& e : timers_)
        if (!e.dead && e.target == target && e.key == key) return true;
    return false;
}

template <class F>
void Scheduler::forEachLiveEntryOf(const Ref* target, F&& f) {
    // The count is copied before the walk because f may be kill, which lowers it and can erase the
    // map node this iterator points to.
    auto it = liveByTarget_.find(target);
    if (it == liveByTarget_.end()) return;
    // The target's live entries are counted, so the walk stops at its last
    // one. It goes from the newest entry back: nodes that come and go (hit
    // effects, bullets, numbers) were scheduled lately. The order does not
    // matter to what the callers do (flags and marks only).
    int left = it->second;
    for (std::deque<Entry>* list : {&timers_, &updates_}) {
        for (auto e = list->rbegin(); e != list->rend() && left > 0; ++e) {
            if (e->dead || e->target != target) continue;
            --left;
            f(*e);
        }
    }
}

void Scheduler::unscheduleAllForTarget(const Ref* target) {
    checkMainThread("Scheduler::unscheduleAllForTarget");
    if (!target || !hasTarget(target)) return;
    forEachLiveEntryOf(target, [this](Entry& e) { kill(e); });
    if (!running_) {
        compact(updates_);
        compact(timers_);
    }
}

void Scheduler::unscheduleAll() {
    checkMainThread("Scheduler::unscheduleAll");
    for (auto& e : updates_) kill(e);
    for (auto& e : timers_) kill(e);
    liveByTarget_.clear();
    if (!running_) {
        updates_.clear();
        timers_.clear();
    }
}

void Scheduler::pauseTarget(const Ref* target) {
    checkMainThread("Scheduler::pauseTarget");
    if (!target || !hasTarget(target)) return;
    // Dead entries never run again, so only the live ones are marked.
    forEachLiveEntryOf(target, [](Entry& e) { e.paused = true; });
}

void Scheduler::resumeTarget(const Ref* target) {
    checkMainThread("Scheduler::resumeTarget");
    if (!target || !hasTarget(target)) return;
    forEachLiveEntryOf(target, [](Entry& e) { e.paused = false; });
}

void Scheduler::runUpdates(float dt) {
    checkMainThread("Scheduler::runUpdates");
    ++running_;
    // The size is taken once, so entries appended by callbacks are not visited in this pass.
    // Indexing is needed since appending to a deque invalidates its iterators.
    const std::size_t n = updates_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // deque: appends during the call keep this reference valid.
        Entry& e = updates_[i];
        if (e.dead || e.paused || isNew(e)) continue;
        // Holds the target through the call, so a callback that drops the last other reference
        // does not destroy it midway.
        RefPtr<Ref> keep(e.target);
        e.fn(dt);
    }
    // Runs can nest; an inner one must leave dead entries in place because the outer loop still
    // indexes the deque.
    if (--running_ == 0 && dirty_) {
        compact(updates_);
        compact(timers_);
        dirty_ = false;
    }
}

// A timer fires at most once per call and receives the whole time gathered. With interval 0.5 and
// steps of 0.3 it fires on the second step with 0.6, then restarts from 0 without carrying the
// extra 0.1.
void Scheduler::runTimers(float dt) {
    checkMainThread("Scheduler::runTimers");
    ++running_;
    const std::size_t n = timers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = timers_[i];
        if (e.dead || e.paused || isNew(e)) continue;
        e.elapsed += dt;
        const float threshold = e.waitingDelay ? e.delay : e.interval;
        if (e.elapsed < threshold) continue;
        const float fired = e.elapsed;
        e.elapsed = 0.f;
        e.waitingDelay = false;
        // The state is settled before the callback runs. On its last firing the entry is already
        // dead, so the callback can schedule the same key again and get a fresh entry.
        if (e.repeatsLeft != REPEAT_FOREVER) {
            if (e.repeatsLeft == 0)
                kill(e);
            else
                --e.repeatsLeft;
        }
        RefPtr<Ref> keep(e.target);
        e.fn(fired);
    }
    if (--running_ == 0 && dirty_) {
        compact(updates_);
        compact(timers_);
        dirty_ = false;
    }
}

std::size_t Scheduler::scheduleCount() const {
    std::size_t n = 0;
    for (auto& e : updates_) n += !e.dead;
    for (auto& e : timers_) n += !e.dead;
    return n;
}

}  // namespace eng
