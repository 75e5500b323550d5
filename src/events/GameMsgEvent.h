#pragma once
// The map event engine of the running play scene: the area's events read
// from its script, the kill counters, and the run queue of actions that the
// play scene drains once per frame. Triggers raised by the map, the play
// scene, the loading layer, the dialogue layer, the HUD and the title
// screen test the events' conditions and run or queue their actions, which
// reach the game through the receivers of GameMsgEventReceivers.
//
// Made on first use; destroyed with each play scene, so every area load
// starts from a fresh engine.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/PlaySceneServices.h"
#include "events/EventRecords.h"
#include "events/EventServices.h"
#include "events/EventStatements.h"

struct cJSON;

/// Watches what the engine runs (the desktop host prints it).
class EventRunListener {
  public:
    virtual ~EventRunListener() = default;
    /// An event whose actions run or were queued.
    virtual void eventRun(const ST_EVENT_DATA& event) = 0;
    /// An action being executed.
    virtual void actionRun(const ST_EVENT_ACTION& action) = 0;
};

class GameMsgEvent : public QuestEventServices {
  public:
    static GameMsgEvent* getInstance();
    /// The engine when one exists, else null (never makes one).
    static GameMsgEvent* peekInstance();
    static void destroyInstance();

    /// The scene-side receivers; set by the play scene before the script loads.
    void setReceivers(const GameMsgEventReceivers& receivers) { receivers_ = receivers; }
    const GameMsgEventReceivers& receivers() const { return receivers_; }
    void setRunListener(EventRunListener* listener) { listener_ = listener; }
    /// The listener every engine made from now on starts with (the host's
    /// printer); null for none.
    static void setDefaultRunListener(EventRunListener* listener);

    // ---- script and records ----

    /// Binds the map node, sets idSerial to 0 and appends the events of
    /// "res/mevent/<fileName>" (nothing when the name is unsafe, the file is
    /// missing or its JSON holds no "events" array).
    void loadEventFileData(const std::string& fileName, EventMapServices* map);
    /// The same for a script text already read (tests, tools, fuzzing).
    void loadEventScriptText(std::string_view text, EventMapServices* map);

    /// The first event with that id, or null.
    ST_EVENT_DATA* getOneStageEventData(const std::string& id);
    /// Where in `eventList` the first event with that id stands, or
    /// `kNoEvent` (for walks over many events that keep a mark per event).
    static constexpr size_t kNoEvent = static_cast<size_t>(-1);
    size_t findStageEventIndex(const std::string& id) const;
    void addMonsterKill(const std::string& id);
    int isGetMonsterKillNumberOneData(const std::string& id) const;
    static void initCheckEventData(CHECK_EVT_DATA* data);

    /// A map rectangle of the sub-map's "info_object" group added as a
    /// condition (31 STEP_POS, 33 TOUCH_POS) to the first event with that id;
    /// false when there is no such event.
    bool addEventAreaCondition(const std::string& eventId, int kind, const std::vector<eng::Vec2>& polygon);

    /// Statement parsers over a script item (mode 1: the item's text, mode
    /// 2: its "value" member); `root` holds the script's named lists.
    void setEventConditionByFile(const cJSON* item, ST_EVENT_CONDITION* condition, int mode);
    int setEventActionByFile1(const cJSON* item, ST_EVENT_ACTION* action, int mode, const cJSON* root);
    int setEventActionByFile2(const cJSON* item, ST_EVENT_ACTION* action, int mode, const cJSON* root);
    /// The parse context of the bound map and receivers.
    EventParseContext parseContext(const cJSON* root = nullptr) const;

    // ---- conditions ----

    bool checkPartyConditionOperator(int op, const std::string& charId) const;
    /// 1 when the quest exists and is unlocked, accepted or at its reward.
    static int isQuestActiveOneData(const std::string& questId);
    /// The event's actions when every condition holds, else null.
    std::vector<ST_EVENT_ACTION>* checkStageEventCondition(ST_EVENT_DATA* event, const CHECK_EVT_DATA* data);

    // ---- queue ----

    /// Queues a copy of each action, then marks the action run.
    void addListRunEvtAction(std::vector<ST_EVENT_ACTION>& actions);
    /// Queues a copy of one action; nothing is marked.
    void addListOneRunEvtAction(const ST_EVENT_ACTION& action);
    /// Runs the set-up actions at once, queues the others, marks them all.
    void runEvtActionBeforScreenOn(std::vector<ST_EVENT_ACTION>& actions);
    /// Executes the queued actions until the queue is empty (frame tick step 4).
    void gmMsgEventAction();
    /// Whether an action code runs at once in a set-up run.
    static bool isSetUpActionCode(int code);
    /// Most actions one drain executes; the rest of a runaway burst (events
    /// calling each other by id without end) is dropped.
    static constexpr size_t kMaxDrainActions = 100000;

    // ---- triggers ----

    void heroLeaderStepPosStageEventActionCheck(float dt);
    /// A tap at `mapPoint` (map coordinates): the first TOUCH_POS event that
    /// holds runs; 1 when one did.
    int checkTouchPosEventTrage(const eng::Vec2& mapPoint);
    void checkMapStartEvent();
    void checkAdDungeonGiveUp();
    void checkDialogEndTrage(const std::string& dialogId);
    void checkRunCallEvent(const std::string& id);
    std::vector<ST_EVENT_ACTION>* checkDirectNpcClickEventCondition(const std::string& id);
    std::vector<ST_EVENT_ACTION>* checkDirectCharClickEventCondition(const std::string& id);
    /// The key-lock hold button's end: runs the event `id` when its trigger
    /// is `trigger` (NPC_CLICK or CHAR_CLICK) and it holds; true when it ran.
    bool checkHoldClickEvent(const std::string& id, int trigger);
    /// The interaction pass: the event `id` of a unit or object near the
    /// leader (NPC_POS or CHAR_POS) runs when it holds; true when it ran.
    bool checkNearEvent(const std::string& id);
    void monsterKillCheck();
    void checkRunQuestEvent() override;
    void checkQuestCheckEvent() override;
    void waveStartEventActionCheck();
    void waveClearEventActionCheck();
    void checkMonsterTamingTrage(const std::string& charId, const std::string& checkId, bool success);
    void checkRunSequenceEvent();
    /// The minimap opened: every MINIMAP event that holds has its actions
    /// executed at once, nothing queued or marked.
    void checkMiniMapEvent();

    /// One entry of a wave (a statement element printed back to JSON, as
    /// wave-play actions store them) parsed into an action. Wave texts are
    /// parsed after their script is gone, so they see no named lists.
    bool parseWaveEntry(const std::string& entry, ST_EVENT_ACTION* action);

    // ---- actions ----

    /// Executes one action; always 1.
    int msgEventOneAction(ST_EVENT_ACTION* action);
    /// The quest icon of a quest's status ("" for a status that shows none).
    static const char* questSymbolIcon(int status);

    // ---- generators of map-object events ----

    void addDivisionEventByBoxBatchEvent(const ST_EVENT_ACTION& action);
    void addDivisionEventByMpShrineBatchEvent(const ST_EVENT_ACTION& action);
    void addDivisionEventByHpShrineBatchEvent(const ST_EVENT_ACTION& action);
    void addDivisionEventByNekoBatchEvent(const std::string& name, const std::string& subMap,
                                          const std::string& point);
    void addDivisionEventByShuttlePortalBatchEvent(const ST_EVENT_ACTION& action);
    void addDivisionEventByPuzzleGateBatchEvent(const ST_EVENT_ACTION& action);
    void addDivisionEventByDisPuzzleGateBatchEvent(const ST_EVENT_ACTION& action);
    void addDivisionEventByPuzzlePortalBatchEvent(const ST_EVENT_ACTION& action);
    void addDivisionEventByDisPuzzlePortalBatchEvent(const ST_EVENT_ACTION& action);
    void addDivisionEventByTboxBatchEvent(const ST_EVENT_ACTION& action);
    /// Appends a generated event; a MAP_START event is then tested and run
    /// at once on a copy, so the listed one stays unmarked.
    void appendGeneratedEvent(ST_EVENT_DATA event);

    // ---- state ----

    /// The area's events in file order, then the generated ones. Elements
    /// stay where they are when events are appended.
    std::deque<ST_EVENT_DATA> eventList;
    std::unordered_map<std::string, int> killCounters;
    std::deque<ST_EVENT_ACTION> runQueue;
    int idSerial = 0;
    EventMapServices* mapNode = nullptr;

    /// Events of one trigger, in list order (they stay put on append).
    const std::vector<ST_EVENT_DATA*>& eventsOfTrigger(int trigger) const;

  private:
    GameMsgEvent();
    ~GameMsgEvent() override;

    void appendEvent(ST_EVENT_DATA event);
    void loadScriptRoot(const cJSON* root);
    /// Walks the events of a trigger as they were at the start of the walk.
    void raiseTrigger(int trigger, const CHECK_EVT_DATA* data, bool needConditions, bool atOnce,
                      const char* onlyId = nullptr);
    void queueEvent(ST_EVENT_DATA& event, std::vector<ST_EVENT_ACTION>& actions, bool atOnce);
    bool checkOneCondition(ST_EVENT_CONDITION& condition, const CHECK_EVT_DATA* data, bool& testable);
    const EventDataTables* tables() const;

    // Executor pieces.
    void placeObject(const ST_EVENT_ACTION& a);
    void spawnSeveralMonsters(const ST_EVENT_ACTION& a);
    void moveParty(const ST_EVENT_ACTION& a);
    void setItemAction(const ST_EVENT_ACTION& a);
    void applyQuestNpc(const ST_EVENT_ACTION& a);
    void addPOT(const ST_EVENT_ACTION& a);
    void addEvtMakeDropItem(const ST_EVENT_ACTION& a);
    void showAdDungeonOffer(const ST_EVENT_ACTION& a);
    void runGenerator(const ST_EVENT_ACTION& a);
    std::string formatId(const char* format, int n) const;

    GameMsgEventReceivers receivers_;
    EventRunListener* listener_ = nullptr;
    /// Event ids are short: an inline FNV-1a hash and compare beat the
    /// library's for the runnable test's many look-ups.
    struct IdHash {
        size_t operator()(const std::string& id) const noexcept {
            uint64_t h = 14695981039346656037ull;
            for (const char c : id) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    struct IdEqual {
        bool operator()(const std::string& a, const std::string& b) const noexcept {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i] != b[i]) return false;
            return true;
        }
    };
    std::unordered_map<std::string, size_t, IdHash, IdEqual> idIndex_;
    std::vector<ST_EVENT_DATA*> triggerIndex_[kEventTriggerCount];
    bool drainCapLogged_ = false;
    std::optional<eng::Vec2> stepWalkLeader_;
};

/// The nine grid offsets of a spread spawn, (0, 0) first, then shuffled.
std::vector<eng::Vec2> mixSpawnSpreadPosArray();
