#pragma once
// The story's progress records: named event flags, the live state of every
// quest and of every waypoint. The game-wide lists of them live in
// GameCommonInfo; the play scene keeps a second, play-scope list of flags.

#include <cstdint>
#include <string>

enum QUEST_STATUS {
    QUEST_LOCKED = 0,
    QUEST_UNLOCKED = 1,
    QUEST_ACCEPTED = 2,
    QUEST_REWARD = 3,
    QUEST_COMPLETED = 4,
};

enum GAME_DIFFICULTY { DIFFICULTY_NORMAL = 0, DIFFICULTY_NIGHTMARE = 1, DIFFICULTY_HELL = 2 };

/// One named event flag.
struct EVENT_FLAGE_DATA {
    std::string flagId;
    int32_t value = 0;
    int32_t spare = -1;  // read by no flag operation
};

/// The live state of one quest (one per quest_data row).
struct QUEST_INFO {
    std::string questId;
    int32_t status = QUEST_LOCKED;
    int32_t level = 0;      // cell 2; negative levels are not shown
    int32_t subNumber = 0;  // cell 12
    // Kill goal, linked in by the play scene from the quest feedback table.
    std::string killTargetId;
    int32_t killGoalCount = 0;
    int32_t killRemainCount = 0;
    std::string killMapId;
    std::string killMapNameKey;
    float killChance = 0.0f;  // percent
    EVENT_FLAGE_DATA* killFlag = nullptr;
    int64_t stTime = 0;  // time of the last change to unlocked, accepted or completed
};

/// The state of one waypoint (one per map_data row marked "w").
struct WAY_POINT_INFO {
    std::string mapId;
    std::string nameKey;
    int32_t status = 0;   // 1 once visited
    int32_t newMark = 0;  // 1 from the first visit until the status changes again
};
