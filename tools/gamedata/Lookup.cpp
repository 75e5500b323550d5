// gamedata cell and gamedata string: one answer, exactly as the game's
// lookups give it.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "GameDataTool.h"
#include "core/DataTable.h"

namespace gamedata {

int cmdCell(const std::string& file, const std::string& key, const std::string& columnText,
            const Options& options) {
    errno = 0;
    char* end = nullptr;
    long column = std::strtol(columnText.c_str(), &end, 10);
    // An empty text leaves end at the terminator as well, so it needs its own test. "3x" fails
    // because parsing stops at the x, while "-1" passes here and ends below as not found.
    if (columnText.empty() || *end != '\0' || errno == ERANGE || column < INT_MIN || column > INT_MAX) {
        std::fprintf(stderr, "gamedata: column \"%s\" is not a whole number\n", columnText.c_str());
        return kFailed;
    }
    std::string text;
    if (!loadDocument(file, options, text)) return kFailed;
    DataRowList rows;
    DataTable::parse(text.data(), text.size(), rows);
    // The lookup rule of the game: first row whose cell 0 is the key.
    for (const DataRow& row : rows) {
        if (row[0] != key) continue;
        // The first row with the key settles the answer. If that row is too short, the search
        // stops instead of trying a later row with the same key, and the result is kNotFound with
        // nothing printed.
        if (column < 0 || static_cast<size_t>(column) >= row.size()) break;
        std::fwrite(row[column].data(), 1, row[column].size(), stdout);
        std::fputc('\n', stdout);
        return kOk;
    }
    return kNotFound;
}

int cmdString(const std::string& file, const std::string& key, const Options& options) {
    std::string text;
    if (!loadDocument(file, options, text)) return kFailed;
    StringTableMap map;
    StringTable::parse(text.data(), text.size(), map);
    auto it = map.find(key);
    // A missing key is printed as itself and still returns kOk, so unlike cmdCell the exit code
    // does not tell a caller that the key is absent.
    const std::string& shown = it == map.end() ? key : it->second;
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fputc('\n', stdout);
    return kOk;
}

}  // namespace gamedata
