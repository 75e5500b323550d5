/*
 * Turns the CSV files under "res" into in-memory rows and key indexes, and answers lookups by
 * table name, key and column. A table name becomes an array position through tableIndex, and that
 * same position picks both the rows and their index, so the two arrays must be filled and emptied
 * together. Tables stay empty until allLoadFileData runs; the strings are loaded separately, after
 * the language code has been set. The instance pointer and the language code each have their own
 * mutex, while the table and string contents have none.
 */
#include "core/GameFileDataInfo.h"

#include <atomic>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "core/EncryptedDataFile.h"
#include "eng/FileUtils.h"

// The position in this list is the table's index everywhere else: "version" is 0 and
// "animation_data" is 1. Adding a name means raising kDataTableCount too; a count larger than the
// list would leave null entries, which the path and index code can't take.
const std::array<const char*, kDataTableCount> kDataTableNames = {
    "version",
    "animation_data",
    "attribute_data",
    "char_ai_type_data",
    "char_data",
    "char_drop_data",
    "char_spec_attr_data",
    "common_train_data",
    "direction_data",
    "dismantle_data",
    "earth_trans_table",
    "event_flag_data",
    "extra_bonus_data",
    "fire_trans_table",
    "global_event_flag_data",
    "hero_level_exp_data",
    "hero_trans_table",
    "item_craft_recipe_data",
    "item_data",
    "item_equip_option_data",
    "item_prefix_grade",
    "item_prefix_material",
    "item_random_option_inc_data",
    "item_random_option_type_data",
    "item_rune_option_data",
    "item_set_bonus_data",
    "item_suffix_type",
    "magic_mob_trans_table",
    "magic_trans_table",
    "map_data",
    "mastery_craft_data",
    "mastery_data",
    "mastery_level_data",
    "melee_hero_trans_table",
    "melee_trans_table",
    "monster_drop_data",
    "monster_immune_data",
    "monster_skill_data",
    "monster_stat_type_data",
    "monster_trans_table",
    "object_data",
    "object_extra_data",
    "package_item_data",
    "quest_data",
    "quest_feedback_data",
    "quest_reward_data",
    "range_trans_table",
    "recipe_train",
    "rune_upgrade_data",
    "rune_upgrade_train",
    "skill_buff_aura_data",
    "skill_casting_data",
    "skill_damage_data",
    "skill_data",
    "skill_effect_data",
    "skill_elemental_feedback_data",
    "skill_hit_data",
    "skill_level_data",
    "skill_summon_data",
    "skill_unlock_data",
    "skin_data",
    "stat_data",
    "tame_mon_data",
    "tame_mon_random_option",
    "tame_mon_option_value",
    "water_trans_table",
    "x_box_basic_data",
    "x_box_value_data",
};

namespace {

std::atomic<GameFileDataInfo*> g_instance{nullptr};
std::mutex g_instanceMutex;

std::mutex g_languageMutex;
std::string g_languageCode = "en";

}  // namespace

// "skill_data" gives "res/data/skill_data.csv"; only "version" gets the leading underscore.
std::string dataTableFilePath(const std::string& table) {
    if (table == "version") return "res/data/_version.csv";
    return "res/data/" + table + ".csv";
}

std::string stringTableFilePath(const std::string& languageCode) {
    return "res/strings/strings_" + languageCode + ".csv";
}

// Double-checked creation: the acquire load pairs with the release store, so a thread that sees
// the pointer without taking the lock also sees the finished object.
GameFileDataInfo* GameFileDataInfo::getInstance() {
    GameFileDataInfo* p = g_instance.load(std::memory_order_acquire);
    if (p) return p;
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // Read again under the lock, since another thread may have created the instance between the
    // first load and here. Relaxed is enough because the mutex already orders it.
    p = g_instance.load(std::memory_order_relaxed);
    if (!p) {
        p = new GameFileDataInfo();
        g_instance.store(p, std::memory_order_release);
    }
    return p;
}

// The next getInstance builds a fresh instance whose loaded flag is false, so tables and strings
// must be loaded again. Rows and texts obtained earlier die with the old one.
void GameFileDataInfo::destroyInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_instance.exchange(nullptr, std::memory_order_acq_rel);
}

GameFileDataInfo::~GameFileDataInfo() {
    strKeyValMapAllDataDelete();
    allStrValListListDelete();
}

void GameFileDataInfo::setLanguageCode(const std::string& code) {
    std::lock_guard<std::mutex> lock(g_languageMutex);
    g_languageCode = code;
}

// Returns a copy made under the lock, so a later setLanguageCode can't change it in the caller's
// hands.
std::string GameFileDataInfo::getLanguageCode() {
    std::lock_guard<std::mutex> lock(g_languageMutex);
    return g_languageCode;
}

int GameFileDataInfo::tableIndex(const std::string& table) {
    // Built once, on the first call. The string_view keys point at string literals, which live as
    // long as the process.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        for (size_t i = 0; i < kDataTableCount; ++i) m.emplace(kDataTableNames[i], static_cast<int>(i));
        return m;
    }();
    auto it = index.find(table);
    return it == index.end() ? -1 : it->second;
}

void GameFileDataInfo::allLoadFileData() {
    if (loaded_) return;
    // Emptying tables later doesn't reset this flag, so calling allLoadFileData again won't refill
    // them.
    loaded_ = true;
    for (size_t i = 0; i < kDataTableCount; ++i) {
        oneStrValListListLoadFileData(tables_[i], dataTableFilePath(kDataTableNames[i]));
        indexes_[i].build(tables_[i]);
    }
}

void GameFileDataInfo::loadLocalKeyStringData() {
    // Emptied first because loading keeps keys already present; otherwise texts of the previous
    // language would win.
    strKeyValMapAllDataDelete();
    oneStrKeyValMapLoadFileData(strings_, stringTableFilePath(getLanguageCode()));
}

void GameFileDataInfo::oneStrValListListLoadFileData(DataRowList& rows, const std::string& path) {
    std::string text;
    if (!getFileDataText(eng::FileUtils::getInstance()->fullPathForFilename(path), text)) return;
    DataTable::parse(text.data(), text.size(), rows);
}

void GameFileDataInfo::oneStrKeyValMapLoadFileData(StringTableMap& map, const std::string& path) {
    std::string text;
    if (!getFileDataText(eng::FileUtils::getInstance()->fullPathForFilename(path), text)) return;
    StringTable::parse(text.data(), text.size(), map);
}

const DataRowList* GameFileDataInfo::oneKeyValDataFromValList(const std::string& table) const {
    int i = tableIndex(table);
    return i < 0 ? nullptr : &tables_[static_cast<size_t>(i)];
}

const DataRow* GameFileDataInfo::getValueDataFromValList(const std::string& table,
                                                         const std::string& key) const {
    const int i = tableIndex(table);
    if (i < 0) return nullptr;
    return indexes_[static_cast<size_t>(i)].find(tables_[static_cast<size_t>(i)], key);
}

const char* GameFileDataInfo::getOneValueFromValList(const std::string& table, const std::string& key,
                                                     int column) const {
    // Must come before the cast below, which would turn -1 into a huge unsigned number. For a row
    // of three cells, column 2 is the last valid one and 3 gives null.
    if (column < 0) return nullptr;
    const DataRow* row = getValueDataFromValList(table, key);
    if (!row || static_cast<size_t>(column) >= row->size()) return nullptr;
    return (*row)[static_cast<size_t>(column)].c_str();
}

std::string GameFileDataInfo::getLocalString(const std::string& key) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? key : it->second;
}

void GameFileDataInfo::strKeyValMapAllDataDelete() {
    strings_.clear();
}

void GameFileDataInfo::strValListListAllDataDelete(const std::string& table) {
    int i = tableIndex(table);
    if (i < 0) return;
    tables_[static_cast<size_t>(i)].clear();
    // The index was built from the rows just dropped, so it has to go with them.
    indexes_[static_cast<size_t>(i)].clear();
}

void GameFileDataInfo::allStrValListListDelete() {
    for (auto& rows : tables_) rows.clear();
    for (auto& index : indexes_) index.clear();
}

std::string getLocalString(const std::string& key) {
    return GameFileDataInfo::getInstance()->getLocalString(key);
}
