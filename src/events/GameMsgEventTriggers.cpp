// Conditions, the run queue and the trigger entry points.
#include <cstdio>

#include "core/CommonUtil.h"
#include "core/GameProgress.h"
#include "core/ItemInven.h"
#include "events/EventConditions.h"
#include "events/GameMsgEvent.h"
#include "events/QuestFunctions.h"

// ---- conditions ----

bool GameMsgEvent::checkPartyConditionOperator(int op, const std::string& charId) const {
    // Without a map or unit services both operators fail, so STATUS_NOT_EQUAL does not hold merely
    // because the party is unknown.
    if (!mapNode || !receivers_.units) return false;
    const bool has = receivers_.units->hasPartyHero(charId);
    if (op == STATUS_EQUAL) return has;
    if (op == STATUS_NOT_EQUAL) return !has;
    return false;
}

// The range test relies on the numeric order of the quest states. A quest that is not found yields
// 0, so a COND_QUEST_ACTIVE condition asking for 0 holds for it, while the COND_QUEST kinds fail.
int GameMsgEvent::isQuestActiveOneData(const std::string& questId) {
    const QUEST_INFO* q = getOneQuestInfo(questId);
    return q && q->status >= QUEST_UNLOCKED && q->status <= QUEST_REWARD ? 1 : 0;
}

namespace {

// The point must lie in all the areas; with none the result is true. The boxes, held as minimum x
// and y, then maximum x and y, reject cheaply before posInPoly and are used only when there is one
// per area. Each must enclose its polygon, or points inside would be refused.
bool insideEvery(const eng::Vec2& p, const ST_EVENT_CONDITION& c) {
    const bool boxed = c.areaBounds.size() == c.areas.size();
    for (size_t i = 0; i < c.areas.size(); ++i) {
        if (boxed) {
            const auto& b = c.areaBounds[i];
            if (p.x < b[0] || p.y < b[1] || p.x > b[2] || p.y > b[3]) return false;
        }
        if (!posInPoly(p, c.areas[i])) return false;
    }
    return true;
}

// The signed 64-bit difference keeps an overfull inventory from wrapping: a size of 50 with 53
// items gives -3, which is returned as 0. A missing inventory counts as full.
int freeEquipmentSlots() {
    const ITEM_INVEN_INFO* inven = ItemInven::getInstance()->getItemInvenP(0);
    if (!inven) return 0;
    const long long free =
        static_cast<long long>(inven->maxSize) - static_cast<long long>(inven->items.size());
    return free > 0 ? static_cast<int>(free) : 0;
}

}  // namespace

// One condition: whether it holds; `testable` is cleared for one that
// cannot be tested now (no leader for 29 and 31, an unknown code), which the
// walk passes over without counting.
bool GameMsgEvent::checkOneCondition(ST_EVENT_CONDITION& c, const CHECK_EVT_DATA* data, bool& testable) {
    // A case that returns gives a real verdict, even when it fails for lack of data. A case that
    // breaks reaches the end of the function, where testable is cleared.
    testable = true;
    EventSceneServices* scene = receivers_.scene;
    EventUnitServices* units = receivers_.units;
    switch (c.kind) {
        case COND_EVENT_FLAG:
        case COND_SEQ: {
            const EVENT_FLAGE_DATA* f = scene ? scene->isGetEventFlageArrayOneData(c.name) : nullptr;
            return f && checkConditionOperator(c.op, c.value, f->value);
        }
        case COND_LEADER: {
            EventLeaderInfo leader;
            if (!units || !units->getLeaderInfo(leader)) break;
            return checkConditionOperator(c.op, c.target, leader.charId);
        }
        case COND_PARTY:
            return checkPartyConditionOperator(c.op, c.target);
        case COND_STEP_AREA: {
            // A stepping walk reads the leader once for all its events.
            eng::Vec2 p;
            if (stepWalkLeader_)
                p = *stepWalkLeader_;
            else if (!units || !units->getLeaderPosition(p))
                break;
            return insideEvery(p, c);
        }
        case COND_TOUCH_AREA:
            return data && insideEvery(eng::Vec2(data->x, data->y), c);
        case COND_MONSTER_KILL:
            if (c.mode == 1) {
                // The no-monster-remains latch: holds once, then its flag is 1.
                EVENT_FLAGE_DATA* f = scene ? scene->isGetEventFlageArrayOneData(c.name) : nullptr;
                if (!f) return true;
                if (f->value != 0) return false;
                if (units && units->isGetMonsterRemainNumberOneData(c.target) > 0) return false;
                // Testing this condition changes state: the flag is set here even if a later
                // condition rejects the event. scene cannot be null, because f was obtained from
                // it.
                scene->setEventFlageArrayOneData(c.name, 1);
                return true;
            }
            return checkConditionOperator(c.op, c.value, isGetMonsterKillNumberOneData(c.target));
        case COND_DIALOG_END:
            return data && !data->name.empty() && data->name == c.target;
        case COND_ITEM: {
            const long long n = ItemInven::getInstance()->getItemTotalCountWithID(c.target);
            // The 64-bit total is capped, so a huge count still compares as large instead of
            // turning negative.
            return checkConditionOperator(c.op, c.value, n > INT32_MAX ? INT32_MAX : static_cast<int>(n));
        }
        case COND_INVENTORY:
            return checkConditionOperator(c.op, c.value, freeEquipmentSlots());
        case COND_HERO_KILL:
            return checkConditionOperator(c.op, c.value, isGetMonsterKillNumberOneData(c.target));
        case COND_QUEST:
        case COND_QUEST_LOCKED:
        case COND_QUEST_UNLOCKED:
        case COND_QUEST_ACCEPTED:
        case COND_QUEST_REWARD:
        case COND_QUEST_COMPLETED: {
            // A quest the list does not hold fails.
            const QUEST_INFO* q = getOneQuestInfo(c.questId);
            return q && checkConditionOperator(c.op, c.value, q->status);
        }
        case COND_QUEST_ACTIVE:
            return checkConditionOperator(c.op, c.value, isQuestActiveOneData(c.questId));
        case COND_DIFFICULTY:
        case COND_DIF_NOR:
        case COND_DIF_NIG:
        case COND_DIF_HELL:
            return checkConditionOperator(c.op, c.value, GameProgress::getInstance()->difficulty);
        case COND_LEVEL: {
            EventLeaderInfo leader;
            if (!units || !units->getLeaderInfo(leader)) return false;
            const int difficulty = GameProgress::getInstance()->difficulty;
            // The stored level is raised with the difficulty: 30 is compared as 130 on nightmare
            // and 230 on hell. The wide sum and the cap prevent overflow. A missing leader fails
            // here, whereas COND_LEADER counts as untestable.
            const long long stored =
                static_cast<long long>(c.value) + (difficulty == DIFFICULTY_NIGHTMARE ? 100
                                                   : difficulty == DIFFICULTY_HELL    ? 200
                                                                                      : 0);
            const int s = stored > INT32_MAX ? INT32_MAX : static_cast<int>(stored);
            return checkConditionOperator(c.op, s, leader.level);
        }
        case COND_OPEN_WAYPOINT:
        case COND_CLOSE_WAYPOINT:
            return checkConditionOperator(c.op, c.value, getOneWaypointStatusInfo(c.name));
        case COND_WAVE_CLEAR:
            // The value is one above the scene's index, so 1 matches index 0.
            return scene && checkConditionOperator(c.op, c.value, scene->currentWaveIndex() + 1);
        case COND_TAME_SUCCESS:
        case COND_TAME_FAIL:
            return data && !data->name.empty() && data->name == c.target &&
                   data->value == (c.kind == COND_TAME_SUCCESS ? 1 : 0);
        default:
            break;
    }
    testable = false;
    return true;
}

std::vector<ST_EVENT_ACTION>* GameMsgEvent::checkStageEventCondition(ST_EVENT_DATA* event,
                                                                     const CHECK_EVT_DATA* data) {
    // The result points at the event's own list, not a copy, so marks set by a caller stay on that
    // event. Null means that it must not run.
    if (!event || !mapNode) return nullptr;
    // Conditions without side effects commute, so unless the event holds a
    // no-monster-remains latch the cheap area tests go first: most frames
    // the leader stands outside most areas, and a failed test decides.
    bool latch = false;
    bool areas = false;
    for (const auto& c : event->conditions) {
        latch |= c.kind == COND_MONSTER_KILL && c.mode == 1;
        areas |= c.kind == COND_STEP_AREA || c.kind == COND_TOUCH_AREA;
    }
    // With a latch the list order is kept, since an area tested early could reject the event
    // before a latch listed ahead of it is set.
    if (areas && !latch) {
        for (auto& c : event->conditions) {
            if (c.kind != COND_STEP_AREA && c.kind != COND_TOUCH_AREA) continue;
            bool testable = true;
            // Only a definite failure rejects here; an untestable area is left to the full walk
            // below.
            if (!checkOneCondition(c, data, testable) && testable) return nullptr;
        }
    }
    size_t counted = 0;
    for (auto& c : event->conditions) {
        bool testable = true;
        const bool holds = checkOneCondition(c, data, testable);
        if (!testable) continue;
        if (!holds) return nullptr;
        ++counted;
    }
    // An untestable condition leaves the count short and blocks the event: one out of three gives
    // 2 against 3. No conditions gives 0 against 0 and passes.
    return counted == event->conditions.size() ? &event->actions : nullptr;
}

// ---- queue ----

bool GameMsgEvent::isSetUpActionCode(int code) {
    // Codes 3, 4 and 11 carry the generators' MAP_START placements. Taking one off this list would
    // delay those objects until the queue is next drained.
    switch (code) {
        case 0:
        case 3:
        case 4:
        case 7:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 20:
        case 21:
        case 28:
        case 48:
        case 96:
        case 101:
        case 102:
        case 124:
        case 137:
        case 138:
        case 139:
        case 166:
        case 167:
        case 168:
        case 169:
        case 170:
        case 171:
        case 180:
            return true;
        default:
            return false;
    }
}

// The copy is queued before the marks are set, so ran and runCount change on the source while the
// queued copy keeps the earlier values.
void GameMsgEvent::addListRunEvtAction(std::vector<ST_EVENT_ACTION>& actions) {
    for (auto& a : actions) {
        runQueue.push_back(a);
        a.ran = true;
        ++a.runCount;
    }
}

void GameMsgEvent::addListOneRunEvtAction(const ST_EVENT_ACTION& action) {
    runQueue.push_back(action);
}

// A mixed list does not run strictly in order: with codes 35 and 3, the 3 runs now and the 35
// waits for gmMsgEventAction.
void GameMsgEvent::runEvtActionBeforScreenOn(std::vector<ST_EVENT_ACTION>& actions) {
    if (!mapNode) return;
    // By index: a set-up action never adds to this list, but stays safe if one did.
    const size_t count = actions.size();
    for (size_t i = 0; i < count && i < actions.size(); ++i) {
        if (isSetUpActionCode(actions[i].kind))
            msgEventOneAction(&actions[i]);
        else
            runQueue.push_back(actions[i]);
        actions[i].ran = true;
        ++actions[i].runCount;
    }
}

// Also runs actions that are queued while it drains, so a chain of events can finish in one call,
// and the limit stops a chain that feeds itself. The limit is tested before each run, so a queue
// that empties at exactly kMaxDrainActions loses nothing.
void GameMsgEvent::gmMsgEventAction() {
    if (!mapNode) return;
    size_t executed = 0;
    while (!runQueue.empty()) {
        if (executed == kMaxDrainActions) {
            if (!drainCapLogged_) {
                std::fprintf(stderr, "map events: dropped %zu queued actions of a runaway burst\n",
                             runQueue.size());
                drainCapLogged_ = true;
            }
            runQueue.clear();
            break;
        }
        ST_EVENT_ACTION action = std::move(runQueue.front());
        runQueue.pop_front();
        msgEventOneAction(&action);
        ++executed;
    }
}

// ---- triggers ----

void GameMsgEvent::queueEvent(ST_EVENT_DATA& event, std::vector<ST_EVENT_ACTION>& actions, bool atOnce) {
    if (listener_) listener_->eventRun(event);
    if (atOnce)
        runEvtActionBeforScreenOn(actions);
    else
        addListRunEvtAction(actions);
}

// The count is fixed before the walk, so events appended by actions that run at once are not
// visited in this pass. needConditions skips events without conditions, which would otherwise pass
// on every call.
void GameMsgEvent::raiseTrigger(int trigger, const CHECK_EVT_DATA* data, bool needConditions, bool atOnce,
                                const char* onlyId) {
    if (eventList.empty()) return;
    const std::vector<ST_EVENT_DATA*>& list = eventsOfTrigger(trigger);
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        ST_EVENT_DATA& event = *list[i];
        if (needConditions && event.conditions.empty()) continue;
        if (onlyId && event.id != onlyId) continue;
        if (auto* actions = checkStageEventCondition(&event, data)) queueEvent(event, *actions, atOnce);
    }
}

void GameMsgEvent::heroLeaderStepPosStageEventActionCheck(float /*dt*/) {
    // The walk only tests and queues, so the leader stays where it is.
    eng::Vec2 leader;
    if (receivers_.units && receivers_.units->getLeaderPosition(leader)) stepWalkLeader_ = leader;
    raiseTrigger(STEP_POS, nullptr, true, false);
    // Cleared so that area tests raised by other triggers read the current position again.
    stepWalkLeader_.reset();
}

// Stops at the first event that accepts the point, so list order decides between overlapping
// areas. The result is 1 if an event was queued.
int GameMsgEvent::checkTouchPosEventTrage(const eng::Vec2& mapPoint) {
    if (eventList.empty()) return 0;
    CHECK_EVT_DATA data;
    data.x = mapPoint.x;
    data.y = mapPoint.y;
    const std::vector<ST_EVENT_DATA*>& list = eventsOfTrigger(TOUCH_POS);
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        ST_EVENT_DATA& event = *list[i];
        if (event.conditions.empty()) continue;
        if (auto* actions = checkStageEventCondition(&event, &data)) {
            queueEvent(event, *actions, false);
            return 1;
        }
    }
    return 0;
}

void GameMsgEvent::checkMapStartEvent() {
    raiseTrigger(MAP_START, nullptr, false, true);
}

// Without the id this would raise every ETC_TRIGGER event, including the generated key and chest
// outcomes.
void GameMsgEvent::checkAdDungeonGiveUp() {
    raiseTrigger(ETC_TRIGGER, nullptr, false, true, "evt_ad_mode_out");
}

void GameMsgEvent::checkDialogEndTrage(const std::string& dialogId) {
    CHECK_EVT_DATA data;
    data.name = dialogId;
    raiseTrigger(DIALOG_END, &data, false, false);
}

// The trigger is not checked, so an event of any kind can be called by id, but its conditions
// still apply. No data is passed, so touch, dialog and taming conditions fail.
void GameMsgEvent::checkRunCallEvent(const std::string& id) {
    if (eventList.empty()) return;
    ST_EVENT_DATA* event = getOneStageEventData(id);
    if (!event) return;
    if (auto* actions = checkStageEventCondition(event, nullptr)) queueEvent(*event, *actions, false);
}

// Only tests: nothing is queued or marked and the listener is not told, so that is left to the
// caller. An event with another trigger gives null.
std::vector<ST_EVENT_ACTION>* GameMsgEvent::checkDirectNpcClickEventCondition(const std::string& id) {
    ST_EVENT_DATA* event = getOneStageEventData(id);
    if (!event || event->trigger != DIRECT_NPC_CLICK) return nullptr;
    return checkStageEventCondition(event, nullptr);
}

std::vector<ST_EVENT_ACTION>* GameMsgEvent::checkDirectCharClickEventCondition(const std::string& id) {
    ST_EVENT_DATA* event = getOneStageEventData(id);
    if (!event || event->trigger != DIRECT_CHAR_CLICK) return nullptr;
    return checkStageEventCondition(event, nullptr);
}

// Unlike the direct click checks, this queues the actions itself, and true means that it did.
bool GameMsgEvent::checkHoldClickEvent(const std::string& id, int trigger) {
    ST_EVENT_DATA* event = getOneStageEventData(id);
    if (!event || event->trigger != trigger) return false;
    auto* actions = checkStageEventCondition(event, nullptr);
    if (!actions) return false;
    queueEvent(*event, *actions, false);
    return true;
}

bool GameMsgEvent::checkNearEvent(const std::string& id) {
    ST_EVENT_DATA* event = getOneStageEventData(id);
    if (!event || (event->trigger != NPC_POS && event->trigger != CHAR_POS)) return false;
    auto* actions = checkStageEventCondition(event, nullptr);
    if (!actions) return false;
    queueEvent(*event, *actions, false);
    return true;
}

// Walking the full list keeps the order across both triggers, which matters when one event sets a
// latch that a later one tests. Events without conditions are skipped, or each check would fire
// them.
void GameMsgEvent::monsterKillCheck() {
    if (eventList.empty()) return;
    // Both kill triggers, in list order.
    const size_t count = eventList.size();
    for (size_t i = 0; i < count; ++i) {
        ST_EVENT_DATA& event = eventList[i];
        if ((event.trigger != MONSTER_KILL && event.trigger != HERO_KILL) || event.conditions.empty())
            continue;
        if (auto* actions = checkStageEventCondition(&event, nullptr)) queueEvent(event, *actions, false);
    }
}

void GameMsgEvent::checkRunQuestEvent() {
    raiseTrigger(EVENT_RUN_QUEST, nullptr, false, false);
}

void GameMsgEvent::checkQuestCheckEvent() {
    raiseTrigger(QUEST_CHECK, nullptr, false, false);
}

void GameMsgEvent::waveStartEventActionCheck() {
    raiseTrigger(WAVE_START, nullptr, false, false);
}

// Events without conditions are skipped here, whereas waveStartEventActionCheck runs them.
void GameMsgEvent::waveClearEventActionCheck() {
    raiseTrigger(WAVE_CLEAR, nullptr, true, false);
}

void GameMsgEvent::checkMonsterTamingTrage(const std::string& /*charId*/, const std::string& checkId,
                                           bool success) {
    CHECK_EVT_DATA data;
    data.name = checkId;
    data.value = success ? 1 : 0;
    raiseTrigger(MONSTER_TAME, &data, false, false);
}

void GameMsgEvent::checkRunSequenceEvent() {
    raiseTrigger(SEQ_TRIGGER, nullptr, false, true);
}

// Runs each action directly, whatever its code, bypassing the queue and leaving ran and runCount
// untouched here.
void GameMsgEvent::checkMiniMapEvent() {
    if (eventList.empty()) return;
    const std::vector<ST_EVENT_DATA*>& list = eventsOfTrigger(MINIMAP);
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        ST_EVENT_DATA& event = *list[i];
        auto* actions = checkStageEventCondition(&event, nullptr);
        if (!actions) continue;
        if (listener_) listener_->eventRun(event);
        // Executing may append events (generators); this event's own
        // actions stay put, so walk them by index.
        const size_t n = actions->size();
        for (size_t k = 0; k < n; ++k) msgEventOneAction(&(*actions)[k]);
    }
}
