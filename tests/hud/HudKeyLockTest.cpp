// The key-lock popup on the shipped "hold" skeleton, frame by frame: the
// touch picks the lock's animation by the keys the event asks for, the end
// of that animation runs the event (or not) and closes the popup.

#include <string>
#include <utility>
#include <vector>

#include "core/ItemInven.h"
#include "eng/Director.h"
#include "eng/spine/SkeletonNodes.h"
#include "eng/ui/UI.h"
#include "events/GameMsgEvent.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudActBtnOpenAniLayer.h"
#include "hud/HudSceneFixture.h"

namespace {

using Lock = HudActBtnOpenAniLayer;

ST_EVENT_CONDITION keyNeed(const char* key, int count, int op = STATUS_GREATER_EQUAL) {
    ST_EVENT_CONDITION c;
    c.kind = COND_ITEM;
    c.target = key;
    c.op = op;
    c.value = count;
    return c;
}

ST_EVENT_ACTION act(int kind, std::vector<std::string> texts = {}) {
    ST_EVENT_ACTION a;
    a.kind = kind;
    a.texts = std::move(texts);
    return a;
}

class HudKeyLockTest : public HudSceneFixture {
  protected:
    void SetUp() override {
        HudSceneFixture::SetUp();
        lock = hud->getHoldLayer();
        ASSERT_NE(lock, nullptr);
        ASSERT_FALSE(lock->isVisible());
        h.step(31);  // past the HUD's input lock
        ASSERT_EQ(scene->getSubPopupCount(), 0);
        events = GameMsgEvent::getInstance();
    }
    void addEvent(const std::string& id, int trigger, std::vector<ST_EVENT_CONDITION> conditions,
                  std::vector<ST_EVENT_ACTION> actions) {
        ST_EVENT_DATA e;
        e.id = id;
        e.trigger = trigger;
        e.conditions = std::move(conditions);
        e.actions = std::move(actions);
        events->appendGeneratedEvent(std::move(e));
    }
    void holdKeys(const char* key, int count) {
        ST_ITEM item;
        item.itemId = key;
        item.pk = 9000 + count;
        item.count = count;
        ItemInven::getInstance()->getItemInvenP(1)->items.push_back(item);
    }
    /// How often the event's first action was queued.
    int runs(const std::string& id) { return events->getOneStageEventData(id)->actions[0].runCount; }
    void touchLock() {
        eng::ui::Widget* panel = lock->getTouchPanel();
        const eng::Size s = panel->getContentSize();
        h.tap(panel->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)));
    }
    std::string playing() const {
        const auto* entry = lock->getLock() ? lock->getLock()->getCurrent() : nullptr;
        return entry ? entry->animation->name : "";
    }
    Lock* lock = nullptr;
    GameMsgEvent* events = nullptr;
};

TEST_F(HudKeyLockTest, TheTouchPlaysTheLockByTheKeysAndItsEndRunsTheEvent) {
    const ST_EVENT_ACTION message = act(35, {"Gold", "color_gui_red_text"});
    addEvent("no_key", NPC_CLICK, {}, {message});
    addEvent("two_blue", NPC_CLICK, {keyNeed("itkeyblue", 2)}, {message});
    addEvent("red_black", CHAR_CLICK, {keyNeed("itkeyred", 1), keyNeed("itkeyblack", 1)}, {message});
    holdKeys("itkeyblue", 1);
    holdKeys("itkeyred", 1);
    holdKeys("itkeyblack", 1);
    struct Case {
        const char* id;
        int tag;
        const char* first;  // played on the touch
        int firstState;
        int framesToOpen;   // frames until "open" follows "rotate"; 0 when it does not
        int framesToClose;  // frames after the last animation started
        int runs;
    };
    // "nokey" lasts 0.5 s, "rotate" 0.6 s, "open" 0.8 s; the end comes one
    // update after the animation completes.
    for (const Case& c : {Case{"no_key", NPC_CLICK, "open", Lock::OPENING, 0, 50, 1},
                          Case{"two_blue", NPC_CLICK, "nokey", Lock::REFUSED, 0, 32, 0},
                          Case{"red_black", CHAR_CLICK, "rotate", Lock::TURNING, 38, 50, 1}}) {
        SCOPED_TRACE(c.id);
        lock->showHoldBtnAni(c.id, c.tag);
        ASSERT_TRUE(lock->isVisible());
        EXPECT_EQ(scene->getSubPopupCount(), 1);
        EXPECT_EQ(playing(), "stand");
        EXPECT_EQ(lock->getKeys()[0].held, 1);
        h.step(5);  // standing waits for the touch
        EXPECT_EQ(lock->getState(), Lock::WAITING);
        touchLock();
        EXPECT_EQ(playing(), c.first);
        EXPECT_EQ(lock->getState(), c.firstState);
        EXPECT_FALSE(lock->getTouchPanel()->isTouchEnabled());
        EXPECT_FALSE(lock->isEnded());  // the replaced "stand" ended, but that end is cleared
        if (c.framesToOpen) {
            h.step(c.framesToOpen - 2);
            EXPECT_EQ(lock->getState(), Lock::TURNING);
            h.step(2);
            EXPECT_EQ(lock->getState(), Lock::OPENING);
            EXPECT_EQ(playing(), "open");
        }
        h.step(c.framesToClose - 3);
        EXPECT_TRUE(lock->isVisible());
        EXPECT_EQ(runs(c.id), 0);
        h.step(3);
        EXPECT_FALSE(lock->isVisible());
        EXPECT_EQ(lock->getLock(), nullptr);
        EXPECT_EQ(runs(c.id), c.runs);
        EXPECT_EQ(scene->getSubPopupCount(), 0);
    }
}

TEST_F(HudKeyLockTest, KeysNeededIncludeCalledEventsAndACycleEnds) {
    addEvent("gate", NPC_CLICK, {}, {act(32, {"gate_check"}), act(32, {"gate_open"})});
    addEvent("gate_check", ETC_TRIGGER, {keyNeed("itkeyred", 1, STATUS_SMALLER)}, {act(35, {"x", "y"})});
    // the value counts whatever the operator; a later condition overrides
    addEvent("gate_open", ETC_TRIGGER, {keyNeed("itkeyred", 2), keyNeed("itkeyblack", 3)},
             {act(32, {"gate"})});
    lock->checkEvtConditionKeyNeed("gate");
    EXPECT_EQ(lock->getKeys()[0].needed, 0);
    EXPECT_EQ(lock->getKeys()[1].needed, 2);
    EXPECT_EQ(lock->getKeys()[2].needed, 3);
    // opening starts from zero needs
    lock->showHoldBtnAni("gate_check", NPC_CLICK);
    EXPECT_EQ(lock->getKeys()[1].needed, 1);
    EXPECT_EQ(lock->getKeys()[2].needed, 0);
    lock->hideHoldButtonLayer();
}

TEST_F(HudKeyLockTest, EveryCloseLetsTheMapMoveAndAReopenForTheSameEventDoesNotRestart) {
    addEvent("door", NPC_CLICK, {}, {act(35, {"Gold", "color_gui_red_text"})});
    // the interaction button opens it
    MAP_OBJ_NODE object;
    std::vector<ACTION_BUTTON_SHOW_UNIT_INFO> list = {
        {3, nullptr, &object, 10.f, events->getOneStageEventData("door")}};
    hud->setActionButtonShow(true, &list);
    hud->interactionButtonTouch(static_cast<int>(eng::ui::Widget::TouchEventType::BEGAN));
    hud->interactionButtonTouch(static_cast<int>(eng::ui::Widget::TouchEventType::ENDED));
    ASSERT_TRUE(lock->isVisible());
    EXPECT_EQ(lock->getEventId(), "door");
    EXPECT_FALSE(hud->getInteractionButton()->isVisible());
    // the button is not shown again while the popup is up
    hud->setActionButtonShow(true, &list);
    EXPECT_FALSE(hud->getInteractionButton()->isVisible());
    touchLock();
    ASSERT_EQ(lock->getState(), Lock::OPENING);
    lock->showHoldBtnAni("door", NPC_CLICK);
    EXPECT_EQ(lock->getState(), Lock::OPENING);
    EXPECT_EQ(scene->getSubPopupCount(), 1);

    // the close button
    lock->pressCloseButton();
    EXPECT_FALSE(lock->isVisible());
    EXPECT_EQ(scene->getSubPopupCount(), 0);
    h.step(60);
    EXPECT_EQ(runs("door"), 0);

    // the back key, after every other screen
    lock->showHoldBtnAni("door", NPC_CLICK);
    hud->showEventCommonMsgPopup("popup_common_message", "", "Gold");
    EXPECT_EQ(scene->getSubPopupCount(), 2);
    EXPECT_TRUE(hud->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));
    EXPECT_TRUE(lock->isVisible());
    EXPECT_TRUE(hud->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));
    EXPECT_FALSE(lock->isVisible());
    EXPECT_EQ(scene->getSubPopupCount(), 0);
    EXPECT_FALSE(hud->checkOnKeyReleased(eng::KeyCode::KEY_BACK, nullptr));
    EXPECT_EQ(scene->getSubPopupCount(), 0);
}

}  // namespace
