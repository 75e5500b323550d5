/*
 * Pins down the frame loop: actions, updates, timers and posted functions run in that order, then
 * a requested scene switch happens and the autorelease pool is emptied. Tests drive it through
 * EngineHarness or Director::stepFrame with a fixed dt and record what ran in logs and counters,
 * so both order and timing can be compared exactly. The remaining cases cover pause and stop, the
 * mapping from frame pixels to design points, the scheduler's rules for adding and removing
 * entries in mid-frame, and the aborts on engine calls made off the main thread.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "eng/Action.h"
#include "eng/ActionManager.h"
#include "eng/Director.h"
#include "eng/GLView.h"
#include "eng/MainThread.h"
#include "eng/Scene.h"
#include "eng/Scheduler.h"
#include "support/EngineHarness.h"

using namespace eng;

namespace {

// A scene that writes its enter, exit and destruction to a log owned by the test. The log must
// outlive the scene, because the destructor still writes to it.
struct ProbeScene : Scene {
    // The log and name are set before init() so that they are in place for every later hook. The
    // result is autoreleased: unless the director or another owner takes a reference, it dies when
    // the pool is next emptied.
    static ProbeScene* create(std::vector<std::string>* log, const std::string& name) {
        auto* s = new ProbeScene();
        s->log_ = log;
        s->name_ = name;
        s->init();
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back("enter " + name_);
    }
    void onExit() override {
        log_->push_back("exit " + name_);
        Scene::onExit();
    }
    ~ProbeScene() override { log_->push_back("dtor " + name_); }
    std::vector<std::string>* log_ = nullptr;
};

}  // namespace

TEST(Director, ReplaceSceneIsDeferredToTheEndOfTheFrame) {
    std::vector<std::string> log;  // outlives the harness, which frees scene b
    EngineHarness h;
    auto* a = ProbeScene::create(&log, "a");
    h.runScene(a);
    h.step();  // the pool lets go of `a`; only the director holds it now
    Scene* seenAfterReplace = nullptr;
    a->schedule(
        [&](float) {
            // The request only notes the next scene. Scene b must be kept alive until the switch,
            // while a goes on receiving this frame's remaining callbacks.
            h.director()->replaceScene(ProbeScene::create(&log, "b"));
            log.push_back("tick1");
        },
        "first");
    a->schedule(
        [&](float) {
            seenAfterReplace = h.director()->getRunningScene();
            log.push_back("tick2");
        },
        "second");
    performFunctionInMainThread([&] { log.push_back("post"); });
    h.step();
    EXPECT_EQ(seenAfterReplace, a) << "the old scene runs until the switch";
    // "dtor a" comes before "enter b" because the director drops the last reference to a during
    // the switch. Without the earlier step the pool would still hold a, and its destructor would
    // run after b had entered.
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter a", "tick1", "tick2", "post", "exit a", "dtor a", "enter b"}));
    EXPECT_EQ(h.director()->getRunningScene()->getName(), "b");
}

TEST(Director, FrameOrderActionsUpdatesTimersPostQueueThenSwitchThenPool) {
    EngineHarness h;
    auto* scene = h.runScene();
    std::vector<std::string> log;
    struct Upd : Node {
        std::vector<std::string>* log;
        void update(float) override { log->push_back("update"); }
    };
    auto* u = new Upd();
    u->log = &log;
    u->autorelease();
    u->setVisible(false);  // invisible nodes keep running
    scene->addChild(u);
    // Registered in the reverse of the frame order on purpose.
    performFunctionInMainThread([&] { log.push_back("post"); });
    u->schedule([&](float) { log.push_back("timer"); }, "t");
    u->scheduleUpdate();
    // Each callback logs its own stage of the frame, so a single step shows the full order,
    // whatever order the four were registered in.
    u->runAction(CallFunc::create([&] { log.push_back("action"); }));
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"action", "update", "timer", "post"}));
}

TEST(Director, NewSceneSchedulesStartTheFrameAfterTheSwitch) {
    EngineHarness h;
    h.runScene();
    auto* next = Scene::create();
    int ticks = 0;
    next->schedule([&](float) { ++ticks; }, "tick");
    h.director()->replaceScene(next);
    // The switch comes after this frame's timers, so the schedule that next carried in has no
    // chance to tick until the following step.
    h.step();
    EXPECT_EQ(h.director()->getRunningScene(), next);
    EXPECT_EQ(ticks, 0);
    h.step();
    EXPECT_EQ(ticks, 1);
}

TEST(Director, PauseFreezesActionsSchedulesAndPostQueueButNotInput) {
    EngineHarness h;
    auto* scene = h.runScene();
    auto* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    int ticks = 0, updates = 0, posts = 0, keys = 0;
    struct Upd : Node {
        int* count;
        void update(float) override { ++*count; }
    };
    auto* u = new Upd();
    u->count = &updates;
    u->autorelease();
    scene->addChild(u);
    u->scheduleUpdate();
    n->schedule([&](float) { ++ticks; }, 0.1f, "slow");
    auto* kl = EventListenerKeyboard::create();
    kl->onKeyPressed = [&](KeyCode, Event*) { ++keys; };
    h.director()->getEventDispatcher()->addEventListenerWithFixedPriority(kl, 1);

    h.step(3, 0.05f);  // 0.15 s
    // The move covers 60 points a second, so 0.15 s gives 9.
    EXPECT_NEAR(n->getPositionX(), 9.f, 1e-3f);
    // The 0.1 s timer fires on the second frame and starts gathering again; the third frame leaves
    // 0.05 s in it.
    EXPECT_EQ(ticks, 1);
    h.director()->pause();
    EXPECT_TRUE(h.director()->isPaused());
    performFunctionInMainThread([&] { ++posts; });
    // These ten frames would add 0.5 s, or 30 points of movement, if pause let time through.
    h.step(10, 0.05f);
    h.key(KeyCode::KEY_BACK);
    EXPECT_NEAR(n->getPositionX(), 9.f, 1e-3f);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(posts, 0);
    // A function posted during the pause stays queued and is not dropped; it runs in the first
    // frame after resume.
    EXPECT_EQ(pendingMainThreadFunctions(), 1u);
    EXPECT_EQ(keys, 1) << "input arrives while paused";

    h.director()->resume();
    h.step(1, 0.05f);
    // One 0.05 s frame adds 3 points to the 9 from before; the paused time is not made up.
    EXPECT_NEAR(n->getPositionX(), 12.f, 1e-3f) << "resumes from the frozen state";
    EXPECT_EQ(ticks, 2) << "0.05 gathered before the pause + 0.05 now";
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(posts, 1);
}

TEST(Director, StoppedAnimationRunsNoFramesAndEndIsObservable) {
    EngineHarness h;
    auto* scene = h.runScene();
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "t");
    h.director()->stopAnimation();
    // The return value tells whether a frame ran. With the animation stopped, both ways of driving
    // the loop return false and touch no timers.
    EXPECT_FALSE(h.director()->stepFrame(EngineHarness::kDt));
    EXPECT_FALSE(h.director()->mainLoop());
    EXPECT_EQ(ticks, 0);
    h.director()->startAnimation();
    // Unlike stepFrame, mainLoop is given no dt and measures it, so time spent stopped must not
    // appear as one huge step. Timers still run in this frame, with a dt of 0.
    EXPECT_TRUE(h.director()->mainLoop());
    EXPECT_EQ(h.director()->getDeltaTime(), 0.f) << "first real-time frame after start has dt 0";
    EXPECT_EQ(ticks, 1);
    h.director()->end();
    EXPECT_TRUE(h.director()->isEnded());
    EXPECT_FALSE(h.director()->stepFrame(EngineHarness::kDt));
}

TEST(Director, AnimationIntervalAndStatsFlag) {
    EngineHarness h;
    auto* d = h.director();
    EXPECT_FALSE(d->isDisplayStats());
    d->setDisplayStats(true);
    EXPECT_TRUE(d->isDisplayStats());
    d->setAnimationInterval(1.0 / 30.0);
    auto* scene = h.runScene();
    float seen = 0.f;
    scene->schedule([&](float dt) { seen = dt; }, "t");
    // Without an argument stepFrame uses the animation interval as its dt.
    d->stepFrame();
    EXPECT_FLOAT_EQ(seen, 1.f / 30.f);
}

// Window sizes under the two policies the game uses, with the tall-screen
// half height computed the way the start-up code does:
// (h - w/1280*720) * 0.5 / scaleY inside the fixed-width band.
TEST(GLView, WindowSizesAndHalfHeightForFixedWidthAndShowAll) {
    // w and h are the frame in pixels, win is the expected design size, and half is the expected
    // result of the start-up formula in design points.
    struct Case {
        float w, h;
        ResolutionPolicy policy;
        Size win;
        float scaleY;
        float half;
    };
    const Case cases[] = {
        {1920, 1080, ResolutionPolicy::FIXED_WIDTH, {1280, 720}, 1.5f, 0.f},
        {2048, 1536, ResolutionPolicy::FIXED_WIDTH, {1280, 960}, 1.6f, 120.f},
        {3040, 1440, ResolutionPolicy::SHOW_ALL, {1280, 720}, 2.f, 0.f},
    };
    // For 2048 x 1536 at fixed width the scale is 2048 / 1280 = 1.6, the design height 1536 / 1.6
    // = 960, and half is (1536 - 1152) * 0.5 / 1.6 = 120. For 3040 x 1440 the smaller of 2.375 and
    // 2 wins, so the whole 1280 x 720 fits.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EngineHarness h({c.w, c.h}, c.policy);
        EXPECT_EQ(h.director()->getWinSize(), c.win);
        EXPECT_EQ(h.director()->getVisibleSize(), c.win);
        EXPECT_FLOAT_EQ(h.view()->getScaleY(), c.scaleY);
        const float r = c.h / c.w;
        float half = 0.f;
        // 1536 / 2048 is exactly 0.75, so the upper bound has to be inclusive. 1080 / 1920 =
        // 0.5625 is also inside but gives 0, and 1440 / 3040 = 0.47 falls outside and keeps 0.
        if (static_cast<double>(r) >= 0.56 && r <= 0.75f)
            half = (c.h - c.w / 1280.f * 720.f) * 0.5f / h.view()->getScaleY();
        EXPECT_FLOAT_EQ(half, c.half);
        EXPECT_FLOAT_EQ(h.director()->getContentScaleFactor(), 1.f);
    }
}

TEST(GLView, CreateUsesDefaultFrameAndRecordsContextAttrs) {
    EngineHarness h;
    GLView::setDefaultFrameSize(Size(800, 600));
    auto* v = GLView::create("BROX");
    // The default is static and would carry over into views created by later tests. That v still
    // reports 800 x 600 below shows it took its size at creation.
    GLView::setDefaultFrameSize(Size(1280, 720));
    EXPECT_EQ(v->getViewName(), "BROX");
    EXPECT_EQ(v->getFrameSize(), Size(800, 600));
    // The values are positional: the second reads back as greenBits and the last as stencilBits.
    GLView::setGLContextAttrs({5, 6, 5, 0, 16, 8});
    EXPECT_EQ(GLView::getGLContextAttrs().greenBits, 6);
    EXPECT_EQ(GLView::getGLContextAttrs().stencilBits, 8);
}

TEST(Scheduler, IntervalFiresAtMostOncePerFrameWithGatheredTime) {
    EngineHarness h;
    auto* scene = h.runScene();
    std::vector<float> fired;
    scene->schedule([&](float dt) { fired.push_back(dt); }, 0.1f, "up");
    h.step(2, 0.0625f);  // 0.0625, 0.125 -> fires with 0.125
    h.step(1, 0.25f);    // big frame: fires once, with 0.25
    h.step(1, 0.0625f);
    ASSERT_EQ(fired.size(), 2u);
    // The first 0.0625 s is short of 0.1, so the timer fires on the second frame and passes on all
    // the time gathered, not the nominal interval.
    EXPECT_FLOAT_EQ(fired[0], 0.125f);
    // Exactly 0.25 means the 0.025 s left over from the first fire was discarded. The last frame
    // then gathers just 0.0625 s and does not fire.
    EXPECT_FLOAT_EQ(fired[1], 0.25f);
}

TEST(Scheduler, OnceAndUnscheduleInsideCallbacks) {
    EngineHarness h;
    auto* scene = h.runScene();
    int once = 0, a = 0, b = 0;
    scene->scheduleOnce([&](float) { ++once; }, 0.05f, "once");
    scene->schedule(
        [&](float) {
            // The callback removes its own entry while it runs, and also b, which is registered
            // later and still due in this frame. The walk over the entries must survive both and
            // skip b at once.
            ++a;
            scene->unschedule("a");
            scene->unschedule("b");  // unscheduling another entry mid-run
        },
        "a");
    scene->schedule([&](float) { ++b; }, "b");
    h.step(5, 0.0625f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST(Scheduler, PauseResumeAndUnscheduleAllReachEveryEntryOfTheirTargetOnly) {
    EngineHarness h;
    // A scheduler of its own, driven by hand, so entries belonging to the harness cannot mix into
    // the recorded order.
    Scheduler s;
    RefPtr<Node> a(Node::create()), b(Node::create()), c(Node::create());
    std::string ran;
    // Lower-case letters mark updates and upper-case letters timers, so the string shows both the
    // kind and the owner of everything that ran.
    auto mark = [&ran](char ch) { return [&ran, ch](float) { ran += ch; }; };
    // Interleaved, both kinds, a dead entry of b's in the middle.
    s.scheduleUpdate(a.get(), mark('a'), false);
    s.scheduleUpdate(b.get(), mark('b'), false);
    s.schedule(mark('A'), a.get(), 0.f, false, "1");
    s.schedule(mark('B'), b.get(), 0.f, false, "1");
    s.schedule(mark('x'), b.get(), 0.f, false, "gone");
    s.scheduleUpdate(c.get(), mark('c'), false);
    s.schedule(mark('A'), a.get(), 0.f, false, "2");
    s.schedule(mark('B'), b.get(), 0.f, false, "2");
    s.schedule(mark('C'), c.get(), 0.f, false, "1");
    s.unschedule("gone", b.get());
    // Plays the part of the director for one frame: updates and timers have to run between
    // beginFrame and endFrame.
    auto frame = [&] {
        ran.clear();
        s.beginFrame();
        s.runUpdates(0.f);
        s.runTimers(0.f);
        s.endFrame();
        return ran;
    };
    // The three updates come first, then the timers in the order they were registered across all
    // targets, not grouped by target.
    EXPECT_EQ(frame(), "abcABABC");
    s.pauseTarget(b.get());
    EXPECT_EQ(frame(), "acAAC");
    s.resumeTarget(b.get());
    EXPECT_EQ(frame(), "abcABABC");
    s.unscheduleAllForTarget(a.get());
    // Eight entries were live after "gone" was removed. Taking away a's update and two timers
    // leaves five, and the survivors keep their order.
    EXPECT_EQ(s.scheduleCount(), 5u);
    EXPECT_EQ(frame(), "bcBBC");
    s.pauseTarget(c.get());
    s.pauseTarget(a.get());  // nothing left to pause
    EXPECT_EQ(frame(), "bBB");
    s.resumeTarget(c.get());
    s.unscheduleAllForTarget(b.get());
    EXPECT_EQ(frame(), "cC");
    // Removing b's three entries leaves c's update and timer.
    EXPECT_EQ(s.scheduleCount(), 2u);
}

TEST(Scheduler, SchedulesAddedDuringAFrameFirstRunInTheNextFrame) {
    // Whichever step adds it (an action, an update, a timer, a posted function), a schedule first runs in the
    // next frame, and a delay counts from there.
    EngineHarness h;
    auto* scene = h.runScene();
    RefPtr<Node> n(Node::create());
    scene->addChild(n.get());
    // The loop below uses this variable as its counter and note() reads it by reference, so each
    // log entry carries the frame in which it ran.
    int frame = 0;
    std::vector<std::string> log;
    auto note = [&](const std::string& what) { log.push_back(std::to_string(frame) + " " + what); };
    auto addFrom = [&](const std::string& step) {
        // step is captured by value because the callback outlives this call. The key includes it
        // so that the four sources get separate entries on the same node.
        n->schedule([&, step](float) { note("timer from " + step); }, "t-" + step);
        // Half a frame more than two keeps the due time away from a frame boundary, where rounding
        // could move the fire by one frame.
        n->scheduleOnce([&, step](float) { note("once from " + step); }, 2.5f * EngineHarness::kDt,
                        "o-" + step);
    };
    n->runAction(CallFunc::create([&] { addFrom("action"); }));
    bool added = false;
    scene->schedule(
        [&](float) {
            if (added) return;
            added = true;
            addFrom("timer");
            // Posted from a timer, this is drained later in the same frame, so all four sources
            // add their schedules in frame 1.
            performFunctionInMainThread([&] { addFrom("post"); });
        },
        "adder");
    struct Updater : Node {
        std::function<void()> onUpdate;
        void update(float) override {
            // Clearing the function after the call makes the addition happen once, although update
            // goes on running in every frame.
            if (onUpdate) onUpdate();
            onUpdate = nullptr;
        }
    };
    auto* u = new Updater();
    u->autorelease();
    u->onUpdate = [&] { addFrom("update"); };
    scene->addChild(u);
    u->scheduleUpdate();
    // In frames 2, 3 and 4 a one-shot gathers 1, 2 and 3 frames of time, and 3 is the first to
    // reach 2.5. Within a frame the entries follow the order in which they were added: action,
    // update, timer, post.
    for (frame = 1; frame <= 4; ++frame) h.step();
    const std::vector<std::string> expected = {
        // Frame 1 adds everything and runs none of it.
        "2 timer from action",
        "2 timer from update",
        "2 timer from timer",
        "2 timer from post",
        "3 timer from action",
        "3 timer from update",
        "3 timer from timer",
        "3 timer from post",
        // 2.5 frames of delay counted from frame 2: the fire comes in frame 4.
        "4 timer from action",
        "4 once from action",
        "4 timer from update",
        "4 once from update",
        "4 timer from timer",
        "4 once from timer",
        "4 timer from post",
        "4 once from post",
    };
    EXPECT_EQ(log, expected);
}

TEST(Scheduler, CallbackMayRemoveItsOwnNodeWhichDiesAfterTheCall) {
    EngineHarness h;
    auto* scene = h.runScene();
    struct Tracked : Node {
        bool* dead;
        ~Tracked() override { *dead = true; }
    };
    bool dead = false, aliveDuringCall = false;
    auto* n = new Tracked();
    n->dead = &dead;
    n->autorelease();
    scene->addChild(n);
    // Empties the pool, so the tree holds the last reference and removeFromParent would free the
    // node at once if the scheduler did not keep it during the call.
    h.step();
    n->schedule(
        [&, n](float) {
            n->removeFromParent();
            aliveDuringCall = !dead;
            n->setTag(5);  // still safe to touch
        },
        "self");
    h.step();
    EXPECT_TRUE(aliveDuringCall);
    EXPECT_TRUE(dead);
    // Removing the node must also take its entry out of the scheduler, otherwise a dead target
    // would stay registered.
    EXPECT_EQ(h.director()->getScheduler()->scheduleCount(), 0u);
}

TEST(Scheduler, SchedulesSetUpBeforeAddChildStartWhenTheNodeEnters) {
    EngineHarness h;
    auto* scene = h.runScene();
    // Until addChild nothing in the tree owns the node, so the test keeps its own reference across
    // the first step.
    RefPtr<Node> n(Node::create());
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "t");
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    h.step();
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPositionX(), 0.f);
    scene->addChild(n.get());
    h.step();
    EXPECT_EQ(ticks, 1);
    // One default frame of 1/60 s at 60 points a second moves 1 point. The frame stepped outside
    // the scene is not caught up.
    EXPECT_NEAR(n->getPositionX(), 1.f, 1e-4f);
}

TEST(GLView, FramePixelsToDesignPoints) {
    {
        EngineHarness h({2048, 1536}, ResolutionPolicy::FIXED_WIDTH);
        // Frame pixels count down from the top left and design points up from the bottom left, so
        // the bottom-left pixel maps to the origin and y is flipped before dividing by the scale
        // of 1.6.
        EXPECT_EQ(h.view()->frameToDesign(Vec2(0, 1536)), Vec2(0, 0));
        EXPECT_EQ(h.view()->frameToDesign(Vec2(2048, 0)), Vec2(1280, 960));
    }
    {
        EngineHarness h({3040, 1440}, ResolutionPolicy::SHOW_ALL);  // bars of 240 px left and right
        // At scale 2 the design width takes 1280 * 2 = 2560 px, and the remaining 480 px are split
        // into two bars.
        EXPECT_EQ(h.view()->getViewPortRect(), Rect(240, 0, 2560, 1440));
        EXPECT_EQ(h.view()->frameToDesign(Vec2(240, 1440)), Vec2(0, 0));
        // The left bar comes off before scaling: (1520 - 240) / 2 = 640, and (1440 - 720) / 2 =
        // 360 for y.
        EXPECT_EQ(h.view()->frameToDesign(Vec2(1520, 720)), Vec2(640, 360));
    }
}

TEST(MainThreadChecks, EngineChangesOffTheMainThreadAbortInCheckedBuilds) {
    EXPECT_TRUE(isMainThread());
    bool workerIsMain = true;
    std::thread([&] { workerIsMain = isMainThread(); }).join();
    EXPECT_FALSE(workerIsMain);
    if (!kMainThreadChecks) GTEST_SKIP() << "this build compiles the main-thread checks out";

    // This style runs each death test in a freshly started copy of the test program instead of a
    // bare fork, which matters here because the statements start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EngineHarness h;
    Scene* scene = h.runScene();
    RefPtr<Node> node(Node::create());
    scene->addChild(node.get());
    // call is the name expected in the abort message, which can differ from the method used:
    // runAction, for example, is caught in ActionManager::addAction.
    struct Case {
        const char* call;
        std::function<void()> run;
    } cases[] = {
        {"Node::addChild", [&] { node->addChild(Node::create()); }},
        {"Node::removeChild", [&] { scene->removeChild(node.get()); }},
        {"Node::removeAllChildren", [&] { node->removeAllChildren(); }},
        {"Node::setLocalZOrder", [&] { node->setLocalZOrder(4); }},
        {"Scheduler::schedule", [&] { node->schedule([](float) {}, "tick"); }},
        {"Scheduler::scheduleUpdate", [&] { node->scheduleUpdate(); }},
        {"Scheduler::unschedule", [&] { node->unschedule("tick"); }},
        {"ActionManager::addAction", [&] { node->runAction(DelayTime::create(1.f)); }},
        {"ActionManager::removeAllActionsFromTarget", [&] { node->stopAllActions(); }},
        {"Director::replaceScene", [&] { h.director()->replaceScene(Scene::create()); }},
        {"Director::pause", [&] { h.director()->pause(); }},
        {"Director::stepFrame", [&] { h.director()->stepFrame(1.f / 60.f); }},
        {"drainMainThreadQueue", [&] { drainMainThreadQueue(); }},
    };
    for (const Case& c : cases) {
        // The thread starts inside the death statement, so the abort ends the child process only.
        // The parent's scene stays untouched, and all cases can share one harness.
        EXPECT_DEATH(std::thread(c.run).join(), std::string(c.call) + " called off the main thread")
            << c.call;
    }
    // Posting from a worker is the allowed way in.
    bool ran = false;
    // The worker only queues the function; it reads the node later, on the main thread, during the
    // step. Joining first guarantees that it is queued by then.
    std::thread([&] { performFunctionInMainThread([&] { ran = node->getParent() == scene; }); }).join();
    h.step();
    EXPECT_TRUE(ran);
}
