#include "frontend/AdServices.h"

#include <atomic>

#include "core/GameConstants.h"
#include "eng/MainThread.h"

namespace {

std::atomic<int> g_dispatched{0};
std::atomic<int> g_dropped{0};

// Listeners live for the whole process.
IMListener* g_adMobListener = nullptr;
AdClEvtListener* g_adColonyListener = nullptr;
AppnextEvtListener* g_appnextListener = nullptr;

bool isGameBanner(const std::string& name) {
    return name == ADMOB_SHOP_BOTTOM_BANNER || name == ADMOB_PAUSE_BOTTOM_BANNER;
}

}  // namespace

void IMListener::adViewWillDismissScreen(const std::string& name) {
    if (isGameBanner(name)) plat::AdMob::cache(name);
}

void AdClEvtListener::onAdColonyFinished(const std::string& /*zone*/) {
    eng::performFunctionInMainThread([] { dispatchAdVideoReward(AD_REWARD_ADCOLONY); });
}

void AppnextEvtListener::onVideoClosed(const std::string& /*placement*/) {
    eng::performFunctionInMainThread([] { dispatchAdVideoReward(AD_REWARD_APPNEXT); });
}

void setAdMobListener() {
    if (!g_adMobListener) g_adMobListener = new IMListener();
    plat::AdMob::setListener(g_adMobListener);
}

void setAdColonyListener() {
    if (!g_adColonyListener) g_adColonyListener = new AdClEvtListener();
    plat::AdColony::setListener(g_adColonyListener);
}

void setAppnextListener() {
    if (!g_appnextListener) g_appnextListener = new AppnextEvtListener();
    plat::Appnext::setListener(g_appnextListener);
    for (const char* placement : ANT_PLACEMENTS) plat::Appnext::cacheVideo(placement);
}

void dispatchAdVideoReward(int /*source*/) {
    ++g_dispatched;
    // No screen that takes a reward exists yet: the reward is dropped, as it
    // is whenever no requester is open.
    ++g_dropped;
}

int dispatchedAdRewardCount() {
    return g_dispatched.load();
}

int droppedAdRewardCount() {
    return g_dropped.load();
}
