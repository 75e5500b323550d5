/*
 * Checks the shared game state: its starting values, saving and loading of options, the issue of
 * primary keys, and what a change of language does to the font and the string table. Each test
 * gets its own writable folder and a new GameCommonInfo. Destroying the instance in the middle of
 * a test stands for a restart, so whatever is still known afterwards must come from a file. Time
 * comes from a clock set by hand, which makes the expected keys exact numbers.
 */
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <filesystem>

#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/LocalDataFiles.h"
#include "eng/FileUtils.h"
#include "plat/Clock.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class GameCommonInfoTest : public ::testing::Test {
  protected:
    // The old paths are read before they are changed, since the file utility lives on across
    // tests. The instance is dropped last, so the next one is created with the new writable path
    // in place.
    void SetUp() override {
        files = eng::FileUtils::getInstance();
        savedWritable = files->getWritablePath();
        savedSearch = files->getSearchPaths();
        files->setWritablePath(writable.path());
        // The default font is copied into this folder.
        fs::create_directories(writable.file("res/font"));
        GameCommonInfo::destroyInstance();
    }
    // The instance goes first, while the paths it worked with are still set.
    void TearDown() override {
        GameCommonInfo::destroyInstance();
        files->setWritablePath(savedWritable);
        files->setSearchPaths(savedSearch);
    }
    // Points to the shared file utility, which the fixture does not own.
    eng::FileUtils* files = nullptr;
    std::string savedWritable;
    std::vector<std::string> savedSearch;
    testsupport::TempFolder writable;
};

TEST_F(GameCommonInfoTest, FreshStateHasItsInitialValues) {
    GameCommonInfo* info = GameCommonInfo::getInstance();
    // A reference into the instance, so it is valid only until destroyInstance.
    const OPTION_DATA& o = info->getOptionData();
    EXPECT_EQ(o.vc_pad, 1);
    EXPECT_EQ(o.s_bgm, 1);
    EXPECT_EQ(o.s_eff, 1);
    EXPECT_EQ(o.sc_sk_eff, 1);
    EXPECT_EQ(o.b_atk_ctr_type, 1);
    EXPECT_EQ(o.s_add, 1);
    EXPECT_EQ(o.vpd, eng::Vec2());
    EXPECT_EQ(o.pt_box[2], eng::Vec2());
    EXPECT_EQ(info->firstLoadFlag, 1);
    EXPECT_EQ(info->showTitleFlag, 1);
    EXPECT_EQ(info->autoPauseFlag, 0);
    EXPECT_EQ(info->webViewFlag, 0);
    EXPECT_EQ(info->achievementRewardFlag, 0);
    EXPECT_EQ(info->lastItemPKey, 0);
    EXPECT_EQ(info->questAdBonusSwitch, 1);
    EXPECT_EQ(info->tamingBodyId, -1);
    EXPECT_EQ(info->gateDifficulty, -1);
    EXPECT_EQ(info->gateElement, -1);
    EXPECT_EQ(info->shopBaseLevel, 5);
    // Until a language is set, the code is the text "-1", not an empty string or "en".
    EXPECT_EQ(info->getLanguageType(), "-1");
    EXPECT_EQ(info->getNodeMoveToHalfDiffHeight(), 0.f);
    EXPECT_TRUE(info->adDungeonMapId.empty());
    EXPECT_TRUE(info->gachaBoxResultList.empty());
    EXPECT_TRUE(info->eventCostumeList.empty());
    EXPECT_EQ(info->shopNewsFlag, 0);
    EXPECT_EQ(info->whipFlag, 0);
    for (int s : info->debugSwitch) EXPECT_EQ(s, 0);

    // Moves a few values away from their defaults, so the reset that follows has something to undo
    // on the living instance.
    info->firstLoadFlag = 0;
    info->showTitleFlag = 0;
    info->shopBaseLevel = 30;
    info->setFirstLoadCommonInfoData();
    EXPECT_EQ(info->firstLoadFlag, 1);
    EXPECT_EQ(info->showTitleFlag, 1);
    EXPECT_EQ(info->shopBaseLevel, 5);
}

TEST_F(GameCommonInfoTest, OptionsRoundTripExactly) {
    GameCommonInfo* info = GameCommonInfo::getInstance();
    OPTION_DATA& o = info->getOptionData();
    // These three differ from their default of 1, so a load that did nothing would be noticed.
    o.s_bgm = 0;
    o.s_add = 0;
    o.b_atk_ctr_type = 0;
    // Values such as -3.1f, 0.1f and 1e-7f have no exact decimal form of a few digits. They are
    // compared with EXPECT_EQ below, so the file must keep enough digits to restore each float
    // exactly.
    o.vpd = {12.25f, -3.1f};
    o.act_btn = {0.1f, 1e-7f};
    o.quickslot = {-640.5f, 333.333f};
    for (int i = 0; i < 4; ++i) o.sk_box[i] = {i * 1.7f, -i * 2.3f};
    for (int i = 0; i < 3; ++i) o.pt_box[i] = {i + 0.3f, i - 0.7f};
    // This must be a copy: `o` refers to the instance that is destroyed before the comparison.
    const OPTION_DATA saved = o;
    ASSERT_TRUE(info->saveOptionData());

    cJSON* root = readJsonLocalDataFile(LOCAL_DATA_OPTIONS);
    ASSERT_NE(root, nullptr);
    std::vector<std::string> names;
    // The members are linked in the order of the file, so the comparison checks their order as
    // well as their names. The names are copied because cJSON_Delete frees the originals.
    for (cJSON* m = root->child; m; m = m->next) names.push_back(m->string);
    cJSON_Delete(root);
    const std::vector<std::string> expected = {
        "vc_pad",         "s_bgm",          "s_eff",          "s_add",          "sc_sk_eff",
        "b_atk_ctr_type", "vpd_x",          "vpd_y",          "act_btn_x",      "act_btn_y",
        "quickslot_x",    "quickslot_y",    "sk_box_pos_x_0", "sk_box_pos_y_0", "sk_box_pos_x_1",
        "sk_box_pos_y_1", "sk_box_pos_x_2", "sk_box_pos_y_2", "sk_box_pos_x_3", "sk_box_pos_y_3",
        "pt_box_pos_x_0", "pt_box_pos_y_0", "pt_box_pos_x_1", "pt_box_pos_y_1", "pt_box_pos_x_2",
        "pt_box_pos_y_2"};
    EXPECT_EQ(names, expected);

    GameCommonInfo::destroyInstance();
    info = GameCommonInfo::getInstance();
    // A new instance holds defaults, and loading the file is a separate call.
    info->loadOptionDataFromFile();
    const OPTION_DATA& l = info->getOptionData();
    EXPECT_EQ(l.s_bgm, 0);
    EXPECT_EQ(l.s_add, 0);
    EXPECT_EQ(l.b_atk_ctr_type, 0);  // the stored control type is kept
    EXPECT_EQ(l.vpd, saved.vpd);
    EXPECT_EQ(l.act_btn, saved.act_btn);
    EXPECT_EQ(l.quickslot, saved.quickslot);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(l.sk_box[i], saved.sk_box[i]) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l.pt_box[i], saved.pt_box[i]) << i;

    // This reset covers the positions of the controls and leaves the sound switch at 0. The full
    // reset below brings that back to 1 as well.
    info->initControlGameOptionData();
    EXPECT_EQ(info->getOptionData().quickslot, eng::Vec2());
    EXPECT_EQ(info->getOptionData().s_bgm, 0);
    info->initGameOptionData();
    EXPECT_EQ(info->getOptionData().s_bgm, 1);
}

TEST_F(GameCommonInfoTest, MissingOrBrokenOptionsKeepDefaults) {
    GameCommonInfo* info = GameCommonInfo::getInstance();
    info->loadOptionDataFromFile();  // no file
    EXPECT_EQ(info->getOptionData().s_bgm, 1);

    // Asks for the real file name, so the garbage lands in the very file that the load opens.
    std::string name;
    getSaveDataFilename(LOCAL_DATA_OPTIONS, name);
    writable.write(name, "garbage that is no container");
    info->loadOptionDataFromFile();
    EXPECT_EQ(info->getOptionData().s_eff, 1);

    // A file with only some members changes only those.
    cJSON* root = cJSON_CreateObject();
    cJSON_AddNumberToObject(root, "s_eff", 0);
    cJSON_AddNumberToObject(root, "vpd_y", 7.5);
    ASSERT_TRUE(writeJsonLocalDataFile(LOCAL_DATA_OPTIONS, root));
    // Writing the file does not take over the tree, so it is freed here.
    cJSON_Delete(root);
    info->loadOptionDataFromFile();
    EXPECT_EQ(info->getOptionData().s_eff, 0);
    EXPECT_EQ(info->getOptionData().s_bgm, 1);
    // Only vpd_y was in the file, so x keeps its default of 0.
    EXPECT_EQ(info->getOptionData().vpd, eng::Vec2(0.f, 7.5f));
}

TEST_F(GameCommonInfoTest, KeysIssuedInABatchAreStoredOnceAtItsEnd) {
    auto clock = std::make_shared<plat::ManualClock>(1800000000);
    plat::ScopedClock scope(clock);
    // The stored counter is put ahead of the clock. The next item key is one above the larger of
    // the two, so 1900000001, while the hero counter has nothing stored and starts from the time.
    ASSERT_TRUE(setIntegerForKey("ITEM_PKEY", 1900000000));
    std::int64_t last = 0;
    {
        ScopedUserPKeyBatch outer;
        {
            // Batches can be nested. The end of the inner one writes nothing, as the unchanged
            // stored counter below shows; the end of the outer one does.
            ScopedUserPKeyBatch inner;
            EXPECT_EQ(getUserItemPKey(), 1900000001);  // the stored counter still counts
            EXPECT_EQ(getUserHeroPKey(), 1800000001);
        }
        // Settings written meanwhile are kept; the counters are not written yet.
        ASSERT_TRUE(setIntegerForKey("review", 1));
        EXPECT_EQ(getIntegerForKey("ITEM_PKEY"), 1900000000);
        // One key was already issued, so 50 more end at 1900000051.
        for (int i = 0; i < 50; ++i) last = getUserItemPKey();
        EXPECT_EQ(last, 1900000051);
    }
    EXPECT_EQ(getIntegerForKey("ITEM_PKEY"), last);
    EXPECT_EQ(getIntegerForKey("HERO_PKEY"), 1800000001);
    // No skill key was requested, so the end of the batch must not store a counter for that kind.
    EXPECT_EQ(getIntegerForKey("SKILL_PKEY"), 0);
    EXPECT_EQ(getIntegerForKey("review"), 1);
    EXPECT_EQ(getUserItemPKey(), last + 1);  // one by one again
    EXPECT_EQ(getIntegerForKey("ITEM_PKEY"), last + 1);
}

TEST_F(GameCommonInfoTest, PrimaryKeysAreUniqueAndAtLeastTheTime) {
    auto clock = std::make_shared<plat::ManualClock>(1800000000);
    plat::ScopedClock scope(clock);
    const std::int64_t a = getUserItemPKey();
    const std::int64_t b = getUserItemPKey();
    // A key is at least one above the current time, so the first is the clock's value plus 1.
    EXPECT_EQ(a, 1800000001);
    EXPECT_EQ(b, a + 1);  // same second: consecutive
    EXPECT_EQ(getIntegerForKey("ITEM_PKEY"), b);

    // A reset of the game data forgets the process counter; the stored key
    // still keeps new keys above the old ones.
    GameCommonInfo::destroyInstance();
    // The clock has not moved, so the time alone would give 1800000001 again, a key that is
    // already in use.
    EXPECT_EQ(getUserItemPKey(), b + 1);

    // Deleting the settings file falls back on the time.
    delAllLocalSavedDataFile();
    GameCommonInfo::destroyInstance();
    // With the process counter and the file both gone, only the time keeps keys apart. The clock
    // has to move on, or the first key would be issued a second time.
    clock->advance(100);
    EXPECT_EQ(getUserItemPKey(), 1800000101);

    // The three kinds count apart, and keys past 2038 stay exact.
    clock->setSeconds(4102444800);
    // This time is above 2147483647, the largest 32-bit int, so a narrower type anywhere on the
    // way to the file and back would change the key.
    EXPECT_EQ(getUserHeroPKey(), 4102444801);
    EXPECT_EQ(getUserSkillPKey(), 4102444801);
    EXPECT_EQ(getUserHeroPKey(), 4102444802);
    EXPECT_EQ(getIntegerForKey("HERO_PKEY"), 4102444802);
    EXPECT_EQ(getIntegerForKey("SKILL_PKEY"), 4102444801);
}

TEST_F(GameCommonInfoTest, StoredKeysOutsideTheirRangeTakeNoPart) {
    auto clock = std::make_shared<plat::ManualClock>(1800000000);
    plat::ScopedClock scope(clock);
    struct Case {
        const char* stored;
        std::int64_t key;
    };
    // A stored counter counts only if it is not negative and the key after it can still be held
    // exactly by a double. 2^53 - 1 passes, as its successor 2^53 is exact. 2^53 does not, as 2^53
    // + 1 has no double of its own. A refused value is treated as absent, and the time gives
    // 1800000001.
    const Case cases[] = {
        {"1e300", 1800000001},
        {"9223372036854775807", 1800000001},
        {"9007199254740993", 1800000001},  // reads as 2^53: one more is not stored exactly
        {"-1e300", 1800000001},
        {"-5", 1800000001},
        {"9007199254740991", 9007199254740992},  // 2^53 - 1: the last key there is
        {"4102444800123", 4102444800124},
    };
    for (const Case& c : cases) {
        // Forgets the process counter. Otherwise the key of one case would carry over: after 2^53
        // was issued, the smaller 4102444800124 could not follow.
        GameCommonInfo::destroyInstance();
        // The file is written as text because values such as 1e300 do not fit the integer that
        // setIntegerForKey takes.
        ASSERT_TRUE(localDataFileSave(getSaveDataFilePath(LOCAL_DATA_SETTINGS),
                                      std::string("{\"ITEM_PKEY\": {\"value\": ") + c.stored + "}}"));
        EXPECT_EQ(getUserItemPKey(), c.key) << c.stored;
        // The new key also replaces the unusable number in the file.
        EXPECT_EQ(getIntegerForKey("ITEM_PKEY"), c.key) << c.stored;
    }
}

TEST_F(GameCommonInfoTest, LanguageCodesAndDefaultFont) {
    testsupport::TempFolder res;
    // The source has the prefix "row_", and the copy in the writable folder has the name without
    // it.
    res.write("res/font/row_WZ_default.ttf", "FONTBYTES");
    files->setSearchPaths({res.path()});
    const std::string target = writable.file("res/font/WZ_default.ttf");

    GameCommonInfo* info = GameCommonInfo::getInstance();
    // The codes map to names: 8 is "ko", 9 is "jp" and 0 is "en".
    info->setLanguageType(8);
    EXPECT_EQ(info->getLanguageType(), "ko");
    EXPECT_EQ(writable.read("res/font/WZ_default.ttf"), "FONTBYTES");

    // Switching to "jp" deletes the copied font, and switching back has to create it again.
    info->setLanguageType(9);
    EXPECT_EQ(info->getLanguageType(), "jp");
    EXPECT_FALSE(fs::exists(target));

    info->setLanguageType(8);
    EXPECT_TRUE(fs::exists(target));

    // An existing target is never replaced.
    writable.write("res/font/WZ_default.ttf", "MINE");
    // The language really changes here, from "ko" to "en", so the copy step has a reason to run
    // and still must leave the existing file alone.
    info->setLanguageType(0);
    EXPECT_EQ(info->getLanguageType(), "en");
    EXPECT_EQ(writable.read("res/font/WZ_default.ttf"), "MINE");

    // Codes with no language of their own, negative ones included, fall back to "en".
    for (int code : {1, 2, 7, 10, 99, -3}) {
        info->setLanguageType(code);
        EXPECT_EQ(info->getLanguageType(), "en") << code;
    }

    // Without a source, the target stays absent (the resource root, which
    // ships the font, is a folder without one here).
    const std::string savedRoot = files->getDefaultResourceRoot();
    testsupport::TempFolder bare;
    files->setDefaultResourceRoot(bare.path());
    // The file from the steps above has to go first, since an existing target would stay and hide
    // the missing source.
    fs::remove(target);
    files->setSearchPaths({writable.path()});
    info->setLanguageType(8);
    EXPECT_FALSE(fs::exists(target));

    // The shipped font under the resource root, as after the launch's search
    // paths ("res/" first).
    files->setDefaultResourceRoot(res.path());
    files->setSearchPaths({"res/", writable.path()});
    // The language is already "ko", so it goes to "jp" first to make the next call a real change.
    info->setLanguageType(9);
    info->setLanguageType(8);
    // TearDown restores the writable path and the search paths but not the resource root, so that
    // is done here.
    files->setDefaultResourceRoot(savedRoot);
    EXPECT_EQ(writable.read("res/font/WZ_default.ttf"), "FONTBYTES");
}

}  // namespace

#include "core/GameFileDataInfo.h"

namespace {

TEST_F(GameCommonInfoTest, StringTableIsReloadedOnlyWhenTheLanguageChanges) {
    testsupport::TempFolder res;
    // Stores the strings as a container, because the loader does not take plain text.
    auto writeStrings = [&](const char* code, const std::string& text) {
        res.write(std::string("res/strings/strings_") + code + ".csv", EncryptedDataFile::pack(text));
    };
    writeStrings("ko", "key,text\nhello,annyeong\n");
    writeStrings("en", "key,text\nhello,hello there\n");
    files->setSearchPaths({res.path()});
    // The fixture resets only GameCommonInfo, so strings loaded by an earlier test would otherwise
    // still be there.
    GameFileDataInfo::destroyInstance();

    GameCommonInfo* info = GameCommonInfo::getInstance();
    info->setLanguageType(8);
    EXPECT_EQ(getLocalString("hello"), "annyeong");

    // The same language again does not read the file again.
    writeStrings("ko", "key,text\nhello,changed\n");
    // The file now says "changed", so the old text below proves that it was not read again.
    info->setLanguageType(8);
    EXPECT_EQ(getLocalString("hello"), "annyeong");

    info->setLanguageType(0);
    EXPECT_EQ(getLocalString("hello"), "hello there");
    info->setLanguageType(8);
    // Coming back from another language reads the file anew, so the edited text appears and
    // nothing is remembered per language.
    EXPECT_EQ(getLocalString("hello"), "changed");
    // Drops the strings of this test, which would otherwise outlive its folder.
    GameFileDataInfo::destroyInstance();
}

}  // namespace
