#pragma once
// The text rules of the game's CSV tables.
//
// Data tables: line 1 is a header and is skipped; lines end with a line
// feed, one trailing carriage return is dropped and empty lines are skipped;
// a backslash stands for a line break; cells are split at commas with no
// quoting, and empty cells vanish (a run of commas is one separator, leading
// and trailing commas make no cell). Cell 0 is the row's key.
//
// String tables: the same line rules; each line is split at its first comma
// only (key before it, text after it, further commas included); a line with
// no comma or starting with a comma is skipped; the first occurrence of a
// key wins.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using DataRow = std::vector<std::string>;
using DataRowList = std::vector<DataRow>;
using StringTableMap = std::map<std::string, std::string>;

/// Longest line the shipped files may hold (longer lines still load).
constexpr size_t kMaxTableLineLength = 2047;

namespace tabletext {

/// Calls `fn(lineNumber, line)` for every line after the header, with the
/// trailing carriage return dropped and empty lines skipped. Line numbers
/// count from 1 (the header). Backslashes are left as they are.
template <typename Fn>
void forEachLine(const char* text, size_t size, Fn&& fn) {
    if (!text) return;
    std::string_view all(text, size);
    size_t pos = all.find('\n');
    if (pos == std::string_view::npos) return;  // only a header
    ++pos;
    size_t lineNumber = 1;
    while (pos < all.size()) {
        ++lineNumber;
        size_t end = all.find('\n', pos);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        fn(lineNumber, line);
    }
}

/// The non-empty cells of one line, backslashes turned into line feeds.
void splitCells(std::string_view line, DataRow& cells);

/// Splits a string-table line; false when the line holds no key.
bool splitKeyText(std::string_view line, std::string& key, std::string& text);

/// The header line (line 1, carriage return dropped).
std::string_view headerLine(const char* text, size_t size);

}  // namespace tabletext

/// One data table: its rows in file order.
class DataTable {
  public:
    /// Appends the rows of a table text to `rows`.
    static void parse(const char* text, size_t size, DataRowList& rows);
};

/// Finds the first row of a row list by its key (cell 0) without scanning
/// the list: an open-addressing table of row numbers, built once after the
/// rows are loaded. It answers exactly what a scan from the first row would.
/// The index holds row numbers, not pointers; rebuild it after any change of
/// the rows.
class DataRowIndex {
  public:
    void build(const DataRowList& rows);
    void clear();
    /// The first row of `rows` (the list it was built from) whose cell 0 is `key`, or null.
    const DataRow* find(const DataRowList& rows, std::string_view key) const;

  private:
    struct Slot {
        std::uint32_t tag = 0;  // high bits of the key's hash
        std::uint32_t row = 0;  // row number + 1; 0 is an empty slot
    };
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

/// One language's texts by key.
class StringTable {
  public:
    /// Adds the keys of a string-table text to `map` (present keys stay).
    static void parse(const char* text, size_t size, StringTableMap& map);
};
