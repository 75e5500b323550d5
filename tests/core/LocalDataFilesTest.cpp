/*
 * Checks the numbered local data files: the name behind each slot, integers stored by key, whole
 * JSON documents, and the typed getter for cJSON members. setIntegerForKey reads the slot's file,
 * changes one member and writes the file back, while writeJsonLocalDataFile replaces the whole
 * content. Both refuse when something is at the path but cannot be read, so progress that may
 * still be there is not overwritten. The whole-file writer learns this from the slot's last load,
 * so a load has to come before it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/EncryptedDataFile.h"
#include "core/JsonValue.h"
#include "core/LocalDataFiles.h"
#include "eng/FileUtils.h"
#include "support/TempFolder.h"

namespace {

// googletest builds a new fixture for each test, so each one gets its own folder. The FileUtils
// singleton outlives a test and is therefore destroyed in TearDown; otherwise the next user would
// inherit a path to a folder that is gone.
class LocalDataFiles : public ::testing::Test {
  protected:
    void SetUp() override { eng::FileUtils::getInstance()->setWritablePath(dir.path()); }
    void TearDown() override { eng::FileUtils::destroyInstance(); }

    // Returns the text as getFileDataText yields it, not the raw bytes, so the tests can compare
    // the exact JSON layout.
    std::string slotText(int slot) {
        std::string text;
        getFileDataText(getSaveDataFilePath(slot), text);
        return text;
    }

    testsupport::TempFolder dir;
};

}  // namespace

TEST_F(LocalDataFiles, SlotNames) {
    // Slots count from 1 and this array from 0. A slot's file is found by its name alone, so
    // changing a name would leave existing saves unread.
    const char* names[] = {"j2LBdbrVCk.dt", "a0FazeYl83.dt", "A8xcD3Jk1D.dt", "zC6SIu0Hqx.dt",
                           "xghr2ef641.dt", "PWqqqu6S0X.dt", "fxaDSUWZ2r.dt", "xg8rxef641.dt",
                           "4w3Tpq9xpJ.dt", "kH7Ri9rcBc.dt"};
    for (int slot = 1; slot <= 10; ++slot) {
        std::string name;
        getSaveDataFilename(slot, name);
        EXPECT_EQ(name, names[slot - 1]);
        // The name is appended directly, so the writable path has to end with its own separator.
        EXPECT_EQ(getSaveDataFilePath(slot), dir.path() + names[slot - 1]);
    }
    // Outside 1..10 the name and path are empty, writes report false and reads give 0, so a wrong
    // slot cannot end up in another slot's file.
    for (int slot : {0, 11, -1}) {
        std::string name;
        getSaveDataFilename(slot, name);
        EXPECT_TRUE(name.empty());
        EXPECT_EQ(getSaveDataFilePath(slot), "");
        EXPECT_FALSE(setIntegerForKey("x", 1, slot));
        EXPECT_EQ(getIntegerForKey("x", slot), 0);
    }
}

TEST_F(LocalDataFiles, SettingsReadWrite) {
    // A missing file and a missing key both read as 0, so a stored 0 cannot be told from an absent
    // value.
    EXPECT_EQ(getIntegerForKey("LARD", 1), 0);  // no file yet
    // Without a slot argument the call uses slot 1, the file compared at the end.
    ASSERT_TRUE(setIntegerForKey("LARD", 20260101));
    ASSERT_TRUE(setIntegerForKey("TARC", 2));
    // Replaces the existing member in place: the final text still spells it "LARD" and lists it
    // first.
    ASSERT_TRUE(setIntegerForKey("lard", 20260102));  // member names ignore case
    EXPECT_EQ(getIntegerForKey("LARD"), 20260102);
    EXPECT_EQ(getIntegerForKey("TARC"), 2);
    EXPECT_EQ(getIntegerForKey("review"), 0);
    // Keys past 2^31 (seconds after 2038, counters) stay exact.
    ASSERT_TRUE(setIntegerForKey("ITEM_PKEY", 4102444800123LL));
    EXPECT_EQ(getIntegerForKey("ITEM_PKEY"), 4102444800123LL);
    EXPECT_EQ(getIntegerForKey("LARD"), 20260102);
    // Sixteen digits, as a new member and as a replaced one, stay exact too
    // (in a file of another slot).
    for (int64_t v : {9007199254740991LL, 9007199254740990LL, 1000000000000003LL, -1000000000000003LL}) {
        // Without the file the first call has to add the member; the second, with v - 1, has to
        // replace it.
        std::remove(getSaveDataFilePath(3).c_str());
        ASSERT_TRUE(setIntegerForKey("BIG", v, 3));
        EXPECT_EQ(getIntegerForKey("BIG", 3), v);
        ASSERT_TRUE(setIntegerForKey("BIG", v - 1, 3));
        EXPECT_EQ(getIntegerForKey("BIG", 3), v - 1);
    }
    // Every saved file has the same four-space layout.
    EXPECT_EQ(
        slotText(1),
        "{\n    \"LARD\": {\n        \"value\": 20260102\n    },\n    \"TARC\": {\n        \"value\": 2\n"
        "    },\n    \"ITEM_PKEY\": {\n        \"value\": 4102444800123\n    }\n}");
}

TEST_F(LocalDataFiles, DamagedSettingsAreReplaced) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The texts are stored through localDataFileSave, so the file itself reads well and the damage
    // lies in the JSON. In {"a":5} the number is not wrapped in an object with "value", so it is
    // not accepted as a setting.
    for (const Case& c :
         {Case{"not json", "{{{ nope"}, Case{"an array", "[1,2]"}, Case{"member not object", "{\"a\":5}"}}) {
        ASSERT_TRUE(localDataFileSave(getSaveDataFilePath(1), c.text));
        EXPECT_EQ(getIntegerForKey("a"), 0) << c.what;
        ASSERT_TRUE(setIntegerForKey("a", 7)) << c.what;
        EXPECT_EQ(getIntegerForKey("a"), 7) << c.what;
        // Nothing of the damaged content is carried into the new file.
        EXPECT_EQ(slotText(1), "{\n    \"a\": {\n        \"value\": 7\n    }\n}") << c.what;
    }
    // A plain (never encrypted) file is no settings file either.
    dir.write("j2LBdbrVCk.dt", std::string("{\"a\":{\"value\":3}}"));
    EXPECT_EQ(getIntegerForKey("a"), 0);
    // Files read whole with nothing readable in them are replaced as well.
    for (const std::string& bytes : {std::string(), std::string("20\0\0garbage", 11)}) {
        dir.write("j2LBdbrVCk.dt", bytes);
        ASSERT_TRUE(setIntegerForKey("a", 8));
        EXPECT_EQ(getIntegerForKey("a"), 8);
    }
}

// A slot whose file exists but cannot be read is held: reading gives null with the state
// Unreadable, and writers return false. This differs from damaged content, which was read in full
// and may be replaced.
TEST_F(LocalDataFiles, AFileThereButUnreadableIsNeverReplaced) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    // Each entry puts something at the path that exists but cannot be opened as a file. They
    // differ in type, which lets the test see whether a writer has replaced one.
    std::vector<Case> cases = {
        {"a link in a loop", [](const std::string& p) { fs::create_symlink(p, p); }},
        {"a link to nothing", [&](const std::string& p) { fs::create_symlink(dir.file("gone"), p); }},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
    };
    if (geteuid() != 0) {  // the superuser reads every file
        cases.push_back({"a file without read permission", [](const std::string& p) {
                             // ASSERT_TRUE leaves just this lambda, which must return void for it
                             // to compile. The content is valid, so the permission alone stands in
                             // the way.
                             ASSERT_TRUE(localDataFileSave(p, "{\"a\":{\"value\":3}}"));
                             fs::permissions(p, fs::perms::none);
                         }});
    }
    // One tree serves all writes, because writeJsonLocalDataFile does not take ownership; it is
    // freed after the loops.
    cJSON* doc = cJSON_Parse("{\"a\": {\"value\": 1}}");
    for (int slot = 1; slot <= kLocalDataSlotCount; ++slot) {
        const std::string path = getSaveDataFilePath(slot);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(slot) + ", " + c.what);
            c.make(path);
            // symlink_status looks at the link itself. status would follow it and fail on the loop
            // or report nothing for the dangling link.
            const fs::file_status before = fs::symlink_status(path);
            // The settings writer reads first and leaves the file alone.
            EXPECT_FALSE(setIntegerForKey("a", 7, slot));
            // Preset to another state, so the check below proves that the call sets it. The null
            // result alone does not separate Unreadable from Missing.
            LocalFileState state = LocalFileState::Parsed;
            EXPECT_EQ(readJsonLocalDataFile(slot, &state), nullptr);
            EXPECT_EQ(state, LocalFileState::Unreadable);
            EXPECT_TRUE(isLocalDataSlotHeld(slot));
            // Whole-file writers of a slot whose load found it so write nothing.
            EXPECT_FALSE(writeJsonLocalDataFile(slot, doc));
            EXPECT_EQ(fs::symlink_status(path).type(), before.type());
            EXPECT_EQ(getIntegerForKey("a", slot), 0);

            // Once it is gone, the hold ends.
            std::error_code ec;
            // Adding permissions fails for the two kinds of link, and the error_code form keeps
            // that from throwing. remove deletes the link itself, not its target.
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
            fs::remove(path);
            // Asked before any new read: the answer already follows the file's absence.
            EXPECT_FALSE(isLocalDataSlotHeld(slot));
            EXPECT_EQ(readJsonLocalDataFile(slot, &state), nullptr);
            EXPECT_EQ(state, LocalFileState::Missing);
            EXPECT_FALSE(isLocalDataSlotHeld(slot));
            EXPECT_TRUE(writeJsonLocalDataFile(slot, doc));
            EXPECT_EQ(getIntegerForKey("a", slot), 1);
            // The next case needs a free path, since creating a link or folder there would
            // otherwise fail.
            fs::remove(path);
        }
    }
    cJSON_Delete(doc);
}

TEST_F(LocalDataFiles, JsonFileRoundTripAndDelete) {
    cJSON* root = cJSON_Parse("{\"list\":[1,2.5,\"x\"],\"o\":{}}");
    // This constant is slot 7, as the reads below show. Writing leaves the tree with the caller,
    // and the tree returned by readJsonLocalDataFile is the caller's to delete as well.
    ASSERT_TRUE(writeJsonLocalDataFile(LOCAL_DATA_QUEST_STATUS, root));
    cJSON_Delete(root);
    // Array elements get a line each and an empty object stays on one line, unlike cJSON_Print,
    // which indents with tabs and keeps arrays inline.
    EXPECT_EQ(slotText(7),
              "{\n    \"list\": [\n        1,\n        2.5,\n        \"x\"\n    ],\n    \"o\": {}\n}");
    cJSON* back = readJsonLocalDataFile(7);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(cJSON_IsArray(cJSON_GetObjectItem(back, "list")));
    cJSON_Delete(back);

    // A second file makes the deletion cover two existing slots and eight empty ones.
    ASSERT_TRUE(setIntegerForKey("x", 1));
    delAllLocalSavedDataFile();
    for (int slot = 1; slot <= 10; ++slot) EXPECT_FALSE(std::filesystem::exists(getSaveDataFilePath(slot)));
    EXPECT_EQ(readJsonLocalDataFile(7), nullptr);
}

// The pointer form needs a kind that matches the target's type; the reference form takes it from
// the argument. A target changes only when the member exists and is of a fitting kind, so callers
// preset their defaults.
TEST(JsonValue, TypedGetter) {
    cJSON* o = cJSON_Parse(
        "{\"i\": 42, \"big\": 4102444800123, \"neg\": -7.9, \"f\": 0.1, \"s\": \"text\", \"n\": null, "
        "\"huge\": 1e300}");
    ASSERT_NE(o, nullptr);
    int i = -1;
    cJSON_GetObjectItemValue(o, "I", &i, JSON_VALUE_INT);  // names ignore case
    EXPECT_EQ(i, 42);
    int64_t big = 0;
    cJSON_GetObjectItemValue(o, "big", &big, JSON_VALUE_INT64);
    EXPECT_EQ(big, 4102444800123LL);
    // A value too large for int is clamped to 2147483647 instead of keeping its low bits, and -7.9
    // is cut toward zero to -7.
    int clamped = 0;
    cJSON_GetObjectItemValue(o, "big", clamped);
    EXPECT_EQ(clamped, 2147483647);
    cJSON_GetObjectItemValue(o, "neg", clamped);
    EXPECT_EQ(clamped, -7);
    // 1e300 lies far outside int64_t, where a plain cast from double is undefined, so the getter
    // has to limit it first.
    int64_t huge = 0;
    cJSON_GetObjectItemValue(o, "huge", huge);
    EXPECT_EQ(huge, INT64_MAX);
    float f = 0;
    cJSON_GetObjectItemValue(o, "f", &f, JSON_VALUE_FLOAT);
    EXPECT_FLOAT_EQ(f, 0.1f);
    double d = 0;
    cJSON_GetObjectItemValue(o, "f", &d, JSON_VALUE_DOUBLE);
    EXPECT_DOUBLE_EQ(d, 0.1);
    std::string s = "keep";
    cJSON_GetObjectItemValue(o, "s", &s, JSON_VALUE_STRING);
    EXPECT_EQ(s, "text");

    // Missing members, null objects and members of another kind keep the target.
    std::string keep = "keep";
    int keepInt = 5;
    cJSON_GetObjectItemValue(o, "i", &keep, JSON_VALUE_STRING);
    cJSON_GetObjectItemValue(o, "n", &keep, JSON_VALUE_STRING);
    cJSON_GetObjectItemValue(o, "missing", &keepInt, JSON_VALUE_INT);
    cJSON_GetObjectItemValue(o, "s", &keepInt, JSON_VALUE_INT);
    cJSON_GetObjectItemValue(nullptr, "i", &keepInt, JSON_VALUE_INT);
    EXPECT_EQ(keep, "keep");
    EXPECT_EQ(keepInt, 5);
    cJSON_Delete(o);
}
