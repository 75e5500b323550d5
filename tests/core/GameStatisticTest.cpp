/*
 * Checks how GameStatistic counts deaths, summons, gold and play time, and how those counters
 * survive a save and a load. Files go to a temporary folder and time comes from a manual clock, so
 * the saved text can be compared byte for byte. The round trips destroy the singleton between
 * saving and loading, so that what is read back can come from the file alone. The equipment drop
 * counter lives in GameCommonInfo but is saved with the statistics, so that singleton is reset as
 * well.
 */
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/GameStatistic.h"
#include "core/LocalDataFiles.h"
#include "eng/FileUtils.h"
#include "plat/Clock.h"
#include "support/TempFolder.h"

namespace {

class Statistics : public ::testing::Test {
  protected:
    // The writable path must point at the temporary folder before anything is loaded or saved,
    // since the save path is built on it.
    void SetUp() override {
        eng::FileUtils::getInstance()->setWritablePath(dir.path());
        GameStatistic::destroyInstance();
    }
    void TearDown() override {
        GameStatistic::destroyInstance();
        GameCommonInfo::destroyInstance();
        eng::FileUtils::destroyInstance();
    }
    // Reads the statistics slot through getFileDataText. The text stays empty if nothing could be
    // read, so comparisons then fail.
    std::string slotText() {
        std::string text;
        getFileDataText(getSaveDataFilePath(LOCAL_DATA_STATISTICS), text);
        return text;
    }

    testsupport::TempFolder dir;
    // Declared before clockScope, which is built from it; members are initialised in order of
    // declaration. The test keeps its own pointer so that it can advance the time.
    std::shared_ptr<plat::ManualClock> clock = std::make_shared<plat::ManualClock>(1800000000);
    plat::ScopedClock clockScope{clock};
};

}  // namespace

TEST_F(Statistics, KillAndHeroDeathCountsByUnitId) {
    auto* st = GameStatistic::getInstance();
    // The two wolves and the orc make 3 kills. Of the three ids that begin with chhero, just
    // chhero_heyni counts as a hero death; the other two enter neither total but still get a
    // record.
    for (const char* id : {"mon_wolf", "mon_wolf", "chhero_heyni", "chhero_heyni_b", "mon_orc", "chhero"})
        st->addDeadUnitInfo(id);
    st->addHeroScrollSummon("sum_golem");
    st->addHeroScrollSummon("sum_golem");
    EXPECT_EQ(st->getKillMonNum(), 3);
    EXPECT_EQ(st->getHeroDeadNum(), 1);
    ASSERT_EQ(st->unitList.size(), 6u);  // one record per id, in order of first appearance
    EXPECT_EQ(st->unitList[0].unitId, "mon_wolf");
    EXPECT_EQ(st->unitList[0].deadNum, 2);
    EXPECT_EQ(st->unitList.back().unitId, "sum_golem");
    EXPECT_EQ(st->unitList.back().createNum, 2);
    EXPECT_EQ(st->unitList.back().deadNum, 0);
}

TEST_F(Statistics, NegativeGainsAddNothing) {
    auto* st = GameStatistic::getInstance();
    st->addStatisticGold(40);
    st->addStatisticGold(-5);
    st->addStatisticPlayTime(3);
    st->addStatisticPlayTime(-10);
    EXPECT_EQ(st->totalGetGold, 40);
    EXPECT_EQ(st->totalPlayTime, 3);
}

TEST_F(Statistics, NewInstallKeepsZeroTimesUntilAFileIsLoaded) {
    auto* st = GameStatistic::getInstance();
    st->loadStatisticInfo();  // no file
    EXPECT_EQ(st->firstTime, 0);
    EXPECT_EQ(st->currentTime, 0);
    ASSERT_TRUE(st->saveStatisticInfo());
    EXPECT_EQ(st->lastPlayTime, 1800000000);
    GameStatistic::destroyInstance();
    // The file holds zero times, and loading replaces them with the current time: 1800000000 + 50.
    // A first time that is already set is kept, as the round trip test shows with 1700000000.
    clock->advance(50);
    GameStatistic::getInstance()->loadStatisticInfo();
    EXPECT_EQ(GameStatistic::getInstance()->firstTime, 1800000050);
    EXPECT_EQ(GameStatistic::getInstance()->currentTime, 1800000050);
}

TEST_F(Statistics, SaveRestoreRoundTripIsByteStable) {
    auto* st = GameStatistic::getInstance();
    st->maxPlayDay = 7;
    st->conPlayDay = 2;
    st->firstTime = 1700000000;
    st->currentTime = 1750000000;
    st->scrReviveNum = 4;
    st->noScrReviveNum = 5;
    st->addStatisticGold(123456);
    st->addStatisticPlayTime(99);
    st->petTameSuccessNum = 6;
    st->petTameFailNum = 8;
    st->itemDismantleNum = 9;
    st->monCardDismantleNum = 10;
    st->petSellNum = 11;
    GameCommonInfo::getInstance()->equipDropCounter = 13;
    st->addDeadUnitInfo("mon_wolf");
    st->addDeadUnitInfo("chhero_heyni");
    st->addHeroScrollSummon("sum_golem");
    ASSERT_TRUE(st->saveStatisticInfo());
    const std::string first = slotText();
    // Members in their fixed order.
    EXPECT_LT(first.find("\"max_play_day\""), first.find("\"con_play_day\""));
    EXPECT_LT(first.find("\"pet_sell_num\""), first.find("\"equip_drop_num\""));
    // The four spaces before the name pin the indentation of the saved text, not just its content.
    EXPECT_NE(first.find("\n    \"combine_info\": {"), std::string::npos) << first;

    GameStatistic::destroyInstance();
    GameCommonInfo::destroyInstance();
    GameStatistic::getInstance()->loadStatisticInfo();
    // Fetched again because the earlier pointer died with the destroyed instance.
    st = GameStatistic::getInstance();
    EXPECT_EQ(st->totalGetGold, 123456);
    EXPECT_EQ(st->petSellNum, 11);
    EXPECT_EQ(st->firstTime, 1700000000);
    EXPECT_EQ(GameCommonInfo::getInstance()->equipDropCounter, 13);
    EXPECT_EQ(st->getKillMonNum(), 1);
    EXPECT_EQ(st->getHeroDeadNum(), 1);
    ASSERT_TRUE(st->saveStatisticInfo());
    // The clock has not moved since the first save, so the last play time is the same and the two
    // texts must match exactly.
    EXPECT_EQ(slotText(), first);

    // A later save stamps the last play time anew even with nothing changed.
    clock->advance(60);
    ASSERT_TRUE(st->saveStatisticInfo());
    EXPECT_NE(slotText(), first);
    EXPECT_EQ(st->lastPlayTime, 1800000060);
}

TEST_F(Statistics, GarbledFileKeepsCounters) {
    auto* st = GameStatistic::getInstance();
    st->petSellNum = 3;
    // Cut off in the middle of an array, so it is not valid JSON and the load must leave the
    // counter at 3.
    localDataFileSave(getSaveDataFilePath(LOCAL_DATA_STATISTICS), "{\"combine_info\": [1, 2");
    st->loadStatisticInfo();
    EXPECT_EQ(st->petSellNum, 3);
    localDataFileSave(getSaveDataFilePath(LOCAL_DATA_STATISTICS),
                      R"({"combine_info": {"pet_sell_num": "x", "total_get_gold": -50}, "unit_info": 4})");
    // This text parses, but its values do not fit: a string for a number leaves the 3 in place,
    // the negative gold leaves the total at 0, and a number where the unit list belongs gives no
    // records.
    st->loadStatisticInfo();
    EXPECT_EQ(st->petSellNum, 3);
    EXPECT_EQ(st->totalGetGold, 0);
    EXPECT_TRUE(st->unitList.empty());
}
