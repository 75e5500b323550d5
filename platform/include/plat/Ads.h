#pragma once
// The ad plug-ins: AdMob banners, and AdColony and Appnext rewarded videos.
// On this machine they are stand-ins that record every call (plat/PluginLog.h)
// and that a test or the host scripts through `AdsFake`.
//
// Threads: AdMob calls its listener on the thread that causes the callback.
// The video networks call theirs on a plug-in thread of their own, never
// the main thread: a listener that must touch the game posts the work to
// the main thread.
//
// A listener stays registered until another one is set; a listener that is
// destroyed while registered unregisters itself.

#include <string>
#include <thread>

namespace plat {

class AdMobListener {
  public:
    virtual ~AdMobListener();
    virtual void adViewDidReceiveAd(const std::string& /*name*/) {}
    virtual void adViewDidFailToReceiveAdWithError(const std::string& /*name*/,
                                                   const std::string& /*error*/) {}
    virtual void adViewWillPresentScreen(const std::string& /*name*/) {}
    virtual void adViewDidDismissScreen(const std::string& /*name*/) {}
    virtual void adViewWillDismissScreen(const std::string& /*name*/) {}
    virtual void adViewWillLeaveApplication(const std::string& /*name*/) {}
};

class AdMob {
  public:
    static void init();
    static void setListener(AdMobListener* listener);
    static AdMobListener* getListener();
    static void show(const std::string& name);
    static void hide(const std::string& name);
    static void cache(const std::string& name);
    static bool isAvailable(const std::string& name);
};

class AdColonyListener {
  public:
    virtual ~AdColonyListener();
    virtual void onAdColonyChange(const std::string& /*zone*/, bool /*available*/) {}
    virtual void onAdColonyReward(const std::string& /*zone*/, bool /*success*/,
                                  const std::string& /*currency*/, int /*amount*/) {}
    virtual void onAdColonyStarted(const std::string& /*zone*/) {}
    /// The video has ended, watched to the end or not.
    virtual void onAdColonyFinished(const std::string& /*zone*/) {}
};

class AdColony {
  public:
    /// Zone states reported by `getStatus`.
    static constexpr int kStatusUnknown = 0;
    static constexpr int kStatusOff = 1;
    static constexpr int kStatusLoading = 2;
    static constexpr int kStatusReady = 3;

    static void init();
    static void setListener(AdColonyListener* listener);
    static AdColonyListener* getListener();
    static int getStatus(const std::string& zone);
    static void show(const std::string& zone);
};

class AppnextListener {
  public:
    virtual ~AppnextListener();
    virtual void onAdError(const std::string& /*placement*/, const std::string& /*error*/) {}
    virtual void onAdLoaded(const std::string& /*placement*/) {}
    virtual void onAdOpened(const std::string& /*placement*/) {}
    virtual void onAdClosed(const std::string& /*placement*/) {}
    virtual void onAdClicked(const std::string& /*placement*/) {}
    virtual void onVideoLoaded(const std::string& /*placement*/) {}
    virtual void onVideoClicked(const std::string& /*placement*/) {}
    /// The video screen has been closed, watched to the end or not.
    virtual void onVideoClosed(const std::string& /*placement*/) {}
    virtual void onVideoEnded(const std::string& /*placement*/) {}
    virtual void onVideoError(const std::string& /*placement*/, const std::string& /*error*/) {}
};

class Appnext {
  public:
    static void init();
    static void setListener(AppnextListener* listener);
    static AppnextListener* getListener();
    static void cacheVideo(const std::string& placement);
    static bool isVideoReady(const std::string& placement);
    static void showVideo(const std::string& placement);
};

/// Controls of the ad stand-ins (tests and the host).
class AdsFake {
  public:
    /// How a video that was shown ends.
    enum class Outcome {
        Completed,    // AdColony: started, reward, finished. Appnext: ended, closed.
        ClosedEarly,  // AdColony: started, finished. Appnext: closed.
        Never,        // nothing ever comes back
    };
    /// Where the video callbacks run.
    enum class CallbackThread { Plugin, Caller };

    static void reset();

    // AdMob: availability per banner (default false); what is on screen.
    static void setBannerAvailable(const std::string& name, bool available);
    static bool isBannerShown(const std::string& name);
    /// The player dismisses the banner's full screen: will-dismiss, then
    /// did-dismiss, on the calling thread.
    static void dismissBannerScreen(const std::string& name);

    // AdColony: the status per zone (default kStatusOff).
    static void setZoneStatus(const std::string& zone, int status);
    // Appnext: whether a placement's video is ready (default false).
    static void setVideoReady(const std::string& placement, bool ready);

    /// The outcome of the next videos shown for a zone or placement (default Completed).
    static void setOutcome(const std::string& zoneOrPlacement, Outcome outcome);
    static void setCallbackThread(CallbackThread where);

    /// Videos shown and not yet ended.
    static int videosPlaying();
    /// Ends every video being shown: fires the callbacks of each outcome, in
    /// the order the videos were shown, on the chosen thread; returns when
    /// they have all run. Returns how many videos ended.
    static int finishVideos();
    /// The thread that ran the last video callback.
    static std::thread::id lastCallbackThread();
};

}  // namespace plat
