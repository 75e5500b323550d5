// Any text through the skeleton atlas reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "eng/ResourceName.h"
#include "eng/spine/Atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto atlas = eng::spine::Atlas::parse(text, "res/");
    if (!atlas) return 0;
    if (atlas->getPages().empty()) __builtin_trap();
    for (const auto& page : atlas->getPages()) {
        if (!eng::isSafeResourceName(page->name)) __builtin_trap();  // page images stay in the res tree
    }
    for (const auto& region : atlas->getRegions()) {
        if (!region->page || atlas->findRegion(region->name) == nullptr) __builtin_trap();
    }
    return 0;
}
