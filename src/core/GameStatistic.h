#pragma once
// Lifetime counters of the player's game and per-unit summon and death
// counts, kept in their own local data file and written with every save.

#include <cstdint>
#include <string>
#include <vector>

struct cJSON;

/// Summons from scrolls and deaths of one unit id.
struct STATISTIC_UNIT_INFO {
    std::string unitId;
    int32_t createNum = 0;
    int32_t deadNum = 0;
};

void initStatisticUnitInfo(STATISTIC_UNIT_INFO* record);

class GameStatistic {
  public:
    static GameStatistic* getInstance();
    static void destroyInstance();

    /// Reads the statistics file over the counters (a missing or unreadable
    /// file keeps them); a first-play or current time of 0 becomes now.
    void loadStatisticInfo();
    /// Stamps the last play time and writes the file; false when the write failed.
    bool saveStatisticInfo();

    /// Add to the gold total and the play time (minutes); negative n adds nothing.
    void addStatisticGold(int64_t n);
    void addStatisticPlayTime(int64_t n);
    void addHeroScrollSummon(const std::string& unitId);
    void addDeadUnitInfo(const std::string& unitId);
    /// Deaths of every unit whose id does not begin with "chhero".
    int64_t getKillMonNum() const;
    /// Deaths of the player's hero.
    int32_t getHeroDeadNum() const;

    /// The file's document (the caller deletes it) and its reader.
    cJSON* makeStatisticDocument() const;
    void readStatisticDocument(const cJSON* doc);

    int32_t maxPlayDay = 0;
    int32_t conPlayDay = 0;
    int64_t firstTime = 0;
    int64_t lastPlayTime = 0;
    int64_t currentTime = 0;
    int32_t scrReviveNum = 0;
    int32_t noScrReviveNum = 0;
    int64_t totalGetGold = 0;
    int64_t totalPlayTime = 0;  // minutes
    int32_t petTameSuccessNum = 0;
    int32_t petTameFailNum = 0;
    int32_t itemDismantleNum = 0;
    int32_t monCardDismantleNum = 0;
    int32_t petSellNum = 0;
    std::vector<STATISTIC_UNIT_INFO> unitList;

  private:
    GameStatistic() = default;
    STATISTIC_UNIT_INFO& unitRecord(const std::string& unitId);
};
