/*
 * Finds rows and cells in the data tables and turns cell text into numbers. The table functions
 * look up a row by its key and pass it, null or not, to the matching row functions, so one bounds
 * check in rowCell covers both families. Pointers handed back point into the row itself.
 */
#include "core/TableCells.h"

#include <cstdlib>

#include "core/NumberRange.h"

#include "core/GameFileDataInfo.h"

const std::vector<std::string>* tableRow(const char* table, const std::string& key) {
    if (!table) return nullptr;
    return GameFileDataInfo::getInstance()->getValueDataFromValList(table, key);
}

const std::string* tableCell(const char* table, const std::string& key, int column) {
    return rowCell(tableRow(table, key), column);
}

int tableCellInt(const char* table, const std::string& key, int column, int fallback) {
    return rowCellInt(tableRow(table, key), column, fallback);
}

float tableCellFloat(const char* table, const std::string& key, int column, float fallback) {
    return rowCellFloat(tableRow(table, key), column, fallback);
}

const std::vector<std::vector<std::string>>& tableRows(const char* table) {
    // Static, so the returned reference outlives the call.
    static const std::vector<std::vector<std::string>> kEmpty;
    const auto* rows = table ? GameFileDataInfo::getInstance()->oneKeyValDataFromValList(table) : nullptr;
    return rows ? *rows : kEmpty;
}

const std::string* rowCell(const std::vector<std::string>* row, int column) {
    if (!row || column < 0 || static_cast<std::size_t>(column) >= row->size()) return nullptr;
    return &(*row)[column];
}

std::string rowCellText(const std::vector<std::string>* row, int column) {
    const std::string* cell = rowCell(row, column);
    return cell ? *cell : std::string();
}

int rowCellInt(const std::vector<std::string>* row, int column, int fallback) {
    const std::string* cell = rowCell(row, column);
    if (!cell) return fallback;
    // The fallback covers only a missing cell: text without leading digits reads as 0. Where long
    // is 64 bits wide, the two tests below keep the cast from wrapping, so "3000000000" gives
    // 2147483647.
    long v = std::strtol(cell->c_str(), nullptr, 10);
    if (v > 2147483647L) return 2147483647;
    if (v < -2147483647L - 1) return -2147483647 - 1;
    return static_cast<int>(v);
}

float rowCellFloat(const std::vector<std::string>* row, int column, float fallback) {
    const std::string* cell = rowCell(row, column);
    return cell ? cellTextFloat(*cell, fallback) : fallback;
}

float cellTextFloat(const std::string& text, float fallback) {
    // Preset, so the fallback stands whenever floatInRange stores nothing.
    float out = fallback;
    floatInRange(std::strtod(text.c_str(), nullptr), out);
    return out;
}
