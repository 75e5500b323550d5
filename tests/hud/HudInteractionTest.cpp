/*
 * Checks how the HUD's interaction button decides whether an event can run and what it then shows.
 * Events are built in memory and added to the engine of the test world; the HUD looks them up by
 * id and follows actions that name another event. A target list then goes to setActionButtonShow,
 * and the tests read back the button's name, tag, label and colour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/Scene.h"
#include "eng/ui/UI.h"
#include "events/GameMsgEvent.h"
#include "events/RecordingEventWorld.h"
#include "hud/GamePlayHUDLayer.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"

namespace {

// Builds an event from pairs of action kind and text. An empty text is left out, so that action
// has no texts at all rather than one empty string. The default trigger 6 comes back later as the
// button's tag.
ST_EVENT_DATA event(const std::string& id, std::vector<std::pair<int, std::string>> actions,
                    int trigger = 6) {
    ST_EVENT_DATA e;
    e.id = id;
    e.trigger = trigger;
    for (auto& [kind, text] : actions) {
        ST_EVENT_ACTION a;
        a.kind = kind;
        if (!text.empty()) a.texts.push_back(text);
        e.actions.push_back(a);
    }
    return e;
}

class HudInteractionTest : public ::testing::Test {
  protected:
    // If the HUD cannot be created, the assertion leaves SetUp early and the test body does not
    // run, so `events` is never used while null.
    void SetUp() override {
        hud = GamePlayHUDLayer::create();
        ASSERT_NE(hud, nullptr);
        h.runScene()->addChild(hud);
        events = world.engine;
    }
    // Members are destroyed in reverse order, so the game data outlives the harness and the event
    // world declared after it.
    testsupport::GameDataScope data;
    EngineHarness h;
    eventtest::EventEngineTest world;
    GamePlayHUDLayer* hud = nullptr;
    GameMsgEvent* events = nullptr;
};

TEST_F(HudInteractionTest, RunnableEventsFollowTheirCallsAndACycleEnds) {
    events->appendGeneratedEvent(event("talk", {{34, ""}}));
    events->appendGeneratedEvent(event("calls_talk", {{32, "talk"}}));
    events->appendGeneratedEvent(event("next_to_talk", {{42, "talk"}}));
    // loop_a and loop_b name each other, through kinds 32 and 42. The check must end on such a
    // ring and report false instead of following it forever.
    events->appendGeneratedEvent(event("loop_a", {{32, "loop_b"}}));
    events->appendGeneratedEvent(event("loop_b", {{42, "loop_a"}}));
    events->appendGeneratedEvent(event("calls_missing", {{32, "nothing"}}));
    // One call that leads to a runnable event is enough: the ring behind the first action must not
    // hide "talk" behind the second.
    events->appendGeneratedEvent(event("loop_then_talk", {{32, "loop_a"}, {32, "talk"}}));
    struct Case {
        const char* id;
        bool runnable;
    };
    for (const Case& c :
         {Case{"talk", true}, Case{"calls_talk", true}, Case{"next_to_talk", true}, Case{"loop_a", false},
          Case{"calls_missing", false}, Case{"loop_then_talk", true}, Case{"no_such_event", false}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(hud->checkEventRunPossible(c.id), c.runnable);
    }
}

TEST_F(HudInteractionTest, EventButtonTakesTheLabelOfItsFirstLabelledAction) {
    // Kind 1 gives no label of its own, as "plain" shows with the general "Go". The search passes
    // over it to 122, which gives "Save", and 127 no longer counts.
    events->appendGeneratedEvent(event("save_then_shop", {{1, ""}, {122, ""}, {127, ""}}));
    events->appendGeneratedEvent(event("gate", {{156, ""}}));
    events->appendGeneratedEvent(event("plain", {{1, ""}}));
    events->appendGeneratedEvent(event("dead_end", {{32, "nothing"}}));
    struct Case {
        const char* id;
        const char* label;
        bool grey;
    };
    for (const Case& c : {Case{"save_then_shop", "Save", false}, Case{"gate", "Open", false},
                          Case{"plain", "Go", false}, Case{"dead_end", "", true}}) {
        SCOPED_TRACE(c.id);
        // A shown button keeps its target, so it is hidden before each case. The label is cleared
        // too, or "dead_end" would still carry the "Go" of the case before.
        hud->setActionButtonShow(false, nullptr);
        hud->getInteractionLabel()->setString("");
        MAP_OBJ_NODE object;
        std::vector<ACTION_BUTTON_SHOW_UNIT_INFO> list = {
            {3, nullptr, &object, 30.f, events->getOneStageEventData(c.id)}};
        hud->setActionButtonShow(true, &list);
        eng::ui::Button* button = hud->getInteractionButton();
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->getName(), c.id);
        EXPECT_EQ(button->getTag(), 6);
        EXPECT_EQ(hud->getInteractionLabel()->getString(), c.label);
        // a button that cannot act is greyed, but still takes the touch
        EXPECT_EQ(button->getColor() == eng::Color3B(80, 80, 80), c.grey);
        EXPECT_TRUE(button->isEnabled());
    }
    // a shown button is not replaced until hidden
    MAP_OBJ_NODE other;
    std::vector<ACTION_BUTTON_SHOW_UNIT_INFO> list = {
        {3, nullptr, &other, 10.f, events->getOneStageEventData("gate")}};
    // The gate is nearer, 10 against 30, and still does not take over the button.
    hud->setActionButtonShow(true, &list);
    EXPECT_EQ(hud->getInteractionButton()->getName(), "dead_end");
    // a target at 1e8 or farther is no target
    hud->setActionButtonShow(false, nullptr);
    // Exactly the limit, which shows that the limit itself already counts as too far.
    list[0].distance = 100000000.f;
    hud->setActionButtonShow(true, &list);
    EXPECT_FALSE(hud->getInteractionButton()->isVisible());
}

}  // namespace
