#pragma once
// The game's listeners on the three ad plug-ins and their registration.
// Rewarded-video callbacks arrive on a plug-in thread: the listeners do no
// game work there, they post the reward to the main thread.

#include <string>

#include "plat/Ads.h"

/// Reward sources handed to the screens: 1 AdColony, 2 Appnext.
enum AD_REWARD_SOURCE { AD_REWARD_ADCOLONY = 1, AD_REWARD_APPNEXT = 2 };

/// AdMob: re-caches one of the game's banners once its screen is dismissed.
class IMListener : public plat::AdMobListener {
  public:
    void adViewWillDismissScreen(const std::string& name) override;
};

/// AdColony: a finished video pays its reward.
class AdClEvtListener : public plat::AdColonyListener {
  public:
    void onAdColonyFinished(const std::string& zone) override;
};

/// Appnext: a closed video pays its reward.
class AppnextEvtListener : public plat::AppnextListener {
  public:
    void onVideoClosed(const std::string& placement) override;
};

/// Create the listener (kept for the whole process) and register it.
void setAdMobListener();
void setAdColonyListener();
/// Also asks Appnext to cache the video of each of the four placements.
void setAppnextListener();

/// Main thread: gives a finished video's reward to the first open screen
/// that asked for one. The screens that take rewards are not built yet, so
/// for now every reward is dropped (and counted).
void dispatchAdVideoReward(int source);
/// Rewards dispatched on the main thread so far, and how many of them found
/// no screen (host and tests).
int dispatchedAdRewardCount();
int droppedAdRewardCount();
