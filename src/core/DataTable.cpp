#include "core/DataTable.h"

#include <algorithm>
#include <functional>

namespace tabletext {

namespace {

// The non-empty cells of a line, appended to `cells` (which has room
// reserved for them); backslashes become line feeds.
void appendCells(std::string_view line, DataRow& cells) {
    const bool breaks = line.find('\\') != std::string_view::npos;
    size_t pos = 0;
    while (pos < line.size()) {
        size_t end = line.find(',', pos);
        if (end == std::string_view::npos) end = line.size();
        if (end > pos) {
            std::string& cell = cells.emplace_back(line.substr(pos, end - pos));
            if (breaks)
                for (char& c : cell)
                    if (c == '\\') c = '\n';
        }
        pos = end + 1;
    }
}

// How many non-empty cells a line splits into.
size_t cellCount(std::string_view line) {
    size_t count = 0;
    bool inCell = false;
    for (char c : line) {
        const bool cellChar = c != ',';
        count += cellChar && !inCell;
        inCell = cellChar;
    }
    return count;
}

}  // namespace

void splitCells(std::string_view line, DataRow& cells) {
    cells.clear();
    cells.reserve(cellCount(line));
    appendCells(line, cells);
}

bool splitKeyText(std::string_view line, std::string& key, std::string& text) {
    size_t comma = line.find(',');
    if (comma == std::string_view::npos || comma == 0) return false;
    key.assign(line.substr(0, comma));
    text.assign(line.substr(comma + 1));
    for (char& c : key)
        if (c == '\\') c = '\n';
    for (char& c : text)
        if (c == '\\') c = '\n';
    return true;
}

std::string_view headerLine(const char* text, size_t size) {
    if (!text) return {};
    std::string_view all(text, size);
    std::string_view line = all.substr(0, all.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace tabletext

void DataTable::parse(const char* text, size_t size, DataRowList& rows) {
    // Each row is built in place with room for exactly its cells, and the
    // row list has room for one row per line, so a table of n rows makes
    // about n allocations (plus one per cell longer than the short-string
    // buffer).
    if (!text) return;
    rows.reserve(rows.size() + static_cast<size_t>(std::count(text, text + size, '\n')));
    tabletext::forEachLine(text, size, [&](size_t, std::string_view line) {
        const size_t count = tabletext::cellCount(line);
        if (count == 0) return;
        DataRow& row = rows.emplace_back();
        row.reserve(count);
        tabletext::appendCells(line, row);
    });
}

void DataRowIndex::build(const DataRowList& rows) {
    clear();
    if (rows.empty()) return;
    size_t capacity = 16;
    while (capacity < rows.size() * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& key = rows[i][0];  // every row has a cell
        const size_t hash = std::hash<std::string_view>{}(key);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.row == 0) {
                slot = Slot{tag, static_cast<std::uint32_t>(i + 1)};
                break;
            }
            if (slot.tag == tag && rows[slot.row - 1][0] == key) break;  // the first row keeps the key
        }
    }
}

void DataRowIndex::clear() {
    slots_.clear();
    mask_ = 0;
}

const DataRow* DataRowIndex::find(const DataRowList& rows, std::string_view key) const {
    if (slots_.empty()) return nullptr;
    const size_t hash = std::hash<std::string_view>{}(key);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
        const Slot& slot = slots_[at];
        if (slot.row == 0) return nullptr;
        if (slot.tag == tag) {
            const DataRow& row = rows[slot.row - 1];
            if (row[0] == key) return &row;
        }
    }
}

void StringTable::parse(const char* text, size_t size, StringTableMap& map) {
    std::string key, value;
    tabletext::forEachLine(text, size, [&](size_t, std::string_view line) {
        if (tabletext::splitKeyText(line, key, value)) map.try_emplace(key, value);
    });
}
