// The story's progress in the game-wide state: seeding the global event
// flags, the quest states and the waypoint states from their tables,
// restoring them from their local data files, writing them back, the status
// setters and the reset on a change of difficulty mode.
#include <cjson/cJSON.h>

#include <algorithm>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/JsonValue.h"
#include "core/LocalDataFiles.h"
#include "core/PlaySceneServices.h"
#include "core/TableCells.h"
#include "events/QuestFunctions.h"
#include "plat/Clock.h"

namespace {

// Holds story progress as three sets of lists for event flags, quests and waypoints, each handled
// in the same way. A load first seeds the list from its data table, then lays the saved entries
// over it by id, and sets entries with ids the table lacks aside in a second list. A save builds a
// document from both lists, so progress survives a table that could not be read. The setters and
// the mode reset change the lists in memory only; writing them to their files is a separate call.
template <class List, class Id>
auto* findById(List& list, const std::string& id, Id idOf) {
    for (auto& e : list)
        if (idOf(e) == id) return &e;
    // The cast gives both return statements the same pointer type; a plain nullptr would make the
    // deduced return type conflict.
    return static_cast<typename List::value_type*>(nullptr);
}

// Reads the saved entries of one array: known ids go into the seeded list,
// unknown ones are kept aside so that they are written back as they were.
template <class Known, class Unknown, class IdOf, class Read>
void restoreEntries(const cJSON* doc, const char* arrayName, const char* idName, Known& known,
                    Unknown& unknown, IdOf idOf, Read read) {
    // Cleared before the document is checked, so a reload with a missing file does not keep
    // entries set aside by an earlier load.
    unknown.clear();
    const cJSON* arr = doc ? cJSON_GetObjectItem(doc, arrayName) : nullptr;
    // A missing file, a missing array or a member of another type all end here, and the seeded
    // values stand.
    if (!cJSON_IsArray(arr)) return;
    const cJSON* e = nullptr;
    cJSON_ArrayForEach(e, arr) {
        std::string id;
        cJSON_GetObjectItemValue(e, idName, id);
        if (id.empty()) continue;
        if (auto* rec = findById(known, id, idOf)) {
            // If an id occurs twice in the file, both entries are read into the same record and
            // the values of the later one win.
            read(e, *rec, true);
            continue;
        }
        // Repeated unknown ids share one record too, so the next save writes that id once from
        // this list.
        auto* kept = findById(unknown, id, idOf);
        if (!kept) {
            unknown.emplace_back();
            kept = &unknown.back();
        }
        // idOf returns a reference to the id field, which is why the same function serves for
        // comparing above and for assigning here.
        idOf(*kept) = id;
        read(e, *kept, false);
    }
}

}  // namespace

// ---- event flags ----

void GameCommonInfo::loadGlobalEventFlageData() {
    // Seeding has to come before the restore: against an empty list every saved flag would count
    // as unknown.
    initEventFlageDataList(globalEventFlagList, "global_event_flag_data");
    cJSON* doc = readJsonLocalDataFile(LOCAL_DATA_EVENT_FLAG);
    restoreEntries(
        doc, "g_evt_flg_info", "flg_id", globalEventFlagList, unknownSavedFlagList,
        [](EVENT_FLAGE_DATA& f) -> std::string& { return f.flagId; },
        [](const cJSON* e, EVENT_FLAGE_DATA& f, bool) { cJSON_GetObjectItemValue(e, "status", f.value); });
    // The values were copied into the records, so the document can go. cJSON_Delete accepts null,
    // which covers an unreadable file.
    cJSON_Delete(doc);
}

// The caller owns the returned document and must delete it. Flags are written even when they are
// 0, whereas locked quests and unvisited waypoints are left out.
cJSON* GameCommonInfo::makeGlobalEventFlagDocument() const {
    cJSON* root = cJSON_CreateObject();
    cJSON* arr = cJSON_AddArrayToObject(root, "g_evt_flg_info");
    auto add = [&](const EVENT_FLAGE_DATA& f) {
        cJSON* e = cJSON_CreateObject();
        cJSON_AddStringToObject(e, "flg_id", f.flagId.c_str());
        cJSON_AddInt64ToObject(e, "status", f.value);
        cJSON_AddItemToArray(arr, e);
    };
    for (const auto& f : globalEventFlagList) add(f);
    for (const auto& f : unknownSavedFlagList) add(f);
    return root;
}

bool GameCommonInfo::saveGlobalEventFlagData() {
    cJSON* root = makeGlobalEventFlagDocument();
    bool ok = writeJsonLocalDataFile(LOCAL_DATA_EVENT_FLAG, root);
    // The document is freed whether or not the write succeeded; the result is passed on to the
    // caller.
    cJSON_Delete(root);
    return ok;
}

// ---- quests ----

void GameCommonInfo::initQuestStatusDataList() {
    // Clearing before the table is fetched means a missing table leaves an empty list. The saved
    // quests then all go to the unknown list and are still written back.
    questInfoList.clear();
    const auto* rows = GameFileDataInfo::getInstance()->oneKeyValDataFromValList("quest_data");
    if (!rows) return;
    for (const auto& row : *rows) {
        if (row.empty()) continue;
        QUEST_INFO q;
        q.questId = row[0];
        q.level = rowCellInt(&row, 2, q.level);
        q.subNumber = rowCellInt(&row, 12, q.subNumber);
        questInfoList.push_back(q);
    }
}

void GameCommonInfo::loadQuestStatusData() {
    initQuestStatusDataList();
    cJSON* doc = readJsonLocalDataFile(LOCAL_DATA_QUEST_STATUS);
    restoreEntries(
        doc, "qps_info", "qst_id", questInfoList, unknownSavedQuestList,
        [](QUEST_INFO& q) -> std::string& { return q.questId; },
        [](const cJSON* e, QUEST_INFO& q, bool known) {
            cJSON_GetObjectItemValue(e, "status", q.status);
            cJSON_GetObjectItemValue(e, "stTime", q.stTime);
            // An unknown quest may belong to another data version with other status values, so
            // range checks apply to known quests alone.
            if (!known) return;  // kept as it was read, to be written back unchanged
            // A status outside the known range is pulled to the nearer end: one below QUEST_LOCKED
            // loads as locked, one above QUEST_COMPLETED as completed.
            q.status = std::clamp(q.status, static_cast<int32_t>(QUEST_LOCKED),
                                  static_cast<int32_t>(QUEST_COMPLETED));
            if (!isStoredTime(q.stTime)) q.stTime = 0;
        });
    cJSON_Delete(doc);
}

cJSON* GameCommonInfo::makeQuestStatusDocument() const {
    cJSON* root = cJSON_CreateObject();
    cJSON* arr = cJSON_AddArrayToObject(root, "qps_info");
    auto add = [&](const QUEST_INFO& q) {
        // Locked quests are not written. On the next load such a quest has no entry and keeps the
        // state it was seeded with.
        if (q.status == QUEST_LOCKED) return;
        cJSON* e = cJSON_CreateObject();
        cJSON_AddStringToObject(e, "qst_id", q.questId.c_str());
        cJSON_AddInt64ToObject(e, "status", q.status);
        cJSON_AddInt64ToObject(e, "stTime", q.stTime);
        cJSON_AddItemToArray(arr, e);
    };
    for (const auto& q : questInfoList) add(q);
    for (const auto& q : unknownSavedQuestList) add(q);
    return root;
}

bool GameCommonInfo::saveQuestStatusData() {
    cJSON* root = makeQuestStatusDocument();
    bool ok = writeJsonLocalDataFile(LOCAL_DATA_QUEST_STATUS, root);
    cJSON_Delete(root);
    return ok;
}

void GameCommonInfo::setQuestStatusOneData(GamePlaySceneServices* scene, const std::string& questId,
                                           int status) {
    QUEST_INFO* q = getOneQuestInfo(questId);
    // Setting the status a quest already has also ends here, so its time is not renewed and no
    // event check runs.
    if (!q || q->status >= status) return;
    const int old = q->status;
    q->status = status;
    // True just for the direct step from locked to unlocked. A quest that jumps from locked to
    // accepted gets a time but no activation message.
    const bool activated = (old == QUEST_LOCKED && status == QUEST_UNLOCKED);
    if (activated || status == QUEST_ACCEPTED || status == QUEST_COMPLETED)
        q->stTime = plat::currentTimeSeconds();
    // Runs after the status and time are stored, so the event check sees the new state. The record
    // is not used again after this call.
    if (auto* events = questEventServices()) events->checkRunQuestEvent();
    // The scene may be null, for example for a change made outside play; the status still changes
    // and just the message is skipped.
    if (activated && scene && !scene->isTitleLayerShown())
        scene->showShortMessage(SHORT_MSG_BIG, getLocalString("msg_quest_activated"),
                                getCommonColor("color_gold"), 1.5f, "", false);
}

bool GameCommonInfo::checkNotChangeQuestId(const std::string& questId) {
    static const char* const kFamilies[] = {"sq_arena_demon_", "sq_arena_wolf_", "sq_arena_balrog_"};
    for (const char* family : kFamilies) {
        const std::string f = family;
        // The length must be the prefix plus one character, so "sq_arena_wolf_3" matches while
        // "sq_arena_wolf_12" and "sq_arena_wolf_6" do not. Testing the length first also keeps
        // back() away from an empty string.
        if (questId.size() == f.size() + 1 && questId.compare(0, f.size(), f) == 0 && questId.back() >= '1' &&
            questId.back() <= '5')
            return true;
    }
    return false;
}

// ---- waypoints ----

void GameCommonInfo::initWaypointStatusDataList() {
    waypointList.clear();
    const auto* rows = GameFileDataInfo::getInstance()->oneKeyValDataFromValList("map_data");
    if (!rows) return;
    for (const auto& row : *rows) {
        // Only map rows with "w" in the fourth cell are waypoints; the size test keeps shorter
        // rows from being read past their end.
        if (row.size() < 4 || row[3] != "w") continue;
        WAY_POINT_INFO w;
        w.mapId = row[0];
        w.nameKey = row[1];
        waypointList.push_back(w);
    }
}

void GameCommonInfo::loadWaypointStatusData() {
    // The list must be seeded first, as for the flags, so that saved ids can be matched to their
    // maps.
    initWaypointStatusDataList();
    cJSON* doc = readJsonLocalDataFile(LOCAL_DATA_WAYPOINT);
    restoreEntries(
        doc, "wps_info", "map_id", waypointList, unknownSavedWaypointList,
        [](WAY_POINT_INFO& w) -> std::string& { return w.mapId; },
        [](const cJSON* e, WAY_POINT_INFO& w, bool) { cJSON_GetObjectItemValue(e, "status", w.status); });
    cJSON_Delete(doc);
}

cJSON* GameCommonInfo::makeWaypointStatusDocument() const {
    cJSON* root = cJSON_CreateObject();
    cJSON* arr = cJSON_AddArrayToObject(root, "wps_info");
    auto add = [&](const WAY_POINT_INFO& w) {
        // Unvisited waypoints are left out; without an entry they keep their seeded state on the
        // next load.
        if (w.status == 0) return;
        cJSON* e = cJSON_CreateObject();
        cJSON_AddStringToObject(e, "map_id", w.mapId.c_str());
        cJSON_AddInt64ToObject(e, "status", w.status);
        cJSON_AddItemToArray(arr, e);
    };
    for (const auto& w : waypointList) add(w);
    for (const auto& w : unknownSavedWaypointList) add(w);
    return root;
}

bool GameCommonInfo::saveWaypointStatusData() {
    cJSON* root = makeWaypointStatusDocument();
    bool ok = writeJsonLocalDataFile(LOCAL_DATA_WAYPOINT, root);
    cJSON_Delete(root);
    return ok;
}

void GameCommonInfo::setWaypointStatusOneData(const std::string& mapId, int status) {
    WAY_POINT_INFO* w = getOneWaypointInfo(mapId);
    // An id missing from the waypoint list is ignored, so callers may pass the id of any map.
    if (!w) return;
    // Must come before the status is overwritten, because it compares the old value. Going from 0
    // to 1 sets the mark; setting 1 again clears it, as does any other change.
    w->newMark = (w->status == 0 && status == 1) ? 1 : 0;
    // Unlike a quest status, this value may also go down.
    w->status = status;
}

// ---- difficulty mode change ----

void GameCommonInfo::changeModeResetData() {
    auto resetQuest = [](QUEST_INFO& q) {
        // The arena quests keep both their status and their time.
        if (checkNotChangeQuestId(q.questId)) return;
        q.status = QUEST_LOCKED;
        q.stTime = 0;
    };
    for (auto& q : questInfoList) resetQuest(q);
    // The set-aside entries are reset too; otherwise a later load that knows their ids again would
    // bring back progress from before the mode change.
    for (auto& q : unknownSavedQuestList) resetQuest(q);
    for (auto& f : globalEventFlagList) f.value = 0;
    for (auto& f : unknownSavedFlagList) f.value = 0;
    // Clears the new mark together with the status, so no waypoint is shown as newly found after
    // the change.
    for (auto& w : waypointList) w.status = w.newMark = 0;
    for (auto& w : unknownSavedWaypointList) w.status = w.newMark = 0;
}
