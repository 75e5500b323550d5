/*
 * Checks the ad plugins against fakes that a test steers by placement name. A test marks a
 * placement ready, shows it, and ends the playing videos with finishVideos, which makes the
 * network's callbacks run, by default on a thread other than the test's. The listener notes each
 * callback with its thread and posts rewards to the main-thread queue, so they take effect only
 * when the test drains it. Plugins, listeners and queue are global state, which the fixture resets
 * before and after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "eng/MainThread.h"
#include "plat/Ads.h"
#include "plat/PluginLog.h"

using ::testing::ElementsAre;

namespace {

// Records what the networks report, and posts the reward to the main thread
// as the game's listeners do.
struct VideoListener : plat::AdColonyListener, plat::AppnextListener {
    std::vector<std::string> seen;
    // Filled in step with seen, one thread id for each noted callback.
    std::vector<std::thread::id> threads;
    std::vector<std::string> rewardsOnMain;
    // Taken when the listener is constructed, so it has to be created on the thread that later
    // drains the queue.
    std::thread::id mainThread = std::this_thread::get_id();

    void note(const std::string& what) {
        seen.push_back(what);
        threads.push_back(std::this_thread::get_id());
    }
    void onAdColonyStarted(const std::string& z) override { note("started " + z); }
    void onAdColonyReward(const std::string& z, bool ok, const std::string&, int) override {
        note(std::string("reward ") + z + (ok ? " ok" : " no"));
    }
    void onAdColonyFinished(const std::string& z) override {
        note("finished " + z);
        // The name is captured by value because the function runs after this callback has
        // returned, when the reference may no longer be valid. The listener is captured by pointer
        // and must still exist at the drain. The prefixes 1 and 2 tell the two networks apart in
        // the reward list.
        eng::performFunctionInMainThread([this, z] {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            rewardsOnMain.push_back("1:" + z);
        });
    }
    void onVideoEnded(const std::string& p) override { note("ended " + p); }
    void onVideoClosed(const std::string& p) override {
        note("closed " + p);
        eng::performFunctionInMainThread([this, p] { rewardsOnMain.push_back("2:" + p); });
    }
};

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::resetPluginFakes();
        eng::clearMainThreadQueue();
        plat::AdColony::setListener(&listener);
        plat::Appnext::setListener(&listener);
    }
    void TearDown() override {
        plat::resetPluginFakes();
        // Posted functions hold a pointer to the listener, so leftovers are thrown away here,
        // while the fixture and its listener still exist.
        eng::clearMainThreadQueue();
    }
    VideoListener listener;
};

TEST_F(AdsTest, RewardFromPluginThreadRunsOnlyInTheNextDrain) {
    plat::AdsFake::setZoneStatus("ADC_Resurrect", plat::AdColony::kStatusReady);
    plat::AdsFake::setVideoReady("ANT_Etc", true);
    plat::AdColony::show("ADC_Resurrect");
    plat::Appnext::showVideo("ANT_Etc");
    EXPECT_TRUE(listener.seen.empty()) << "show() must not end the video itself";
    EXPECT_EQ(plat::AdsFake::videosPlaying(), 2);

    // Returns how many videos it ended. The lists are read right after it without a lock, so the
    // callbacks must be over when it returns.
    EXPECT_EQ(plat::AdsFake::finishVideos(), 2);
    EXPECT_THAT(listener.seen, ElementsAre("started ADC_Resurrect", "reward ADC_Resurrect ok",
                                           "finished ADC_Resurrect", "ended ANT_Etc", "closed ANT_Etc"));
    for (auto id : listener.threads) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_NE(plat::AdsFake::lastCallbackThread(), std::this_thread::get_id());
    EXPECT_TRUE(listener.rewardsOnMain.empty());
    // Five callbacks ran, but only finished and closed post a function, one for each network,
    // which leaves two waiting.
    EXPECT_EQ(eng::pendingMainThreadFunctions(), 2u);

    eng::drainMainThreadQueue();
    EXPECT_THAT(listener.rewardsOnMain, ElementsAre("1:ADC_Resurrect", "2:ANT_Etc"));
    EXPECT_EQ(plat::AdsFake::finishVideos(), 0);
}

TEST_F(AdsTest, OutcomesGiveTheirCallbacks) {
    using O = plat::AdsFake::Outcome;
    struct Case {
        O outcome;
        std::vector<std::string> adColony, appnext;
    };
    // Closing early leaves out just the entry that marks a full view: the reward for AdColony, the
    // ended call for Appnext. Started, finished and closed still come. With Never, finishVideos
    // brings no callback at all.
    const std::vector<Case> cases = {
        {O::Completed,
         {"started ADC_Etc", "reward ADC_Etc ok", "finished ADC_Etc"},
         {"ended ANT_Etc", "closed ANT_Etc"}},
        {O::ClosedEarly, {"started ADC_Etc", "finished ADC_Etc"}, {"closed ANT_Etc"}},
        {O::Never, {}, {}},
    };
    plat::AdsFake::setZoneStatus("ADC_Etc", plat::AdColony::kStatusReady);
    plat::AdsFake::setVideoReady("ANT_Etc", true);
    // Callbacks now run inside finishVideos on the test's own thread, which the last check
    // confirms. The functions they post are not drained here; TearDown discards them.
    plat::AdsFake::setCallbackThread(plat::AdsFake::CallbackThread::Caller);
    for (const auto& c : cases) {
        plat::AdsFake::setOutcome("ADC_Etc", c.outcome);
        plat::AdsFake::setOutcome("ANT_Etc", c.outcome);
        listener.seen.clear();
        plat::AdColony::show("ADC_Etc");
        plat::AdsFake::finishVideos();
        EXPECT_EQ(listener.seen, c.adColony);
        listener.seen.clear();
        plat::Appnext::showVideo("ANT_Etc");
        plat::AdsFake::finishVideos();
        EXPECT_EQ(listener.seen, c.appnext);
    }
    EXPECT_EQ(plat::AdsFake::lastCallbackThread(), std::this_thread::get_id());
}

TEST_F(AdsTest, AvailabilityIsPerPlacementAndOnlyReadyVideosPlay) {
    // The status is handed back as it was set, even 7, which is none of the named values used
    // here. A show is tried under each one, and none of them may start a video.
    for (int status :
         {plat::AdColony::kStatusUnknown, plat::AdColony::kStatusOff, plat::AdColony::kStatusLoading, 7}) {
        plat::AdsFake::setZoneStatus("ADC_Arena", status);
        EXPECT_EQ(plat::AdColony::getStatus("ADC_Arena"), status);
        plat::AdColony::show("ADC_Arena");
    }
    EXPECT_EQ(plat::AdColony::getStatus("ADC_Daily_Gift"), plat::AdColony::kStatusOff);  // never set
    plat::AdsFake::setZoneStatus("ADC_Arena", plat::AdColony::kStatusReady);
    EXPECT_EQ(plat::AdColony::getStatus("ADC_Arena"), 3);
    // Making one zone ready leaves the others alone; a zone that was never set reads as off, not
    // as unknown.
    EXPECT_EQ(plat::AdColony::getStatus("ADC_Etc"), plat::AdColony::kStatusOff);

    plat::AdsFake::setVideoReady("ANT_Arena", true);
    EXPECT_TRUE(plat::Appnext::isVideoReady("ANT_Arena"));
    EXPECT_FALSE(plat::Appnext::isVideoReady("ANT_Resurrect"));
    plat::Appnext::showVideo("ANT_Resurrect");
    // Covers all five refused shows at once: four for the AdColony zone and one for Appnext. The
    // zone did become ready later, but nothing showed it after that.
    EXPECT_EQ(plat::AdsFake::videosPlaying(), 0);
}

TEST_F(AdsTest, BannersAndTheCallLog) {
    struct Banner : plat::AdMobListener {
        std::vector<std::string> seen;
        void adViewWillDismissScreen(const std::string& n) override { seen.push_back("will " + n); }
        void adViewDidDismissScreen(const std::string& n) override { seen.push_back("did " + n); }
    } banner;
    // SetUp has already registered listeners, so the log is emptied here to make the expected list
    // begin with this test's own calls.
    plat::clearPluginCallLog();
    plat::AdMob::init();
    plat::AdMob::setListener(&banner);
    plat::AdsFake::setBannerAvailable("pausebottmbanner", true);
    plat::AdMob::cache("pausebottmbanner");
    EXPECT_TRUE(plat::AdMob::isAvailable("pausebottmbanner"));
    EXPECT_FALSE(plat::AdMob::isAvailable("shopbottmbanner"));
    plat::AdMob::show("pausebottmbanner");
    plat::AdMob::show("shopbottmbanner");  // not available: stays off screen
    EXPECT_TRUE(plat::AdsFake::isBannerShown("pausebottmbanner"));
    EXPECT_FALSE(plat::AdsFake::isBannerShown("shopbottmbanner"));
    // Both banner callbacks arrive before this call returns, will before did, with no drain
    // needed.
    plat::AdsFake::dismissBannerScreen("pausebottmbanner");
    EXPECT_THAT(banner.seen, ElementsAre("will pausebottmbanner", "did pausebottmbanner"));
    plat::AdMob::hide("pausebottmbanner");
    EXPECT_FALSE(plat::AdsFake::isBannerShown("pausebottmbanner"));
    plat::Appnext::cacheVideo("ANT_Etc");

    // The log records calls, not their effect: the refused show of the shop banner is listed too.
    // Steering calls on the fake, such as setBannerAvailable, leave no entry.
    EXPECT_THAT(plat::pluginCallLog(),
                ElementsAre("AdMob.init", "AdMob.setListener", "AdMob.cache(pausebottmbanner)",
                            "AdMob.isAvailable(pausebottmbanner)", "AdMob.isAvailable(shopbottmbanner)",
                            "AdMob.show(pausebottmbanner)", "AdMob.show(shopbottmbanner)",
                            "AdMob.hide(pausebottmbanner)", "Appnext.cacheVideo(ANT_Etc)"));
    // A plugin name narrows the log to that plugin's entries.
    EXPECT_THAT(plat::pluginCallLog("Appnext"), ElementsAre("Appnext.cacheVideo(ANT_Etc)"));
}

TEST_F(AdsTest, DestroyedListenerUnregistersItself) {
    plat::AdsFake::setZoneStatus("ADC_Etc", plat::AdColony::kStatusReady);
    {
        // VideoListener declares no destructor, so clearing the registration is the work of its
        // listener base. The video is shown before the scope ends and is still playing when its
        // listener goes away.
        VideoListener shortLived;
        plat::AdColony::setListener(&shortLived);
        EXPECT_EQ(plat::AdColony::getListener(), &shortLived);
        plat::AdColony::show("ADC_Etc");
    }
    EXPECT_EQ(plat::AdColony::getListener(), nullptr);
    // The destroyed object was an Appnext listener as well, but not the registered one, so its end
    // must not clear this registration.
    EXPECT_EQ(plat::Appnext::getListener(), &listener);  // the other network keeps its own
    EXPECT_EQ(plat::AdsFake::finishVideos(), 1);         // ends with nobody listening
    EXPECT_TRUE(listener.seen.empty());
}

}  // namespace
