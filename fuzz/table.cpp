// Any text through the data-table loader, its lookups and the number reads
// of its cells.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/DataTable.h"
#include "core/EncryptedDataFile.h"
#include "core/TableCells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    DataRowList rows;
    DataTable::parse(text.data(), text.size(), rows);
    for (const DataRow& row : rows) {
        if (row.empty()) __builtin_trap();
        for (const std::string& cell : row)
            if (cell.empty() || cell.find(',') != std::string::npos || cell.find('\\') != std::string::npos)
                __builtin_trap();
        // Every cell read as a number stays within its type.
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            rowCellInt(&row, c);
            const float f = rowCellFloat(&row, c, 0.0f);
            if (!(f == f) || f - f != 0.0f) __builtin_trap();  // NaN or infinite
        }
    }
    // Row by row the loader splits as the cell splitter does.
    DataRowList split;
    DataRow cells;
    tabletext::forEachLine(text.data(), text.size(), [&](size_t, std::string_view line) {
        tabletext::splitCells(line, cells);
        if (!cells.empty()) split.push_back(cells);
    });
    if (split != rows) __builtin_trap();
    // The key index finds the first row of every key.
    DataRowIndex index;
    index.build(rows);
    for (size_t i = 0; i < rows.size() && i < 256; ++i) {
        const DataRow* first = nullptr;
        for (const DataRow& row : rows)
            if (row[0] == rows[i][0]) {
                first = &row;
                break;
            }
        if (index.find(rows, rows[i][0]) != first) __builtin_trap();
    }
    // The same text packed reads back to the same rows.
    auto packed = EncryptedDataFile::pack(std::string_view(text.data(), text.size()));
    std::string back;
    if (size > 0 && EncryptedDataFile::unpack(packed.data(), packed.size(), back)) {
        DataRowList again;
        DataTable::parse(back.data(), back.size(), again);
        if (again != rows) __builtin_trap();
    }
    return 0;
}
