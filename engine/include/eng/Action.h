#pragma once
// Actions: timed changes of a node, run by the action manager.
//
// Timing: an interval action adds every frame's dt to its elapsed time,
// the first frame included, and applies progress t = elapsed / duration
// (clamped to 1). A Sequence completes, in order and in the same frame,
// every step whose end time is not after the elapsed time; instant steps
// (CallFunc, Show, Hide, RemoveSelf, zero-length intervals) run as soon as
// they are reached.
//
// Safety: a step may stop its own sequence, stop every action of its node,
// remove its node or replace the scene; the sequence then ends at once with
// no further step. The action manager keeps the node and the action alive
// until the step returns.

#include <functional>
#include <initializer_list>
#include <vector>

#include "eng/Math.h"
#include "eng/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    /// Ends the action; afterwards getTarget() is null.
    virtual void stop();
    /// Advances by dt (called by the action manager once per frame).
    virtual void step(float dt);
    /// Applies progress t in [0, 1].
    virtual void update(float t);
    virtual bool isDone() const;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    float getDuration() const { return duration_; }

  protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
    float duration_ = 0.f;
};

/// Alias kept for readability where an action must have a length.
using FiniteTimeAction = Action;

class ActionInterval : public Action {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return elapsed_; }

  protected:
    explicit ActionInterval(float duration) { duration_ = duration > 0.f ? duration : 0.f; }
    float elapsed_ = 0.f;
    bool firstStep_ = true;
};

class ActionInstant : public Action {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

  protected:
    bool done_ = false;
};

// --- composition -------------------------------------------------------------

class Sequence : public ActionInterval {
  public:
    static Sequence* create(std::vector<Action*> actions);
    template <class... A>
    static Sequence* create(Action* first, A*... rest) {
        return create(std::vector<Action*>{first, rest...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    explicit Sequence(std::vector<Action*> actions);
    std::vector<RefPtr<Action>> actions_;
    std::vector<float> ends_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

/// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(std::vector<Action*> actions);
    template <class... A>
    static Spawn* create(Action* first, A*... rest) {
        return create(std::vector<Action*>{first, rest...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    explicit Spawn(std::vector<Action*> actions);
    std::vector<RefPtr<Action>> actions_;
    std::vector<bool> finished_;
};

class Repeat : public ActionInterval {
  public:
    static Repeat* create(Action* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    Repeat(Action* action, unsigned times);
    RefPtr<Action> inner_;
    unsigned times_;
    unsigned done_ = 0;
    bool innerRunning_ = false;
};

/// Repeats its action without end (never done; stop it or its node).
class RepeatForever : public Action {
  public:
    static RepeatForever* create(Action* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    Action* getInnerAction() const { return inner_.get(); }

  private:
    explicit RepeatForever(Action* action);
    RefPtr<Action> inner_;
    float elapsed_ = 0.f;
};

// --- interval actions ------------------------------------------------------------

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);

  private:
    using ActionInterval::ActionInterval;
};

class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveTo(float duration, const Vec2& end) : ActionInterval(duration), end_(end) {}
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 start_, delta_;
};

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    float startX_ = 1.f, startY_ = 1.f, endX_, endY_;
};

class ScaleBy : public ActionInterval {
  public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    ScaleBy(float duration, float sx, float sy) : ActionInterval(duration), byX_(sx), byY_(sy) {}
    float startX_ = 1.f, startY_ = 1.f, byX_, byY_;
};

class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    RotateTo(float duration, float deg) : ActionInterval(duration), end_(deg) {}
    float start_ = 0.f, end_;
};

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    RotateBy(float duration, float deg) : ActionInterval(duration), by_(deg) {}
    float start_ = 0.f, by_;
};

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    FadeTo(float duration, uint8_t o) : ActionInterval(duration), end_(o) {}
    uint8_t start_ = 255, end_;
};

class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);

  private:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);

  private:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
};

class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    TintTo(float d, const Color3B& c) : ActionInterval(d), end_(c) {}
    Color3B start_, end_;
};

/// Within each 1/times slice of its time the node is visible iff the time
/// within the slice is past half the slice. On the end and on stop the
/// visibility the node had at the start is restored.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    Blink(float d, unsigned times) : ActionInterval(d), times_(times ? times : 1) {}
    unsigned times_;
    bool originalVisible_ = true;
};

// --- instant actions -----------------------------------------------------------------

class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;

  private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

/// CallFunc that passes the node running it.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    void update(float t) override;

  private:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
  public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
  public:
    static ToggleVisibility* create();
    void update(float t) override;
};

class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    void update(float t) override;

  private:
    explicit Place(const Vec2& p) : pos_(p) {}
    Vec2 pos_;
};

/// Removes the node running it from its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

  private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

}  // namespace eng
