#pragma once
// Small records of the game-wide state that last from one play to the next:
// the 13 achievement slots mirrored with the game service, and how the game
// reaches the game service for them. The operations are members of
// GameCommonInfo (GameCommonInfoRecords.cpp).

#include <string>

constexpr int kGameAchievementCount = 13;

struct GAME_ACHIEVEMENT_INFO {
    std::string servicesId;  // the game-services id
    std::string platformId;
    int steps = 0;  // step count the game service reported
    int unlocked = 0;
    int incremental = 0;
    int target = 99999999;
    int current = 0;
    int rewardTaken = 0;
};

/// Empty ids, flags and counts 0, target 99999999.
void initOneGameAchivementInfo(GAME_ACHIEVEMENT_INFO* info);

/// What the achievement rules ask of the game-services plug-in; the
/// front end installs it. Without it the player counts as signed out.
struct AchievementServices {
    bool (*isSignedIn)() = nullptr;
    void (*unlockAchievement)(const std::string& servicesId) = nullptr;
    void (*submitScore)(const std::string& leaderboard, int score) = nullptr;
};
void setAchievementServices(const AchievementServices& services);
const AchievementServices& achievementServices();
