#pragma once
// The game-services plug-in: sign-in, achievements and the leaderboard.
// On this machine a stand-in that records every call (plat/PluginLog.h),
// holds the service's answers back until `GameServicesFake::deliverPending()`
// and then calls the listener on the calling thread. The host calls that
// from its main loop whether or not the director is paused, so answers reach
// the game on the main thread even while the game is paused.
//
// A listener stays registered until another one is set; a listener that is
// destroyed while registered unregisters itself.

#include <string>
#include <vector>

namespace plat {

class GameServicesListener {
  public:
    virtual ~GameServicesListener();
    /// `status` is one of GameServices::kConnected, kDisconnected, kConnectionFailed.
    virtual void onConnectionStatusChanged(int /*status*/) {}
    virtual void onScoreSubmitted(const std::string& /*leaderboard*/, int /*score*/, bool /*todayBest*/,
                                  bool /*weekBest*/, bool /*allTimeBest*/) {}
    virtual void onMyScore(const std::string& /*leaderboard*/, int /*timeSpan*/, int /*collection*/,
                           int /*score*/) {}
    virtual void onMyScoreError(const std::string& /*leaderboard*/, int /*timeSpan*/, int /*collection*/,
                                int /*errorCode*/, const std::string& /*error*/) {}
    virtual void onPlayerCenteredScores(const std::string& /*leaderboard*/, int /*timeSpan*/,
                                        int /*collection*/, const std::string& /*json*/) {}
    virtual void onPlayerCenteredScoresError(const std::string& /*leaderboard*/, int /*timeSpan*/,
                                             int /*collection*/, int /*errorCode*/,
                                             const std::string& /*error*/) {}
    virtual void onIncrementalAchievementUnlocked(const std::string& /*achievement*/) {}
    virtual void onIncrementalAchievementStep(const std::string& /*achievement*/, double /*step*/) {}
    virtual void onIncrementalAchievementStepError(const std::string& /*achievement*/, double /*step*/,
                                                   int /*errorCode*/, const std::string& /*error*/) {}
    virtual void onAchievementUnlocked(const std::string& /*achievement*/, bool /*newlyUnlocked*/) {}
    virtual void onAchievementUnlockError(const std::string& /*achievement*/, int /*errorCode*/,
                                          const std::string& /*error*/) {}
    /// `json`: an array of {"id", "state" (0 unlocked), "type" (1 incremental), "current_steps"}.
    virtual void onAchievementsLoaded(bool /*reloadForced*/, const std::string& /*json*/) {}
    virtual void onSetSteps(const std::string& /*achievement*/, double /*steps*/) {}
    virtual void onSetStepsError(const std::string& /*achievement*/, double /*steps*/, int /*errorCode*/,
                                 const std::string& /*error*/) {}
    virtual void onReveal(const std::string& /*achievement*/) {}
    virtual void onRevealError(const std::string& /*achievement*/, int /*errorCode*/,
                               const std::string& /*error*/) {}
};

class GameServices {
  public:
    static constexpr int kConnectionFailed = -1;
    static constexpr int kDisconnected = 0;
    static constexpr int kConnected = 1;
    /// Error code of answers given while not signed in.
    static constexpr int kErrorNotSignedIn = 4;

    static void init();
    static void setListener(GameServicesListener* listener);
    static GameServicesListener* getListener();

    static bool isSignedIn();
    static bool isConnected();
    static void signIn();
    static void signOut();

    static void loadAchievements(bool forceReload);
    static void myScore(const std::string& leaderboard, int timeSpan, int collection);
    static void showAchievements();
    static void showLeaderboard(const std::string& leaderboard);
    static void unlockAchievement(const std::string& achievement);
    static void submitScore(const std::string& leaderboard, int score);
};

/// Controls of the game-services stand-in (tests and the host).
class GameServicesFake {
  public:
    enum class SignIn { Succeeds, Fails, NeverAnswers };

    static void reset();
    /// What the next sign-ins do (default Succeeds).
    static void setSignInOutcome(SignIn outcome);
    /// Sets the signed-in state at once, without any callback.
    static void setSignedIn(bool signedIn);
    /// The answer of loadAchievements (default "[]").
    static void setAchievementsJson(const std::string& json);
    /// The score myScore reports (default 0).
    static void setPlayerScore(int score);

    /// Answers waiting for delivery.
    static int pendingCount();
    /// Delivers every waiting answer, in order, on the calling thread.
    /// Answers caused by these callbacks wait for the next call. Returns how
    /// many were delivered.
    static int deliverPending();
    /// Fires a connection change now, as the service does on its own.
    static void fireConnectionStatus(int status);

    /// Achievements unlocked so far, in order.
    static std::vector<std::string> unlockedAchievements();
};

}  // namespace plat
