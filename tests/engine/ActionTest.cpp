/*
 * Runs the engine's actions on nodes of a live scene and checks what they have done after a chosen
 * number of fixed-length frames. Each test builds its own EngineHarness, adds nodes to the scene
 * from runScene(), starts actions with runAction and then moves time with step or advance, so
 * every expectation describes the state after exactly the frames stepped so far. Callbacks write
 * into locals captured by reference, which is how order and cancellation become visible. The cases
 * go from timing, through callbacks that stop, remove or replace what they run in, to blinking and
 * stepping order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/Action.h"
#include "eng/Scene.h"
#include "support/EngineHarness.h"

using namespace eng;

namespace {

// dt = 1/64 is exact in binary, so step boundaries fall on exact sums.
constexpr float kDt = 1.f / 64.f;

}  // namespace

TEST(Action, SequenceCompletesEveryStepDueInTheSameFrameInOrder) {
    EngineHarness h;
    auto* n = Node::create();
    h.runScene()->addChild(n);
    std::vector<std::string> log;
    // In units of kDt the move covers 0 to 4 and the delay 4 to 6; the zero-length scale and the
    // last call are both due at 6.
    n->runAction(Sequence::create(CallFunc::create([&] { log.push_back("start"); }),
                                  MoveTo::create(4 * kDt, Vec2(40, 0)),
                                  CallFunc::create([&] { log.push_back("a"); }), DelayTime::create(2 * kDt),
                                  ScaleTo::create(0.f, 2.f), CallFunc::create([&] { log.push_back("b"); })));
    h.step(1, kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"start"})) << "an instant first step runs when reached";
    EXPECT_FLOAT_EQ(n->getPositionX(), 10.f) << "the first frame counts its dt";
    // Three more frames bring the sum to exactly 4 kDt. The move ends there, and the call behind
    // it must run in that same frame instead of waiting for the next.
    h.step(3, kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "a"}));
    EXPECT_FLOAT_EQ(n->getPositionX(), 40.f);
    // One big frame crosses the delay, the zero-length scale and the call.
    h.step(1, 10 * kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "a", "b"}));
    EXPECT_FLOAT_EQ(n->getScale(), 2.f);
    // The whole sequence counts as one action on the node and is dropped in the frame in which its
    // last step completes.
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST(Action, SpawnRunsTogetherAndRepeatCounts) {
    EngineHarness h;
    auto* n = Node::create();
    h.runScene()->addChild(n);
    n->setScale(0.3f);
    n->runAction(Spawn::create(ScaleTo::create(0.3f, 1.f), MoveTo::create(0.2f, Vec2(20, 0))));
    // Four frames make 0.2 s: the move is finished while the scale is two thirds of the way, about
    // 0.3 + 0.7 * 2/3 = 0.77. The spawn must go on until its longest member ends at 0.3 s.
    h.step(4, 0.05f);
    EXPECT_NEAR(n->getPositionX(), 20.f, 1e-4f);
    EXPECT_LT(n->getScale(), 1.f);
    h.step(2, 0.05f);
    EXPECT_NEAR(n->getScale(), 1.f, 1e-4f);
    int calls = 0;
    n->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 3));
    // Twenty frames are 1 s, far more than three rounds of 0.1 s need, so an extra fourth round
    // would show in the count.
    h.step(20, 0.05f);
    EXPECT_EQ(calls, 3);
}

TEST(Action, FadeMoveByTintAndTags) {
    EngineHarness h;
    auto* n = Node::create();
    h.runScene()->addChild(n);
    n->setPosition(10, 10);
    n->runAction(FadeTo::create(0.5f, 100));
    n->runAction(MoveBy::create(0.5f, Vec2(0, 60)));
    Action* cam = n->runAction(Sequence::create(DelayTime::create(1.f), CallFunc::create([] {})));
    cam->setTag(107);
    EXPECT_EQ(n->getActionByTag(107), cam);
    // Ten frames make 0.5 s. The fade and the move end, with y at 10 + 60 = 70, and only the
    // tagged 1 s sequence is left.
    h.step(10, 0.05f);
    EXPECT_EQ(n->getOpacity(), 100);
    EXPECT_NEAR(n->getPositionY(), 70.f, 1e-4f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->stopActionByTag(107);
    EXPECT_EQ(n->getActionByTag(107), nullptr);
    // The test holds no reference to cam, so after the stop the pointer is good only for comparing
    // addresses.
    EXPECT_FALSE(n->isRunningAction(cam)) << "safe to ask about an action that has ended";

    // The same action object cannot run on a second node at once.
    auto* other = Node::create();
    n->getParent()->addChild(other);
    Action* move = n->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    // Starting a running action on another node is refused; it is not moved over, and the first
    // node keeps it.
    other->runAction(move);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(n->isRunningAction(move));
}

TEST(Action, CallFuncMayStopItsOwnSequence) {
    EngineHarness h;
    auto* n = Node::create();
    h.runScene()->addChild(n);
    int after = 0;
    Action* seq = nullptr;
    // seq is captured by reference because it gets its value only after the lambda is built; by
    // the time the call runs it points at the sequence.
    seq = Sequence::create(MoveTo::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { n->stopAction(seq); }),
                           CallFunc::create([&] { ++after; }), MoveTo::create(0.1f, Vec2(99, 0)));
    n->runAction(seq);
    // Half a second would be enough to finish the second move too, so x staying at 10 proves that
    // the stop held.
    h.step(10, 0.05f);
    // The second call takes no time and would be due in the same frame as the first, so the
    // sequence has to check for a stop between two steps, not just between frames.
    EXPECT_EQ(after, 0);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10.f);
    EXPECT_FALSE(n->isRunningAction(seq));

    // Stopping every action of the node (a shake's stop call) inside a
    // repeating sequence.
    n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.05f, Vec2(1, 0)),
                                                        CallFunc::create([&] { n->stopAllActions(); }),
                                                        CallFunc::create([&] { ++after; }))));
    h.step(5, 0.05f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST(Action, CallFuncMayRemoveItsNodeWhichDiesOnceAfterTheCall) {
    EngineHarness h;
    auto* scene = h.runScene();
    int deaths = 0, after = 0;
    bool aliveInCall = false;
    auto* n = DeathProbe::create(&deaths);
    scene->addChild(n);
    h.step();  // only the tree holds n now
    // The callback destroys the tree's only reference to its own node and then touches the node
    // again. Whoever runs the action must hold the node until the call returns, then let it go
    // exactly once.
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                      n->removeFromParent();
                                      aliveInCall = deaths == 0;
                                      n->setVisible(false);
                                  }),
                                  CallFunc::create([&] { ++after; })));
    h.step(3, 0.05f);
    EXPECT_TRUE(aliveInCall);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(after, 0);

    // RemoveSelf holders.
    auto* holder = DeathProbe::create(&deaths);
    scene->addChild(holder);
    holder->runAction(Sequence::create(DelayTime::create(3.f), RemoveSelf::create()));
    // This frame releases the pool's reference to holder, so that RemoveSelf drops the last one.
    h.step();
    h.advance(3.1f, 0.05f);
    // Both probes share the counter, so 2 means one death for each.
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST(Action, RemovingANodeCancelsItsPendingDelayedCall) {
    EngineHarness h;
    auto* scene = h.runScene();
    auto* watcher = Node::create();
    scene->addChild(watcher);
    int calls = 0;
    watcher->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })));
    // One frame uses up half of the 0.1 s delay. The five frames after the removal would more than
    // cover the rest.
    h.step(1, 0.05f);
    watcher->removeFromParent();
    h.step(5, 0.05f);
    EXPECT_EQ(calls, 0);
}

TEST(Action, CallFuncMayReplaceTheScreenHoldingItsNode) {
    EngineHarness h;
    auto* scene = h.runScene();
    auto* row = Node::create();
    scene->addChild(row);
    int after = 0;
    row->runAction(Sequence::create(CallFunc::create([&] { h.director()->replaceScene(Scene::create()); }),
                                    DelayTime::create(0.2f), CallFunc::create([&] { ++after; })));
    h.step(10, 0.05f);
    // The old scene may be freed by now, so its pointer is only compared, never followed.
    EXPECT_NE(h.director()->getRunningScene(), scene);
    EXPECT_EQ(after, 0) << "the old screen's actions stop at the switch";
}

TEST(Action, BlinkVisibilityByAndRestoresOriginal) {
    EngineHarness h;
    auto* n = Node::create();
    h.runScene()->addChild(n);
    // 1 s, 4 blinks: slices of 0.25 s, visible in the second half of each.
    n->runAction(Blink::create(1.f, 4));
    struct Probe {
        float at;
        bool visible;
    };
    // Each 0.25 s slice is hidden for its first 0.125 s. The probes sit in the middle of the
    // halves, at 4, 12, 20 and 28 frames of 1/64 s, clear of the edges where visibility flips.
    const Probe probes[] = {{0.0625f, false}, {0.1875f, true}, {0.3125f, false}, {0.4375f, true}};
    float t = 0.f;
    for (const auto& p : probes) {
        while (t < p.at) {
            h.step(1, kDt);
            t += kDt;
        }
        EXPECT_EQ(n->isVisible(), p.visible) << "at " << p.at;
    }
    h.advance(1.f, kDt);
    EXPECT_TRUE(n->isVisible()) << "restored at the end";

    // A hidden node is hidden again after its blink.
    n->setVisible(false);
    // Blink has to remember the visibility it started from; ending with a plain "visible" would
    // reveal this node.
    n->runAction(Blink::create(0.5f, 5));
    h.advance(0.6f, kDt);
    EXPECT_FALSE(n->isVisible());
}

TEST(Action, RepeatForeverBlinkRunsOnAndStopRestores) {
    EngineHarness h;
    auto* n = Node::create();
    h.runScene()->addChild(n);
    Action* blink = n->runAction(RepeatForever::create(Blink::create(1.f, 5)));
    int changes = 0;
    bool last = n->isVisible();
    // 640 frames of 1/64 s are 10 s, or ten rounds of the blink.
    for (int i = 0; i < 64 * 10; ++i) {
        h.step(1, kDt);
        if (n->isVisible() != last) ++changes, last = n->isVisible();
    }
    EXPECT_TRUE(n->isRunningAction(blink));
    // Five blinks a second with two changes each give 100 in 10 s. The lower bound leaves room for
    // changes lost where one round meets the next.
    EXPECT_GE(changes, 90);  // ~100 toggles in 10 s
    while (n->isVisible()) h.step(1, kDt);
    // The loop above leaves the node hidden, so only the stop itself can make it visible again.
    n->stopAction(blink);
    EXPECT_TRUE(n->isVisible());
}

TEST(Action, InvisibleNodesKeepRunningActions) {
    EngineHarness h;
    auto* n = Node::create();
    n->setVisible(false);
    h.runScene()->addChild(n);
    n->runAction(MoveTo::create(0.1f, Vec2(5, 5)));
    h.step(3, 0.05f);
    EXPECT_EQ(n->getPosition(), Vec2(5, 5));
}

TEST(Action, TargetsStepInRegistrationOrderAndActionsInRunOrder) {
    EngineHarness h;
    auto* scene = h.runScene();
    auto* a = Node::create();
    auto* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    std::vector<std::string> log;
    auto note = [&](const char* s) { return CallFunc::create([&log, s] { log.push_back(s); }); };
    // b gets its first action before a does, so b's actions all run ahead of a's, even though a
    // was added to the scene first.
    b->runAction(note("b1"));
    a->runAction(note("a1"));
    b->runAction(note("b2"));
    // The second call adds an action to the node whose action list is being stepped. The list must
    // tolerate growing at that point without running the newcomer in this pass.
    a->runAction(Sequence::create(note("a2"), CallFunc::create([&] { a->runAction(note("late")); })));
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "b2", "a1", "a2"}));
    h.step();
    EXPECT_EQ(log.back(), "late") << "an action started during the step runs from the next frame";
}
