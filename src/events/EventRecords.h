#pragma once
// The records of one map event: its conditions, its actions, the waves an
// action starts, and what a trigger hands to the condition test.

#include <array>
#include <string>
#include <vector>

#include "eng/Math.h"

/// The trigger word of an event. A word outside the list leaves -1: such an
/// event runs only when it is called by its id.
enum EVENT_TRIGGER_TYPE {
    TRIGGER_NONE = -1,
    STEP_POS = 0,
    TOUCH_POS = 1,
    MAP_START = 2,
    ETC_TRIGGER = 3,
    DIALOG_END = 4,
    CUTSCENE_END = 5,
    NPC_CLICK = 6,
    CHAR_CLICK = 7,
    DIRECT_CHAR_CLICK = 8,
    DIRECT_NPC_CLICK = 9,
    MONSTER_KILL = 10,
    HERO_KILL = 11,
    EVENT_RUN_QUEST = 12,
    QUEST_CHECK = 13,
    WAVE_START = 14,
    WAVE_CLEAR = 15,
    NPC_POS = 16,
    CHAR_POS = 17,
    MONSTER_TAME = 18,
    SEQ_TRIGGER = 19,
    MINIMAP = 20,
};
constexpr int kEventTriggerCount = 21;

/// The trigger code of a word (exact spelling), or -1.
int getEventTriggerType(const std::string& word);
/// The word of a trigger code, or "" outside the table.
const char* getEventTriggerWord(int code);

/// Comparison operators of conditions. A condition starts with an invalid
/// operator: a misspelt operator word keeps it, and it never holds.
enum EVENT_OPERATOR {
    OP_INVALID = -1,
    STATUS_EQUAL = 0,
    STATUS_NOT_EQUAL = 1,
    STATUS_GREATER_EQUAL = 2,
    STATUS_GREATER = 3,
    STATUS_SMALLER_EQUAL = 4,
    STATUS_SMALLER = 5,
};

/// One condition. Conditions and actions share one numbering of kinds.
struct ST_EVENT_CONDITION {
    int mode = 0;  // 1 only for the no-monster-remains form of the kill condition
    int kind = -1;
    std::string name;  // flag, sequence flag or waypoint
    int op = OP_INVALID;
    int value = 0;
    std::string target;  // unit, character, item or dialogue id
    std::string questId;
    std::vector<std::vector<eng::Vec2>> areas;  // map rectangles of the position conditions
    /// Bounding boxes of `areas` (min x, min y, max x, max y), kept beside
    /// them so a point outside a box skips its polygon test; empty when the
    /// areas were set without them.
    std::vector<std::array<float, 4>> areaBounds;
};

/// One wave of a wave-play action: the named list it came from and its
/// statements printed back to JSON text.
struct ST_WAVE_INFO {
    std::string name;
    std::vector<std::string> entries;
};

/// One action.
struct ST_EVENT_ACTION {
    int kind = -1;
    std::vector<std::string> texts;
    std::vector<int> ints;
    std::vector<float> reals;
    bool ran = false;                 // set once the action was run or queued through its event
    int runCount = 0;                 // how often that happened
    std::vector<ST_WAVE_INFO> waves;  // wave-play actions only
    std::vector<std::string> names;   // target-list actions only
};

/// One map event.
struct ST_EVENT_DATA {
    std::string id;
    int trigger = TRIGGER_NONE;
    std::vector<ST_EVENT_CONDITION> conditions;
    std::vector<ST_EVENT_ACTION> actions;
};

/// What a trigger hands to the condition test (a dialogue id, a tap point,
/// a tamed unit and its success).
struct CHECK_EVT_DATA {
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    int value = -1;
};

/// Condition kinds (the statement tables give each its keyword).
enum EVENT_CONDITION_KIND {
    COND_EVENT_FLAG = 27,
    COND_LEADER = 29,
    COND_PARTY = 30,
    COND_STEP_AREA = 31,
    COND_TOUCH_AREA = 33,
    COND_MONSTER_KILL = 38,
    COND_DIALOG_END = 43,
    COND_ITEM = 81,
    COND_INVENTORY = 83,
    COND_HERO_KILL = 97,
    COND_QUEST = 103,
    COND_QUEST_LOCKED = 104,
    COND_QUEST_UNLOCKED = 105,
    COND_QUEST_ACCEPTED = 106,
    COND_QUEST_REWARD = 107,
    COND_QUEST_COMPLETED = 108,
    COND_QUEST_ACTIVE = 109,
    COND_DIFFICULTY = 111,
    COND_DIF_NOR = 112,
    COND_DIF_NIG = 113,
    COND_DIF_HELL = 114,
    COND_LEVEL = 115,
    COND_OPEN_WAYPOINT = 119,
    COND_CLOSE_WAYPOINT = 120,
    COND_WAVE_CLEAR = 126,
    COND_TAME_SUCCESS = 164,
    COND_TAME_FAIL = 165,
    COND_SEQ = 172,
};
