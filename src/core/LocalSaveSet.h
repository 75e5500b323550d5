#pragma once
// The files of one save land together, across a crash or a power loss.
//
// A save writes each document to a temporary beside its target
// ("<name>.saving") and flushes it to disk. Only when every temporary is on
// disk does it write the commit record ("save-set.commit", written aside,
// flushed and renamed into place), which names each temporary and its
// target. From then on the save counts as made: the temporaries are renamed
// over their targets, the folder is flushed, and the record is removed.
//
// Whoever finds the record later (a start after a crash, or the next read of
// a save file after a rename that failed) renames what is still staged
// before anything reads the files; temporaries that no record names never
// replace anything and are removed at start. So the files of the set are
// either all from the old save or all from the new one.
//
// Record text, one entry per line:
//   save-set 1
//   <temporary> <target>      (file names in the writable folder)
//   end

#include <cjson/cJSON.h>

#include <string>
#include <vector>

/// The file name of the commit record in the writable folder.
inline constexpr const char* kLocalSaveSetRecordName = "save-set.commit";

/// True for the slots a whole save writes together (play data, event flags,
/// quest states, waypoints, statistics and the pet collection).
bool isLocalSaveSetSlot(int slot);

/// When a commit record is in the writable folder, renames the temporaries
/// it names that are still there over their targets, flushes the folder and
/// removes the record. Answers whether no record is left (true when there
/// was none). A record that cannot be read whole is dropped with the
/// temporaries, so the earlier files stay.
bool finishPendingLocalSaveSet();

/// The start-up step: finishes a pending save set, then, when no record is
/// left, removes every temporary of a local data file that a killed write
/// left in the writable folder. Answers whether the set is whole.
bool recoverLocalSaveSet();

/// A save of several local data files that lands all together or not at
/// all (see above). Temporaries of a save that is given up are removed when
/// the object goes away.
class StagedLocalSave {
  public:
    StagedLocalSave() = default;
    StagedLocalSave(const StagedLocalSave&) = delete;
    StagedLocalSave& operator=(const StagedLocalSave&) = delete;
    ~StagedLocalSave();

    /// Writes the document of `slot` to its temporary and flushes it; false
    /// (and the whole save fails) when it could not be written or the slot
    /// is on hold (readJsonLocalDataFile).
    bool stage(int slot, const cJSON* doc);
    /// Writes the commit record and renames every temporary into place.
    /// True when the whole set is in place. False when a file could not be
    /// staged or the record not written (the earlier files all stay), and
    /// also when a rename failed after the record was written: then the
    /// record stays, and the set is finished before its files are read
    /// again, so the files never mix two saves.
    bool commit();

  private:
    struct Staged {
        std::string target;  // file names in the writable folder
        std::string temp;
    };
    std::vector<Staged> staged_;
    bool failed_ = false;
    bool committed_ = false;
};
