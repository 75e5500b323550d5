// The hero band's blocks, the progress block and the whole save: round trip,
// byte-identical second save, clamping of damaged values and damaged files.
#include <cjson/cJSON.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "BandFixture.h"
#include "core/BandIo.h"
#include "core/HeroSkillRules.h"
#include "core/LocalDataFiles.h"
#include "core/LocalSaveSet.h"
#include "plat/RandomDevice.h"
#include "support/RichSaveState.h"

namespace {

using testsupport::addItem;
using testsupport::equipment;

// The settings file is not in this list, so tests that change it or depend on it save and restore
// it separately. The order matters too: the partial rename case below renames the first three
// entries.
const int kSaveSlots[] = {LOCAL_DATA_PLAY_DATA, LOCAL_DATA_EVENT_FLAG, LOCAL_DATA_QUEST_STATUS,
                          LOCAL_DATA_WAYPOINT,  LOCAL_DATA_STATISTICS, LOCAL_DATA_PET_COLLECTION};

// A file that is missing or cannot be opened gives the same empty string as an empty file, so
// callers that care about the difference check for empty bytes themselves.
std::string readBytes(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "";
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

// The assertion returns from this helper alone. If the open fails, the failure is recorded but the
// calling test carries on.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Takes ownership of `doc`: the text and the tree are both freed here, so a caller can pass a
// newly made document but must not touch it afterwards. A null document prints as an empty string.
std::string printed(cJSON* doc) {
    char* text = cJSON_PrintUnformatted(doc);
    std::string out = text ? text : "";
    cJSON_free(text);
    cJSON_Delete(doc);
    return out;
}

class Save : public BandTest {
  protected:
    static void loadEverything() { testsupport::loadEverySaveFile(); }
    void buildRichState() { ASSERT_TRUE(testsupport::buildRichSaveState()); }

    // Raw bytes as they lie on disk, still packed. A missing file keeps its entry with an empty
    // string, so two maps have the same keys and can be compared whole.
    std::map<int, std::string> saveFiles() const {
        std::map<int, std::string> files;
        for (int slot : kSaveSlots) files[slot] = readBytes(getSaveDataFilePath(slot));
        return files;
    }

    /// The document each save file's owner would write now.
    static std::map<int, std::string> fingerprints() {
        // These documents are built from the singletons in memory, not read from disk. Equal maps
        // before and after a reload therefore mean that the state survived, whatever the packed
        // bytes look like.
        GameCommonInfo* common = GameCommonInfo::getInstance();
        std::map<int, std::string> fp;
        fp[LOCAL_DATA_PLAY_DATA] = printed(GameProgress::getInstance()->makePlayDataDocument());
        fp[LOCAL_DATA_EVENT_FLAG] = printed(common->makeGlobalEventFlagDocument());
        fp[LOCAL_DATA_QUEST_STATUS] = printed(common->makeQuestStatusDocument());
        fp[LOCAL_DATA_WAYPOINT] = printed(common->makeWaypointStatusDocument());
        fp[LOCAL_DATA_STATISTICS] = printed(GameStatistic::getInstance()->makeStatisticDocument());
        fp[LOCAL_DATA_PET_COLLECTION] = printed(HeroBandInfo::getInstance()->makePetCollectionDocument());
        return fp;
    }

    // Plays the part of a restart: the state in memory is dropped first, so what the fingerprints
    // show afterwards comes from the load. Tests fetch the instances again after this call.
    void reload() {
        resetSingletons();
        resetProgress();
        loadEverything();
    }
};

/// Every number becomes a text and every text a number, at any depth.
void flipTypes(cJSON* node) {
    // A null node gives an empty loop. The root itself is not replaced, just what lies below it.
    for (cJSON* c = node ? node->child : nullptr; c; c = c->next) {
        if (cJSON_IsNumber(c)) {
            cJSON* s = cJSON_CreateString("12");
            // Replacing frees the old node, so `c` has to move to the new one before the loop
            // reads `c->next`.
            cJSON_ReplaceItemViaPointer(node, c, s);
            c = s;
        } else if (cJSON_IsString(c)) {
            cJSON* n = cJSON_CreateNumber(7);
            cJSON_ReplaceItemViaPointer(node, c, n);
            c = n;
        } else {
            // Objects and arrays are descended into. Booleans and nulls also come here, but they
            // have no children and stay as they are.
            flipTypes(c);
        }
    }
}

/// Every number, at any depth, becomes the number of `text`.
void setAllNumbers(cJSON* node, const char* text) {
    for (cJSON* c = node ? node->child : nullptr; c; c = c->next) {
        if (cJSON_IsNumber(c)) {
            // Parsing the text sends the number through cJSON's own reader, which holds it as a
            // double: 9007199254740993, one above 2^53, becomes 9007199254740992. A new node is
            // parsed for each place because the tree takes ownership of it.
            cJSON* n = cJSON_Parse(text);
            cJSON_ReplaceItemViaPointer(node, c, n);
            c = n;
        } else {
            setAllNumbers(c, text);
        }
    }
}

/// The file at `path` with every number set to `text`.
void rewriteNumbers(const std::string& path, const char* text) {
    std::string doc;
    ASSERT_TRUE(getFileDataText(path, doc));
    cJSON* root = cJSON_Parse(doc.c_str());
    ASSERT_NE(root, nullptr);
    setAllNumbers(root, text);
    // `printed` frees `root`. The text is packed again, so the file can still be unpacked and the
    // numbers are what differs.
    auto bytes = EncryptedDataFile::pack(printed(root));
    writeBytes(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

TEST_F(Save, RoundTripIsByteIdentical) {
    buildRichState();
    ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
    std::map<int, std::string> first = saveFiles();
    // Without this check, files that were missing after both saves would compare equal at the end
    // and the test would pass.
    for (const auto& [slot, bytes] : first) EXPECT_FALSE(bytes.empty()) << slot;
    // Taken before the reload, while the built state is still in memory.
    std::map<int, std::string> before = fingerprints();

    reload();
    EXPECT_EQ(fingerprints(), before);
    HeroBandInfo* band = HeroBandInfo::getInstance();
    ASSERT_EQ(band->heroes.size(), 1u);
    const ST_HERO_INFO& hero = band->heroes.front();
    EXPECT_EQ(hero.level, 25);
    EXPECT_FLOAT_EQ(hero.hp, 410.25f);
    // 2 * 25 + 1 is 51, and taking off 12 and 2 leaves 37 free points at level 25.
    EXPECT_EQ(hero.freeSkillPoints, 2 * 25 + 1 - 12 - 2);
    EXPECT_EQ(band->pets.size(), 3u);
    EXPECT_EQ(band->summons.size(), 2u);
    EXPECT_EQ(band->petCollection.size(), 4u);
    EXPECT_EQ(GameProgress::getInstance()->currentMapId, "map_forest_2");
    // This inventory holds exactly as many entries as its `maxSize` of 40, so a load that stopped
    // one short of the limit would show here.
    EXPECT_EQ(ItemInven::getInstance()->getItemInvenP(0)->items.size(), 40u);
    EXPECT_EQ(ItemInven::getInstance()->getItemInvenP(0)->maxSize, 40);
    EXPECT_EQ(ItemInven::getInstance()->getItemInvenP(1)->items.size(), 24u);
    EXPECT_EQ(GameCommonInfo::getInstance()->questAdBonusSwitch, 0);

    ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
    // Stricter than comparing fingerprints: the second save starts from loaded state and must
    // still give the same packed bytes, so the order of entries and the packing have to be
    // repeatable.
    EXPECT_EQ(saveFiles(), first);
}

TEST_F(Save, AFailedSaveLeavesEveryEarlierFile) {
    buildRichState();
    ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
    std::map<int, std::string> first = saveFiles();
    // Makes the state in memory differ from the files. If they were equal, a save that wrongly
    // replaced the play data file would go unnoticed.
    GameProgress::getInstance()->setCurrentMapId("map_somewhere_else");
    // One file cannot be written: a folder sits where its temporary goes.
    std::string blocker = getSaveDataFilePath(LOCAL_DATA_STATISTICS) + ".saving";
    ASSERT_TRUE(eng::FileUtils::getInstance()->createDirectory(blocker));
    EXPECT_FALSE(GameProgress::getInstance()->savePlayAllData());
    // The blocked file is one of six, yet the other five must keep their old bytes as well: the
    // save lands as a whole or not at all.
    EXPECT_EQ(saveFiles(), first);
    ::rmdir(blocker.c_str());
    EXPECT_TRUE(GameProgress::getInstance()->savePlayAllData());
    // Once the folder is gone the same state saves, which shows that the failed attempt did not
    // leave saving blocked.
    EXPECT_NE(saveFiles()[LOCAL_DATA_PLAY_DATA], first[LOCAL_DATA_PLAY_DATA]);
}

TEST_F(Save, AFileThereButUnreadableStopsTheSaveAndStaysAsItIs) {
    buildRichState();
    ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
    const std::map<int, std::string> files = saveFiles();
    for (int slot : kSaveSlots) {
        SCOPED_TRACE(slot);
        // The successful save at the end of the previous round rewrote the files from a state with
        // one part at its defaults, so each round begins by putting all six back.
        for (const auto& [s, bytes] : files) writeBytes(getSaveDataFilePath(s), bytes);
        const std::string path = getSaveDataFilePath(slot);
        std::remove(path.c_str());
        // A link that points to itself exists as a directory entry, but opening it fails. Creating
        // it throws if the name is taken, hence the removal just before.
        std::filesystem::create_symlink(path, path);  // there, but it cannot be read
        reload();
        // The load had nothing to read for this slot, so a save would put defaults over data that
        // may still be recoverable. It has to refuse instead.
        EXPECT_FALSE(GameProgress::getInstance()->savePlayAllData());
        // A rename onto the path would have replaced the link with a regular file, so finding the
        // link still there proves the path was left alone.
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        for (const auto& [other, bytes] : files) {
            if (other != slot) {
                EXPECT_EQ(readBytes(getSaveDataFilePath(other)), bytes) << other;
            }
        }
        // Moved aside, it no longer stops the save.
        std::filesystem::rename(path, path + ".aside");
        // With the path empty the slot counts as having no file, which does not block a save,
        // unlike a file that is there but cannot be read.
        EXPECT_TRUE(GameProgress::getInstance()->savePlayAllData());
        std::remove((path + ".aside").c_str());
    }
}

TEST_F(Save, DamagedFilesLoadDefaultsForThatFileOnly) {
    buildRichState();
    ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
    const std::map<int, std::string> files = saveFiles();
    const std::string settingsPath = getSaveDataFilePath(LOCAL_DATA_SETTINGS);
    const std::string settings = readBytes(settingsPath);
    // Every load starts from the same saved files and the same settings, so
    // fresh keys come out the same in two loads.
    auto restore = [&] {
        for (const auto& [slot, bytes] : files) writeBytes(getSaveDataFilePath(slot), bytes);
        writeBytes(settingsPath, settings);
    };

    restore();
    reload();
    // Taken after a restore and a reload, not from the built state, so it has gone through the
    // same load as the damaged cases it is compared with.
    const std::map<int, std::string> original = fingerprints();

    using Damage = std::function<void(int)>;
    const std::map<std::string, Damage> damages = {
        {"truncated",
         [&](int slot) {
             writeBytes(getSaveDataFilePath(slot), files.at(slot).substr(0, files.at(slot).size() / 2));
         }},
        {"byte flipped",
         [&](int slot) {
             std::string b = files.at(slot);
             // The XOR value is not zero, so the middle byte is certain to change while the length
             // stays the same.
             b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x5A);
             writeBytes(getSaveDataFilePath(slot), b);
         }},
        {"wrong types",
         [&](int slot) {
             std::string text;
             ASSERT_TRUE(getFileDataText(getSaveDataFilePath(slot), text));
             cJSON* doc = cJSON_Parse(text.c_str());
             ASSERT_NE(doc, nullptr);
             flipTypes(doc);
             // The changed document is packed properly again, so the file opens and parses, and
             // the loader meets wrong types, not a broken file.
             auto bytes = EncryptedDataFile::pack(printed(doc));
             writeBytes(getSaveDataFilePath(slot), std::string(bytes.begin(), bytes.end()));
         }},
    };

    for (int slot : kSaveSlots) {
        // The defaults of a file: an unreadable file is as good as none; a
        // readable one with nothing usable in it is as good as an empty one.
        restore();
        std::remove(getSaveDataFilePath(slot).c_str());
        reload();
        // The baselines are taken for each slot in turn, with the other five files intact, so they
        // match the conditions of the damaged loads below.
        const std::string missing = fingerprints()[slot];
        restore();
        ASSERT_TRUE(localDataFileSave(getSaveDataFilePath(slot), "{}"));
        reload();
        const std::string empty = fingerprints()[slot];
        for (const auto& [name, damage] : damages) {
            SCOPED_TRACE("slot " + std::to_string(slot) + ", " + name);
            restore();
            damage(slot);
            reload();
            std::map<int, std::string> now = fingerprints();
            for (int other : kSaveSlots) {
                if (other == slot) {
                    // Truncated and flipped files must load like a missing file, because nothing
                    // can be read from them. The one with wrong types must load like "{}", because
                    // it is readable but holds nothing usable.
                    EXPECT_EQ(now[other], name == "wrong types" ? empty : missing);
                } else {
                    // Damage must stay within its own file: the other five documents have to match
                    // the undamaged load.
                    EXPECT_EQ(now[other], original.at(other)) << "slot " << other;
                }
            }
        }
    }
}

namespace {

// Adds up stack counts, not entries, so two entries of one hammer each and a single stack of two
// both give 2.
int countInEquipment(const char* id) {
    int n = 0;
    for (const auto& it : ItemInven::getInstance()->getItemInvenP(0)->items)
        if (it.itemId == id) n += it.count;
    return n;
}

/// Everything in the writable folder that is neither a local data file nor
/// a folder a test put there: temporaries and commit records.
std::vector<std::string> leftovers(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code overload a folder that cannot be listed yields an empty result instead
    // of an exception.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        bool slotFile = false;
        for (int slot = 1; slot <= kLocalDataSlotCount; ++slot) {
            std::string n;
            getSaveDataFilename(slot, n);
            // Compared with the names of slots 1 to `kLocalDataSlotCount`, so the settings file
            // does not count as a leftover although it is not in `kSaveSlots`.
            slotFile = slotFile || n == name;
        }
        if (!slotFile && !e.is_directory()) out.push_back(name);
    }
    return out;
}

/// Two states that differ in each of the six files of a save.
void setVariant(int v) {
    // Because the variants differ in each file, a mix of files from two saves matches neither of
    // them. The lists must not be empty, since `front()` is used, so a rich state has to be built
    // or loaded first.
    GameCommonInfo* common = GameCommonInfo::getInstance();
    ItemInven::getInstance()->setGold(v ? 22222 : 11111);
    common->globalEventFlagList.front().value = v ? 5 : 3;
    common->questInfoList.front().status = v ? 1 : 2;
    common->waypointList.front().status = v ? 0 : 1;
    GameStatistic::getInstance()->petSellNum = v ? 9 : 4;
    auto& pets = HeroBandInfo::getInstance()->petCollection;
    // Removing first keeps the entry at most once, however often the variants alternate.
    pets.remove("chmon_bat_v");
    if (v) pets.push_back("chmon_bat_v");
    GameStatistic::getInstance()->lastPlayTime = plat::currentTimeSeconds();
}

}  // namespace

TEST_F(Save, HammerFeeIsTakenOnlyBySaveThatLands) {
    struct Case {
        int difficulty;
        const char* hammer;
        int left;  // hammers of that id after a save that lands
    };
    // At difficulty 0 both hammers stay. At 1 one "fit_fury_ham_0" is taken and at 2 one
    // "fit_fury_ham_1", so one of the two is left.
    const Case cases[] = {{0, "fit_fury_ham_0", 2}, {1, "fit_fury_ham_0", 1}, {2, "fit_fury_ham_1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty));
        // Drops the hammers and state of the previous round, so the count starts from the two
        // added below.
        resetSingletons();
        buildRichState();
        GameProgress::getInstance()->difficulty = c.difficulty;
        for (int i = 0; i < 2; ++i) addItem(equipment(c.hammer, 37, 1));
        const std::string blocker = getSaveDataFilePath(LOCAL_DATA_STATISTICS) + ".saving";
        ASSERT_TRUE(eng::FileUtils::getInstance()->createDirectory(blocker));
        EXPECT_FALSE(GameProgress::getInstance()->savePlayAllData());
        // Failing twice matters: a fee charged for each attempt would leave fewer than two hammers
        // by now.
        EXPECT_FALSE(GameProgress::getInstance()->savePlayAllData());
        EXPECT_EQ(countInEquipment(c.hammer), 2);
        ::rmdir(blocker.c_str());

        ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
        EXPECT_EQ(countInEquipment(c.hammer), c.left);
        const std::map<int, std::string> saved = fingerprints();
        reload();
        // Set again after the reload so that both sets of fingerprints are made at the same
        // difficulty.
        GameProgress::getInstance()->difficulty = c.difficulty;
        EXPECT_EQ(countInEquipment(c.hammer), c.left);
        // The fee must be gone from the files as well as from memory. If it were taken in just one
        // of them, the reloaded state would differ from the state after the save.
        EXPECT_EQ(fingerprints(), saved);
    }
}

TEST_F(Save, StartFinishesARecordedSetAndDropsUnrecordedTemporaries) {
    buildRichState();
    setVariant(0);
    ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
    const std::map<int, std::string> oldFiles = saveFiles();
    setVariant(1);
    // Variant 1 exists as documents only at this point; the files on disk still hold variant 0.
    const std::map<int, std::string> newDocs = fingerprints();
    // What a killed save leaves: the new set staged beside the old files.
    auto stageNewSet = [&] {
        for (int slot : kSaveSlots) {
            std::string name;
            getSaveDataFilename(slot, name);
            CJsonPtr doc(cJSON_Parse(newDocs.at(slot).c_str()));
            ASSERT_TRUE(writeJsonDataFile(writable.file(name + ".saving"), doc.get()));
        }
    };
    // The record is a header line, then one line for each file with the temporary and its target,
    // then "end". For six files that makes eight lines.
    std::string record = "save-set 1\n";
    for (int slot : kSaveSlots) {
        std::string name;
        getSaveDataFilename(slot, name);
        record += name + ".saving " + name + "\n";
    }
    // The closing line tells a complete record from one cut off while being written. The half
    // record in the cases below has lost it and must not be acted on.
    record += "end\n";

    struct Case {
        const char* name;
        std::function<void()> crash;
        bool wholeNew;
    };
    const Case cases[] = {
        {"record written, nothing renamed",
         [&] {
             stageNewSet();
             writable.write(kLocalSaveSetRecordName, record);
         },
         true},
        {"record written, killed after three renames",
         [&] {
             stageNewSet();
             writable.write(kLocalSaveSetRecordName, record);
             // These three temporaries are gone while the record still lists them, so recovery has
             // to accept entries that were already renamed and finish the rest.
             for (int i = 0; i < 3; ++i) {
                 const std::string target = getSaveDataFilePath(kSaveSlots[i]);
                 ASSERT_EQ(std::rename((target + ".saving").c_str(), target.c_str()), 0);
             }
         },
         true},
        {"temporaries without a record", [&] { stageNewSet(); }, false},
        {"record cut short",
         [&] {
             stageNewSet();
             writable.write(kLocalSaveSetRecordName, record.substr(0, record.size() / 2));
         },
         false},
        {"record naming another file",
         [&] {
             stageNewSet();
             // The record names a source that is not a staged temporary. Recovery must neither
             // move this file nor delete it, and the old save has to stay in place.
             writable.write("other.txt", "keep me");
             writable.write(kLocalSaveSetRecordName,
                            "save-set 1\nother.txt " + std::string("xghr2ef641.dt") + "\nend\n");
         },
         false},
        {"killed writes of single files",
         [&] {
             // Names with a ".tmp-" ending stand for writes killed before they reached their own
             // name: a slot file, a staged file and the record itself.
             writable.write("j2LBdbrVCk.dt.tmp-a1b2c3", "x");
             writable.write("xghr2ef641.dt.saving.tmp-Zz09aa", "x");
             writable.write(std::string(kLocalSaveSetRecordName) + ".tmp-q1w2e3", "x");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [slot, bytes] : oldFiles) writeBytes(getSaveDataFilePath(slot), bytes);
        c.crash();
        // Dropping temporaries or an unusable record counts as success too, so true is expected in
        // each case.
        EXPECT_TRUE(recoverLocalSaveSet());
        reload();
        // The expected state is the loaded one with the variant's values laid over it. If recovery
        // left the wrong set, the next plain reload shows the other values and the comparison
        // fails.
        setVariant(c.wholeNew ? 1 : 0);
        const std::map<int, std::string> expected = fingerprints();
        reload();
        EXPECT_EQ(fingerprints(), expected);
        std::vector<std::string> left = leftovers(writable.path());
        // "other.txt" stays in the folder from its own case onwards, so it is taken out before the
        // check for leftovers.
        left.erase(std::remove(left.begin(), left.end(), "other.txt"), left.end());
        // The streamed `left.front()` is evaluated on failure alone, when the list has an element.
        EXPECT_TRUE(left.empty()) << left.front();
    }
    EXPECT_EQ(writable.read("other.txt"), "keep me");
}

TEST_F(Save, ARenameThatFailsIsFinishedBeforeTheFilesAreRead) {
    buildRichState();
    setVariant(0);
    ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
    setVariant(1);
    const std::map<int, std::string> newDocs = fingerprints();
    // A folder where the quest file goes: its rename fails, the others land.
    const std::string quests = getSaveDataFilePath(LOCAL_DATA_QUEST_STATUS);
    // The file has to go first, since a folder cannot be created under a name in use. A file
    // cannot be renamed onto a folder, so this one step of the save fails.
    std::remove(quests.c_str());
    ASSERT_TRUE(eng::FileUtils::getInstance()->createDirectory(quests));
    EXPECT_FALSE(GameProgress::getInstance()->savePlayAllData());
    // The record staying behind is what marks the set as pending, so a later start can finish it.
    EXPECT_FALSE(writable.read(kLocalSaveSetRecordName).empty());
    // Nothing else is written while the set is pending.
    EXPECT_FALSE(GameProgress::getInstance()->savePlayAllData());
    // The refusal covers writes of a single slot file as well as whole saves.
    EXPECT_FALSE(writeJsonLocalDataFile(LOCAL_DATA_STATISTICS, CJsonPtr(cJSON_CreateObject()).get()));

    ::rmdir(quests.c_str());
    // Recovery is not called by hand here: the reload itself has to finish the pending set before
    // it reads the files.
    reload();
    EXPECT_EQ(fingerprints(), newDocs);
    EXPECT_TRUE(leftovers(writable.path()).empty());
}

TEST_F(Save, EveryKilledSaveReloadsWhollyOldOrWhollyNew) {
    // Flushes to a real disk take milliseconds each; in a memory folder the
    // kills land in the save's own steps, a few hundred of them in a second.
    std::error_code ec;
    testsupport::TempFolder memory(std::filesystem::is_directory("/dev/shm", ec)
                                       ? "/dev/shm"
                                       : std::filesystem::temp_directory_path().string());
    // Moves the saves into the memory folder, which is why the leftovers are looked for there and
    // not in the fixture's own folder.
    eng::FileUtils::getInstance()->setWritablePath(memory.path());
    buildRichState();
    std::map<int, std::string> variants[2];
    // Variant 0 is saved last, so a child killed before its first save lands leaves a complete
    // variant 0 behind.
    for (int v : {1, 0}) {
        setVariant(v);
        variants[v] = fingerprints();
        ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
    }
    // How long a save takes here, so the kills spread over whole saves.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) GameProgress::getInstance()->savePlayAllData();
    const auto perSave = (std::chrono::steady_clock::now() - t0) / 4;
    // Three saves plus 500 microseconds. If a save takes 1000 microseconds, `span` is 3500 and the
    // delays run from 0 to 3499.
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(3 * perSave).count() + 500;

    std::mt19937 rng(20260101);
    int seen[2] = {0, 0};
    for (int kill = 0; kill < 300; ++kill) {
        // The child works on a copy of the parent's memory, so the files are the only thing its
        // saves change for the parent.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the two states in turn until it is killed.
            for (int i = 0; i < 100000; ++i) {
                // Even rounds save variant 0 and odd rounds variant 1. The loop has an end so that
                // a child that is not killed still exits.
                setVariant(i % 2);
                GameProgress::getInstance()->savePlayAllData();
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % span));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone before recovery touches the files, and it also
        // reaps the process.
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        ASSERT_TRUE(recoverLocalSaveSet());
        reload();
        const std::map<int, std::string> now = fingerprints();
        // Whatever is not exactly variant 1 is compared with variant 0, so a mix of the two fails
        // the assertion below.
        const int v = now == variants[1] ? 1 : 0;
        ASSERT_EQ(now, variants[v]) << "kill " << kill << " left a mix of two saves";
        ++seen[v];
        const std::vector<std::string> left = leftovers(memory.path());
        // Leftovers are checked in each round, because the next child starts in the same folder.
        ASSERT_TRUE(left.empty()) << left.front();
    }
    // The kills landed inside saves of both states.
    EXPECT_GT(seen[0], 0);
    // If variant 1 were never seen, the kills would all have come before a second save landed and
    // the test would prove little.
    EXPECT_GT(seen[1], 0);
}

TEST_F(Save, NumbersOutsideEveryRangeLoadWithinTheirRules) {
    buildRichState();
    ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
    const std::map<int, std::string> files = saveFiles();
    const std::string settingsPath = getSaveDataFilePath(LOCAL_DATA_SETTINGS);
    const std::string settings = readBytes(settingsPath);
    // 2^53 is 9007199254740992. Up to there a double, the type cJSON keeps numbers in, holds each
    // whole number exactly, so a key cannot change on its way through the file.
    constexpr int64_t kKeyLimit = int64_t{1} << 53;

    // The values sit beyond the usual limits: 4294967296 is 2^32, whose low 32 bits are all zero,
    // -2147483649 is one below the smallest 32-bit integer, and 0.5 would truncate to 0.
    for (const char* number : {"1e300", "-1e300", "9007199254740993", "9223372036854775807",
                               "-9223372036854775808", "4294967296", "-2147483649", "0.5"}) {
        SCOPED_TRACE(number);
        for (const auto& [slot, bytes] : files) {
            // The saves at the end of the previous round changed the files, so each number starts
            // again from the original bytes.
            writeBytes(getSaveDataFilePath(slot), bytes);
            rewriteNumbers(getSaveDataFilePath(slot), number);
        }
        writeBytes(settingsPath, settings);
        // The settings file gets the same treatment because the limits on issued keys, checked
        // below, depend on it.
        rewriteNumbers(settingsPath, number);
        reload();

        // What was read lies in the ranges the rules give: levels 1..300,
        // point counts and amounts from 0, keys that the settings file can
        // hold, and the next keys above them.
        HeroBandInfo* band = HeroBandInfo::getInstance();
        for (const auto& h : band->heroes) {
            EXPECT_GE(h.level, 1);
            EXPECT_LE(h.level, 300);
            EXPECT_GE(h.freeSkillPoints, 0);
            EXPECT_GE(h.freeStatPoints, 0);
        }
        for (const auto& p : band->pets) {
            EXPECT_GE(p.level, 1);
            EXPECT_LE(p.level, 300);
        }
        EXPECT_GE(ItemInven::getInstance()->getGold(), 0);
        EXPECT_GE(ItemInven::getInstance()->getGem(), 0);
        for (const auto& item : ItemInven::getInstance()->getItemInvenP(0)->items) {
            EXPECT_GE(item.level, 1);
            EXPECT_LE(item.level, 300);
        }
        for (auto issue : {getUserItemPKey, getUserHeroPKey, getUserSkillPKey}) {
            const int64_t key = issue();
            EXPECT_GT(key, 0);
            EXPECT_LE(key, kKeyLimit);
        }

        // Saved and loaded once, the state is one that a further save and
        // load keep as it is.
        ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
        reload();
        // The baseline is taken after one save and load, not straight after the damaged load,
        // because values may still settle in that first pass.
        const std::map<int, std::string> loaded = fingerprints();
        ASSERT_TRUE(GameProgress::getInstance()->savePlayAllData());
        reload();
        for (const auto& [slot, doc] : fingerprints()) {
            const std::string& before = loaded.at(slot);
            // The form of `mismatch` with two end iterators stops at the end of the shorter text,
            // so `at` is a valid start for both `substr` calls even when one text is a prefix of
            // the other.
            const size_t at =
                std::mismatch(doc.begin(), doc.end(), before.begin(), before.end()).first - doc.begin();
            // Shows up to 80 characters before the difference: at position 200 the excerpt starts
            // at 120, at position 30 it starts at 0.
            const size_t from = at < 80 ? 0 : at - 80;
            EXPECT_EQ(doc, before) << "slot " << slot << " differs at " << at << ": ..."
                                   << doc.substr(from, 160) << " / ..." << before.substr(from, 160);
            // Stops at the first slot that differs to keep the output short.
            if (doc != before) break;
        }
    }
}
