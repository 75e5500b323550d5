/*
 * Checks how ad placements are found ready, how videos and banners are requested, and which open
 * screen receives the reward of a watched video. The plug-in fakes supply readiness and outcomes,
 * and FakeTargets, hung under the running scene, records the payment. In the full path a finished
 * video calls its listener on the plug-in thread, the reward waits in the main-thread queue, and
 * h.step() lets it reach the dispatch. Fakes, queue and completion marks are shared between tests,
 * so the fixture clears them. The dropped-reward counter is not reset here, so tests compare it
 * with an earlier reading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/MainThread.h"
#include "eng/Scene.h"
#include "frontend/AdServices.h"
#include "frontend/QuenmarkLogoScene.h"
#include "plat/Ads.h"
#include "plat/PluginLog.h"
#include "support/EngineHarness.h"

namespace {

// A play scene stand-in that opens the screens a case asks for and records
// which one was paid.
class FakeTargets : public eng::Node, public AdRewardTargets {
  public:
    // The scene takes the node through addChild in runTargets; tests keep just a raw pointer for
    // looking at the result.
    static FakeTargets* create() { return eng::createWithInit(new FakeTargets()); }
    bool isRevivePopupOpen() const override { return revive; }
    void adShowHeroLeaderRevive() override { paid.push_back("revive"); }
    bool isAdDungeonOfferOpen() const override { return dungeon; }
    void moveAdDungeon() override { paid.push_back("dungeon"); }
    bool isGemShopOpen() const override { return gemShop; }
    void checkAdFreeOkShopItem() override { paid.push_back("gem_shop"); }
    bool hasDialogLayer() const override { return dialog; }
    bool isQuestRewardAdBonusOpen() const override { return dialogBonus; }
    void showQuestRewardAdBonusResultPopup(int kind) override {
        paid.push_back("dialog_bonus:" + std::to_string(kind));
    }
    bool isEquipSlotQuestionOpen() const override { return equipSlot; }
    void addEquipInvenSlotRun(int s) override { paid.push_back("equip_slot:" + std::to_string(s)); }
    bool isPetSlotQuestionOpen() const override { return petSlot; }
    void addPetInvenSlotRun(int s) override { paid.push_back("pet_slot:" + std::to_string(s)); }
    // A negative shopKind means no shop popup is open, and then neither output is written.
    bool getPopupShopTab(int* kind, int* tab) const override {
        if (shopKind < 0) return false;
        *kind = shopKind;
        *tab = shopTab;
        return true;
    }
    void runPopupShopRewardAction(POPUP_SHOP_REWARD_ACTION a, int s) override {
        paid.push_back("shop:" + std::to_string(a) + ":" + std::to_string(s));
    }

    // With these defaults no screen is open, so a reward dispatched to an untouched fake is
    // dropped.
    bool revive = false, dungeon = false, gemShop = false, dialog = false, dialogBonus = false;
    bool equipSlot = false, petSlot = false;
    int shopKind = -1, shopTab = -1;
    // Each payment is stored as a name plus its arguments. One vector compare therefore checks the
    // target, the arguments and that nothing else was paid.
    std::vector<std::string> paid;
};

class AdServicesTest : public ::testing::Test {
  protected:
    // Work left in the queue by an earlier test could otherwise pay into this one, and an old
    // completion mark could affect its first video.
    void SetUp() override {
        plat::resetPluginFakes();
        eng::clearMainThreadQueue();
        clearAdCompletionMarks();
    }
    void TearDown() override {
        plat::resetPluginFakes();
        eng::clearMainThreadQueue();
    }
    /// A running scene whose tag-1000000 child is a fresh fake.
    FakeTargets* runTargets() {
        // Called once per table row, so paid starts empty each time.
        eng::Scene* s = h.runScene();
        FakeTargets* t = FakeTargets::create();
        s->addChild(t, 0, 1000000);
        return t;
    }
    EngineHarness h;
};

TEST_F(AdServicesTest, AvailabilityPicksAdColonyFirstAndLeavesTheProviderWhenNoneIsReady) {
    struct Case {
        bool adColony;
        bool appnext;
        bool ok;
        int provider;  // 7: untouched
    };
    // Kind 1 is the Arena placement at both providers. Provider 0 is AdColony and 1 is Appnext, so
    // with both ready the answer is 0. The 7 is no provider number and shows that a failed query
    // leaves the output alone.
    for (const Case& c : {Case{true, true, true, 0}, Case{false, true, true, 1}, Case{true, false, true, 0},
                          Case{false, false, false, 7}}) {
        plat::resetPluginFakes();
        plat::AdsFake::setZoneStatus(
            "ADC_Arena", c.adColony ? plat::AdColony::kStatusReady : plat::AdColony::kStatusLoading);
        plat::AdsFake::setVideoReady("ANT_Arena", c.appnext);
        int provider = 7;
        EXPECT_EQ(isAdShowOk(&provider, 1), c.ok);
        EXPECT_EQ(provider, c.provider);
        // The provider output is optional, and null must give the same answer.
        EXPECT_EQ(isAdShowOk(nullptr, 1), c.ok);
    }
    // Kinds run from 0 to 3; these two lie just outside that range.
    EXPECT_FALSE(adColonyIsAvailable(4));
    EXPECT_FALSE(appnextIsAvailable(-1));
}

TEST_F(AdServicesTest, ScreensMapToTheirPlacementKinds) {
    for (const char* zone : {"ADC_Resurrect", "ADC_Arena", "ADC_Daily_Gift", "ADC_Etc"})
        plat::AdsFake::setZoneStatus(zone, plat::AdColony::kStatusReady);
    // Indexed by screen number: screen 1 uses kind 0, screens 2 and 4 share kind 1, screen 3 uses
    // kind 2 and screens 5 to 12 use kind 3. Screens 0 and 13 have no placement.
    const int kinds[14] = {-1, 0, 1, 2, 1, 3, 3, 3, 3, 3, 3, 3, 3, -1};
    for (int screen = 0; screen <= 13; ++screen) {
        SCOPED_TRACE(screen);
        // 9 is neither a provider nor a kind, so an unwanted write would show.
        int provider = 9;
        int kind = 9;
        const bool ok = isScrAdShowOk(screen, &provider, &kind);
        EXPECT_EQ(ok, kinds[screen] >= 0);
        EXPECT_EQ(kind, kinds[screen] >= 0 ? kinds[screen] : 9);  // nothing written outside 1..12
        // Only the AdColony zones were made ready, so each screen with a placement reports
        // provider 0.
        EXPECT_EQ(provider, ok ? 0 : 9);
        EXPECT_EQ(isScrAdShowOk(screen, nullptr, nullptr), ok);
    }
    // Nothing ready: the kind is written first, the provider is left.
    plat::resetPluginFakes();
    int provider = 9;
    int kind = 9;
    EXPECT_FALSE(isScrAdShowOk(2, &provider, &kind));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(provider, 9);
}

TEST_F(AdServicesTest, VideosAndBannersReachOnlyTheKnownNames) {
    adShowScreen(0, 2);
    adShowScreen(1, 3);
    adShowScreen(2, 0);
    showAdColonyScreen(4);
    showAppnextScreen(-1);
    // Of the five requests, provider 2 and kinds 4 and -1 match nothing and must leave no trace.
    // Each log therefore holds exactly one call.
    EXPECT_EQ(plat::pluginCallLog("AdColony"), (std::vector<std::string>{"AdColony.show(ADC_Daily_Gift)"}));
    EXPECT_EQ(plat::pluginCallLog("Appnext"), (std::vector<std::string>{"Appnext.showVideo(ANT_Etc)"}));

    plat::AdsFake::setBannerAvailable("shopbottmbanner", true);
    // The fake has this banner available, so a false answer below comes from the name not being a
    // known one. pausebottmbanner is the opposite case: a known name that is not available yet.
    plat::AdsFake::setBannerAvailable("otherbanner", true);
    EXPECT_TRUE(adMobIsAvailable("shopbottmbanner"));
    EXPECT_FALSE(adMobIsAvailable("pausebottmbanner"));
    EXPECT_FALSE(adMobIsAvailable("otherbanner"));
    showAdMobScreen("otherbanner");
    hideAdMobScreen("otherbanner");
    plat::AdsFake::setBannerAvailable("pausebottmbanner", true);
    showAdMobScreen("pausebottmbanner");
    EXPECT_TRUE(plat::AdsFake::isBannerShown("pausebottmbanner"));
    allHideAdMob();
    EXPECT_FALSE(plat::AdsFake::isBannerShown("pausebottmbanner"));
    // The whole log is searched, so asking, showing and hiding are all covered for the unknown
    // name.
    for (const std::string& call : plat::pluginCallLog("AdMob"))
        EXPECT_EQ(call.find("otherbanner"), std::string::npos) << call;
}

TEST_F(AdServicesTest, TheDispatchPaysTheFirstOpenScreenInOrder) {
    struct Case {
        const char* open;  // the screens open, by letter
        int shopKind, shopTab;
        const char* paid;  // "" dropped
    };
    // Rows with several letters test precedence: {"p", 6, 0} pays the pet slot although shop 6/0
    // alone pays action 2. The last number of slot and shop payments is the reward source, 2 for
    // Appnext. In dialog_bonus:0 the number is the kind instead. Case matters in the letters: 'd'
    // is the dungeon offer, 'D' the dialogue layer.
    const Case cases[] = {
        {"rg", -1, -1, "revive"},  // revive before the gem shop
        {"dg", -1, -1, "dungeon"},
        {"gep", 7, 2, "gem_shop"},  // the gem shop takes every reward
        {"Dep", -1, -1, ""},        // a dialogue layer stops the dispatch
        {"DBe", -1, -1, "dialog_bonus:0"},
        {"ep", -1, -1, "equip_slot:2"},
        {"p", 6, 0, "pet_slot:2"},
        {"", 7, 2, "shop:0:2"},
        {"", 6, 3, "shop:1:2"},
        {"", 6, 0, "shop:2:2"},
        {"", 6, 2, "shop:3:2"},
        {"", 6, 4, "shop:4:2"},
        {"", 7, 0, "shop:5:2"},
        {"", 8, 0, "shop:6:2"},
        {"", 8, 1, "shop:7:2"},
        {"", 6, 1, ""},  // no row
        {"", 5, 0, ""},
        {"", -1, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.open) + " " + std::to_string(c.shopKind) + "/" +
                     std::to_string(c.shopTab));
        FakeTargets* t = runTargets();
        const std::string open = c.open;
        t->revive = open.find('r') != std::string::npos;
        t->dungeon = open.find('d') != std::string::npos;
        t->gemShop = open.find('g') != std::string::npos;
        t->dialog = open.find('D') != std::string::npos;
        t->dialogBonus = open.find('B') != std::string::npos;
        t->equipSlot = open.find('e') != std::string::npos;
        t->petSlot = open.find('p') != std::string::npos;
        t->shopKind = c.shopKind;
        t->shopTab = c.shopTab;
        // The counter keeps growing over the rows, so each row checks the difference: 0 when
        // something was paid, 1 when the reward was dropped.
        const int dropped = droppedAdRewardCount();
        dispatchAdVideoReward(REWARD_SOURCE_APPNEXT);
        // A dropped reward must leave an empty vector, not one holding an empty string.
        EXPECT_EQ(t->paid, *c.paid ? std::vector<std::string>{c.paid} : std::vector<std::string>{});
        EXPECT_EQ(droppedAdRewardCount(), dropped + (*c.paid ? 0 : 1));
    }
}

// The running scene here is the logo and holds no FakeTargets, so the reward has nowhere to go and
// is counted as dropped once.
TEST_F(AdServicesTest, ARunningLogoDropsTheReward) {
    eng::Scene* logo = QuenmarkLogoScene::createScene();
    ASSERT_NE(logo, nullptr);
    h.runScene(logo);
    const int dropped = droppedAdRewardCount();
    dispatchAdVideoReward(REWARD_SOURCE_ADCOLONY);
    EXPECT_EQ(droppedAdRewardCount(), dropped + 1);
}

TEST_F(AdServicesTest, OnlyAWatchedVideoPaysOnceAndAForeignThreadRewardWaitsForTheDrain) {
    setAdColonyListener();
    setAppnextListener();
    // Callbacks now arrive on the plug-in's thread, so a payment made directly inside a listener
    // would show up before h.step().
    plat::AdsFake::setCallbackThread(plat::AdsFake::CallbackThread::Plugin);
    plat::AdsFake::setZoneStatus("ADC_Etc", plat::AdColony::kStatusReady);
    plat::AdsFake::setVideoReady("ANT_Etc", true);
    struct Case {
        int provider;
        plat::AdsFake::Outcome outcome;
        std::vector<std::string> paid;
    };
    // Provider 0 pays with source 1 and provider 1 with source 2. A video closed early pays
    // nothing at either.
    const std::vector<Case> cases = {
        {0, plat::AdsFake::Outcome::Completed, {"equip_slot:1"}},
        {1, plat::AdsFake::Outcome::Completed, {"equip_slot:2"}},
        {0, plat::AdsFake::Outcome::ClosedEarly, {}},
        {1, plat::AdsFake::Outcome::ClosedEarly, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provider);
        FakeTargets* t = runTargets();
        t->equipSlot = true;
        plat::AdsFake::setOutcome(c.provider == 0 ? "ADC_Etc" : "ANT_Etc", c.outcome);
        adShowScreen(c.provider, 3);
        plat::AdsFake::finishVideos();
        EXPECT_TRUE(t->paid.empty());  // nothing ran on the plug-in thread
        // The step drains the main-thread queue, where the listener left the reward.
        h.step();
        EXPECT_EQ(t->paid, c.paid);
        // A later early close of the same placement pays nothing either.
        plat::AdsFake::setOutcome(c.provider == 0 ? "ADC_Etc" : "ANT_Etc",
                                  plat::AdsFake::Outcome::ClosedEarly);
        adShowScreen(c.provider, 3);
        plat::AdsFake::finishVideos();
        h.step();
        // After a completed first video, paid must still hold its single entry. A completion is
        // used up by its own payment and does not carry over to the next close.
        EXPECT_EQ(t->paid, c.paid);
    }
}

}  // namespace
