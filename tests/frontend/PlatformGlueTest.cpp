/*
 * Checks the thin layer that starts the platform plug-ins, registers the ad listeners and reaches
 * the Java activity. Most tests call one glue function and compare the order of entries in the
 * plug-in call log. The video test follows a reward from a plug-in thread through the main-thread
 * queue to the reward counters. The activity tests count Java calls and references, and show that
 * the activity is looked up once and then kept until resetAppActivityObj.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/AppActivityBridge.h"
#include "eng/MainThread.h"
#include "frontend/AdServices.h"
#include "frontend/PlatformServices.h"
#include "plat/Ads.h"
#include "plat/JavaActivity.h"
#include "plat/PluginLog.h"
#include "support/PluginStartCalls.h"

namespace {

class PlatformGlueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::resetPluginFakes();
        // The main-thread queue and the kept activity are shared by the whole process, so both are
        // emptied before and after each test.
        eng::clearMainThreadQueue();
        resetAppActivityObj();
    }
    void TearDown() override {
        resetAppActivityObj();
        plat::resetPluginFakes();
        eng::clearMainThreadQueue();
    }
};

TEST_F(PlatformGlueTest, AppnextRegistrationCachesTheFourPlacementsInKindOrder) {
    setAppnextListener();
    const std::vector<std::string> expected = {
        "Appnext.setListener",           "Appnext.cacheVideo(ANT_Resurrect)",
        "Appnext.cacheVideo(ANT_Arena)", "Appnext.cacheVideo(ANT_Daily_Gift)",
        "Appnext.cacheVideo(ANT_Etc)",
    };
    // The whole list is compared, so the listener has to be registered before the first cache
    // request and the placements have to keep this order.
    EXPECT_EQ(plat::pluginCallLog("Appnext"), expected);
    EXPECT_NE(plat::Appnext::getListener(), nullptr);
}

TEST_F(PlatformGlueTest, PluginsStartInOrderAndSessionsFollowTheApp) {
    startPlatformPlugins();
    // Without a name the log covers the calls of all plug-ins, so this also fixes their order
    // among each other.
    EXPECT_EQ(plat::pluginCallLog(), testsupport::pluginStartCalls());
    plat::clearPluginCallLog();
    endPlatformSessions();
    EXPECT_EQ(plat::pluginCallLog(),
              (std::vector<std::string>{"Analytics.stopSession", "Plugins.endSession"}));
    plat::clearPluginCallLog();
    startPlatformSessions();
    EXPECT_EQ(plat::pluginCallLog(),
              (std::vector<std::string>{"Analytics.startSession", "Plugins.startSession"}));
}

TEST_F(PlatformGlueTest, VideoRewardsArePostedToTheMainThread) {
    setAdColonyListener();
    setAppnextListener();
    // The callbacks come from a thread other than the test's, as the thread id check below
    // confirms.
    plat::AdsFake::setCallbackThread(plat::AdsFake::CallbackThread::Plugin);
    plat::AdsFake::setZoneStatus("ADC_Etc", plat::AdColony::kStatusReady);
    plat::AdsFake::setVideoReady("ANT_Arena", true);
    plat::AdsFake::setVideoReady("ANT_Etc", true);
    plat::AdsFake::setOutcome("ANT_Arena", plat::AdsFake::Outcome::ClosedEarly);
    plat::AdColony::show("ADC_Etc");
    plat::Appnext::showVideo("ANT_Arena");
    plat::Appnext::showVideo("ANT_Etc");

    // The fixture does not reset these counters, so the test compares differences with the values
    // taken here.
    const int dispatched = dispatchedAdRewardCount();
    const int dropped = droppedAdRewardCount();
    // Three videos finish, but ANT_Arena was set to close early, so only ADC_Etc and ANT_Etc leave
    // a function in the queue: 3 finished, 2 pending.
    EXPECT_EQ(plat::AdsFake::finishVideos(), 3);
    EXPECT_NE(plat::AdsFake::lastCallbackThread(), std::this_thread::get_id());
    // Nothing of the game ran on the plug-in thread: the two watched videos
    // wait; the one closed early pays nothing.
    EXPECT_EQ(dispatchedAdRewardCount(), dispatched);
    EXPECT_EQ(eng::pendingMainThreadFunctions(), 2u);
    eng::drainMainThreadQueue();
    // The rewards are counted as dispatched only once the queue is drained on this thread.
    EXPECT_EQ(dispatchedAdRewardCount(), dispatched + 2);
    // No play scene runs: both are dropped.
    EXPECT_EQ(droppedAdRewardCount(), dropped + 2);
}

TEST_F(PlatformGlueTest, AdMobRecachesOnlyTheGameBanners) {
    setAdMobListener();
    plat::clearPluginCallLog();
    // The foreign banner stands between the two game banners, so the expected list shows both that
    // it is skipped and that the order is kept.
    plat::AdsFake::dismissBannerScreen("pausebottmbanner");
    plat::AdsFake::dismissBannerScreen("somebodyelsesbanner");
    plat::AdsFake::dismissBannerScreen("shopbottmbanner");
    const std::vector<std::string> expected = {"AdMob.cache(pausebottmbanner)",
                                               "AdMob.cache(shopbottmbanner)"};
    EXPECT_EQ(plat::pluginCallLog("AdMob"), expected);
}

TEST_F(PlatformGlueTest, GarbageCollectionThroughTheActivity) {
    androidGarbageGollection();
    EXPECT_TRUE(hasAppActivityObj());
    EXPECT_EQ(plat::JavaActivityFake::callCount("getInstanceMyJNI"), 1);
    EXPECT_EQ(plat::JavaActivityFake::callCount("androidGarbageGollection"), 1);
    // Local references must be given back after the call, while one global reference stays to hold
    // the activity for later requests.
    EXPECT_EQ(plat::JavaActivityFake::liveLocalRefs(), 0);
    EXPECT_EQ(plat::JavaActivityFake::liveGlobalRefs(), 1);

    // The activity is kept: later requests do not look it up again.
    androidGarbageGollection();
    getAppActivityMyJNI();
    EXPECT_EQ(plat::JavaActivityFake::callCount("getInstanceMyJNI"), 1);
    EXPECT_EQ(plat::JavaActivityFake::callCount("androidGarbageGollection"), 2);
    EXPECT_EQ(plat::JavaActivityFake::liveGlobalRefs(), 1);
}

TEST_F(PlatformGlueTest, MissingActivityOrMethodIsSilent) {
    struct Case {
        const char* missingMethod;
        bool activityMissing;
    };
    // In turn the lookup method is missing, the activity itself is missing, and only the
    // collection method is missing.
    const Case cases[] = {{"getInstanceMyJNI", false}, {"", true}, {"androidGarbageGollection", false}};
    for (const Case& c : cases) {
        plat::resetPluginFakes();
        // The kept activity has to be dropped in each round, or the next one would skip the lookup
        // it means to break.
        resetAppActivityObj();
        if (*c.missingMethod) plat::JavaActivityFake::setMethodMissing(c.missingMethod, true);
        plat::JavaActivityFake::setActivityMissing(c.activityMissing);
        androidGarbageGollection();
        EXPECT_EQ(plat::JavaActivityFake::callCount("androidGarbageGollection"), 0) << c.missingMethod;
        EXPECT_EQ(plat::JavaActivityFake::liveLocalRefs(), 0);
        // Only in the last case does the lookup succeed, so the activity is kept although the call
        // on it cannot be made.
        EXPECT_EQ(hasAppActivityObj(), std::string(c.missingMethod) == "androidGarbageGollection");
    }
}

}  // namespace
