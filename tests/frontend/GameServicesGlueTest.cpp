/*
 * Drives the glue between the game-services plug-in and the game's achievement and leaderboard
 * state, plus one analytics forwarding check. Answers enter through the plug-in fake or straight
 * through the registered listener, and the glue writes them into the slots of
 * info->achievementList and into leaderboardScore. The plug-in call log shows the other direction,
 * what the glue asked of the service. A hold can put the achievement writes off until it is
 * released or discarded, so that case checks the same slots before and after.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/GameCommonInfo.h"
#include "frontend/GameServicesGlue.h"
#include "plat/Analytics.h"
#include "plat/GameServices.h"
#include "plat/PluginLog.h"

namespace {

class GameServicesGlueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::resetPluginFakes();
        GameCommonInfo::destroyInstance();
        // The instance is fetched after the old one was destroyed, so the pointer names the fresh
        // singleton. Its slots must be filled before a test reads a servicesId from them.
        info = GameCommonInfo::getInstance();
        info->initGameAchievementArray();
        setGameServicesListener();
        // Whatever the set-up logged is dropped, so the exact call lists below hold only what a
        // test's own steps cause.
        plat::clearPluginCallLog();
    }
    void TearDown() override {
        plat::resetPluginFakes();
        // The singleton outlives a test object. Destroying it keeps unlocked slots and scores from
        // the next test, and info must not be used after this.
        GameCommonInfo::destroyInstance();
    }
    GameCommonInfo* info = nullptr;
};

TEST_F(GameServicesGlueTest, SignInLoadsAchievementsAndScore) {
    const std::string id0 = info->achievementList[0].servicesId;
    const std::string id1 = info->achievementList[1].servicesId;
    ASSERT_FALSE(id0.empty());
    // Slot 0 comes with state 0 and ends unlocked. Slot 1 comes with state 2 and stays locked,
    // type 1 makes it incremental, and its 37.9 steps are cut to 37. The unknown id and the bare 5
    // must not disturb the entries before them.
    plat::GameServicesFake::setAchievementsJson(
        "[{\"id\":\"" + id0 + "\",\"state\":0,\"type\":0}," + "{\"id\":\"" + id1 +
        "\",\"state\":2,\"type\":1,\"current_steps\":37.9}," + "{\"id\":\"unknown\",\"state\":0}, 5]");
    plat::GameServicesFake::setPlayerScore(4321);
    plat::GameServicesFake::setSignedIn(true);
    plat::GameServicesFake::fireConnectionStatus(plat::GameServices::kConnected);
    // The connection alone causes both requests, achievements first; the answers are looked at
    // only after the delivery below.
    EXPECT_EQ(plat::pluginCallLog("GameServices"),
              (std::vector<std::string>{"GameServices.loadAchievements(true)",
                                        "GameServices.myScore(play_ldb,2,0)"}));
    plat::GameServicesFake::deliverPending();
    EXPECT_EQ(info->leaderboardScore, 4321);
    EXPECT_TRUE(info->achievementList[0].unlocked);
    EXPECT_FALSE(info->achievementList[1].unlocked);
    EXPECT_TRUE(info->achievementList[1].incremental);
    EXPECT_EQ(info->achievementList[1].steps, 37);

    // Step counts no int holds are clamped to the int range.
    for (const auto& [text, steps] : std::vector<std::pair<std::string, int>>{
             {"1e12", std::numeric_limits<int>::max()}, {"-1e12", std::numeric_limits<int>::min()}}) {
        // 1e12 is far beyond the largest int, 2147483647, and C++ leaves such a double-to-int
        // conversion undefined, so the glue has to limit the value before converting.
        plat::GameServices::getListener()->onAchievementsLoaded(
            true, "[{\"id\":\"" + id1 + "\",\"state\":2,\"type\":1,\"current_steps\":" + text + "}]");
        EXPECT_EQ(info->achievementList[1].steps, steps) << text;
    }
}

TEST_F(GameServicesGlueTest, OtherAnswers) {
    // A sign-in that failed loads nothing.
    plat::GameServicesFake::fireConnectionStatus(plat::GameServices::kConnectionFailed);
    EXPECT_TRUE(plat::pluginCallLog("GameServices").empty());

    // An unparsable achievements answer, or one that is not an array, does
    // nothing: every slot keeps what it held and nothing is asked of the
    // service.
    auto slots = [&] {
        // Joins seven fields of every slot into one string, so a single comparison catches a
        // change anywhere in the list.
        std::string out;
        for (const auto& a : info->achievementList)
            out += a.servicesId + "," + std::to_string(a.steps) + "," + std::to_string(a.unlocked) + "," +
                   std::to_string(a.incremental) + "," + std::to_string(a.target) + "," +
                   std::to_string(a.current) + "," + std::to_string(a.rewardTaken) + ";";
        return out;
    };
    // Two slots get values of their own first. With untouched slots, an answer that reset the list
    // to its defaults would pass unnoticed.
    info->addGoogleAchievementInfoByGoogleApi(info->achievementList[2].servicesId, true, true, 9);
    info->achievementList[3].current = 4;
    const std::string before = slots();
    const int rewardFlag = info->achievementRewardFlag;
    // The answers are broken text, nothing at all, and valid JSON whose root is an object, null or
    // a number.
    for (const char* answer : {"{not json", "", "[{\"id\":", "{\"id\":1}", "null", "42"}) {
        plat::GameServices::getListener()->onAchievementsLoaded(true, answer);
        EXPECT_EQ(slots(), before) << answer;
    }
    EXPECT_EQ(info->achievementRewardFlag, rewardFlag);
    EXPECT_TRUE(plat::pluginCallLog("GameServices").empty());

    plat::GameServices::getListener()->onScoreSubmitted("play_ldb", 77, false, false, true);
    EXPECT_EQ(info->leaderboardScore, 77);

    const std::string id = info->achievementList[6].servicesId;
    // The same call with false leaves the slot locked; with true it unlocks the slot and raises
    // the reward flag.
    plat::GameServices::getListener()->onAchievementUnlocked(id, false);
    EXPECT_FALSE(info->achievementList[6].unlocked);
    plat::GameServices::getListener()->onAchievementUnlocked(id, true);
    EXPECT_TRUE(info->achievementList[6].unlocked);
    EXPECT_EQ(info->achievementRewardFlag, 1);
}

TEST_F(GameServicesGlueTest, AchievementAnswersWaitWhileHeldAndArriveInOrder) {
    const std::string id = info->achievementList[2].servicesId;
    holdAchievementWrites(true);
    plat::GameServices::getListener()->onAchievementsLoaded(
        true, "[{\"id\":\"" + id + "\",\"state\":2,\"type\":1,\"current_steps\":5}]");
    plat::GameServices::getListener()->onAchievementUnlocked(id, true);
    // Both answers are in, but neither the steps, the unlock nor the reward flag may show them
    // while the hold lasts.
    EXPECT_EQ(info->achievementList[2].steps, 0);
    EXPECT_FALSE(info->achievementList[2].unlocked);
    EXPECT_EQ(info->achievementRewardFlag, 0);
    holdAchievementWrites(false);
    EXPECT_EQ(info->achievementList[2].steps, 5);
    EXPECT_TRUE(info->achievementList[2].unlocked);  // the unlock after the list, as they came
    EXPECT_EQ(info->achievementRewardFlag, 1);

    // A hold that is dropped forgets its answers.
    holdAchievementWrites(true);
    plat::GameServices::getListener()->onAchievementUnlocked(info->achievementList[3].servicesId, true);
    discardHeldAchievementWrites();
    // Discarding also ends the hold, so no release has to follow it.
    EXPECT_FALSE(isAchievementWritesHeld());
    EXPECT_FALSE(info->achievementList[3].unlocked);
}

TEST_F(GameServicesGlueTest, AnalyticsEventIsSentAtOnce) {
    plat::AnalyticsFake::reset();
    sendGoogleGoogleAnalyticsLogEvent("Gem Shop", "Buy", "gem_pack_1", 1);
    const std::vector<plat::AnalyticsEvent> events = plat::AnalyticsFake::events();
    ASSERT_EQ(events.size(), 1u);
    // The event is read right after the call with no frame or delivery between, which is what
    // proves that nothing queues it.
    EXPECT_EQ(events[0], (plat::AnalyticsEvent{"Gem Shop", "Buy", "gem_pack_1", 1, true}));
}

}  // namespace
