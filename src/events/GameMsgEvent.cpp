// The engine singleton, the script loader and the event lookups.
#include "events/GameMsgEvent.h"

#include <cjson/cJSON.h>

#include <algorithm>

#include "core/EncryptedDataFile.h"
#include "eng/FileUtils.h"
#include "eng/ResourceName.h"

namespace {

// Stays null until getInstance() first builds the engine, and becomes null again in
// destroyInstance(), so a later getInstance() starts with a fresh object.
GameMsgEvent* g_instance = nullptr;
EventRunListener* g_defaultListener = nullptr;

// A statement key of an event entry: missing or not a text reads "N".
std::string entryText(const cJSON* entry, const char* key) {
    return statementText(cJSON_GetObjectItem(entry, key), 1);
}

}  // namespace

// The constructor copies this pointer into listener_, so a change here reaches only engines built
// afterwards; one that already exists keeps the listener it took.
void GameMsgEvent::setDefaultRunListener(EventRunListener* listener) {
    g_defaultListener = listener;
}

GameMsgEvent::GameMsgEvent() : listener_(g_defaultListener) {
    // The quest changes of the data reach the engine; a stand-in that a
    // test registered first stays.
    if (!questEventServices()) setQuestEventServices(this);
}

GameMsgEvent::~GameMsgEvent() {
    // Unregisters only itself: when another object holds the registration, it must survive the end
    // of this engine, while a registration of this one would be left dangling.
    if (questEventServices() == this) setQuestEventServices(nullptr);
}

GameMsgEvent* GameMsgEvent::getInstance() {
    if (!g_instance) g_instance = new GameMsgEvent();
    return g_instance;
}

// Unlike getInstance() this never creates the engine, so callers must expect null.
GameMsgEvent* GameMsgEvent::peekInstance() {
    return g_instance;
}

void GameMsgEvent::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

// Tables set in receivers_ take precedence over the loaded ones.
const EventDataTables* GameMsgEvent::tables() const {
    return receivers_.tables ? receivers_.tables : loadedEventDataTables();
}

// The map comes from mapNode, so mapNode has to be set before statements are parsed; the loaders
// do that first. The context only borrows its pointers, and root must outlive the parsing.
EventParseContext GameMsgEvent::parseContext(const cJSON* root) const {
    EventParseContext ctx;
    ctx.map = mapNode;
    ctx.scene = receivers_.scene;
    ctx.tables = tables();
    ctx.root = root;
    return ctx;
}

void GameMsgEvent::loadEventFileData(const std::string& fileName, EventMapServices* map) {
    // Set before the early returns, so the new map and the restarted serial hold even when the
    // file is rejected, absent or unreadable.
    mapNode = map;
    idSerial = 0;
    // The name is checked before it becomes part of a path, so a rejected one never reaches the
    // file look-up.
    if (!eng::isSafeResourceName(fileName)) return;
    const std::string path = "res/mevent/" + fileName;
    auto* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(files->fullPathForFilename(path))) return;
    std::string text;
    if (!getFileDataText(path, text)) return;
    loadEventScriptText(text, map);
}

// Loading appends: events already in eventList stay, and for a repeated id the earlier event keeps
// answering look-ups. Text that is not valid JSON adds nothing.
void GameMsgEvent::loadEventScriptText(std::string_view text, EventMapServices* map) {
    mapNode = map;
    idSerial = 0;
    // The length is passed along because a string_view need not end in a NUL.
    cJSON* root = cJSON_ParseWithLength(text.data(), text.size());
    if (!root) return;
    loadScriptRoot(root);
    // The tree is freed here, so nothing stored in the events may point into it; texts have to be
    // copied, as the id is.
    cJSON_Delete(root);
}

void GameMsgEvent::loadScriptRoot(const cJSON* root) {
    const cJSON* events = cJSON_GetObjectItem(root, "events");
    if (!cJSON_IsArray(events)) return;
    const EventParseContext ctx = parseContext(root);
    const cJSON* entry = nullptr;
    cJSON_ArrayForEach(entry, events) {
        ST_EVENT_DATA event;
        const cJSON* id = cJSON_GetObjectItem(entry, "id");
        if (cJSON_IsString(id) && id->valuestring) event.id = id->valuestring;
        event.trigger = getEventTriggerType(entryText(entry, "trigger"));

        auto addCondition = [&](const std::string& statement) {
            ST_EVENT_CONDITION c;
            parseEventCondition(statement, c, ctx);
            // An unrecognised statement leaves kind at -1 and is dropped, while the event itself
            // goes on being built.
            if (c.kind >= 0) event.conditions.push_back(std::move(c));
        };
        auto addAction = [&](const std::string& statement) {
            ST_EVENT_ACTION a;
            // The second parser runs only when the first finds no match, so one statement adds at
            // most one action.
            if (parseEventAction(statement, a, 1, ctx) || parseEventAction(statement, a, 2, ctx))
                event.actions.push_back(std::move(a));
        };
        auto namedList = [&](const std::string& name) -> const cJSON* {
            // Lists are looked up at the root of the script, not inside the event entry, so
            // several events can name the same list.
            const cJSON* list = cJSON_GetObjectItem(root, name.c_str());
            return cJSON_IsArray(list) ? list : nullptr;
        };
        // A statement of a named list that is no text is skipped.
        auto eachListStatement = [&](const std::string& name, auto&& add) {
            const cJSON* list = namedList(name);
            if (!list) return;
            const cJSON* element = nullptr;
            cJSON_ArrayForEach(element, list) {
                const cJSON* value = cJSON_GetObjectItem(element, "value");
                if (cJSON_IsString(value) && value->valuestring) add(std::string(value->valuestring));
            }
        };

        // "N" stands for no statement. The entry's own statement goes in before those of its named
        // list, and the same holds for the results: a "result" plus a list of two valid statements
        // gives three actions, the single one first.
        if (const std::string s = entryText(entry, "condition"); s != "N") addCondition(s);
        if (const std::string s = entryText(entry, "Mcondition"); s != "N")
            eachListStatement(s, addCondition);
        if (const std::string s = entryText(entry, "result"); s != "N") addAction(s);
        if (const std::string s = entryText(entry, "Mresult"); s != "N") eachListStatement(s, addAction);
        // An event without a usable action is discarded whole, so its id cannot be found later and
        // does not block a later event with the same id.
        if (!event.actions.empty()) appendEvent(std::move(event));
    }
}

void GameMsgEvent::appendEvent(ST_EVENT_DATA event) {
    const size_t index = eventList.size();
    eventList.push_back(std::move(event));
    // triggerIndex_ keeps the address of the stored event and idIndex_ its position, so eventList
    // must not move, reorder or erase elements while these indexes are in use. An event with a
    // repeated id is still listed under its trigger.
    ST_EVENT_DATA& added = eventList.back();
    if (idIndex_.empty()) idIndex_.max_load_factor(0.5f);  // short chains for the many look-ups
    idIndex_.emplace(added.id, index);                     // the first event of an id stays
    // TRIGGER_NONE and other codes outside the table get no trigger entry; such an event is
    // reachable by id or position only.
    if (added.trigger >= 0 && added.trigger < kEventTriggerCount)
        triggerIndex_[added.trigger].push_back(&added);
}

const std::vector<ST_EVENT_DATA*>& GameMsgEvent::eventsOfTrigger(int trigger) const {
    // A shared empty list gives out-of-range codes something valid to return by reference.
    static const std::vector<ST_EVENT_DATA*> kNone;
    return trigger >= 0 && trigger < kEventTriggerCount ? triggerIndex_[trigger] : kNone;
}

size_t GameMsgEvent::findStageEventIndex(const std::string& id) const {
    const auto it = idIndex_.find(id);
    return it == idIndex_.end() ? kNoEvent : it->second;
}

ST_EVENT_DATA* GameMsgEvent::getOneStageEventData(const std::string& id) {
    const auto it = idIndex_.find(id);
    return it == idIndex_.end() ? nullptr : &eventList[it->second];
}

void GameMsgEvent::addMonsterKill(const std::string& id) {
    int& count = killCounters[id];
    // The first kill of an id creates its counter at 0. Counting stops at INT32_MAX because signed
    // overflow is undefined.
    if (count < INT32_MAX) ++count;
}

int GameMsgEvent::isGetMonsterKillNumberOneData(const std::string& id) const {
    // Uses find so that asking about an id never killed returns 0 without creating a counter.
    const auto it = killCounters.find(id);
    return it == killCounters.end() ? 0 : it->second;
}

void GameMsgEvent::initCheckEventData(CHECK_EVT_DATA* data) {
    if (!data) return;
    *data = CHECK_EVT_DATA{};
}

// Adds an area to an event that is already loaded; an unknown id or a kind other than the two area
// kinds changes nothing and returns false.
bool GameMsgEvent::addEventAreaCondition(const std::string& eventId, int kind,
                                         const std::vector<eng::Vec2>& polygon) {
    ST_EVENT_DATA* event = getOneStageEventData(eventId);
    if (!event || (kind != COND_STEP_AREA && kind != COND_TOUCH_AREA)) return false;
    ST_EVENT_CONDITION c;
    c.kind = kind;
    c.areas.push_back(polygon);
    if (!polygon.empty()) {
        // The box holds min x, min y, max x, max y. Points (2,5), (6,1), (4,9) start it at
        // {2,5,2,5} and end with {2,1,6,9}. An empty polygon has no first point to start from and
        // gets no box.
        std::array<float, 4> box = {polygon[0].x, polygon[0].y, polygon[0].x, polygon[0].y};
        for (const eng::Vec2& p : polygon) {
            box[0] = std::min(box[0], p.x);
            box[1] = std::min(box[1], p.y);
            box[2] = std::max(box[2], p.x);
            box[3] = std::max(box[3], p.y);
        }
        c.areaBounds.push_back(box);
    }
    event->conditions.push_back(std::move(c));
    return true;
}

void GameMsgEvent::setEventConditionByFile(const cJSON* item, ST_EVENT_CONDITION* condition, int mode) {
    if (!condition) return;
    parseEventCondition(statementText(item, mode), *condition, parseContext());
}

int GameMsgEvent::setEventActionByFile1(const cJSON* item, ST_EVENT_ACTION* action, int mode,
                                        const cJSON* root) {
    if (!action) return 0;
    return parseEventAction(statementText(item, mode), *action, 1, parseContext(root)) ? 1 : 0;
}

int GameMsgEvent::setEventActionByFile2(const cJSON* item, ST_EVENT_ACTION* action, int mode,
                                        const cJSON* root) {
    if (!action) return 0;
    return parseEventAction(statementText(item, mode), *action, 2, parseContext(root)) ? 1 : 0;
}

bool GameMsgEvent::parseWaveEntry(const std::string& entry, ST_EVENT_ACTION* action) {
    if (!action) return false;
    cJSON* doc = cJSON_Parse(entry.c_str());
    // Malformed JSON gives a null doc, which reads as "N" and ends in false below; cJSON_Delete
    // accepts null. The statement is a copy, so the tree can go before parsing.
    const std::string statement = statementText(doc, 2);
    cJSON_Delete(doc);
    if (statement == "N") return false;
    // A wave entry is parsed without a script root, so its statement has no named lists to draw
    // on.
    const EventParseContext ctx = parseContext(nullptr);
    return parseEventAction(statement, *action, 1, ctx) || parseEventAction(statement, *action, 2, ctx);
}

// The match is exact and case-sensitive: "MAP_START" gives 2, while "N", read for a missing
// trigger, matches no word and gives TRIGGER_NONE.
int getEventTriggerType(const std::string& word) {
    for (int i = 0; i < kEventTriggerCount; ++i)
        if (word == getEventTriggerWord(i)) return i;
    return TRIGGER_NONE;
}

const char* getEventTriggerWord(int code) {
    // A word's position is its trigger code, from STEP_POS at 0 to MINIMAP at 20, so the order
    // must stay in step with the trigger constants. kEventTriggerCount must equal the number of
    // words: a larger count would leave null entries that getEventTriggerType() compares against.
    static const char* const kWords[kEventTriggerCount] = {
        "STEP_POS",     "TOUCH_POS", "MAP_START",       "ETC_TRIGGER",       "DIALOG_END",
        "CUTSCENE_END", "NPC_CLICK", "CHAR_CLICK",      "DIRECT_CHAR_CLICK", "DIRECT_NPC_CLICK",
        "MONSTER_KILL", "HERO_KILL", "EVENT_RUN_QUEST", "QUEST_CHECK",       "WAVE_START",
        "WAVE_CLEAR",   "NPC_POS",   "CHAR_POS",        "MONSTER_TAME",      "SEQ_TRIGGER",
        "MINIMAP"};
    return code >= 0 && code < kEventTriggerCount ? kWords[code] : "";
}
