// Progress, the save fee, achievements, daily ad counters, free gifts, gacha
// counts, trainings, the potion shop list and the gate element.
#include <cjson/cJSON.h>

#include "BandFixture.h"
#include "core/BandIo.h"
#include "core/EncryptedDataFile.h"
#include "core/LocalDataFiles.h"

namespace {

using Progress = BandTest;
using Records = BandTest;

// The returned pointer owns the whole tree, so blocks looked up inside it are valid only while it
// lives. cJSON_Parse gives null for malformed text.
CJsonPtr parse(const char* text) {
    return CJsonPtr(cJSON_Parse(text));
}

}  // namespace

TEST_F(Progress, NewGameAndVillages) {
    GameProgress* p = GameProgress::getInstance();
    p->setFirstGameProgress();
    EXPECT_EQ(p->currentMapId, "map_prologue");
    EXPECT_EQ(p->lastSavedMapId, "map_prologue");
    EXPECT_EQ(p->difficulty, 0);
    EXPECT_EQ(p->tutorialFlag, 1);
    struct Case {
        const char* map;
        int village;
    };
    // Matching is case-sensitive and not a plain search for "village": "village_east" counts, but
    // "old_village" and "map_village_2" do not. The villages come first so that the later names
    // must bring the flag back from 1 to 0, not merely leave it unset.
    for (const Case& c : {Case{"map_village", 1}, Case{"save_village", 1}, Case{"wp_village", 1},
                          Case{"village_east", 1}, Case{"village", 1}, Case{"map_village_2", 0},
                          Case{"old_village", 0}, Case{"Village_x", 0}, Case{"", 0}}) {
        p->setCurrentMapId(c.map);
        EXPECT_EQ(p->villageFlag, c.village) << c.map;
    }
}

TEST_F(Progress, LoadingResumesAtTheSavePoint) {
    GameProgress* p = GameProgress::getInstance();
    // The saved map wins over the current one, so play resumes in map_village and the village flag
    // follows from that id. A tutorial value of 5 is reduced to 1.
    CJsonPtr doc = parse(R"({"pgs_info": {"cmapid": "map_forest_3", "lmapid": "map_village", "gp_diff": 2,
                                          "tutor": 5, "QADBT": 0}})");
    p->loadLocalPlayProgressInfoData(doc.get());
    EXPECT_EQ(p->currentMapId, "map_village");
    EXPECT_EQ(p->villageFlag, 1);
    EXPECT_EQ(p->difficulty, 2);
    EXPECT_EQ(p->tutorialFlag, 1);
    EXPECT_EQ(GameCommonInfo::getInstance()->questAdBonusSwitch, 0);

    // Here "-1" stands for no save point, so the current map is used instead and the village flag
    // drops to 0. The tutorial value of -1 becomes 0.
    doc = parse(R"({"pgs_info": {"cmapid": "map_forest_3", "lmapid": "-1", "gp_diff": 9, "tutor": -1}})");
    p->loadLocalPlayProgressInfoData(doc.get());
    EXPECT_EQ(p->currentMapId, "map_forest_3");
    EXPECT_EQ(p->lastSavedMapId, "-1");
    EXPECT_EQ(p->villageFlag, 0);
    EXPECT_EQ(p->difficulty, 0);  // no such mode
    EXPECT_EQ(p->tutorialFlag, 0);

    // A number or an array in place of an id is ignored and the earlier id stays. A null document
    // likewise changes nothing.
    doc = parse(R"({"pgs_info": {"cmapid": 4, "lmapid": ["x"]}, "other": 1})");
    p->loadLocalPlayProgressInfoData(doc.get());
    EXPECT_EQ(p->currentMapId, "map_forest_3");
    p->loadLocalPlayProgressInfoData(nullptr);
    EXPECT_EQ(p->currentMapId, "map_forest_3");

    CJsonPtr block(p->makeSaveLocalPlayProgressInfoData());
    const char* keys[] = {"cmapid", "lmapid", "gp_diff", "tutor", "QADBT"};
    int i = 0;
    // Members of a cJSON object form a linked list in the order they were added, so this walk
    // checks the order of the keys as well as their names. The count after it catches a block that
    // ends early.
    for (const cJSON* m = block->child; m; m = m->next, ++i) EXPECT_STREQ(m->string, keys[i]);
    EXPECT_EQ(i, 5);
}

TEST_F(Progress, SavingInTheHardModesCostsAHammer) {
    ASSERT_TRUE(HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 1));
    auto hammer = [](const char* id) {
        ST_ITEM item;
        initItem(&item);
        item.itemId = id;
        item.count = 1;
        item.groupType = ITY_EQUIP;
        item.equipType = 32;
        ItemInven::getInstance()->addaddItemToInven(&item, true);
    };
    // The band starts with two of ham_1 and one of ham_0. Saving at difficulty 2 takes one ham_1,
    // saving at 1 takes the ham_0, and saving at 0 takes nothing, which leaves one ham_1.
    hammer("fit_fury_ham_1");
    hammer("fit_fury_ham_1");
    hammer("fit_fury_ham_0");
    GameProgress* p = GameProgress::getInstance();
    p->difficulty = 2;
    EXPECT_TRUE(p->savePlayAllData());
    EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID("fit_fury_ham_1"), 1);
    EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID("fit_fury_ham_0"), 1);
    p->difficulty = 1;
    EXPECT_TRUE(p->savePlayAllData());
    EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID("fit_fury_ham_0"), 0);
    p->difficulty = 0;
    EXPECT_TRUE(p->savePlayAllData());
    EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID("fit_fury_ham_1"), 1);

    // The play-data document holds its eleven blocks in order.
    CJsonPtr doc = readLocalJsonSlot(LOCAL_DATA_PLAY_DATA);
    ASSERT_TRUE(doc);
    const char* blocks[] = {"inven",       "band_info",      "smu_info",          "pet_info",
                            "scr_up_info", "pgs_info",       "ach_info",          "frgf_info",
                            "gca_info",    "rup_train_info", "it_make_train_info"};
    int i = 0;
    for (const cJSON* m = doc->child; m; m = m->next, ++i) EXPECT_STREQ(m->string, blocks[i]);
    EXPECT_EQ(i, 11);
}

TEST_F(Records, LevelAchievements) {
    // Static locals can be used by lambdas that capture nothing. They also keep their contents if
    // the test runs again in the same process, so the list is cleared first.
    static std::vector<std::string> unlocked;
    static bool signedIn = false;
    unlocked.clear();
    AchievementServices services;
    services.isSignedIn = [] { return signedIn; };
    services.unlockAchievement = [](const std::string& id) { unlocked.push_back(id); };
    // The services are set for the whole process, so the test puts back an empty set at its end.
    // Otherwise later tests would go on adding to this list.
    setAchievementServices(services);

    GameCommonInfo* c = GameCommonInfo::getInstance();
    c->initGameAchievementArray();
    EXPECT_EQ(c->achievementList[4].target, 300);
    EXPECT_EQ(c->achievementList[9].target, 10000);
    // The first flag marks the slot as already unlocked. Slot 1 is therefore skipped by the level
    // checks below and its progress stays 0, while an id that matches no slot is ignored.
    c->addGoogleAchievementInfoByGoogleApi(c->achievementList[1].servicesId, true, false, 3);
    c->addGoogleAchievementInfoByGoogleApi("unknown_id", true, true, 9);
    // Progress is recorded while signed out too: level 9 is stored, but nothing is unlocked or
    // sent to the service.
    c->checkLvUpTypeGameAchievement(9);
    EXPECT_EQ(c->achievementList[0].current, 9);
    EXPECT_EQ(c->achievementList[0].unlocked, 0);
    signedIn = true;
    c->checkLvUpTypeGameAchievement(11);
    EXPECT_EQ(c->achievementList[0].current, 11);
    EXPECT_EQ(c->achievementList[0].unlocked, 1);
    EXPECT_EQ(c->achievementList[1].current, 0);  // unlocked by the service: untouched
    EXPECT_EQ(c->achievementList[2].current, 11);
    EXPECT_EQ(unlocked, std::vector<std::string>{c->achievementList[0].servicesId});
    c->checkLvUpTypeGameAchievement(12);
    EXPECT_EQ(c->achievementList[0].current, 11);  // done slots stay
    signedIn = false;
    // A level of 0 is stored as 1. Slot 2 held 11 before, so an unfinished slot follows the level
    // downwards and does not keep its highest value.
    c->checkLvUpTypeGameAchievement(0);
    EXPECT_EQ(c->achievementList[2].current, 1);
    EXPECT_EQ(unlocked.size(), 1u);

    EXPECT_EQ(c->achievementRewardFlag, 0);
    c->unlockAchievementOkResult("unknown_id");
    EXPECT_EQ(c->achievementRewardFlag, 0);
    // The reward flag rises only when the confirmed id belongs to a slot, so the unknown id before
    // this left it at 0.
    c->unlockAchievementOkResult(c->achievementList[7].servicesId);
    EXPECT_EQ(c->achievementList[7].unlocked, 1);
    EXPECT_EQ(c->achievementRewardFlag, 1);

    c->achievementList[3].rewardTaken = 1;
    CJsonPtr block(c->makeSaveLocalPlayAchievementInfoData());
    EXPECT_EQ(cJSON_GetArraySize(block.get()), kGameAchievementCount);
    CJsonPtr doc(cJSON_CreateObject());
    // Adding the block hands it to the document, which frees it with the rest of the tree. The
    // release is needed because two owners would free it twice.
    cJSON_AddItemToObject(doc.get(), "ach_info", block.release());
    // The string is one entry more than there are slots and is not an object, so the loader has to
    // pass over it without disturbing the slots.
    cJSON_AddItemToArray(cJSON_GetObjectItem(doc.get(), "ach_info"), cJSON_CreateString("junk"));
    // Destroying the instance makes the old pointer invalid, hence the new lookup. It also ensures
    // that the values checked below come from the document and not from memory.
    GameCommonInfo::destroyInstance();
    c = GameCommonInfo::getInstance();
    c->initGameAchievementArray();
    c->loadLocalPlayAchievementInfoData(doc.get());
    EXPECT_EQ(c->achievementList[0].current, 11);
    EXPECT_EQ(c->achievementList[3].rewardTaken, 1);
    setAchievementServices(AchievementServices{});
}

TEST_F(Records, FirstLoadFillsOnlyIdsAndTargets) {
    GameCommonInfo* c = GameCommonInfo::getInstance();
    c->initGameAchievementArray();
    // What the game service reported and what the player reached before the
    // first load's set-up of the slots.
    c->addGoogleAchievementInfoByGoogleApi(c->achievementList[5].servicesId, true, true, 4);
    c->unlockAchievementOkResult(c->achievementList[7].servicesId);
    c->achievementList[0].current = 6;
    // The target and the id are spoiled on purpose. The second set-up must restore both, while the
    // progress of 6 and the unlocks reported before it must survive.
    c->achievementList[2].target = 1;
    c->achievementList[3].servicesId.clear();

    c->initGameAchievementArray();
    EXPECT_EQ(c->achievementList[5].unlocked, 1);
    EXPECT_EQ(c->achievementList[5].incremental, 1);
    EXPECT_EQ(c->achievementList[5].steps, 4);
    EXPECT_EQ(c->achievementList[7].unlocked, 1);
    EXPECT_EQ(c->achievementList[0].current, 6);
    EXPECT_EQ(c->achievementList[2].target, 100);
    EXPECT_FALSE(c->achievementList[3].servicesId.empty());
}

TEST_F(Records, DailyCountersAcrossAChangeOfDay) {
    GameCommonInfo* c = GameCommonInfo::getInstance();
    clock->setDate({2027, 3, 14});
    c->loadAdReviveCount();
    EXPECT_EQ(c->adReviveCount, 0);
    // A day is stored as year * 10000 + month * 100 + day, so 14 March 2027 becomes 20270314.
    EXPECT_EQ(getIntegerForKey("LARD"), 20270314);
    c->addAdReviveCount();
    c->addAdReviveCount();
    EXPECT_EQ(getIntegerForKey("TARC"), 2);
    // Nothing has loaded the dungeon counter yet, so adding to it must set its own stored day as
    // well as the count.
    c->addAdDungeonCount();
    EXPECT_EQ(getIntegerForKey("TADC"), 1);
    EXPECT_EQ(getIntegerForKey("LADD"), 20270314);

    // The same day after a restart keeps the count.
    GameCommonInfo::destroyInstance();
    c = GameCommonInfo::getInstance();
    c->loadAdReviveCount();
    EXPECT_EQ(c->adReviveCount, 2);

    clock->setDate({2027, 3, 15});
    // The counter is raised without a load on the new day. The add itself has to notice that the
    // stored day is old and restart from 0, which gives 1 and not 3.
    c->addAdReviveCount();
    EXPECT_EQ(c->adReviveCount, 1);
    EXPECT_EQ(getIntegerForKey("LARD"), 20270315);
    EXPECT_EQ(getIntegerForKey("TARC"), 1);

    clock->setDate({2027, 3, 16});
    // The dungeon count was last stored on the 14th, so loading it on the 16th resets it and
    // writes both the new day and the zero back to the settings.
    c->loadAdDungeonCount();
    EXPECT_EQ(c->adDungeonCount, 0);
    EXPECT_EQ(getIntegerForKey("LADD"), 20270316);
    EXPECT_EQ(getIntegerForKey("TADC"), 0);
}

TEST_F(Records, DailyCountersFromNumbersOutOfRange) {
    clock->setDate({2027, 3, 14});
    struct Case {
        const char* count;
        int loaded;  // the stored day is today
    };
    // Counts are limited to 0 through 1000000 and fractions are cut off. They are kept as text so
    // that the exact digits reach the file: a double cannot hold 9007199254740993, and 1e300 fits
    // no integer type.
    const Case cases[] = {
        {"1e300", 1000000}, {"-1e300", 0}, {"9007199254740993", 1000000}, {"9223372036854775807", 1000000},
        {"-2147483649", 0}, {"2.5", 2}};
    for (const Case& c : cases) {
        // Each number is tried as a count stored today, and then also as the stored day itself. In
        // the second case the day is not today, so the count restarts at 0.
        for (const char* day : {"20270314", c.count}) {
            SCOPED_TRACE(std::string(c.count) + " on " + day);
            const std::string text = std::string(R"({"LARD": {"value": )") + day +
                                     R"(}, "TARC": {"value": )" + c.count + R"(}, "LADD": {"value": )" +
                                     c.count + R"(}, "TADC": {"value": )" + c.count + "}}";
            ASSERT_TRUE(localDataFileSave(getSaveDataFilePath(LOCAL_DATA_SETTINGS), text));
            // The file is written before the new instance exists, so the instance has no
            // remembered count that could hide what the file says.
            GameCommonInfo::destroyInstance();
            GameCommonInfo* info = GameCommonInfo::getInstance();
            info->loadAdReviveCount();
            info->loadAdDungeonCount();
            const bool today = std::string(day) == "20270314";
            EXPECT_EQ(info->adReviveCount, today ? c.loaded : 0);
            EXPECT_EQ(info->adDungeonCount, 0);  // its day was never today
            EXPECT_EQ(getIntegerForKey("LADD"), 20270314);
            info->addAdReviveCount();
            // The limit applies on loading and not on adding: a stored 1e300 loads as 1000000 and
            // is then saved as 1000001.
            EXPECT_EQ(getIntegerForKey("TARC"), (today ? c.loaded : 0) + 1);
        }
    }
}

TEST_F(Records, FreeGiftsExpireAfterTenDays) {
    GameCommonInfo* c = GameCommonInfo::getInstance();
    // Gift times are built from the test clock, so their ages are exact and do not depend on the
    // real date.
    const int64_t now = clock->nowSeconds();
    const int64_t day = 86400;
    c->addFreeGiftInfoData("gift_a");
    ASSERT_NE(c->getOneFreeGiftInfoData("gift_a"), nullptr);
    EXPECT_EQ(c->getOneFreeGiftInfoData("gift_a")->value, now);
    EXPECT_EQ(c->getOneFreeGiftInfoData("gift_b"), nullptr);

    // A gift nine days old is kept and one of exactly ten days, 864000 seconds, is dropped.
    // Entries with a text time, without an id or that are not objects are skipped.
    std::string text = R"({"frgf_info": [{"g_c": "nine", "g_t": )" + std::to_string(now - 9 * day) +
                       R"(}, {"g_c": "ten", "g_t": )" + std::to_string(now - 10 * day) +
                       R"(}, {"g_c": "today", "g_t": )" + std::to_string(now) +
                       R"(}, {"g_c": "bad", "g_t": "x"}, {"g_t": 5}, 3,
                       {"g_c": "far", "g_t": 9007199254740993}, {"g_c": "huge", "g_t": 1e300},
                       {"g_c": "past", "g_t": -1e300}, {"g_c": "last", "g_t": 253402300799},
                       {"g_c": "beyond", "g_t": 253402300800}]})";
    CJsonPtr doc(cJSON_Parse(text.c_str()));
    GameCommonInfo::destroyInstance();
    c = GameCommonInfo::getInstance();
    c->loadLocalFreeGiftInfoData(doc.get());
    EXPECT_NE(c->getOneFreeGiftInfoData("nine"), nullptr);
    EXPECT_EQ(c->getOneFreeGiftInfoData("ten"), nullptr);
    EXPECT_NE(c->getOneFreeGiftInfoData("today"), nullptr);
    // Times no clock gives are dropped; the last second of 9999 still has a
    // date (after today, so the gift stays taken).
    EXPECT_NE(c->getOneFreeGiftInfoData("last"), nullptr);
    // The three left are "nine", "today" and "last".
    EXPECT_EQ(c->freeGiftList.size(), 3u);
}

TEST_F(Records, GachaCountsTrainingsAndElements) {
    GameCommonInfo* c = GameCommonInfo::getInstance();
    CJsonPtr doc =
        parse(R"({"gca_info": [{"gca_id": "itbox_a", "gca_num": 3}, {"gca_id": "itbox_b"}, {"gca_num": 1}],
        "rup_train_info": [{"tr_id": "rit_a"}, {"tr_id": "-1"}, {"tr_id": ""}, {"tr_id": "rit_b"}],
        "it_make_train_info": [{"tr_id": "fit_c"}]})");
    // Loading replaces the list and does not add to it, so this entry must be gone afterwards. The
    // ids "-1" and "" are skipped, which leaves two.
    c->runeUpgradeTrainEndList = {"stale"};
    c->loadLocalGachaInfoData(doc.get());
    c->loadLocalUpgradeTrainEndRuneData(doc.get());
    c->loadLocalMakeTtainEndItemData(doc.get());
    ASSERT_NE(c->getOneGachaInfoData("itbox_a"), nullptr);
    EXPECT_EQ(c->getOneGachaInfoData("itbox_a")->value, 3);
    // An entry without a number is kept and counts as 0, unlike an id that was never listed, for
    // which the lookup gives null.
    EXPECT_EQ(c->getOneGachaInfoData("itbox_b")->value, 0);
    EXPECT_EQ(c->getOneGachaInfoData("itbox_c"), nullptr);
    EXPECT_EQ(c->runeUpgradeTrainEndList, (std::vector<std::string>{"rit_a", "rit_b"}));
    // Adding is free of duplicates: rit_a is already there and only rit_z is new, so the list
    // grows from 2 to 3. Likewise fit_c stays a single entry in the item list.
    c->addUpgradeTrainEndRune("rit_a");
    c->addUpgradeTrainEndRune("rit_z");
    c->addMakeTrainEndItem("fit_c");
    EXPECT_EQ(c->runeUpgradeTrainEndList.size(), 3u);
    EXPECT_TRUE(c->isUpgradeTrainEndRune("rit_z"));
    // Rune and item trainings are separate lists, so an id finished in one is not found in the
    // other.
    EXPECT_FALSE(c->isUpgradeTrainEndRune("fit_c"));
    EXPECT_TRUE(c->isMakeTrainEndItem("fit_c"));
    EXPECT_EQ(c->itemMakeTrainEndList.size(), 1u);

    c->initSetElement();
    EXPECT_EQ(c->gateElement, -1);
    EXPECT_EQ(c->gateDifficulty, -1);
    c->setElementType1("fire");
    EXPECT_EQ(c->gateElement, 2);
    // The two words are judged separately. "lava" is no known element, so 2 stays from "fire",
    // while "hell" still sets the difficulty. In the next call the element changes to 4 and the
    // unknown "easy" leaves the difficulty at 2.
    c->setElementType2("lava", "hell");
    EXPECT_EQ(c->gateElement, 2);
    EXPECT_EQ(c->gateDifficulty, 2);
    c->setElementType2("magic", "easy");
    EXPECT_EQ(c->gateElement, 4);
    EXPECT_EQ(c->gateDifficulty, 2);
}

TEST_F(Records, PotionShopList) {
    GameCommonInfo* c = GameCommonInfo::getInstance();
    // The bundled item table holds all seven potions, the grand elixir last;
    // building the list twice does not repeat it.
    ASSERT_NE(GameFileDataInfo::getInstance()->getValueDataFromValList("item_data", "itpthigh"), nullptr);
    c->makePotionShopItemList();
    c->makePotionShopItemList();
    const char* ids[] = {"itpthp_s", "itpthp_m", "itpthp_l", "itptmp_s", "itptmp_m", "itptmp_l", "itpthigh"};
    // The size check must stop the test on failure, because the loop below steps through the list
    // once for each expected id and would run past the end of a shorter one.
    ASSERT_EQ(c->potionShopList.size(), 7u);
    auto it = c->potionShopList.begin();
    for (const char* id : ids) EXPECT_EQ((it++)->itemId, id);
}
