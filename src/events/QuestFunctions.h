#pragma once
// Shared quest, flag and waypoint functions of the event engine, the play
// scene, the map, the dialogue layer and the HUD. They keep no state: the
// records belong to the game-wide state and to the play scene.

#include <list>
#include <string>
#include <vector>

#include "core/StoryState.h"

class GamePlaySceneServices;

/// One row of the quest lists: its widget, its quest and the three area keys
/// of its quest_data row (cells 3 to 5).
struct QUEST_LIST_POPUP_INFO {
    void* widget = nullptr;
    QUEST_INFO* quest = nullptr;
    std::string areaKey[3];
};

/// Code of a quest status word; any other word gives 0 (locked).
int getQuestStatusType(const std::string& word);
/// Code of a difficulty word; any other word gives 0 (normal).
int getGamePlayDifficulty(const std::string& word);

/// Empties `list` and adds one flag per row of `table`, in table order, value
/// 0. An unknown table leaves the list empty.
void initEventFlageDataList(std::list<EVENT_FLAGE_DATA>& list, const char* table);

/// The quest of that id in the game-wide list, or null.
QUEST_INFO* getOneQuestInfo(const std::string& questId);
/// Appends the id unless the list already holds it.
void addNpcQuestList(std::vector<std::string>& list, const std::string& questId);

/// Counts one kill of `unitId` for every accepted kill quest of the current
/// map (each makes its own chance roll); messages go over `scene`.
void checkQuestMonsterKill(GamePlaySceneServices* scene, const std::string& unitId);

/// The waypoint of that map id, or null; its status, or 0 for no waypoint.
WAY_POINT_INFO* getOneWaypointInfo(const std::string& mapId);
int getOneWaypointStatusInfo(const std::string& mapId);

void initQuestListPopupInfo(QUEST_LIST_POPUP_INFO* row);
/// Copies cells 3 to 5 of the row's quest_data row into its area keys;
/// nothing changes when the row, its quest or the table row is missing.
void getQuestRunAreaInfo(QUEST_LIST_POPUP_INFO* row);
