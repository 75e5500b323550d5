#include "core/TableCells.h"

#include <cstdlib>

#include "core/GameFileDataInfo.h"

const std::vector<std::string>* tableRow(const char* table, const std::string& key) {
    if (!table) return nullptr;
    return GameFileDataInfo::getInstance()->getValueDataFromValList(table, key);
}

const std::string* tableCell(const char* table, const std::string& key, int column) {
    const std::vector<std::string>* row = tableRow(table, key);
    if (!row || column < 0 || static_cast<std::size_t>(column) >= row->size()) return nullptr;
    return &(*row)[column];
}

int tableCellInt(const char* table, const std::string& key, int column, int fallback) {
    const std::string* cell = tableCell(table, key, column);
    if (!cell) return fallback;
    long v = std::strtol(cell->c_str(), nullptr, 10);
    if (v > 2147483647L) return 2147483647;
    if (v < -2147483647L - 1) return -2147483647 - 1;
    return static_cast<int>(v);
}

float tableCellFloat(const char* table, const std::string& key, int column, float fallback) {
    const std::string* cell = tableCell(table, key, column);
    if (!cell) return fallback;
    return std::strtof(cell->c_str(), nullptr);
}

const std::vector<std::vector<std::string>>& tableRows(const char* table) {
    static const std::vector<std::vector<std::string>> kEmpty;
    const auto* rows = table ? GameFileDataInfo::getInstance()->oneKeyValDataFromValList(table) : nullptr;
    return rows ? *rows : kEmpty;
}
