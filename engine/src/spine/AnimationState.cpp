#include "eng/spine/AnimationState.h"

#include <algorithm>
#include <cmath>

namespace eng::spine {

TrackEntry* AnimationState::setAnimation(int trackIndex, std::string_view name, bool loop) {
    return setAnimation(trackIndex, data_->findAnimation(name), loop);
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const Animation* animation, bool loop) {
    if (!animation || trackIndex < 0) return nullptr;
    auto entry = std::make_shared<TrackEntry>();
    entry->trackIndex = trackIndex;
    entry->animation = animation;
    entry->loop = loop;
    entry->endTime = animation->duration;
    setCurrent(trackIndex, entry);
    // A START listener may already have replaced it.
    return isCurrent(trackIndex, entry.get()) ? entry.get() : getCurrent(trackIndex);
}

void AnimationState::setCurrent(int trackIndex, std::shared_ptr<TrackEntry> entry) {
    if (static_cast<size_t>(trackIndex) >= tracks_.size())
        tracks_.resize(static_cast<size_t>(trackIndex) + 1);
    // An END listener may set a new entry; end those as well.
    while (auto old = tracks_[static_cast<size_t>(trackIndex)]) {
        tracks_[static_cast<size_t>(trackIndex)].reset();
        if (onEnd_) onEnd_(*old);
    }
    tracks_[static_cast<size_t>(trackIndex)] = entry;
    if (onStart_) onStart_(*entry);
}

void AnimationState::clearTrack(int trackIndex) {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return;
    auto old = std::move(tracks_[static_cast<size_t>(trackIndex)]);
    tracks_[static_cast<size_t>(trackIndex)].reset();
    if (old && onEnd_) onEnd_(*old);
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) clearTrack(static_cast<int>(i));
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<size_t>(trackIndex)].get();
}

bool AnimationState::isCurrent(int trackIndex, const TrackEntry* entry) const {
    return getCurrent(trackIndex) == entry;
}

void AnimationState::update(float delta) {
    delta *= timeScale_;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        auto entry = tracks_[i];
        if (!entry) continue;
        // The end of a one-shot comes in an update after the apply that
        // completed it, not in one a listener of that apply makes.
        if (!entry->loop && entry->lastTime >= entry->endTime && !isDelivering(entry.get())) {
            clearTrack(static_cast<int>(i));
            continue;
        }
        entry->time += delta * entry->timeScale;
    }
}

void AnimationState::apply(Skeleton& skeleton) {
    std::vector<const Event*> events;
    // A listener may apply again (update(0) to show a new pose at once);
    // only the outermost apply starts with a clean interrupt flag.
    if (applyDepth_++ == 0) interrupted_ = false;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{applyDepth_};
    for (size_t i = 0; i < tracks_.size() && !interrupted_; ++i) {
        std::shared_ptr<TrackEntry> entry = tracks_[i];  // kept alive while its callbacks run
        if (!entry) continue;
        const int track = static_cast<int>(i);
        const float duration = entry->endTime;
        const float last = entry->lastTime;
        float time = entry->time;
        if (!entry->loop && time > duration) time = duration;

        bool completed = false;
        events.clear();
        if (entry->loop && duration > 0) {
            const float lastCycle = std::floor((last < 0 ? 0.f : last) / duration);
            const float cycle = std::floor(time / duration);
            const float lastInCycle = last < 0 ? -1.f : std::fmod(last, duration);
            const float inCycle = std::fmod(time, duration);
            if (cycle > lastCycle) {
                entry->animation->collectEvents(lastInCycle, duration, events);
                entry->animation->collectEvents(-1.f, inCycle, events);
                completed = true;
            } else {
                entry->animation->collectEvents(lastInCycle, inCycle, events);
            }
            entry->animation->applyPose(skeleton, inCycle);
        } else {
            entry->animation->collectEvents(last, time, events);
            completed = !entry->loop && last < duration && time >= duration;
            entry->animation->applyPose(skeleton, time);
        }
        // The span (last, time] counts as delivered before any listener
        // runs, so an apply from inside a listener finds nothing new in it:
        // each event and completion of the span is delivered once.
        entry->lastTime = entry->time;

        if (events.empty() && !(completed && onComplete_)) continue;
        delivering_.push_back(entry.get());
        bool replaced = false;
        for (const Event* e : events) {
            if (onEvent_) onEvent_(*entry, *e);
            if (interrupted_ || !isCurrent(track, entry.get())) {
                replaced = true;  // the rest of the span is dropped, not held back
                break;
            }
        }
        if (!replaced && completed && onComplete_) {
            const int count = duration > 0 ? static_cast<int>(std::floor(time / duration)) : 1;
            onComplete_(*entry, count);
        }
        delivering_.pop_back();
    }
}

bool AnimationState::isDelivering(const TrackEntry* entry) const {
    return std::find(delivering_.begin(), delivering_.end(), entry) != delivering_.end();
}

}  // namespace eng::spine
