/*
 * Runs timed and instant changes on a node, each expressed as update(t) with t as progress from 0
 * to 1. An action driven directly gets step(dt), which turns elapsed time into t; composites
 * bypass step on their children and call startWithTarget, update and stop on them in that order.
 * target_ is the shared signal: stop() clears it, and since a child may end its own parent,
 * composites read target_ again after calling one. Starting values are captured in
 * startWithTarget, so an action object can be run again.
 */
#include "eng/Action.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "eng/Node.h"

namespace eng {

namespace {
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

// --- base --------------------------------------------------------------------------

void Action::startWithTarget(Node* target) {
    // originalTarget_ outlives stop(), which clears target_ alone; ActionManager finds the
    // action's element through it.
    target_ = originalTarget_ = target;
}
void Action::stop() {
    target_ = nullptr;
}
void Action::step(float) {}
void Action::update(float) {}
bool Action::isDone() const {
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
    firstStep_ = true;
}

void ActionInterval::step(float dt) {
    firstStep_ = false;
    elapsed_ += dt;
    // Clamped so an overlong frame lands on the end: with a duration of 2 and steps of 0.5 the
    // first update gets 0.25 and a fifth would still get 1. A zero duration goes straight to 1.
    update(duration_ > 0.f ? std::min(1.f, elapsed_ / duration_) : 1.f);
}

bool ActionInterval::isDone() const {
    // Without firstStep_ a zero-length interval would count as done before its update had run, as
    // 0 >= 0 holds from the start.
    return !firstStep_ && elapsed_ >= duration_;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.f);
}

// --- Sequence ------------------------------------------------------------------------

static float totalDuration(const std::vector<Action*>& v) {
    float d = 0.f;
    for (Action* a : v) d += a ? a->getDuration() : 0.f;
    return d;
}

// Nulls are dropped, and ends_ holds the running total at which each kept action finishes:
// durations 1, 0 and 2 give ends 1, 1 and 3. actions_ and ends_ share their indexes.
Sequence::Sequence(std::vector<Action*> actions) : ActionInterval(totalDuration(actions)) {
    float end = 0.f;
    for (Action* a : actions) {
        if (!a) continue;
        actions_.emplace_back(a);
        end += a->getDuration();
        ends_.push_back(end);
    }
}

Sequence* Sequence::create(std::vector<Action*> actions) {
    return autoreleased(new Sequence(std::move(actions)));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// Only the action now running is stopped; earlier ones were stopped on finishing and later ones
// never started. The flag is cleared first so that a nested stop() does not stop it twice.
void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_) {
        currentStarted_ = false;
        actions_[current_]->stop();
    }
    ActionInterval::stop();
}

// Finishes every action whose end has passed, then gives the current one its share. With actions
// of 1 and 2 seconds, t = 0.5 means now = 1.5: the first gets update(1) and stop(), the second
// starts and gets (1.5 - 1) / 2 = 0.25. current_ never moves back here, so t must not shrink
// within a run.
void Sequence::update(float t) {
    // Infinity at the end makes the remaining actions finish, whatever rounding did to the sums in
    // ends_.
    const float now = t >= 1.f ? std::numeric_limits<float>::infinity() : t * duration_;
    // A callback may remove this sequence and drop the last outside reference while the loop still
    // uses its members.
    RefPtr<Sequence> self(this);
    while (target_ && current_ < actions_.size()) {
        Action* a = actions_[current_].get();
        if (!currentStarted_) {
            currentStarted_ = true;
            a->startWithTarget(target_);
        }
        const float start = current_ == 0 ? 0.f : ends_[current_ - 1];
        const float end = ends_[current_];
        if (now >= end) {
            a->update(1.f);
            if (!target_) return;  // the step stopped this sequence
            currentStarted_ = false;
            a->stop();
            if (!target_) return;
            ++current_;
        } else {
            const float d = end - start;
            a->update(d > 0.f ? (now - start) / d : 1.f);
            return;
        }
    }
}

// --- Spawn ------------------------------------------------------------------------------

static float maxDuration(const std::vector<Action*>& v) {
    float d = 0.f;
    for (Action* a : v) d = std::max(d, a ? a->getDuration() : 0.f);
    return d;
}

Spawn::Spawn(std::vector<Action*> actions) : ActionInterval(maxDuration(actions)) {
    for (Action* a : actions)
        if (a) actions_.emplace_back(a);
    finished_.assign(actions_.size(), false);
}

Spawn* Spawn::create(std::vector<Action*> actions) {
    return autoreleased(new Spawn(std::move(actions)));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

// Each child has its own progress, capped at 1: with children of 1 and 4 seconds, t = 0.5 gives
// now = 2, so the first gets 1 and is stopped while the second gets 0.5. A zero-length child
// finishes on the first update.
void Spawn::update(float t) {
    const float now = t * duration_;
    RefPtr<Spawn> self(this);
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        Action* a = actions_[i].get();
        const float d = a->getDuration();
        const float lt = (t >= 1.f || d <= 0.f) ? 1.f : std::min(1.f, now / d);
        a->update(lt);
        if (!target_) return;
        if (lt >= 1.f) {
            finished_[i] = true;
            a->stop();
        }
    }
}

// --- Repeat / RepeatForever -----------------------------------------------------------------

Repeat::Repeat(Action* action, unsigned times)
    : ActionInterval(action ? action->getDuration() * static_cast<float>(times) : 0.f),
      inner_(action),
      times_(times) {}

Repeat* Repeat::create(Action* action, unsigned times) {
    if (!action) return nullptr;
    return autoreleased(new Repeat(action, times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

// Works like a Sequence of times_ equal passes: for an inner duration of 1 and three passes, t =
// 0.5 gives now = 1.5, so the first pass ends and the second gets 0.5. The inner action starts
// afresh for each pass, so a MoveBy builds on where the last one ended. Zero-length passes all run
// in one update.
void Repeat::update(float t) {
    const float d = inner_->getDuration();
    const float now = t >= 1.f ? std::numeric_limits<float>::infinity() : t * duration_;
    RefPtr<Repeat> self(this);
    while (target_ && done_ < times_) {
        if (!innerRunning_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
        }
        const float end = d * static_cast<float>(done_ + 1);
        if (now >= end) {
            inner_->update(1.f);
            if (!target_) return;
            innerRunning_ = false;
            inner_->stop();
            if (!target_) return;
            ++done_;
        } else {
            inner_->update(d > 0.f ? (now - d * static_cast<float>(done_)) / d : 1.f);
            return;
        }
    }
}

RepeatForever::RepeatForever(Action* action) : inner_(action) {}

RepeatForever* RepeatForever::create(Action* action) {
    if (!action) return nullptr;
    return autoreleased(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // Skipped when the inner action has no target, which is how it stands between its stop() and
    // the restart for the next pass.
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    RefPtr<RepeatForever> self(this);
    const float d = inner_->getDuration();
    elapsed_ += dt;
    // Kept apart from the loop below, which would never end with d at 0, as subtracting it leaves
    // elapsed_ unchanged.
    if (d <= 0.f) {
        // A zero-length body runs once per frame.
        inner_->update(1.f);
        if (!target_) return;
        inner_->stop();
        if (!target_) return;
        inner_->startWithTarget(target_);
        elapsed_ = 0.f;
        return;
    }
    // The surplus carries over, so long frames cause no drift: with d = 1 and elapsed_ = 2.5 two
    // passes finish and the third gets 0.5.
    while (elapsed_ >= d) {
        inner_->update(1.f);
        if (!target_) return;
        inner_->stop();
        if (!target_) return;
        inner_->startWithTarget(target_);
        elapsed_ -= d;
    }
    inner_->update(elapsed_ / d);
}

// --- intervals ---------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(duration, position));
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start, not in create, so a move placed later in a Sequence sets off from where the
    // earlier steps left the node.
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (target_) target_->setPosition(Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    // Computed from the start position each time, so other changes made to the position during the
    // run are overwritten.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return autoreleased(new ScaleTo(duration, scale, scale));
}
ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return autoreleased(new ScaleTo(duration, sx, sy));
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return autoreleased(new ScaleBy(duration, scale, scale));
}
ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    return autoreleased(new ScaleBy(duration, sx, sy));
}
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleBy::update(float t) {
    if (!target_) return;
    // The factor applies to the starting scale: from 2 with a factor of 3 the scale passes 4 at t
    // = 0.5 and ends at 6.
    target_->setScaleX(lerp(startX_, startX_ * byX_, t));
    target_->setScaleY(lerp(startY_, startY_ * byY_, t));
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateTo::update(float t) {
    // Plain interpolation of the degrees, with no choice of the shorter way: from 350 to 10 the
    // node turns back through 180.
    if (target_) target_->setRotation(lerp(start_, end_, t));
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + by_ * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    // Rounded, not truncated: from 0 to 255 at t = 0.5 the value 127.5 becomes 128.
    if (target_) target_->setOpacity(static_cast<uint8_t>(std::lround(lerp(start_, end_, t))));
}
FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}
FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return autoreleased(new TintTo(duration, color));
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    auto ch = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(lerp(a, b, t))); };
    target_->setColor(Color3B(ch(start_.r, end_.r), ch(start_.g, end_.g), ch(start_.b, end_.b)));
}

Blink* Blink::create(float duration, unsigned times) {
    return autoreleased(new Blink(duration, times));
}
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}
void Blink::stop() {
    // Has to come before the base call, which clears target_. It restores the visibility even when
    // the blink is cut short.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}
void Blink::update(float t) {
    if (!target_) return;
    // Each blink takes 1 / times_ of the run, hidden in its first half and shown in its second:
    // with times_ = 2 the slice is 0.5, so t = 0.2 hides the node and t = 0.3 shows it.
    const float slice = 1.f / static_cast<float>(times_);
    const float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2.f);
}

// --- instants -------------------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn) {
    return autoreleased(new CallFunc(std::move(fn)));
}
void CallFunc::update(float) {
    if (target_ && fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return autoreleased(new CallFuncN(std::move(fn)));
}
void CallFuncN::update(float) {
    if (target_ && fn_) fn_(target_);
}

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility());
}
void ToggleVisibility::update(float) {
    // Flips on each call, so it relies on getting a single update per run.
    if (target_) target_->setVisible(!target_->isVisible());
}
Place* Place::create(const Vec2& position) {
    return autoreleased(new Place(position));
}
void Place::update(float) {
    if (target_) target_->setPosition(pos_);
}
RemoveSelf* RemoveSelf::create(bool cleanup) {
    return autoreleased(new RemoveSelf(cleanup));
}
void RemoveSelf::update(float) {
    // The removal may stop this action and its parents, which is one reason composites test
    // target_ again after update.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace eng
