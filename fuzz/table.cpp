// Any text through the data-table loader and its lookups.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/DataTable.h"
#include "core/EncryptedDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    DataRowList rows;
    DataTable::parse(text.data(), text.size(), rows);
    for (const DataRow& row : rows) {
        if (row.empty()) __builtin_trap();
        for (const std::string& cell : row)
            if (cell.empty() || cell.find(',') != std::string::npos || cell.find('\\') != std::string::npos)
                __builtin_trap();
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
