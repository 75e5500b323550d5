// Any text through the string-table loader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/DataTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-length copy with no NUL behind it, so the loader must rely on the size.
    std::vector<char> text(data, data + size);
    StringTableMap map;
    StringTable::parse(text.data(), text.size(), map);
    for (const auto& [key, value] : map) {
        // Keys must be non-empty and free of commas; values may keep no backslash.
        if (key.empty() || key.find(',') != std::string::npos) __builtin_trap();
        if (value.find('\\') != std::string::npos) __builtin_trap();
    }
    return 0;
}
