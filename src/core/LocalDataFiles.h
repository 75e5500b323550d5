#pragma once
// The ten local data files in the writable folder, the common way a JSON
// local data file is written and read, and the integer settings file.

#include <cjson/cJSON.h>

#include <cstdint>
#include <string>

/// Save slots 1..10 (slot 3 has a name but is never written).
enum LOCAL_DATA_SLOT {
    LOCAL_DATA_SETTINGS = 1,
    LOCAL_DATA_OPTIONS = 2,
    LOCAL_DATA_UNUSED = 3,
    LOCAL_DATA_EVENT_MESSAGE = 4,
    LOCAL_DATA_PLAY_DATA = 5,
    LOCAL_DATA_EVENT_FLAG = 6,
    LOCAL_DATA_QUEST_STATUS = 7,
    LOCAL_DATA_WAYPOINT = 8,
    LOCAL_DATA_STATISTICS = 9,
    LOCAL_DATA_PET_COLLECTION = 10,
};

constexpr int kLocalDataSlotCount = 10;

/// What a read of a JSON local data file found.
enum class LocalFileState {
    Missing,     ///< no file: a new game, or the defaults
    Unreadable,  ///< a file is there but could not be read whole
    Damaged,     ///< read whole, but no readable container or no JSON in it
    Parsed,      ///< read and parsed
};

/// Sets `name` to the file name of `slot` (1..10); any other slot leaves
/// `name` unchanged.
void getSaveDataFilename(int slot, std::string& name);

/// Writable folder + file name of `slot`, or "" for an unknown slot.
std::string getSaveDataFilePath(int slot);

/// Removes the files of slots 1..10 from the writable folder (and lifts
/// every hold, below).
void delAllLocalSavedDataFile();

/// Re-parses printed JSON and writes it again with four-space indentation,
/// one member or element per line. Returns "" when `text` is no JSON.
std::string prettyJsonText(const char* text);

/// The text a JSON local data file holds for `root`: printed, re-parsed and
/// pretty written. "" when there is nothing to write.
std::string localDataJsonText(const cJSON* root);

/// Writes `root` as a JSON local data file at the full path `path`: print,
/// re-parse, pretty write, container save. Returns whether the file was
/// written.
bool writeJsonDataFile(const std::string& path, const cJSON* root);

/// The same for the file of `slot`; false for an unknown slot and for a
/// slot on hold.
bool writeJsonLocalDataFile(int slot, const cJSON* root);

/// The parsed JSON of the container at the full path `path` (the caller
/// deletes it), or null when it is missing, unreadable or not JSON; `state`
/// receives which.
cJSON* readJsonDataFile(const std::string& path, LocalFileState* state = nullptr);

/// The same for the file of `slot`; null for an unknown slot (Missing).
///
/// Holds: a slot whose file was there but could not be read whole is put on
/// hold, and no writer replaces that file while the hold lasts (the write
/// answers false), because what the game holds in memory came from the
/// defaults and not from the file. The hold ends when the file is gone
/// (moved aside or removed) or a later read of the slot reads it whole. A
/// file that was read whole but holds nothing readable is no data and may be
/// replaced.
cJSON* readJsonLocalDataFile(int slot, LocalFileState* state = nullptr);

/// Whether `slot` is on hold (above).
bool isLocalDataSlotHeld(int slot);

/// Integer setting `key` of the settings file in `slot` (1 in the game);
/// 0 when the file or the key is missing. Read from the file on every call.
int64_t getIntegerForKey(const char* key, int slot = LOCAL_DATA_SETTINGS);

/// Stores `value` as setting `key` in the settings file in `slot`, keeping
/// the other settings. A file that was read whole but does not parse as an
/// object is started afresh; a file that is there but cannot be read is left
/// as it is, and nothing is written. Returns whether the file was written.
bool setIntegerForKey(const char* key, int64_t value, int slot = LOCAL_DATA_SETTINGS);
