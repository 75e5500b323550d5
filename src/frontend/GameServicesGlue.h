#pragma once
// The game's listener on the game-services plug-in, and the analytics event.

#include <string>

#include "plat/GameServices.h"

/// The leaderboard of the game.
inline constexpr const char* GAME_LEADERBOARD_ID = "play_ldb";

class GameServicesEvtListener : public plat::GameServicesListener {
  public:
    /// On a connection: loads the achievements (forced) and the player's
    /// all-time public score; then tells the title or the pause menu.
    void onConnectionStatusChanged(int status) override;
    /// The score becomes the last known leaderboard score.
    void onScoreSubmitted(const std::string& leaderboard, int score, bool todayBest, bool weekBest,
                          bool allTimeBest) override;
    void onMyScore(const std::string& leaderboard, int timeSpan, int collection, int score) override;
    void onAchievementUnlocked(const std::string& achievement, bool newlyUnlocked) override;
    /// Records each listed achievement in the game-wide table.
    void onAchievementsLoaded(bool reloadForced, const std::string& json) override;
};

/// While held, the listener keeps the achievement answers (the loaded list
/// and confirmed unlocks) instead of writing them into the game-wide state,
/// which the first-play worker is filling; releasing writes the kept
/// answers in their order. Main thread only.
void holdAchievementWrites(bool hold);
bool isAchievementWritesHeld();
/// Ends the hold and forgets the kept answers (a loading torn down before
/// its worker handed over).
void discardHeldAchievementWrites();

/// Creates the listener (kept for the whole process) and registers it.
void setGameServicesListener();

/// Logs one analytics event and sends it at once.
void sendGoogleGoogleAnalyticsLogEvent(const std::string& category, const std::string& action,
                                       const std::string& label, int value);
