#include "core/DataTable.h"

namespace tabletext {

void splitCells(std::string_view line, DataRow& cells) {
    cells.clear();
    size_t pos = 0;
    while (pos < line.size()) {
        size_t end = line.find(',', pos);
        if (end == std::string_view::npos) end = line.size();
        if (end > pos) {
            std::string& cell = cells.emplace_back(line.substr(pos, end - pos));
            for (char& c : cell)
                if (c == '\\') c = '\n';
        }
        pos = end + 1;
    }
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
    DataRow cells;
    tabletext::forEachLine(text, size, [&](size_t, std::string_view line) {
        tabletext::splitCells(line, cells);
        if (!cells.empty()) rows.push_back(std::move(cells));
    });
}

void StringTable::parse(const char* text, size_t size, StringTableMap& map) {
    std::string key, value;
    tabletext::forEachLine(text, size, [&](size_t, std::string_view line) {
        if (tabletext::splitKeyText(line, key, value)) map.try_emplace(key, value);
    });
}
