#pragma once
// Plays animations on numbered tracks (the game uses track 0) and reports
// their start, end, complete and keyed events.
//
// Callback rules:
// - setAnimation on a track with a current entry fires END(old) and then
//   START(new) before it returns; on an empty track only START.
// - clearTrack fires END. Listeners get the entry itself; while END runs the
//   track is already empty (getCurrent answers null or the next entry).
// - A TrackEntry pointer stays valid while it is its track's entry.
// - update(dt) advances every entry by dt * timeScale * entry time scale.
//   A non-looping entry that reached its end in an earlier update is cleared
//   here (END), so END comes one update after that entry's COMPLETE.
// - apply(skeleton) poses the skeleton and fires, per track: every keyed
//   event with lastTime < t <= time in key order (a new entry starts with
//   lastTime = -1, so events at 0 fire on its first apply); across a loop
//   boundary the tail of the old cycle, then the head of the new one (cycles
//   skipped whole by one large step fire no events). Then COMPLETE, when a
//   loop boundary was crossed (looping) or the end was reached (lastTime <
//   end <= time, not looping), with the count floor(time / duration); one
//   COMPLETE per apply however many loops were crossed. A looping entry of
//   duration 0 never completes; a non-looping one completes at its first
//   apply.
// - When a callback replaces or clears the entry, nothing more of that
//   entry is delivered in that apply; after interruptDelivery() nothing
//   more at all.
// - Each event and completion is delivered once for its time span,
//   whatever a listener does: the span counts as delivered before the
//   first listener runs, so an update(0) or apply() from inside a listener
//   delivers nothing of it again (an entry it has just set starts its own
//   span).

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "eng/spine/Skeleton.h"

namespace eng::spine {

struct TrackEntry {
    int trackIndex = 0;
    const Animation* animation = nullptr;
    bool loop = false;
    float time = 0;
    float lastTime = -1;
    float endTime = 0;  // the animation's duration
    float timeScale = 1;
};

class AnimationState {
  public:
    using StartListener = std::function<void(const TrackEntry&)>;
    using EndListener = std::function<void(const TrackEntry&)>;
    using CompleteListener = std::function<void(const TrackEntry&, int loopCount)>;
    using EventListener = std::function<void(const TrackEntry&, const Event&)>;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

    /// Replaces the track's entry. An unknown name changes nothing, fires
    /// nothing and answers null.
    TrackEntry* setAnimation(int trackIndex, std::string_view name, bool loop);
    TrackEntry* setAnimation(int trackIndex, const Animation* animation, bool loop);
    void clearTrack(int trackIndex);
    void clearTracks();
    TrackEntry* getCurrent(int trackIndex) const;

    void update(float delta);
    void apply(Skeleton& skeleton);
    /// Called from a callback inside apply(): deliver nothing more in this
    /// apply (the owner node was removed).
    void interruptDelivery() { interrupted_ = true; }

    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }

    void setStartListener(StartListener l) { onStart_ = std::move(l); }
    void setEndListener(EndListener l) { onEnd_ = std::move(l); }
    void setCompleteListener(CompleteListener l) { onComplete_ = std::move(l); }
    void setEventListener(EventListener l) { onEvent_ = std::move(l); }

  private:
    void setCurrent(int trackIndex, std::shared_ptr<TrackEntry> entry);
    bool isCurrent(int trackIndex, const TrackEntry* entry) const;
    /// True while apply() runs the listeners of `entry` (outer applies).
    bool isDelivering(const TrackEntry* entry) const;

    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
    float timeScale_ = 1;
    bool interrupted_ = false;
    int applyDepth_ = 0;
    std::vector<const TrackEntry*> delivering_;
    StartListener onStart_;
    EndListener onEnd_;
    CompleteListener onComplete_;
    EventListener onEvent_;
};

}  // namespace eng::spine
