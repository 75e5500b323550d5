/*
 * Simulates an online game service whose answers arrive later. Requests log themselves, read or
 * change the state, and append a function to a pending list; `deliverPending` runs that list in
 * order and so reaches the listener. Sign-in itself takes effect only on delivery, while sign-out
 * is immediate. One non-recursive mutex guards the state, so it is released before the helpers
 * that lock it are called and before a listener runs.
 */
#include "plat/GameServices.h"

#include <functional>
#include <mutex>

#include "plat/PluginLog.h"

namespace plat {
namespace {

struct GsState {
    std::mutex mutex;
    GameServicesListener* listener = nullptr;
    bool signedIn = false;
    GameServicesFake::SignIn signInOutcome = GameServicesFake::SignIn::Succeeds;
    std::string achievementsJson = "[]";
    int playerScore = 0;
    std::vector<std::string> unlocked;
    // Answers of the service, delivered in order by deliverPending().
    std::vector<std::function<void()>> pending;
};

GsState& state() {
    static GsState s;
    return s;
}

GameServicesListener* listener() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().listener;
}

// Queues an answer; `fn` runs on delivery with the listener registered then.
void answer(std::function<void(GameServicesListener&)> fn) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().pending.push_back([fn = std::move(fn)] {
        // An answer with no listener at delivery is lost, though it still counts in `pendingCount`
        // and in the result of `deliverPending`.
        if (auto* l = listener()) fn(*l);
    });
}

// Unlike `answer`, the function runs even with no listener, which sign-in needs because it must
// change the state either way.
void queue(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().pending.push_back(std::move(fn));
}

bool signedIn() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().signedIn;
}

void setSignedInState(bool value) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().signedIn = value;
}

}  // namespace

GameServicesListener::~GameServicesListener() {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Only the listener still registered is cleared; destroying a replaced one leaves its
    // successor in place.
    if (state().listener == this) state().listener = nullptr;
}

void GameServices::init() {
    recordPluginCall("GameServices", "init");
}

void GameServices::setListener(GameServicesListener* l) {
    recordPluginCall("GameServices", "setListener");
    std::lock_guard<std::mutex> lock(state().mutex);
    state().listener = l;
}

GameServicesListener* GameServices::getListener() {
    return listener();
}

bool GameServices::isSignedIn() {
    recordPluginCall("GameServices", "isSignedIn");
    return signedIn();
}

// Connected and signed in are the same flag here; only the log entries differ.
bool GameServices::isConnected() {
    recordPluginCall("GameServices", "isConnected");
    return signedIn();
}

void GameServices::signIn() {
    recordPluginCall("GameServices", "signIn");
    GameServicesFake::SignIn outcome;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // The outcome is fixed at the call, so `setSignInOutcome` affects later sign-ins, not one
        // already pending.
        outcome = state().signInOutcome;
    }
    switch (outcome) {
        case GameServicesFake::SignIn::Succeeds:
            queue([] {
                // Set before the callback, so a listener that asks `isSignedIn` from inside it
                // gets true.
                setSignedInState(true);
                if (auto* l = listener()) l->onConnectionStatusChanged(kConnected);
            });
            break;
        case GameServicesFake::SignIn::Fails:
            queue([] {
                setSignedInState(false);
                if (auto* l = listener()) l->onConnectionStatusChanged(kConnectionFailed);
            });
            break;
        case GameServicesFake::SignIn::NeverAnswers:
            // Nothing is queued and the signed-in flag keeps its value.
            break;
    }
}

void GameServices::signOut() {
    recordPluginCall("GameServices", "signOut");
    // Read before the flag is cleared: a second `signOut` in a row finds false and queues no
    // disconnect message.
    bool was = signedIn();
    setSignedInState(false);  // signed out at once
    if (was) answer([](GameServicesListener& l) { l.onConnectionStatusChanged(kDisconnected); });
}

void GameServices::loadAchievements(bool forceReload) {
    recordPluginCall("GameServices", "loadAchievements", {forceReload ? "true" : "false"});
    // Not signed in means no answer at all here, where `myScore` would queue an error.
    if (!signedIn()) return;
    std::string json;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // Copied now, so the answer carries the achievements as they were at the request, even if
        // they are replaced before delivery.
        json = state().achievementsJson;
    }
    answer([forceReload, json](GameServicesListener& l) { l.onAchievementsLoaded(forceReload, json); });
}

void GameServices::myScore(const std::string& leaderboard, int timeSpan, int collection) {
    recordPluginCall("GameServices", "myScore",
                     {leaderboard, std::to_string(timeSpan), std::to_string(collection)});
    if (!signedIn()) {
        // The error is queued like any other answer, so the listener is not called from inside the
        // request. `[=]` copies the strings, which must outlive this call.
        answer([=](GameServicesListener& l) {
            l.onMyScoreError(leaderboard, timeSpan, collection, kErrorNotSignedIn, "not signed in");
        });
        return;
    }
    int score;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // There is one score for all leaderboards; the name, time span and collection are only
        // passed back.
        score = state().playerScore;
    }
    answer([=](GameServicesListener& l) { l.onMyScore(leaderboard, timeSpan, collection, score); });
}

void GameServices::showAchievements() {
    recordPluginCall("GameServices", "showAchievements");
}

void GameServices::showLeaderboard(const std::string& leaderboard) {
    recordPluginCall("GameServices", "showLeaderboard", {leaderboard});
}

void GameServices::unlockAchievement(const std::string& achievement) {
    recordPluginCall("GameServices", "unlockAchievement", {achievement});
    if (!signedIn()) {
        answer([=](GameServicesListener& l) {
            l.onAchievementUnlockError(achievement, kErrorNotSignedIn, "not signed in");
        });
        return;
    }
    bool newly = true;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // Stays true only if no stored name matches. The first unlock of a name answers true and
        // stores it; a repeat answers false and adds nothing, but is still answered.
        for (const auto& a : state().unlocked) newly = newly && a != achievement;
        if (newly) state().unlocked.push_back(achievement);
    }
    answer([=](GameServicesListener& l) { l.onAchievementUnlocked(achievement, newly); });
}

void GameServices::submitScore(const std::string& leaderboard, int score) {
    recordPluginCall("GameServices", "submitScore", {leaderboard, std::to_string(score)});
    if (!signedIn()) return;
    bool best;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // Strictly greater: with 100 stored, submitting 100 gives false and changes nothing, while
        // 120 gives true and is stored.
        best = score > state().playerScore;
        if (best) state().playerScore = score;
    }
    // The one comparison fills all three flags, as no separate scores are kept per period.
    answer([=](GameServicesListener& l) { l.onScoreSubmitted(leaderboard, score, best, best, best); });
}

// Pending answers are discarded undelivered, and the listener has to be registered again.
void GameServicesFake::reset() {
    std::lock_guard<std::mutex> lock(state().mutex);
    GsState& s = state();
    s.listener = nullptr;
    s.signedIn = false;
    s.signInOutcome = SignIn::Succeeds;
    s.achievementsJson = "[]";
    s.playerScore = 0;
    s.unlocked.clear();
    s.pending.clear();
}

void GameServicesFake::setSignInOutcome(SignIn outcome) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().signInOutcome = outcome;
}

// Takes effect at once and tells the listener nothing; use `fireConnectionStatus` to do both.
void GameServicesFake::setSignedIn(bool value) {
    setSignedInState(value);
}

void GameServicesFake::setAchievementsJson(const std::string& json) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().achievementsJson = json;
}

void GameServicesFake::setPlayerScore(int score) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().playerScore = score;
}

int GameServicesFake::pendingCount() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return static_cast<int>(state().pending.size());
}

int GameServicesFake::deliverPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // Swapped out under the lock and run without it, since the answers lock the mutex
        // themselves. Requests made from a callback go into the new list and wait for the next
        // delivery.
        batch.swap(state().pending);
    }
    for (auto& fn : batch) fn();
    return static_cast<int>(batch.size());
}

void GameServicesFake::fireConnectionStatus(int status) {
    // Any status other than connected signs the player out. The flag changes first, then the
    // listener is called directly, ahead of answers still pending.
    setSignedInState(status == GameServices::kConnected);
    if (auto* l = listener()) l->onConnectionStatusChanged(status);
}

std::vector<std::string> GameServicesFake::unlockedAchievements() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().unlocked;
}

}  // namespace plat
