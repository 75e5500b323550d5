#pragma once
// The data tables and the string table of the current language.
//
// All 68 tables are loaded once per instance by allLoadFileData (on the
// first-load worker thread; it touches no engine node, only the file
// utility). Each loaded table gets a key index, so a row lookup costs one
// hash of the key instead of a scan; it still answers the first row whose
// cell 0 is the key. Returned texts stay valid until the tables are emptied
// or the instance is destroyed.

#include <array>
#include <cstddef>
#include <string>

#include "core/DataTable.h"

constexpr size_t kDataTableCount = 68;

/// The table names in load order.
extern const std::array<const char*, kDataTableCount> kDataTableNames;

/// "res/data/<name>.csv" ("res/data/_version.csv" for "version").
std::string dataTableFilePath(const std::string& table);

/// "res/strings/strings_<code>.csv".
std::string stringTableFilePath(const std::string& languageCode);

class GameFileDataInfo {
  public:
    static GameFileDataInfo* getInstance();
    static void destroyInstance();

    /// Loads all 68 tables in order, once per instance (the loaded flag is
    /// set before the first table is read).
    void allLoadFileData();
    bool isLoaded() const { return loaded_; }

    /// Empties the string table and loads the file of the current language.
    void loadLocalKeyStringData();

    /// The language code ("ko", "jp" or "en") that picks the string file.
    /// Process-wide, so it survives a reset of the data singletons.
    static void setLanguageCode(const std::string& code);
    static std::string getLanguageCode();

    /// Rows of the table with that exact name, or null for any other name.
    const DataRowList* oneKeyValDataFromValList(const std::string& table) const;
    /// The first row of `table` whose cell 0 equals `key`, or null.
    const DataRow* getValueDataFromValList(const std::string& table, const std::string& key) const;
    /// Cell `column` of that row (0 is the key), or null when the column is
    /// negative or past the row's end, or the row is missing.
    const char* getOneValueFromValList(const std::string& table, const std::string& key, int column) const;

    /// The text of `key` in the current language, or the key itself.
    std::string getLocalString(const std::string& key) const;
    const StringTableMap& strings() const { return strings_; }

    /// Loads one table file into `rows` (left empty when the file is missing
    /// or unreadable).
    static void oneStrValListListLoadFileData(DataRowList& rows, const std::string& path);
    /// Loads one string file into `map` (present keys stay).
    static void oneStrKeyValMapLoadFileData(StringTableMap& map, const std::string& path);

    void strKeyValMapAllDataDelete();
    void strValListListAllDataDelete(const std::string& table);
    void allStrValListListDelete();

    /// Index of a table name in load order, or -1.
    static int tableIndex(const std::string& table);

  private:
    GameFileDataInfo() = default;
    ~GameFileDataInfo();
    GameFileDataInfo(const GameFileDataInfo&) = delete;
    GameFileDataInfo& operator=(const GameFileDataInfo&) = delete;

    bool loaded_ = false;
    StringTableMap strings_;
    std::array<DataRowList, kDataTableCount> tables_;
    std::array<DataRowIndex, kDataTableCount> indexes_;
};

/// The text of `key` in the current language, or the key itself.
std::string getLocalString(const std::string& key);
