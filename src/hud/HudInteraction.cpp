// The interaction button: the map hands the HUD the targets near the
// leader, the nearest one gives the button its meaning (a quest, a list of
// quests or a map event) and its label; releasing the full bar acts on it.

#include <algorithm>

#include "core/GameFileDataInfo.h"
#include "core/StoryState.h"
#include "eng/Action.h"
#include "eng/ui/UI.h"
#include "events/DialogLayer.h"
#include "events/GameMsgEvent.h"
#include "events/QuestFunctions.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudActBtnOpenAniLayer.h"
#include "play/GamePlayScene.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

constexpr int kCallEvent = 32;
constexpr int kNextEvent = 42;
// Starting value of the nearest-target search; an entry at this distance or beyond is not chosen.
constexpr float kNoTarget = 100000000.f;
// the runnable test's marks
constexpr uint8_t kUnknown = 0;
constexpr uint8_t kNotRunnable = 1;
constexpr uint8_t kRunnable = 2;

// Null for a unit target, whose ids are in the unit itself, and for a target without an object. A
// target of kind 1 whose unit is null falls back to its object.
const std::vector<std::string>* questListOf(const ACTION_BUTTON_SHOW_UNIT_INFO& t) {
    if (t.kind == 1 && t.unit) return nullptr;
    return t.object ? &t.object->objQuestIds : nullptr;
}

// Returns a copy, so callers can loop over the result directly whichever source the ids came from.
std::vector<std::string> questIdsOf(const ACTION_BUTTON_SHOW_UNIT_INFO& t) {
    if (t.kind == 1 && t.unit) return {t.unit->npcQuestIds.begin(), t.unit->npcQuestIds.end()};
    if (const auto* list = questListOf(t)) return *list;
    return {};
}

// For a unit without an event pointer, both an empty id and "-1" mean that it has no event.
bool hasEvent(const ACTION_BUTTON_SHOW_UNIT_INFO& t) {
    if (t.event) return true;
    if (t.kind == 1 && t.unit) return !t.unit->eventId.empty() && t.unit->eventId != "-1";
    return false;
}

// The event pointer wins over the unit's own id, in the same order as `hasEvent`, so the id
// belongs to the event that test found.
std::string eventIdOf(const ACTION_BUTTON_SHOW_UNIT_INFO& t) {
    if (t.event) return t.event->id;
    if (t.unit) return t.unit->eventId;
    return {};
}

// The label of an event: the first of its actions with a code of this table.
const char* eventLabelKey(const ST_EVENT_DATA* event) {
    if (!event) return "act_btn_run";
    // The order of the actions decides, not the order of the tests below: actions 122 then 34 give
    // the save label, not the talk label.
    for (const ST_EVENT_ACTION& a : event->actions) {
        const int c = a.kind;
        if (c == 34) return "act_btn_talk";
        if ((c >= 127 && c <= 133) || c == 179 || c == 181) return "act_btn_shop";
        if (c == 121) return "act_btn_run_waypoint";
        if (c == 6 || c == 123) return "act_btn_run_enter";
        if (c == 122) return "act_btn_save";
        if (c == 156) return "act_btn_open";
        if (c == 163) return "act_btn_ad_dun_enter";
    }
    return "act_btn_run";
}

// The default also serves status -1, which the button uses when it stands for a list of quests.
const char* questLabelKey(int status) {
    switch (status) {
        case QUEST_UNLOCKED:
            return "act_btn_qt_unlocked";
        case QUEST_REWARD:
            return "act_btn_qt_reward";
        default:
            return "act_btn_qt_check";
    }
}

}  // namespace

// Clears what a press reads (tag, name and user data) along with the visibility. The two setters
// refuse to touch a visible button, so this has to run before another target can be shown.
void GamePlayHUDLayer::hideActionButton() {
    if (!actButton_) return;
    actButton_->setTag(0);
    actButton_->setName("");
    actUserData_ = nullptr;
    actButton_->stopAllActions();
    if (actBar_) actBar_->stopAllActions();
    actButton_->setVisible(false);
    if (actLabel_) actLabel_->setVisible(false);
}

void GamePlayHUDLayer::setActionButtonShow(bool show, const std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>* list) {
    if (!show) {
        ++requests_.actionButtonHide;
        actionTarget_.reset();
        hideActionButton();
        return;
    }
    if (!list || list->empty()) return;
    const ACTION_BUTTON_SHOW_UNIT_INFO* nearest = nullptr;
    float best = kNoTarget;
    // The comparison is strict, so the earlier entry wins a tie: distances 5, 3, 3 choose the
    // second entry.
    for (const ACTION_BUTTON_SHOW_UNIT_INFO& entry : *list) {
        if (entry.distance < best) {
            best = entry.distance;
            nearest = &entry;
        }
    }
    if (!nearest) return;
    // Stored before the type is tested, so a target that gets no button is remembered as well. It
    // is a copy of the entry, but its unit and object pointers still refer to the map's own data;
    // `forgetActionTarget` drops them.
    actionTarget_ = *nearest;
    const int type = checkActButtonType(*nearest);
    if (type < 0) return;
    ++requests_.actionButtonShow;
    if (type == 1)
        setActionButtonQuestInfo(*nearest);
    else
        setActionButtonEventInfo(eventIdOf(*nearest));
}

// Returns 1 for a quest button, 2 for an event button and -1 for none. A quest that is unlocked or
// ready for reward beats an event, while an accepted one counts just when there is no event. A
// unit with an event and one accepted quest gives 2; add a quest in QUEST_REWARD and it gives 1.
int GamePlayHUDLayer::checkActButtonType(const ACTION_BUTTON_SHOW_UNIT_INFO& target) const {
    const bool event = hasEvent(target);
    if (target.kind == 1 || target.kind == 2) {
        for (const std::string& id : questIdsOf(target)) {
            const QUEST_INFO* q = getOneQuestInfo(id);
            if (!q) continue;
            if (q->status == QUEST_UNLOCKED || q->status == QUEST_REWARD) return 1;
            if (q->status == QUEST_ACCEPTED && !event) return 1;
        }
    }
    return event ? 2 : -1;
}

void GamePlayHUDLayer::actionButtonAnimation(eng::Node* button) {
    if (!button) return;
    // Stops an earlier pulse so that two endless scale loops do not run on the button together.
    button->stopAllActions();
    // A quest button without a name is disabled by `setActionButtonQuestInfo`; the same widget is
    // reused, so it has to be enabled again here.
    if (auto* w = dynamic_cast<eng::ui::Widget*>(button); w && !w->isEnabled()) w->setEnabled(true);
    button->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(1.0f, 0.92f), eng::ScaleTo::create(1.0f, 1.0f), eng::DelayTime::create(0.1f))));
}

// A shown button is not replaced until it is hidden, nor while the key-lock
// popup is up.
void GamePlayHUDLayer::setActionButtonQuestInfo(const ACTION_BUTTON_SHOW_UNIT_INFO& target) {
    if (!actButton_ || actButton_->isVisible() || (holdLayer_ && holdLayer_->isVisible())) return;
    const std::vector<std::string> ids = questIdsOf(target);
    std::string name;
    int status = -1;
    int counted = 0, accepted = 0;
    GamePlayScene* scene = playScene();
    for (const std::string& id : ids) {
        const QUEST_INFO* q = getOneQuestInfo(id);
        if (!q || (q->status != QUEST_UNLOCKED && q->status != QUEST_ACCEPTED && q->status != QUEST_REWARD))
            continue;
        // The first quest that counts supplies the name and status. Without a leader unit the name
        // stays empty and the button ends up disabled below.
        if (counted == 0 && scene && scene->getLeaderUnit()) {
            name = q->questId;
            status = q->status;
        }
        ++counted;
        if (q->status == QUEST_ACCEPTED) ++accepted;
    }
    int tag = kTagQuest;
    actUserData_ = nullptr;
    // Two or more quests turn the button into a list. With q1 accepted and q2 ready for reward,
    // `counted` is 2 and `accepted` is 1, so the list is offered under the name q1; had both been
    // accepted, no button would be shown.
    if (counted >= 2) {
        if (accepted == counted) {
            hideActionButton();
            return;
        }
        tag = target.kind == 1 ? kTagUnitQuestList : kTagObjectQuestList;
        // The pointer loses its type here, so the tag must match it: `interactionButtonTouch`
        // passes 1 for a unit or 2 for an object beside it.
        actUserData_ = target.kind == 1 ? static_cast<void*>(target.unit) : static_cast<void*>(target.object);
        status = -1;
    }
    actButton_->setTag(tag);
    actButton_->setName(name);
    actButton_->setVisible(true);
    // An empty name or "-1" gives a still, disabled button at normal size with no pulse and no new
    // label.
    if (name.empty() || name == "-1") {
        actButton_->stopAllActions();
        actButton_->setScale(1.0f);
        actButton_->setEnabled(false);
    } else {
        actionButtonAnimation(actButton_);
        if (actLabel_) {
            actLabel_->setString(getLocalString(questLabelKey(status)));
            actLabel_->setVisible(true);
        }
    }
    if (actBar_) {
        // A release acts at 100 percent, which a touch sets when it begins; at 0 a release with no
        // beginning on this button does not act.
        actBar_->setPercent(0.f);
        actBar_->stopAllActions();
        actBar_->setVisible(false);
    }
    if (actBarBg_) actBarBg_->setVisible(false);
}

// A button for an event that cannot run is greyed but keeps taking the
// touch: pressing it still hides it.
void GamePlayHUDLayer::setActionButtonEventInfo(const std::string& eventId) {
    if (!actButton_ || actButton_->isVisible() || (holdLayer_ && holdLayer_->isVisible())) return;
    ST_EVENT_DATA* event = GameMsgEvent::getInstance()->getOneStageEventData(eventId);
    if (!event) return;
    const bool runnable = checkEventRunPossible(eventId);
    // The tag and name are all that a later press knows of the event: the trigger picks the branch
    // in `interactionButtonTouch` and the name is the event id.
    actButton_->setTag(event->trigger);
    actButton_->setName(eventId);
    actUserData_ = nullptr;
    actButton_->setVisible(true);
    if (!runnable) {
        actButton_->stopAllActions();
        actButton_->setScale(1.0f);
        actButton_->setBright(false);
        actButton_->setColor(eng::Color3B(80, 80, 80));
    } else {
        // The widget is shared between targets, so the grey of an earlier event has to be undone
        // here.
        actButton_->setBright(true);
        actButton_->setColor(eng::Color3B(255, 255, 255));
        actionButtonAnimation(actButton_);
        if (actLabel_) {
            actLabel_->setString(getLocalString(eventLabelKey(event)));
            actLabel_->setVisible(true);
        }
    }
    if (actBar_) {
        actBar_->setPercent(0.f);
        actBar_->stopAllActions();
    }
}

// Each event is answered once per call: a cycle of calls ends, and events
// called from several places are not tested again. The answers are kept as
// one mark per event of the area, by the event's place in the engine's list.
bool GamePlayHUDLayer::checkEventRunPossible(const std::string& eventId) {
    GameMsgEvent* engine = GameMsgEvent::getInstance();
    const size_t index = engine->findStageEventIndex(eventId);
    if (index == GameMsgEvent::kNoEvent) return false;
    // Marks are reset on each call because the events' conditions may give other answers by then.
    // They are indexed like `eventList`, hence the equal size.
    runMarks_.assign(engine->eventList.size(), kUnknown);
    return eventRunnable(engine, index, runMarks_);
}

// True when the event's own conditions pass and at least one action is either not a call or leads
// to a runnable event. If A's sole action calls B and B's conditions fail, A is not runnable; an
// event with no actions is not runnable either.
bool GamePlayHUDLayer::eventRunnable(GameMsgEvent* engine, size_t index, std::vector<uint8_t>& marks) {
    if (marks[index] != kUnknown) return marks[index] == kRunnable;
    // an event on the current call path counts as not runnable
    marks[index] = kNotRunnable;
    // This pointer and the marks depend on positions in `eventList`, so the list must not grow or
    // shrink while the recursion runs.
    ST_EVENT_DATA* event = &engine->eventList[index];
    if (!engine->checkStageEventCondition(event, nullptr)) return false;
    for (const ST_EVENT_ACTION& a : event->actions) {
        bool runnable = a.kind != kCallEvent && a.kind != kNextEvent;
        if (!runnable && !a.texts.empty()) {
            const size_t callee = engine->findStageEventIndex(a.texts[0]);
            runnable = callee != GameMsgEvent::kNoEvent && eventRunnable(engine, callee, marks);
        }
        if (runnable) {
            marks[index] = kRunnable;
            return true;
        }
    }
    return false;
}

// A touch sets the bar to 100 when it begins and to 0 when it is cancelled, and a release acts at
// 100. A move falls to the default and changes nothing.
void GamePlayHUDLayer::interactionButtonTouch(int touchEvent) {
    using T = eng::ui::Widget::TouchEventType;
    if (!actButton_) return;
    switch (static_cast<T>(touchEvent)) {
        case T::BEGAN:
            if (actBarBg_) actBarBg_->setVisible(false);
            if (actBar_) {
                actBar_->setVisible(false);
                actBar_->setPercent(100.f);
            }
            return;
        case T::CANCELLED:
            if (actBar_) {
                actBar_->setPercent(0.f);
                actBar_->stopAllActions();
            }
            return;
        case T::ENDED:
            break;
        default:
            return;
    }
    // While input is not ready, a release leaves the button and bar as they are and does not reach
    // `setShowMinTime`.
    if (!inputLock_.ready) return;
    if (actBar_ && actBar_->getPercent() >= 100.f && actButton_->isVisible()) {
        // Name and tag are read out before anything is run, because hiding the button at the end
        // of this branch resets them both.
        const std::string name = actButton_->getName();
        const int tag = actButton_->getTag();
        GameMsgEvent* engine = GameMsgEvent::getInstance();
        if (tag == kTagQuest) {
            if (QUEST_INFO* quest = getOneQuestInfo(name)) {
                // An unlocked quest is offered for acceptance first; any other status goes
                // straight to its dialog. An id that is not found does nothing here, though the
                // button is still hidden below.
                if (quest->status == QUEST_UNLOCKED)
                    showQuestAcceptPopup(quest);
                else
                    runQuestDialog(playScene(), name);
            }
        } else if (tag == kTagUnitQuestList || tag == kTagObjectQuestList) {
            showQuestListpopup(tag == kTagUnitQuestList ? 1 : 2, actUserData_);
        } else if (tag == NPC_CLICK || tag == CHAR_CLICK) {
            // These two triggers do not run the event here but pass it to the lock popup. Once
            // that popup is visible, both button setters refuse to show a new button.
            if (holdLayer_) holdLayer_->showHoldBtnAni(name, tag);
        } else if (tag == 9 || tag == 8) {
            std::vector<ST_EVENT_ACTION>* actions = tag == 9
                                                        ? engine->checkDirectNpcClickEventCondition(name)
                                                        : engine->checkDirectCharClickEventCondition(name);
            // A null list means there is nothing to queue.
            if (actions) engine->addListRunEvtAction(*actions);
        }
        setActionButtonShow(false, nullptr);
    } else if (actBar_) {
        actBar_->setPercent(0.f);
        actBar_->stopAllActions();
    }
    setShowMinTime();
}

void GamePlayHUDLayer::forgetActionTarget(const MAP_OBJ_NODE* object, const GameUnitB2DBodyNode* unit) {
    // Just addresses are compared, the objects are not read. The null tests matter: when a unit is
    // dropped `object` is null, and without them that null would match any target that has no
    // object.
    if ((object && actUserData_ == object) || (unit && actUserData_ == unit)) actUserData_ = nullptr;
    if (!actionTarget_) return;
    if ((object && actionTarget_->object == object) || (unit && actionTarget_->unit == unit))
        actionTarget_.reset();
}
