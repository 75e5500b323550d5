#pragma once
// Where the player is: the difficulty mode, the current area, the area of
// the last save point, the village flag and the tutorial flag; and the one
// operation that saves the game.
//
// The instance lives for the whole process and survives every reset of the
// game data.

#include <cjson/cJSON.h>

#include <string>

class GameProgress {
  public:
    static GameProgress* getInstance();
    /// Exists for symmetry with the other singletons; never needed.
    static void destroyInstance();

    int difficulty = 0;  // GAME_DIFFICULTY: 0 normal, 1 nightmare, 2 hell
    std::string currentMapId;
    std::string lastSavedMapId;
    int villageFlag = 0;
    int tutorialFlag = 0;

    /// Sets the current map id and recomputes the village flag.
    void setCurrentMapId(const std::string& id);
    void setLastSavedMapId(const std::string& id);
    void checkCurrentMapVillage();
    /// The state of a new game: "map_prologue", normal, tutorial on.
    void setFirstGameProgress();

    /// The "pgs_info" block (the caller owns it).
    cJSON* makeSaveLocalPlayProgressInfoData() const;
    void loadLocalPlayProgressInfoData(const cJSON* doc);

    /// The whole play-data document with its eleven blocks (caller owns it).
    cJSON* makePlayDataDocument() const;
    /// Reads the eleven blocks of a play-data document into the inventory,
    /// the band, this progress and the game-wide state, in the save's order.
    void loadPlayDataDocument(const cJSON* doc);
    /// Writes the play-data file (slot 5) alone; answers whether it was written.
    bool saveLocalPlayData() const;
    /// The whole save: the play data, event flags, quest states, waypoints,
    /// pet collection and statistics, landing as one set (core/LocalSaveSet.h).
    /// In nightmare and hell it takes one fury hammer first; the files hold
    /// the state after that fee, and a save that fails gives it back.
    /// Answers whether the save succeeded (callers show "saved" only then).
    bool savePlayAllData();

  private:
    GameProgress() = default;
};
