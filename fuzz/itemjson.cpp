// Any text as saved items: reading never crashes, and an item read back
// from its own object writes the same object again.
#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ItemRecord.h"

namespace {

// A failed print yields an empty string, which the caller cannot parse again and so traps on. The
// text is copied before cJSON_free, because the printed buffer and the object tree are both the
// caller's to release.
std::string printed(const ST_ITEM& item, bool equip) {
    cJSON* o = makeOneItemJsonObject(item, equip);
    char* t = cJSON_PrintUnformatted(o);
    std::string s = t ? t : "";
    cJSON_free(t);
    cJSON_Delete(o);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    cJSON* doc = cJSON_ParseWithLength(text.data(), text.size());
    if (!doc) return 0;
    cJSON* e = nullptr;
    cJSON* list = cJSON_IsArray(doc) ? doc : nullptr;
    auto one = [](cJSON* obj) {
        // Reader and writer have to agree on the same case: inven 0 goes with equip true and inven
        // 1 with equip false. An object the reader refuses is skipped.
        for (int inven = 0; inven < 2; ++inven) {
            ST_ITEM item;
            if (!loadItemJsonInfo(obj, &item, inven)) continue;
            const std::string first = printed(item, inven == 0);
            cJSON* again = cJSON_Parse(first.c_str());
            ST_ITEM back;
            if (!again || !loadItemJsonInfo(again, &back, inven)) __builtin_trap();
            // Compares the two outputs, not the input, which may hold fields the writer does not
            // repeat.
            if (printed(back, inven == 0) != first) __builtin_trap();
            cJSON_Delete(again);
        }
    };
    if (list) {
        cJSON_ArrayForEach(e, list) one(e);
    } else {
        one(doc);
    }
    cJSON_Delete(doc);
    return 0;
}
