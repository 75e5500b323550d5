/*
 * Finds quest and waypoint records by scanning the game-wide lists and turns table words and cells
 * into the codes and keys the quest code works with. A lookup hands out a pointer to the stored
 * record itself, so a change made through it reaches every other reader. The first match wins. One
 * file-wide pointer to the quest event services is shared; it is null until set, so callers test
 * it before use.
 */
#include "events/QuestFunctions.h"

#include <algorithm>

#include "core/GameCommonInfo.h"
#include "core/PlaySceneServices.h"
#include "core/TableCells.h"

namespace {

QuestEventServices* g_questEvents = nullptr;

}  // namespace

QuestEventServices* questEventServices() {
    return g_questEvents;
}

// The pointer is borrowed: nothing here deletes it, so set null before its object goes.
void setQuestEventServices(QuestEventServices* services) {
    g_questEvents = services;
}

int getQuestStatusType(const std::string& word) {
    // The position is the code, so the order must follow the QUEST_ values: "reward" gives 3.
    static const char* const kWords[] = {"locked", "unlocked", "accepted", "reward", "completed"};
    for (int i = 0; i < 5; ++i)
        if (word == kWords[i]) return i;
    return QUEST_LOCKED;
}

int getGamePlayDifficulty(const std::string& word) {
    if (word == "nightmare") return DIFFICULTY_NIGHTMARE;
    if (word == "hell") return DIFFICULTY_HELL;
    return DIFFICULTY_NORMAL;
}

void initEventFlageDataList(std::list<EVENT_FLAGE_DATA>& list, const char* table) {
    list.clear();
    for (const auto& row : tableRows(table)) {
        if (row.empty()) continue;
        EVENT_FLAGE_DATA f;
        f.flagId = row[0];
        list.push_back(f);
    }
}

QUEST_INFO* getOneQuestInfo(const std::string& questId) {
    for (auto& q : GameCommonInfo::getInstance()->questInfoList)
        if (q.questId == questId) return &q;
    return nullptr;
}

void addNpcQuestList(std::vector<std::string>& list, const std::string& questId) {
    if (std::find(list.begin(), list.end(), questId) == list.end()) list.push_back(questId);
}

WAY_POINT_INFO* getOneWaypointInfo(const std::string& mapId) {
    for (auto& w : GameCommonInfo::getInstance()->waypointList)
        if (w.mapId == mapId) return &w;
    return nullptr;
}

int getOneWaypointStatusInfo(const std::string& mapId) {
    const WAY_POINT_INFO* w = getOneWaypointInfo(mapId);
    return w ? w->status : 0;
}

void initQuestListPopupInfo(QUEST_LIST_POPUP_INFO* row) {
    if (!row) return;
    row->widget = nullptr;
    row->quest = nullptr;
    for (auto& k : row->areaKey) k.clear();
}

void getQuestRunAreaInfo(QUEST_LIST_POPUP_INFO* row) {
    if (!row || !row->quest) return;
    const auto* cells = tableRow("quest_data", row->quest->questId);
    // A missing cell keeps the old key.
    for (int i = 0; i < 3; ++i)
        if (const std::string* cell = rowCell(cells, 3 + i)) row->areaKey[i] = *cell;
}
