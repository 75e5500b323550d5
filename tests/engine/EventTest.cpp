/*
 * Feeds simulated touches and keys into the engine and compares what the listeners heard with an
 * expected sequence. Buttons listen through their place in the scene graph, while sceneListener
 * listens at a fixed priority; both append to a string log owned by the test, so the order of the
 * strings is the order of delivery. Each test builds an EngineHarness before it makes any node or
 * listener and then steps frames or sends input through it. Claims, swallowing, removal during a
 * callback and scene replacement are all read from that log or from flags the callbacks set.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eng/Event.h"
#include "eng/Scene.h"
#include "support/EngineHarness.h"

using namespace eng;

namespace {

// A widget-like node: claims touches inside its box and swallows them.
struct Button : Node {
    // The node comes back autoreleased, so it has to get a parent or a RefPtr before the next
    // h.step() drains the pool. The listener is bound to the node, and its callbacks hold the raw
    // pointer b.
    static Button* create(std::vector<std::string>* log, const std::string& name, bool swallow = true) {
        auto* b = new Button();
        b->log_ = log;
        b->setName(name);
        b->setContentSize(Size(100, 100));
        b->autorelease();
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [b](Touch* t, Event*) {
            // Refusing here leaves the touch unclaimed: this button gets no end or cancel for it,
            // and the next listener is asked.
            if (!b->hitTest(t->getLocation())) return false;
            b->log_->push_back(b->getName() + " began");
            return true;
        };
        l->onTouchEnded = [b](Touch*, Event*) { b->log_->push_back(b->getName() + " ended"); };
        l->onTouchCancelled = [b](Touch*, Event*) { b->log_->push_back(b->getName() + " cancelled"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, b);
        return b;
    }
    // Borrowed from the test, which clears it between taps so that each expectation covers one
    // gesture.
    std::vector<std::string>* log_;
};

// Claims each touch that reaches it, wherever it lands, so its log lines show which touches got
// past the buttons. The pointer is returned because this listener belongs to no node and has to be
// removed by hand.
EventListenerTouchOneByOne* sceneListener(std::vector<std::string>* log) {
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [log](Touch*, Event*) {
        log->push_back("scene began");
        return true;
    };
    l->onTouchMoved = [log](Touch* t, Event*) {
        // The delta is the step since the last position: a move from x 450 to 460 logs "scene
        // moved 10".
        log->push_back("scene moved " + std::to_string(int(t->getDelta().x)));
    };
    l->onTouchEnded = [log](Touch* t, Event*) {
        log->push_back("scene ended from " + std::to_string(int(t->getStartLocation().x)));
    };
    // A positive fixed priority comes after the scene graph listeners, so a swallowing button can
    // keep a touch from it.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
    return l;
}

}  // namespace

TEST(Touch, FixedPriorityOneHearsOnlyWhatNoWidgetSwallowed) {
    EngineHarness h;
    std::vector<std::string> log;
    auto* scene = h.runScene();
    sceneListener(&log);
    auto* back = Button::create(&log, "back");
    auto* front = Button::create(&log, "front");
    front->setPosition(50, 0);  // overlaps back on x 50..100
    scene->addChild(back, 3);
    // Both buttons have z 3, so the later arrival is in front.
    scene->addChild(front, 3);

    h.tap({75, 50});  // both boxes: the front-most widget wins and swallows
    EXPECT_EQ(log, (std::vector<std::string>{"front began", "front ended"}));
    log.clear();
    h.tap({10, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"back began", "back ended"}));
    log.clear();
    h.tap({500, 500});  // no widget claims: the play scene's listener gets it
    EXPECT_EQ(log, (std::vector<std::string>{"scene began", "scene ended from 500"}));
    log.clear();

    // Order follows z first: 1 is below the 3 of back, so the same point now belongs to back
    // although front was added later.
    front->setLocalZOrder(1);  // now behind back
    h.tap({75, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"back began", "back ended"}));
    log.clear();

    // A non-swallowing claimant lets the touch go on.
    auto* pass = Button::create(&log, "pass", false);
    pass->setPosition(400, 400);
    scene->addChild(pass, 5);
    // The box of pass covers 400 to 500 on both axes, so it claims the touch first and the scene
    // listener claims it as well. Both then hear the end in that same order; the move is logged
    // once because Button sets no move callback.
    h.touchBegan({450, 450});
    h.touchMoved({460, 450});
    h.touchEnded({460, 450});
    EXPECT_EQ(log, (std::vector<std::string>{"pass began", "scene began", "scene moved 10", "pass ended",
                                             "scene ended from 450"}));
}

TEST(Touch, MultiTouchIdsAndCancelGoToClaimantsOnly) {
    EngineHarness h;
    std::vector<std::string> log;
    auto* scene = h.runScene();
    sceneListener(&log);
    auto* b = Button::create(&log, "b");
    scene->addChild(b);
    // Touch 1 lands in the box of b and is swallowed. Touch 2 lands outside it and falls through
    // to the scene listener. Each claim belongs to one touch, so cancelling touch 1 does not
    // disturb the end of touch 2.
    h.touchBegan({10, 10}, 1);
    h.touchBegan({600, 300}, 2);
    h.touchCancelled({10, 10}, 1);
    h.touchEnded({600, 300}, 2);
    h.touchEnded({10, 10}, 1);  // already gone: ignored
    EXPECT_EQ(log,
              (std::vector<std::string>{"b began", "scene began", "b cancelled", "scene ended from 600"}));
}

TEST(Touch, ATouchThatEndsWhileItsClaimantIsSilentLeavesNoClaimBehind) {
    EngineHarness h;
    auto* scene = h.runScene();
    auto* n = Node::create();
    n->setContentSize(Size(100, 100));
    scene->addChild(n);
    // Holds the Touch after the finger has lifted, so that hasClaimed can still be asked about a
    // live object.
    RefPtr<Touch> began;
    int ended = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        began = t;
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { ++ended; };
    h.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);

    // The finger lifts while the listener is switched off or its node is
    // out of the scene: the claim goes with the touch, unheard.
    struct Case {
        const char* what;
        // silence stops the listener from hearing while the touch is down; restore undoes it so
        // that the next round can begin a touch again.
        std::function<void()> silence, restore;
    };
    const Case cases[] = {
        {"disabled", [&] { l->setEnabled(false); }, [&] { l->setEnabled(true); }},
        {"paused", [&] { n->removeFromParentAndCleanup(false); }, [&] { scene->addChild(n); }},
    };
    // Taking n out of the scene drops the parent's reference, so this one keeps the node alive
    // until restore adds it back.
    RefPtr<Node> keep(n);
    for (const Case& c : cases) {
        for (bool cancel : {false, true}) {
            // Without the reset, a touch left from the round before would satisfy the assertion
            // below even if this round's touch never arrived.
            began.reset();
            h.touchBegan({10, 10});
            ASSERT_TRUE(began) << c.what;
            EXPECT_TRUE(l->hasClaimed(began.get())) << c.what;
            c.silence();
            if (cancel)
                h.touchCancelled({10, 10});
            else
                h.touchEnded({10, 10});
            c.restore();
            EXPECT_FALSE(l->hasClaimed(began.get())) << c.what << (cancel ? " cancelled" : " ended");
        }
    }
    // Four rounds ran, two ways of silencing times end and cancel, and none of the lifts reached
    // the callback.
    EXPECT_EQ(ended, 0);
}

TEST(Touch, CallbackMayRemoveItsOwnNodeAndOtherListeners) {
    EngineHarness h;
    std::vector<std::string> log;
    auto* scene = h.runScene();
    struct Tracked : Node {
        bool* dead;
        // Reports the moment of destruction, which lets the callback tell whether n is still alive
        // while it runs.
        ~Tracked() override { *dead = true; }
    };
    bool dead = false, aliveInCall = false;
    auto* n = new Tracked();
    n->dead = &dead;
    n->autorelease();
    n->setContentSize(Size(50, 50));
    scene->addChild(n);
    auto* sceneL = sceneListener(&log);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        // Close the popup from its own button, and drop the scene listener.
        n->removeFromParent();
        // The tree held the last reference, so n survives this point only because the dispatcher
        // keeps the node alive for the length of the call. The setVisible call below relies on
        // that too.
        aliveInCall = !dead;
        n->setVisible(false);
        h.director()->getEventDispatcher()->removeEventListener(sceneL);
        // The touch is left unclaimed on purpose: it would go on to sceneL next, so an empty log
        // proves that the removal took effect within the same dispatch.
        return false;
    };
    h.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    h.step();  // only the tree holds n
    h.tap({10, 10});
    EXPECT_TRUE(aliveInCall);
    EXPECT_TRUE(dead);
    EXPECT_TRUE(log.empty()) << "a listener removed during dispatch is not called";
    // If l had outlived its node, this second tap would run its callback on the freed n.
    h.tap({10, 10});
    EXPECT_TRUE(log.empty());
}

TEST(Touch, ListenersOfNodesOutsideTheRunningSceneAreSilent) {
    EngineHarness h;
    std::vector<std::string> log;
    h.runScene();
    // The RefPtr keeps the button alive without a parent. Its listener is registered but stays
    // silent until the node enters the running scene.
    RefPtr<Button> loose(Button::create(&log, "loose"));
    h.tap({10, 10});
    EXPECT_TRUE(log.empty());
    h.scene()->addChild(loose.get());
    h.tap({10, 10});
    // One "began" and one "ended".
    EXPECT_EQ(log.size(), 2u);
}

TEST(Keys, CodesAndLayerKeyboardHooks) {
    // The game's direction keys and the back key.
    const std::pair<KeyCode, int> codes[] = {
        {KeyCode::KEY_LEFT_ARROW, 26}, {KeyCode::KEY_RIGHT_ARROW, 27}, {KeyCode::KEY_UP_ARROW, 28},
        {KeyCode::KEY_DOWN_ARROW, 29}, {KeyCode::KEY_A, 124},          {KeyCode::KEY_D, 127},
        {KeyCode::KEY_S, 142},         {KeyCode::KEY_W, 146},
    };
    for (auto [code, value] : codes) {
        EXPECT_EQ(static_cast<int>(code), value);
        EXPECT_NE(code, KeyCode::KEY_BACK);
    }
    // Two names for one value, so a handler that tests for either catches both. It is the 6 in the
    // strings expected below.
    EXPECT_EQ(KeyCode::KEY_ESCAPE, KeyCode::KEY_BACK);

    EngineHarness h;
    struct KeyLayer : Layer {
        std::vector<std::string> log;
        void onKeyPressed(KeyCode c, Event*) override { log.push_back("down " + std::to_string(int(c))); }
        void onKeyReleased(KeyCode c, Event*) override { log.push_back("up " + std::to_string(int(c))); }
    };
    auto* layer = new KeyLayer();
    layer->init();
    layer->autorelease();
    h.runScene()->addChild(layer);
    layer->setKeyboardEnabled(true);
    // Keys must still arrive while the director is paused.
    h.director()->pause();
    // key sends a press and a release, keyPressed only a press, which makes three entries in all.
    h.key(KeyCode::KEY_BACK);
    h.keyPressed(KeyCode::KEY_W);
    EXPECT_EQ(layer->log, (std::vector<std::string>{"down 6", "up 6", "down 146"}));
    layer->setKeyboardEnabled(false);
    h.key(KeyCode::KEY_BACK);
    // Still the three entries from before: switching the keyboard off silences the hooks.
    EXPECT_EQ(layer->log.size(), 3u);
}

TEST(Touch, ReplacingTheScreenFromATouchCallbackTakesEffectAtTheFrameEnd) {
    EngineHarness h;
    std::vector<std::string> log;
    auto* scene = h.runScene();
    auto* popup = Button::create(&log, "popup");
    scene->addChild(popup);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { return true; };
    l->onTouchEnded = [&](Touch*, Event*) {
        h.director()->replaceScene(Scene::create());
        // Replacing only records the next scene. The old one stays current for the rest of the
        // callback, so nodes in the middle of a dispatch are not pulled away.
        EXPECT_EQ(h.director()->getRunningScene(), scene);
        // A fixed-priority listener outlives scenes; its owner drops it.
        h.director()->getEventDispatcher()->removeEventListener(l);
    };
    h.director()->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);
    h.step();
    h.tap({10, 10});
    EXPECT_EQ(h.director()->getRunningScene(), scene);
    h.step();
    // The old scene may be freed by now, so the pointer is only compared and never followed.
    EXPECT_NE(h.director()->getRunningScene(), scene);
    // Drops whatever the popup logged during the first tap, so that the check below sees the
    // second tap alone.
    log.clear();
    h.tap({10, 10});
    EXPECT_TRUE(log.empty()) << "the old screen's widgets are gone";
}
