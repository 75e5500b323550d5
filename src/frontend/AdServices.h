#pragma once
// The game's layer over the three ad plug-ins: the placement names, the
// availability tests and the choice of network, the banners, the listeners,
// and the dispatch of a watched video's reward to the first open screen
// that takes it.
//
// Rewarded-video callbacks arrive on a plug-in thread. The listeners do no
// game work there: they note per placement that a video reported its
// completion (a lock guards the marks) and post the reward to the main
// thread when the video closes. A video that was skipped or failed also
// closes, but without the completion it pays nothing.

#include <string>

#include "plat/Ads.h"

/// How a paid action is paid: gold, or a rewarded video of AdColony or Appnext.
enum REWARD_SOURCE { REWARD_SOURCE_GOLD = 0, REWARD_SOURCE_ADCOLONY = 1, REWARD_SOURCE_APPNEXT = 2 };

/// Ad providers as `isAdShowOk` reports them.
enum AD_PROVIDER { AD_PROVIDER_ADCOLONY = 0, AD_PROVIDER_APPNEXT = 1 };

/// The popup-shop actions a reward can pay for.
enum POPUP_SHOP_REWARD_ACTION {
    POPUP_SHOP_MAKE_TRAIN_RUN,
    POPUP_SHOP_RUNE_TRAIN_RUN,
    POPUP_SHOP_SOCKET_MAKE_RUN,
    POPUP_SHOP_RUNE_UPGRADE_RUN,
    POPUP_SHOP_RUNE_REMOVE_RUN,
    POPUP_SHOP_MAKER_CREATE_RUN,
    POPUP_SHOP_PET_GROW_RUN,
    POPUP_SHOP_PET_EGG_OPEN_RUN,
};

/// One row of the popup shop's reward table: the shop kind and sub-tab that
/// take a reward, and the action they run with it.
struct POPUP_SHOP_REWARD_ROW {
    int shopKind;
    int subTab;
    POPUP_SHOP_REWARD_ACTION action;
};

/// Tried in this order; the first row matching the open shop's kind and
/// sub-tab takes the reward.
inline constexpr POPUP_SHOP_REWARD_ROW POPUP_SHOP_REWARD_TABLE[8] = {
    {7, 2, POPUP_SHOP_MAKE_TRAIN_RUN},  {6, 3, POPUP_SHOP_RUNE_TRAIN_RUN},
    {6, 0, POPUP_SHOP_SOCKET_MAKE_RUN}, {6, 2, POPUP_SHOP_RUNE_UPGRADE_RUN},
    {6, 4, POPUP_SHOP_RUNE_REMOVE_RUN}, {7, 0, POPUP_SHOP_MAKER_CREATE_RUN},
    {8, 0, POPUP_SHOP_PET_GROW_RUN},    {8, 1, POPUP_SHOP_PET_EGG_OPEN_RUN},
};

/// The screens a reward can go to, as the play scene offers them: one
/// "is it open?" and one "pay" per step of the dispatch. A screen that does
/// not exist answers "not open".
class AdRewardTargets {
  public:
    virtual ~AdRewardTargets() = default;
    virtual bool isRevivePopupOpen() const = 0;
    virtual void adShowHeroLeaderRevive() = 0;
    virtual bool isAdDungeonOfferOpen() const = 0;
    virtual void moveAdDungeon() = 0;
    virtual bool isGemShopOpen() const = 0;
    virtual void checkAdFreeOkShopItem() = 0;
    /// A dialogue layer ends the dispatch whether or not its bonus popup is open.
    virtual bool hasDialogLayer() const = 0;
    virtual bool isQuestRewardAdBonusOpen() const = 0;
    virtual void showQuestRewardAdBonusResultPopup(int kind) = 0;
    virtual bool isEquipSlotQuestionOpen() const = 0;
    virtual void addEquipInvenSlotRun(int source) = 0;
    virtual bool isPetSlotQuestionOpen() const = 0;
    virtual void addPetInvenSlotRun(int source) = 0;
    /// The open popup shop's kind and sub-tab; false when none is open.
    virtual bool getPopupShopTab(int* shopKind, int* subTab) const = 0;
    virtual void runPopupShopRewardAction(POPUP_SHOP_REWARD_ACTION action, int source) = 0;
};

/// AdMob: re-caches one of the game's banners once its screen is dismissed.
class IMListener : public plat::AdMobListener {
  public:
    void adViewWillDismissScreen(const std::string& name) override;
};

/// AdColony: a successful reward marks the zone; the finished video pays
/// only when its zone was marked.
class AdClEvtListener : public plat::AdColonyListener {
  public:
    void onAdColonyReward(const std::string& zone, bool success, const std::string& currency,
                          int amount) override;
    void onAdColonyFinished(const std::string& zone) override;
};

/// Appnext: an ended video marks the placement; the closed video pays only
/// when its placement was marked.
class AppnextEvtListener : public plat::AppnextListener {
  public:
    void onVideoEnded(const std::string& placement) override;
    void onVideoClosed(const std::string& placement) override;
};

/// Create the listener (kept for the whole process) and register it.
void setAdMobListener();
void setAdColonyListener();
/// Also asks Appnext to cache the video of each of the four placements.
void setAppnextListener();

// ---- videos ----
/// AdColony's zone of `kind` reports ready (status 3); false outside 0..3.
bool adColonyIsAvailable(int kind);
/// Appnext's video of `kind` is ready; false outside 0..3.
bool appnextIsAvailable(int kind);
/// Show the video of `kind`; nothing outside 0..3.
void showAdColonyScreen(int kind);
void showAppnextScreen(int kind);
/// Provider 0 AdColony, 1 Appnext; any other does nothing.
void adShowScreen(int provider, int kind);
/// AdColony first, then Appnext: true with `provider` set to the ready one;
/// false with `provider` untouched. `provider` may be null.
bool isAdShowOk(int* provider, int kind);
/// The placement kind of screen 1..12 is written to `kind` first (either
/// pointer may be null), then isAdShowOk; another screen gives false and
/// writes nothing.
bool isScrAdShowOk(int screen, int* provider, int* kind);
/// The placement kind a screen 1..12 asks for, or -1.
int adScreenPlacementKind(int screen);

// ---- banners ("shopbottmbanner" and "pausebottmbanner"; others are ignored) ----
void showAdMobScreen(const std::string& name);
void hideAdMobScreen(const std::string& name);
/// Asks the plug-in to cache the banner, then whether it is available.
bool adMobIsAvailable(const std::string& name);
void allHideAdMob();

// ---- rewards ----
/// Main thread: gives a watched video's reward (source 1 or 2) to the first
/// open screen of the running play scene, in the fixed order: revive popup,
/// ad-dungeon offer, gem shop, dialogue bonus, equipment-slot and pet-slot
/// questions, the popup shop by the reward table. Dropped when none is
/// open or the running scene holds no play scene.
void dispatchAdVideoReward(int source);
/// The same on given targets (null drops the reward).
void dispatchAdVideoRewardTo(AdRewardTargets* targets, int source);
/// Rewards dispatched on the main thread so far, and how many found no screen.
int dispatchedAdRewardCount();
int droppedAdRewardCount();
/// Forgets every completion mark (tests).
void clearAdCompletionMarks();
