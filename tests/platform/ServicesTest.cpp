/*
 * Drives the platform plugins through their fakes and checks what reaches the listeners and the
 * shared call log. Requests to the game service queue an answer, and deliverPending hands it to
 * the listener on the calling thread, so a test decides when each callback runs. The fakes keep
 * process-wide state, which the fixture resets around each test. The last part repeats the game's
 * Java lookup with a cached activity reference and counts calls and references, so that cache has
 * to be cleared together with the fakes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "eng/MainThread.h"
#include "plat/Ads.h"
#include "plat/Analytics.h"
#include "plat/GameServices.h"
#include "plat/JavaActivity.h"
#include "plat/PluginFramework.h"
#include "plat/PluginLog.h"
#include "plat/Review.h"

using ::testing::ElementsAre;

namespace {

// Resetting on both sides keeps state out in both directions: a test starts clean whatever ran
// before it, and leaves no listener pointer to one of its own stack objects behind.
class PluginTest : public ::testing::Test {
  protected:
    void SetUp() override { plat::resetPluginFakes(); }
    void TearDown() override { plat::resetPluginFakes(); }
};

// Like the game's listener: a connection loads achievements and the score.
struct Services : plat::GameServicesListener {
    // Callbacks append one line each, so a single comparison checks their order, their arguments
    // and that nothing extra arrived.
    std::vector<std::string> seen;
    void onConnectionStatusChanged(int status) override {
        seen.push_back("status " + std::to_string(status));
        // These requests are made from inside a delivery. Their answers go into the following one,
        // which is why the first delivery after sign-in counts 1 and the next counts 2.
        if (status == plat::GameServices::kConnected) {
            plat::GameServices::loadAchievements(true);
            plat::GameServices::myScore("play_ldb", 2, 0);
        }
    }
    void onAchievementsLoaded(bool reload, const std::string& json) override {
        seen.push_back(std::string("achievements ") + (reload ? "forced " : "") + json);
    }
    void onMyScore(const std::string& lb, int span, int coll, int score) override {
        seen.push_back("score " + lb + " " + std::to_string(span) + " " + std::to_string(coll) + " " +
                       std::to_string(score));
    }
    // The error text is left out of the record; the tests depend on the leaderboard and the code
    // only.
    void onMyScoreError(const std::string& lb, int, int, int code, const std::string&) override {
        seen.push_back("score error " + lb + " " + std::to_string(code));
    }
    void onAchievementUnlocked(const std::string& id, bool newly) override {
        seen.push_back("unlocked " + id + (newly ? " new" : " again"));
    }
    void onAchievementUnlockError(const std::string& id, int, const std::string&) override {
        seen.push_back("unlock error " + id);
    }
    void onScoreSubmitted(const std::string& lb, int score, bool, bool, bool) override {
        seen.push_back("submitted " + lb + " " + std::to_string(score));
    }
};

TEST_F(PluginTest, SignInAnswersWaitForDeliveryOnTheCallingThread) {
    Services services;
    // The service gets a plain pointer to a local object, so the listener must outlive the
    // deliveries made below.
    plat::GameServices::setListener(&services);
    plat::GameServicesFake::setAchievementsJson(R"([{"id":"a1","state":0}])");
    plat::GameServicesFake::setPlayerScore(420);

    plat::GameServices::signIn();
    // signIn only queues its answer. Until that is delivered the listener hears nothing and
    // isSignedIn stays false.
    EXPECT_TRUE(services.seen.empty());
    EXPECT_FALSE(plat::GameServices::isSignedIn());
    // The main-thread queue plays no part: answers come even while it is frozen.
    eng::performFunctionInMainThread([] { FAIL() << "queue must not be drained"; });
    // The return value is the number of answers handed out, here the sign-in result alone,
    // although its callback queued two more.
    EXPECT_EQ(plat::GameServicesFake::deliverPending(), 1);
    EXPECT_TRUE(plat::GameServices::isSignedIn());
    EXPECT_TRUE(plat::GameServices::isConnected());
    EXPECT_THAT(services.seen, ElementsAre("status 1"));
    // The loads the listener asked for come with the next delivery.
    EXPECT_EQ(plat::GameServicesFake::deliverPending(), 2);
    EXPECT_THAT(services.seen, ElementsAre("status 1", R"(achievements forced [{"id":"a1","state":0}])",
                                           "score play_ldb 2 0 420"));
    // Drops the FAIL closure posted above; left in the queue, it would run at the next drain and
    // fail there.
    eng::clearMainThreadQueue();

    services.seen.clear();
    plat::GameServices::unlockAchievement("ach_1");
    // A repeated unlock still gets an answer, with newly false, while the list of unlocked ids
    // keeps a single entry.
    plat::GameServices::unlockAchievement("ach_1");
    plat::GameServices::submitScore("play_ldb", 500);
    plat::GameServicesFake::deliverPending();
    EXPECT_THAT(services.seen,
                ElementsAre("unlocked ach_1 new", "unlocked ach_1 again", "submitted play_ldb 500"));
    EXPECT_THAT(plat::GameServicesFake::unlockedAchievements(), ElementsAre("ach_1"));

    services.seen.clear();
    // Signing out changes isSignedIn at once, but the listener learns of it only with the next
    // delivery.
    plat::GameServices::signOut();
    EXPECT_FALSE(plat::GameServices::isSignedIn());
    plat::GameServicesFake::deliverPending();
    EXPECT_THAT(services.seen, ElementsAre("status 0"));
}

TEST_F(PluginTest, SignInCanFailOrNeverAnswer) {
    Services services;
    plat::GameServices::setListener(&services);
    plat::GameServicesFake::setSignInOutcome(plat::GameServicesFake::SignIn::Fails);
    plat::GameServices::signIn();
    plat::GameServicesFake::deliverPending();
    EXPECT_THAT(services.seen, ElementsAre("status -1"));
    EXPECT_FALSE(plat::GameServices::isSignedIn());

    services.seen.clear();
    // This outcome queues nothing at all, unlike a failure, which is delivered as status -1. A
    // caller waiting for an answer would therefore wait forever.
    plat::GameServicesFake::setSignInOutcome(plat::GameServicesFake::SignIn::NeverAnswers);
    plat::GameServices::signIn();
    EXPECT_EQ(plat::GameServicesFake::pendingCount(), 0);
    EXPECT_EQ(plat::GameServicesFake::deliverPending(), 0);
    EXPECT_TRUE(services.seen.empty());

    // Not signed in: the service refuses what needs an account.
    plat::GameServices::unlockAchievement("ach_2");
    // Of the four requests made while signed out, the unlock and the score query answer with
    // errors, the latter with code 4. Loading achievements and submitting a score produce no
    // callback, so two lines are expected.
    plat::GameServices::myScore("play_ldb", 2, 0);
    plat::GameServices::loadAchievements(true);
    plat::GameServices::submitScore("play_ldb", 5);
    plat::GameServicesFake::deliverPending();
    EXPECT_THAT(services.seen, ElementsAre("unlock error ach_2", "score error play_ldb 4"));
    EXPECT_TRUE(plat::GameServicesFake::unlockedAchievements().empty());

    // The service may report a change on its own.
    services.seen.clear();
    // A change fired by the service reaches the listener immediately, with no deliverPending in
    // between, and also updates the signed-in state. The listener's two load requests stay pending
    // when the test ends.
    plat::GameServicesFake::fireConnectionStatus(plat::GameServices::kConnected);
    EXPECT_THAT(services.seen, ElementsAre("status 1"));
    EXPECT_TRUE(plat::GameServices::isSignedIn());
}

// The plugins write to one common log, so the order between different plugins can be checked and
// not just the order within each.
TEST_F(PluginTest, LaunchOrderIsRecordedAcrossPlugins) {
    Services services;
    // The three ad listeners add no overrides; the test needs only an object of each type to
    // register.
    struct : plat::AdMobListener {
    } adMob;
    struct : plat::AdColonyListener {
    } adColony;
    struct : plat::AppnextListener {
    } appnext;
    plat::GameServices::init();
    plat::GameServices::setListener(&services);
    plat::AdMob::init();
    plat::AdMob::setListener(&adMob);
    plat::AdColony::init();
    plat::AdColony::setListener(&adColony);
    plat::Appnext::init();
    plat::Appnext::setListener(&appnext);
    plat::Appnext::cacheVideo("ANT_Resurrect");
    plat::Analytics::init();
    plat::Analytics::startSession();
    EXPECT_THAT(
        plat::pluginCallLog(),
        ElementsAre("GameServices.init", "GameServices.setListener", "AdMob.init", "AdMob.setListener",
                    "AdColony.init", "AdColony.setListener", "Appnext.init", "Appnext.setListener",
                    "Appnext.cacheVideo(ANT_Resurrect)", "Analytics.init", "Analytics.startSession"));
}

TEST_F(PluginTest, AnalyticsEventsAndSessions) {
    plat::Analytics::init();
    plat::Analytics::startSession();
    plat::Analytics::logEvent("Gem Shop", "Buy", "gem_pack_1", 1);
    // Dispatching marks the events logged so far as sent. The first event is therefore expected
    // with true in its last field, and the one logged afterwards with false.
    plat::Analytics::dispatchHits();
    plat::Analytics::logEvent("Free Gift", "Buy", "gift_2", 1);
    EXPECT_THAT(plat::AnalyticsFake::events(),
                ElementsAre(plat::AnalyticsEvent{"Gem Shop", "Buy", "gem_pack_1", 1, true},
                            plat::AnalyticsEvent{"Free Gift", "Buy", "gift_2", 1, false}));
    EXPECT_TRUE(plat::AnalyticsFake::sessionActive());
    plat::Analytics::stopSession();
    EXPECT_FALSE(plat::AnalyticsFake::sessionActive());
    plat::Analytics::startSession();
    // The count covers sessions started, not those running: one start before the stop and one
    // after it make 2.
    EXPECT_EQ(plat::AnalyticsFake::sessionsStarted(), 2);
    // Filtering by plugin name keeps the call order, so index 2 follows Analytics.init and
    // Analytics.startSession.
    EXPECT_EQ(plat::pluginCallLog("Analytics")[2], "Analytics.logEvent(Gem Shop,Buy,gem_pack_1,1)");

    plat::PluginFramework::startSession();
    EXPECT_TRUE(plat::PluginFrameworkFake::sessionActive());
    plat::PluginFramework::endSession();
    EXPECT_FALSE(plat::PluginFrameworkFake::sessionActive());
    EXPECT_THAT(plat::pluginCallLog("Plugins"), ElementsAre("Plugins.startSession", "Plugins.endSession"));
}

TEST_F(PluginTest, ReviewTextsAndAnswers) {
    struct Prompt : plat::ReviewListener {
        std::vector<std::string> seen;
        void onDisplayAlert() override { seen.push_back("shown"); }
        void onRate() override { seen.push_back("rate"); }
        void onRemindLater() override { seen.push_back("later"); }
        void onDeclineToRate() override { seen.push_back("no"); }
    };
    // Allocated on the heap so that the test can destroy the listener while it is still
    // registered.
    auto* prompt = new Prompt();
    plat::Review::setListener(prompt);
    plat::Review::setTitle("Game");
    plat::Review::setMessage("Rate us?");
    plat::Review::setCancelButtonTitle("No");
    plat::Review::setRateButtonTitle("Now");
    plat::Review::setRateLaterButtonTitle("Later");
    plat::Review::start();
    auto texts = plat::ReviewFake::texts();
    // Joining the five texts shows at once if two setters wrote to each other's field.
    EXPECT_EQ(texts.title + "|" + texts.message + "|" + texts.cancel + "|" + texts.rate + "|" + texts.later,
              "Game|Rate us?|No|Now|Later");
    EXPECT_EQ(plat::ReviewFake::timesStarted(), 1);
    EXPECT_THAT(plat::pluginCallLog("Review"),
                ElementsAre("Review.setListener", "Review.setTitle(Game)", "Review.setMessage(Rate us?)",
                            "Review.setCancelButtonTitle(No)", "Review.setRateButtonTitle(Now)",
                            "Review.setRateLaterButtonTitle(Later)", "Review.start"));
    // The fake stands in for the player's taps; each fire call should reach exactly its own
    // callback.
    plat::ReviewFake::fireDisplayAlert();
    plat::ReviewFake::fireRate();
    plat::ReviewFake::fireRemindLater();
    plat::ReviewFake::fireDeclineToRate();
    EXPECT_THAT(prompt->seen, ElementsAre("shown", "rate", "later", "no"));

    delete prompt;  // the prompt's node died with its scene
    // Destroying the listener must clear the registration, because the plugin holds a raw pointer
    // and the next answer would go through it.
    EXPECT_EQ(plat::Review::getListener(), nullptr);
    plat::ReviewFake::fireRate();  // reaches nobody (ASan would catch a freed listener)
}

// The two steps the game takes to reach the activity, written as it writes them.
plat::JavaObject g_activity = nullptr;
// Fills g_activity on first success and does nothing afterwards. Any failed step leaves it null,
// so the next call starts the lookup again.
void getActivity() {
    if (g_activity) return;
    plat::JavaMethod m = plat::JavaActivity::getStaticMethod(
        plat::JavaActivity::kClassName, "getInstanceMyJNI", plat::JavaActivity::kGetInstanceSignature);
    if (!m) return;
    plat::JavaObject local = plat::JavaActivity::callStaticObjectMethod(m);
    if (!local) return;
    // A local reference is short-lived in JNI, so the cached pointer needs a global one. The local
    // is released right after, which keeps liveLocalRefs at 0.
    g_activity = plat::JavaActivity::newGlobalRef(local);
    plat::JavaActivity::deleteLocalRef(local);
}
// The method is looked up on each call, but the activity only while none is cached. Without an
// activity or a method the call does nothing.
void collectGarbage() {
    if (!g_activity) getActivity();
    if (!g_activity) return;
    // The spelling is part of the lookup key and has to match the Java side letter for letter.
    plat::JavaMethod m = plat::JavaActivity::getMethod(g_activity, "androidGarbageGollection", "()V");
    if (m) plat::JavaActivity::callVoidMethod(g_activity, m);
}

TEST_F(PluginTest, JavaActivityCallsAndMissingMethods) {
    struct Case {
        const char* missing;   // method switched off, or ""
        bool activityMissing;  // the static method returns nothing
        int instanceCalls, gcCalls, globals;
    };
    // Each row runs collectGarbage twice. Normally the activity is fetched once and the method
    // called twice: 1, 2 and one global reference. With the instance method missing, the activity
    // is still cached, giving 1, 0, 1. With the static lookup failing, nothing can be called,
    // giving 0, 0, 0.
    const std::vector<Case> cases = {
        {"", false, 1, 2, 1},
        {"androidGarbageGollection", false, 1, 0, 1},
        {"getInstanceMyJNI", false, 0, 0, 0},
        {"", true, 2, 0, 0},  // looked up again on the second call
    };
    for (const auto& c : cases) {
        plat::resetPluginFakes();
        // The reset drops the fake's references but cannot reach this cached pointer. Left set, it
        // would skip the lookup and the instance count would be 0 instead of 1.
        g_activity = nullptr;
        if (*c.missing) plat::JavaActivityFake::setMethodMissing(c.missing, true);
        plat::JavaActivityFake::setActivityMissing(c.activityMissing);
        collectGarbage();
        collectGarbage();
        EXPECT_EQ(plat::JavaActivityFake::callCount("getInstanceMyJNI"), c.instanceCalls) << c.missing;
        EXPECT_EQ(plat::JavaActivityFake::callCount("androidGarbageGollection"), c.gcCalls) << c.missing;
        EXPECT_EQ(plat::JavaActivityFake::liveGlobalRefs(), c.globals) << c.missing;
        EXPECT_EQ(plat::JavaActivityFake::liveLocalRefs(), 0) << c.missing;
    }
    // Names and signatures must match exactly.
    EXPECT_EQ(plat::JavaActivity::getStaticMethod("other/Class", "getInstanceMyJNI",
                                                  plat::JavaActivity::kGetInstanceSignature),
              nullptr);
    EXPECT_EQ(plat::JavaActivity::getStaticMethod(plat::JavaActivity::kClassName, "getInstanceMyJNI", "()V"),
              nullptr);
    // A null object gives a null method instead of a call on nothing.
    EXPECT_EQ(plat::JavaActivity::getMethod(nullptr, "androidGarbageGollection", "()V"), nullptr);
    plat::resetPluginFakes();
    g_activity = nullptr;
    collectGarbage();
    // The correctly spelled name is not found, which shows that lookup does no loose matching. The
    // log below holds calls only, so this failed lookup leaves no entry.
    EXPECT_EQ(plat::JavaActivity::getMethod(g_activity, "androidGarbageCollection", "()V"), nullptr);
    EXPECT_THAT(plat::pluginCallLog("JavaActivity"),
                ElementsAre("JavaActivity.getInstanceMyJNI", "JavaActivity.androidGarbageGollection"));
    plat::resetPluginFakes();
    g_activity = nullptr;
}

}  // namespace
