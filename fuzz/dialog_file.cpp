// Any bytes through the dialogue readers: the portrait list and the lines of
// one dialogue. Every portrait kept is a safe name; every line keeps its
// three fields and a portrait of "-1" or one from the list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "eng/ResourceName.h"
#include "events/DialogLayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto portraits = parseCharIllust(text);
    for (const auto& [id, file] : portraits)
        if (id.empty() || !eng::isSafeResourceName(file)) __builtin_trap();
    // The first member's name, when the text is an object, and a fixed id.
    for (const std::string id : {std::string("dlg_pro_1_u"), std::string("a")}) {
        bool found = false;
        for (const DIALOG_INFO& line : parseDialogLines(text, id, portraits, &found)) {
            if (!found) __builtin_trap();
            bool known = line.portrait == "-1";
            for (const auto& p : portraits) known |= p.second == line.portrait && p.first == line.speaker;
            if (!known) __builtin_trap();
        }
    }
    return 0;
}
