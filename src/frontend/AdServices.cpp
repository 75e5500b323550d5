/*
 * Picks a rewarded-video network, shows its video and turns the plug-in callbacks into one reward
 * for an open screen. A caller asks isAdShowOk or isScrAdShowOk for a ready provider and passes it
 * to adShowScreen, which clears the placement's old mark before the video starts. The listener
 * marks the placement on completion, takes the mark when the video closes and posts
 * dispatchAdVideoReward to the main thread. The set...Listener functions have to run first,
 * because rewards start from the registered listeners.
 */
#include "frontend/AdServices.h"

#include <atomic>
#include <mutex>
#include <set>

#include "core/GameConstants.h"
#include "eng/Director.h"
#include "eng/MainThread.h"
#include "eng/Scene.h"

namespace {

// Each dropped reward is also counted as dispatched, so the difference of the two is the number
// that reached a screen.
std::atomic<int> g_dispatched{0};
std::atomic<int> g_dropped{0};

// Listeners live for the whole process.
IMListener* g_adMobListener = nullptr;
AdClEvtListener* g_adColonyListener = nullptr;
AppnextEvtListener* g_appnextListener = nullptr;

// The placements whose current video reported its completion. Set and
// taken on the plug-ins' threads, cleared on the main thread when a new
// video of the placement is shown.
class CompletionMarks {
  public:
    // A set keeps one mark per placement, so a completion reported twice before the close still
    // pays once.
    void mark(const std::string& placement) {
        std::lock_guard<std::mutex> lock(mutex_);
        marks_.insert(placement);
    }
    // The test and the removal share one lock: of two closes racing for the same mark, one gets
    // true and the other false.
    bool take(const std::string& placement) {
        std::lock_guard<std::mutex> lock(mutex_);
        return marks_.erase(placement) > 0;
    }
    void clear(const std::string& placement) { take(placement); }
    void clearAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        marks_.clear();
    }

  private:
    std::mutex mutex_;
    std::set<std::string> marks_;
};

// Each network has its own set, so equal placement names in both could not pay for each other.
CompletionMarks& adColonyMarks() {
    static CompletionMarks marks;
    return marks;
}

CompletionMarks& appnextMarks() {
    static CompletionMarks marks;
    return marks;
}

// Placement kind of screens 1..12.
constexpr int kScreenKinds[13] = {-1, 0, 1, 2, 1, 3, 3, 3, 3, 3, 3, 3, 3};

// Guards the index into the four-entry placement tables, so it has to be tested before each lookup
// by kind.
bool isKind(int kind) {
    return kind >= 0 && kind < 4;
}

bool isGameBanner(const std::string& name) {
    return name == ADMOB_SHOP_BOTTOM_BANNER || name == ADMOB_PAUSE_BOTTOM_BANNER;
}

// The source is captured by value because the lambda runs after the plug-in's callback has
// returned.
void postReward(int source) {
    eng::performFunctionInMainThread([source] { dispatchAdVideoReward(source); });
}

}  // namespace

void IMListener::adViewWillDismissScreen(const std::string& name) {
    if (isGameBanner(name)) plat::AdMob::cache(name);
}

// The mark must be there before onAdColonyFinished looks for it. With success false nothing is
// marked and the close pays nothing.
void AdClEvtListener::onAdColonyReward(const std::string& zone, bool success, const std::string& /*currency*/,
                                       int /*amount*/) {
    if (success) adColonyMarks().mark(zone);
}

void AdClEvtListener::onAdColonyFinished(const std::string& zone) {
    if (adColonyMarks().take(zone)) postReward(REWARD_SOURCE_ADCOLONY);
}

void AppnextEvtListener::onVideoEnded(const std::string& placement) {
    appnextMarks().mark(placement);
}

void AppnextEvtListener::onVideoClosed(const std::string& placement) {
    if (appnextMarks().take(placement)) postReward(REWARD_SOURCE_APPNEXT);
}

// A repeated call registers the same object again instead of creating a second one.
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

// ---- videos ----

bool adColonyIsAvailable(int kind) {
    return isKind(kind) && plat::AdColony::getStatus(ADC_PLACEMENTS[kind]) == plat::AdColony::kStatusReady;
}

bool appnextIsAvailable(int kind) {
    return isKind(kind) && plat::Appnext::isVideoReady(ANT_PLACEMENTS[kind]);
}

void showAdColonyScreen(int kind) {
    if (!isKind(kind)) return;
    // Clearing comes before the show: a mark left from an earlier video would pay for a skipped
    // one, and clearing afterwards could erase the new video's mark.
    adColonyMarks().clear(ADC_PLACEMENTS[kind]);
    plat::AdColony::show(ADC_PLACEMENTS[kind]);
}

void showAppnextScreen(int kind) {
    if (!isKind(kind)) return;
    appnextMarks().clear(ANT_PLACEMENTS[kind]);
    plat::Appnext::showVideo(ANT_PLACEMENTS[kind]);
}

void adShowScreen(int provider, int kind) {
    if (provider == AD_PROVIDER_ADCOLONY)
        showAdColonyScreen(kind);
    else if (provider == AD_PROVIDER_APPNEXT)
        showAppnextScreen(kind);
}

bool isAdShowOk(int* provider, int kind) {
    if (adColonyIsAvailable(kind)) {
        if (provider) *provider = AD_PROVIDER_ADCOLONY;
        return true;
    }
    if (appnextIsAvailable(kind)) {
        if (provider) *provider = AD_PROVIDER_APPNEXT;
        return true;
    }
    return false;
}

int adScreenPlacementKind(int screen) {
    // Index 0 is only filler. Screens 2 and 4 share kind 1, and screens 5 to 12 share kind 3.
    return screen >= 1 && screen <= 12 ? kScreenKinds[screen] : -1;
}

bool isScrAdShowOk(int screen, int* provider, int* kind) {
    const int k = adScreenPlacementKind(screen);
    if (k < 0) return false;
    // Written before availability is known, so a false result can still leave a kind here: screen
    // 4 writes 1 even when neither network is ready.
    if (kind) *kind = k;
    return isAdShowOk(provider, k);
}

// ---- banners ----

void showAdMobScreen(const std::string& name) {
    if (isGameBanner(name)) plat::AdMob::show(name);
}

void hideAdMobScreen(const std::string& name) {
    if (isGameBanner(name)) plat::AdMob::hide(name);
}

bool adMobIsAvailable(const std::string& name) {
    if (!isGameBanner(name)) return false;
    // The request goes out on each call, so a false answer still leaves the banner asked for.
    plat::AdMob::cache(name);
    return plat::AdMob::isAvailable(name);
}

void allHideAdMob() {
    hideAdMobScreen(ADMOB_SHOP_BOTTOM_BANNER);
    hideAdMobScreen(ADMOB_PAUSE_BOTTOM_BANNER);
}

// ---- rewards ----

void dispatchAdVideoReward(int source) {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // A missing scene, a missing child and a child of another class all end as a null target,
    // which is counted as dropped.
    eng::Node* child = running ? running->getChildByTag(1000000) : nullptr;
    // The logo layer carries the same tag: only the play scene takes rewards.
    dispatchAdVideoRewardTo(dynamic_cast<AdRewardTargets*>(child), source);
}

void dispatchAdVideoRewardTo(AdRewardTargets* t, int s) {
    ++g_dispatched;
    if (!t) {
        ++g_dropped;
        return;
    }
    // Each open screen returns at once, so a reward is used by one screen at most and the order of
    // these tests is the priority.
    if (t->isRevivePopupOpen()) return t->adShowHeroLeaderRevive();
    if (t->isAdDungeonOfferOpen()) return t->moveAdDungeon();
    if (t->isGemShopOpen()) return t->checkAdFreeOkShopItem();
    if (t->hasDialogLayer()) {
        // The dialogue's bonus takes the reward as source 0, whatever paid it.
        if (t->isQuestRewardAdBonusOpen())
            t->showQuestRewardAdBonusResultPopup(0);
        else
            ++g_dropped;
        return;
    }
    if (t->isEquipSlotQuestionOpen()) return t->addEquipInvenSlotRun(s);
    if (t->isPetSlotQuestionOpen()) return t->addPetInvenSlotRun(s);
    int kind = -1;
    int subTab = -1;
    if (t->getPopupShopTab(&kind, &subTab)) {
        // Kind 6 with sub-tab 3 matches the second row and runs POPUP_SHOP_RUNE_TRAIN_RUN with the
        // source; kind 7 with sub-tab 1 matches no row and falls through to the drop.
        for (const POPUP_SHOP_REWARD_ROW& row : POPUP_SHOP_REWARD_TABLE) {
            if (row.shopKind == kind && row.subTab == subTab)
                return t->runPopupShopRewardAction(row.action, s);
        }
    }
    ++g_dropped;
}

int dispatchedAdRewardCount() {
    return g_dispatched.load();
}

int droppedAdRewardCount() {
    return g_dropped.load();
}

void clearAdCompletionMarks() {
    adColonyMarks().clearAll();
    appnextMarks().clearAll();
}
