// Touch semantics of the widgets: who takes a touch, which events it sees,
// swallowing, and widgets that remove their own screen from the callback.
#include <gtest/gtest.h>

#include <vector>

#include "eng/Event.h"
#include "eng/ui/Button.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/Text.h"
#include "support/EngineHarness.h"

using namespace eng;
using namespace eng::ui;
using Type = Widget::TouchEventType;

namespace {

/// Records the events of one widget.
struct Recorder {
    std::vector<Type> events;
    // The callback keeps this recorder's address, so the recorder has to stay where it is for as
    // long as touches are sent to the widget.
    void attach(Widget* w) {
        w->addTouchEventListener([this](Ref*, Type t) { events.push_back(t); });
    }
};

/// A 100x100 touch-enabled panel whose lower-left corner is at `origin`.
Layout* panelAt(Vec2 origin, Size size = {100, 100}) {
    Layout* p = Layout::create();
    p->setContentSize(size);
    p->setPosition(origin);
    p->setTouchEnabled(true);
    return p;
}

/// A fixed-priority-1 listener like the play scene's; counts what it hears.
struct SceneListener {
    int began = 0, ended = 0;
    RefPtr<EventListenerTouchOneByOne> listener;
    // The counters are reached through the captured address, so this object must not be copied or
    // moved once it is built. The harness has to exist before it, because the listener goes into
    // the Director's dispatcher.
    SceneListener() {
        listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++began;
            // Returning true claims the touch; without that the listener would not be told of its
            // end and `ended` would stay at 0.
            return true;
        };
        listener->onTouchEnded = [this](Touch*, Event*) { ++ended; };
        // A positive fixed priority comes after the listeners tied to scene nodes, so a widget
        // that swallows a touch keeps it from being counted here.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener.get(), 1);
    }
};

}  // namespace

TEST(WidgetTouch, EndedOnlyWhenTheFingerLiftsInside) {
    // Each case puts the finger down at (150, 150) in a panel covering 100..200 on both axes, then
    // plays `moves` and lifts or cancels at `end`. Moves outside the panel still arrive as MOVED.
    // What decides between ENDED and CANCELLED is the point of the lift: "off and back" ends
    // normally although it left the panel, while "lift outside after moving inside" is cancelled
    // although its last move was inside.
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        Vec2 end;
        bool cancel;
        std::vector<Type> expected;
        bool shrinkBeforeTheEnd = false;  // a pop-out: scale 0 while the finger is down
    } cases[] = {
        {"tap", {}, {150, 150}, false, {Type::BEGAN, Type::ENDED}},
        {"move inside",
         {{160, 160}, {170, 120}},
         {170, 120},
         false,
         {Type::BEGAN, Type::MOVED, Type::MOVED, Type::ENDED}},
        {"slide off", {{250, 150}}, {250, 150}, false, {Type::BEGAN, Type::MOVED, Type::CANCELLED}},
        {"off and back",
         {{250, 150}, {140, 140}},
         {140, 140},
         false,
         {Type::BEGAN, Type::MOVED, Type::MOVED, Type::ENDED}},
        {"lift outside after moving inside",
         {{120, 120}},
         {400, 400},
         false,
         {Type::BEGAN, Type::MOVED, Type::CANCELLED}},
        {"cancelled inside", {}, {150, 150}, true, {Type::BEGAN, Type::CANCELLED}},
        {"scaled to 0, lifted near the origin", {}, {50, 50}, false, {Type::BEGAN, Type::CANCELLED}, true},
    };
    for (const auto& c : cases) {
        // A new harness for each case keeps highlights, positions and listeners from carrying over
        // into the next.
        EngineHarness h;
        Scene* scene = h.runScene();
        Layout* panel = panelAt({100, 100});
        scene->addChild(panel);
        Recorder rec;
        rec.attach(panel);
        h.touchBegan({150, 150});
        EXPECT_TRUE(panel->isHighlighted()) << c.name;
        for (Vec2 m : c.moves) h.touchMoved(m);
        // The scale changes after BEGAN, so the panel already owns the touch and still has to get
        // a closing event; with no area left, that event is CANCELLED.
        if (c.shrinkBeforeTheEnd) panel->setScale(0.f);
        if (c.cancel)
            h.touchCancelled(c.end);
        else
            h.touchEnded(c.end);
        EXPECT_EQ(rec.events, c.expected) << c.name;
        // The highlight has to go off however the touch ends, including a cancel or a lift
        // outside.
        EXPECT_FALSE(panel->isHighlighted()) << c.name;
        EXPECT_EQ(panel->getTouchBeganPosition(), Vec2(150, 150)) << c.name;
        EXPECT_EQ(panel->getTouchEndPosition(), c.end) << c.name;
        // Without a move there is no position to compare, so the cases with an empty list skip
        // this check.
        if (!c.moves.empty()) {
            EXPECT_EQ(panel->getTouchMovePosition(), c.moves.back()) << c.name;
        }
    }
}

TEST(WidgetTouch, OnlyVisibleEnabledTouchEnabledWidgetsInsideTheirClippingParentsTakeTouches) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; they work on the
        // three panels they are handed.
        void (*setup)(Layout* outer, Layout* clip, Layout* target);
        Vec2 point;
        bool takes;
    } cases[] = {
        {"plain", [](Layout*, Layout*, Layout*) {}, {150, 150}, true},
        {"outside its rect", [](Layout*, Layout*, Layout*) {}, {250, 150}, false},
        {"edge counts as inside", [](Layout*, Layout*, Layout*) {}, {100, 100}, true},
        {"hidden", [](Layout*, Layout*, Layout* t) { t->setVisible(false); }, {150, 150}, false},
        {"ancestor hidden", [](Layout* o, Layout*, Layout*) { o->setVisible(false); }, {150, 150}, false},
        {"disabled", [](Layout*, Layout*, Layout* t) { t->setEnabled(false); }, {150, 150}, false},
        {"ancestor disabled", [](Layout* o, Layout*, Layout*) { o->setEnabled(false); }, {150, 150}, false},
        {"touch off", [](Layout*, Layout*, Layout* t) { t->setTouchEnabled(false); }, {150, 150}, false},
        {"touch off and on again",
         [](Layout*, Layout*, Layout* t) {
             t->setTouchEnabled(false);
             t->setTouchEnabled(true);
         },
         {150, 150},
         true},
        // The clipping panel covers x 0..180: the target's right part (x 180..200) is clipped away.
        {"outside the clipping parent", [](Layout*, Layout*, Layout*) {}, {190, 150}, false},
        {"clipping off", [](Layout*, Layout* c, Layout*) { c->setClippingEnabled(false); }, {190, 150}, true},
        {"bright off is a look only",
         [](Layout*, Layout*, Layout* t) { t->setBright(false); },
         {150, 150},
         true},
        // A pop-in starts at scale 0: it covers no point, neither where it will be nor near the origin.
        {"scaled to 0", [](Layout*, Layout*, Layout* t) { t->setScale(0.f); }, {150, 150}, false},
        {"scaled to 0, near the origin",
         [](Layout*, Layout*, Layout* t) { t->setScale(0.f); },
         {50, 50},
         false},
        {"one axis scaled to 0", [](Layout*, Layout*, Layout* t) { t->setScaleY(0.f); }, {50, 50}, false},
        {"ancestor scaled to 0", [](Layout* o, Layout*, Layout*) { o->setScale(0.f); }, {50, 50}, false},
        {"clipping parent scaled to 0",
         [](Layout*, Layout* c, Layout*) { c->setScaleX(0.f); },
         {150, 150},
         false},
        {"growing from 0 takes touches again",
         [](Layout*, Layout*, Layout* t) {
             t->setScale(0.f);
             t->setScale(1.f);
         },
         {150, 150},
         true},
    };
    // Each case builds the same tree: outer, 1280x720, holds clip, 180 wide, which holds the
    // target at 100..200. Only the target has a recorder, so an empty record means that the target
    // did not take the tap, whoever else might have.
    for (const auto& c : cases) {
        EngineHarness h;
        Scene* scene = h.runScene();
        Layout* outer = Layout::create();  // a widget ancestor, not touch-enabled
        outer->setContentSize({1280, 720});
        scene->addChild(outer);
        Layout* clip = Layout::create();
        clip->setContentSize({180, 720});
        clip->setClippingEnabled(true);
        outer->addChild(clip);
        Layout* target = panelAt({100, 100});
        clip->addChild(target);
        // This shows that x = 190 lies within the target's own rectangle, so it is the clip edge
        // at 180 that turns the tap away. The name is wrapped in a string because comparing two
        // character pointers would compare addresses, not text.
        if (std::string(c.name) == "outside the clipping parent" || std::string(c.name) == "clipping off") {
            EXPECT_TRUE(target->hitTest(c.point));
        }
        // The setup needs the finished tree, since hiding, disabling or scaling an ancestor is
        // meant to reach the target through its parents.
        c.setup(outer, clip, target);
        Recorder rec;
        rec.attach(target);
        h.tap(c.point);
        EXPECT_EQ(!rec.events.empty(), c.takes) << c.name;
        // The direct query has to agree with what the real tap did, so code that asks beforehand
        // gets the same answer.
        EXPECT_EQ(target->canTakeTouchAt(c.point), c.takes && target->isTouchEnabled()) << c.name;
    }
}

// The two panels overlap in 150..200 on both axes. The taps go to the shared part, then to a part
// only the back panel covers, then to empty space, and the scene listener's count grows only for
// the last of these.
TEST(WidgetTouch, FrontMostWidgetTakesTheTouchAndSwallowingStopsTheSceneListener) {
    EngineHarness h;
    Scene* scene = h.runScene();
    SceneListener sceneListener;
    Layout* back = panelAt({100, 100});
    Layout* front = panelAt({150, 150});
    // The front panel is added first but with the higher z-order, so the test fails if the order
    // of adding decides who is in front.
    scene->addChild(front, 2);
    scene->addChild(back, 1);
    Recorder backRec, frontRec;
    backRec.attach(back);
    frontRec.attach(front);

    h.tap({175, 175});  // both hold the point: the front one swallows it
    EXPECT_EQ(frontRec.events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_TRUE(backRec.events.empty());
    EXPECT_EQ(sceneListener.began, 0);

    h.tap({110, 110});  // only the back one
    EXPECT_EQ(backRec.events.size(), 2u);
    // The count is still 0 because the back panel swallows its touch as well.
    EXPECT_EQ(sceneListener.began, 0);

    h.tap({600, 600});  // no widget: the scene listener hears it
    EXPECT_EQ(sceneListener.began, 1);
    EXPECT_EQ(sceneListener.ended, 1);

    // A disabled button does not claim, so the scene listener hears the touch.
    Button* button = Button::create();
    button->setContentSize({100, 100});
    // The button has no picture or title here, so it is told to keep the size it was given rather
    // than take one from its content.
    button->ignoreContentAdaptWithSize(false);
    button->setPosition({500, 150});
    scene->addChild(button);
    Recorder buttonRec;
    buttonRec.attach(button);
    button->setEnabled(false);
    // Both button taps use the same point, so the enabled flag is the only difference: disabled,
    // the tap raises the scene count from 1 to 2; enabled, it leaves the count at 2.
    h.tap({500, 150});
    EXPECT_TRUE(buttonRec.events.empty());
    EXPECT_EQ(sceneListener.began, 2);
    button->setEnabled(true);
    h.tap({500, 150});
    EXPECT_EQ(buttonRec.events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_EQ(sceneListener.began, 2);
}

// The same point is tapped three times with different swallow settings. The touch passes from the
// row to the list, the closing panel and finally the scene listener, and stops at the first one
// that swallows. The recorders are not cleared in between, so the expected sizes are running
// totals, two events for each tap heard.
TEST(WidgetTouch, NonSwallowingRowLetsTheListenersBehindItSeeTheTouch) {
    EngineHarness h;
    Scene* scene = h.runScene();
    SceneListener sceneListener;
    Layout* closer =
        panelAt({0, 0}, {1280, 720});  // a full-screen panel behind the list that closes the screen
    // The closing panel is added before the list with the same z-order, which puts it behind the
    // list.
    scene->addChild(closer);
    ScrollView* list = ScrollView::create();
    list->setContentSize({300, 300});
    list->setInnerContainerSize({300, 600});
    list->setPosition({100, 100});
    scene->addChild(list);
    // The inner container is 600 high in a view of 300, so it starts 300 below the view's lower
    // edge. With the list at y = 100, the row's bottom is at 100 - 300 + 500 = 300.
    Layout* row = panelAt({0, 500}, {300, 100});
    row->setSwallowTouches(false);
    list->addChild(row);
    Recorder rowRec, listRec, closerRec;
    rowRec.attach(row);
    listRec.attach(list);
    closerRec.attach(closer);
    // The list was not told to swallow, so this pins the default that the first tap depends on.
    EXPECT_TRUE(list->isSwallowTouches());

    // The row's top 100 points show at the top of the view (y 300..400). The
    // row lets the touch through to the list, which keeps it: dragging a list
    // never reaches the panel behind it or the scene.
    h.tap({200, 350});
    EXPECT_EQ(rowRec.events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_EQ(listRec.events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_TRUE(closerRec.events.empty());
    EXPECT_EQ(sceneListener.began, 0);

    // With neither swallowing, every listener behind sees the same touch.
    list->setSwallowTouches(false);
    closer->setSwallowTouches(false);
    h.tap({200, 350});
    // The row and the list go from 2 to 4 events, while the closing panel, which heard nothing the
    // first time, has its first 2.
    EXPECT_EQ(rowRec.events.size(), 4u);
    EXPECT_EQ(listRec.events.size(), 4u);
    EXPECT_EQ(closerRec.events.size(), 2u);
    EXPECT_EQ(sceneListener.began, 1);
    EXPECT_EQ(sceneListener.ended, 1);

    // A swallowing row keeps the touch for itself.
    row->setSwallowTouches(true);
    h.tap({200, 350});
    EXPECT_EQ(rowRec.events.size(), 6u);
    // The list stays at 4 because the row in front of it now stops the touch, which also keeps the
    // scene count at 1.
    EXPECT_EQ(listRec.events.size(), 4u);
    EXPECT_EQ(sceneListener.began, 1);
}

// The row is tapped at its own place both times, first while it is scrolled out of view and then
// after it has been brought in, so the difference comes from the list's visible area alone.
TEST(WidgetTouch, RowsScrolledOutOfTheViewTakeNoTouch) {
    EngineHarness h;
    Scene* scene = h.runScene();
    ScrollView* list = ScrollView::create();
    list->setContentSize({300, 300});
    list->setInnerContainerSize({300, 600});
    list->setPosition({100, 100});
    scene->addChild(list);
    Layout* low = panelAt({0, 0}, {300, 100});  // the inner container's bottom row
    list->addChild(low);
    Recorder rec;
    rec.attach(low);
    // At first the inner container sits at y = 300 - 600: the row is at world y -200..-100.
    EXPECT_EQ(low->convertToWorldSpace({0, 0}), Vec2(100, -200));
    // The point is inside the row's rectangle but below the view, which covers y 100..400, so the
    // list's clipping has to reject it.
    h.tap({200, -150});
    EXPECT_TRUE(rec.events.empty());
    // Scrolling to the bottom lifts the inner container by 300, from -300 to 0, and the row's
    // lower edge from -200 to 100.
    list->jumpToBottom();
    EXPECT_EQ(low->convertToWorldSpace({0, 0}), Vec2(100, 100));
    h.tap({200, 150});
    EXPECT_EQ(rec.events.size(), 2u);
}

// Each round removes the screen on a different event, yet plays the whole touch to its end. The
// dispatcher therefore has to cope with a target that vanishes in the middle of a touch, and must
// let go of it afterwards.
TEST(WidgetTouch, RemovingTheWidgetOrItsWholeScreenInsideItsCallbackIsSafe) {
    for (Type removeOn : {Type::BEGAN, Type::MOVED, Type::ENDED, Type::CANCELLED}) {
        EngineHarness h;
        Scene* scene = h.runScene();
        // One step before counting lets start-up objects settle, so they do not disturb the
        // comparison at the end.
        h.step();
        const long before = Ref::liveObjectCount();
        {
            Node* screen = Node::create();  // the screen: a layer holding a panel holding the button
            Layout* panel = Layout::create();
            panel->setContentSize({1280, 720});
            screen->addChild(panel);
            Button* button = Button::create();
            button->ignoreContentAdaptWithSize(false);
            button->setContentSize({100, 100});
            button->setPosition({200, 200});
            panel->addChild(button);
            scene->addChild(screen);
            std::vector<Type> seen;
            // The screen is captured as a plain pointer, because a counted reference held by its
            // own descendant's callback would form a cycle and the final count would not return to
            // its start.
            button->addTouchEventListener([&seen, screen, removeOn](Ref* sender, Type t) {
                seen.push_back(t);
                if (t == removeOn) {
                    screen->removeFromParent();
                    // The sender is still alive until the callback returns.
                    EXPECT_EQ(static_cast<Widget*>(sender)->getParent() != nullptr, true);
                }
            });
            h.touchBegan({200, 200});
            // For the cancel round the finger has to leave the button, so it moves and lifts at
            // (400, 400); a shift to (205, 205) stays inside and leads to ENDED.
            h.touchMoved(removeOn == Type::CANCELLED ? Vec2(400, 400) : Vec2(205, 205));
            if (removeOn == Type::CANCELLED)
                h.touchEnded({400, 400});
            else
                h.touchEnded({205, 205});
            // This also proves that nothing arrives after the removal: when the screen goes on
            // BEGAN, the move and the lift that follow must add no further events.
            EXPECT_EQ(seen.back(), removeOn);
            h.step();  // the pool drains: the screen is gone
            EXPECT_EQ(scene->getChildrenCount(), 0u);
        }
        // An equal count means that the screen, the panel and the button were all freed; a
        // reference left behind in the dispatcher would keep the number higher.
        EXPECT_EQ(Ref::liveObjectCount(), before);
        // Later touches find nothing and nothing breaks.
        h.tap({200, 200});
    }
}

// The callback replaces the scene that holds its own button while the touch is still being
// handled. The next step completes the change, after which the old button must no longer answer.
TEST(WidgetTouch, ReplacingTheSceneFromAButtonCallback) {
    EngineHarness h;
    Scene* scene = h.runScene();
    Button* button = Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize({100, 100});
    button->setPosition({200, 200});
    scene->addChild(button);
    int calls = 0;
    button->addTouchEventListener([&](Ref*, Type t) {
        // A tap sends both BEGAN and ENDED; acting on ENDED alone makes one tap replace the scene
        // once.
        if (t != Type::ENDED) return;
        ++calls;
        Director::getInstance()->replaceScene(Scene::create());
    });
    h.tap({200, 200});
    h.step();
    EXPECT_EQ(calls, 1);
    // The old scene may be gone by now, so its pointer is only compared, not followed. The new
    // scene was created while the old one was alive, so the two addresses differ.
    EXPECT_NE(h.scene(), scene);
    // This is the button's former place; if its listener had outlived the scene, the count would
    // rise to 2.
    h.tap({200, 200});
    EXPECT_EQ(calls, 1);
}

TEST(WidgetTouch, TextSqueezeUsesTheMeasuredWidth) {
    EngineHarness h;
    Text* t = Text::create("abcd", "Arial", 20);  // 4 x 10 wide
    ASSERT_TRUE(t);
    // The text has no parent to own it, so the test holds its own reference and gives it back at
    // the end.
    t->retain();
    EXPECT_EQ(t->getContentSize(), Size(40, 20));
    // The width of the first text is kept as the room available. The longer text measures 8 x 10 =
    // 80, so a scale of 40 / 80 = 0.5 fits it into the same space.
    const float laidOut = t->getContentSize().width;
    t->setString("abcdefgh");
    EXPECT_EQ(t->getContentSize().width, 80.f);
    t->setScaleX(laidOut / t->getContentSize().width);
    EXPECT_FLOAT_EQ(t->getScaleX(), 0.5f);
    // A fixed text area keeps its size.
    t->ignoreContentAdaptWithSize(false);
    t->setContentSize({300, 50});
    // Measured by its content, "x" would be 10x20, so an unchanged 300x50 shows that setting the
    // text no longer resizes the label.
    t->setString("x");
    EXPECT_EQ(t->getContentSize(), Size(300, 50));
    t->release();
}
