/*
 * Merges one named skin from a companion JSON document into a skeleton document, working purely on
 * text in memory. Both texts are parsed into owned trees, the wanted skin is cloned and attached
 * to the skeleton's tree, and that tree is printed back as the result. Since owning pointers hold
 * each tree and printed buffer, an early return frees whatever exists so far.
 */
#include "play/SkeletonSkinMerge.h"

#include <cjson/cJSON.h>

#include <memory>

namespace {

// A cJSON tree is many separate allocations, so it has to be freed by cJSON_Delete and not by
// plain delete.
struct JsonDeleter {
    void operator()(cJSON* p) const { cJSON_Delete(p); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

JsonPtr parseObject(const std::string& text) {
    JsonPtr doc(cJSON_ParseWithLength(text.c_str(), text.size()));
    // Valid JSON with an array or a number at its root is refused too.
    if (!doc || !cJSON_IsObject(doc.get())) return nullptr;
    return doc;
}

}  // namespace

std::string skeletonSkinFileName(const std::string& skeletonFile) {
    return skeletonFile + "_sk";
}

bool mergeSkeletonSkin(const std::string& skeletonText, const std::string& companionText,
                       const std::string& skin, std::string* out) {
    if (!out) return false;
    JsonPtr skeleton = parseObject(skeletonText);
    JsonPtr companion = parseObject(companionText);
    if (!skeleton || !companion) return false;
    const cJSON* companionSkins = cJSON_GetObjectItemCaseSensitive(companion.get(), "skins");
    const cJSON* wanted = cJSON_IsObject(companionSkins)
                              ? cJSON_GetObjectItemCaseSensitive(companionSkins, skin.c_str())
                              : nullptr;
    if (!wanted) return false;
    // A deep copy through text, so the skin shares nothing with its document.
    std::unique_ptr<char, decltype(&cJSON_free)> printed(cJSON_PrintUnformatted(wanted), cJSON_free);
    if (!printed) return false;
    JsonPtr copy(cJSON_Parse(printed.get()));
    if (!copy) return false;
    cJSON* skins = cJSON_GetObjectItemCaseSensitive(skeleton.get(), "skins");
    if (!skins) {
        skins = cJSON_AddObjectToObject(skeleton.get(), "skins");
        if (!skins) return false;
    } else if (!cJSON_IsObject(skins)) {
        return false;
    }
    // The skeleton's tree becomes the owner of the copy, hence release(); keeping it in the
    // JsonPtr as well would free it twice.
    cJSON_AddItemToObject(skins, skin.c_str(), copy.release());
    std::unique_ptr<char, decltype(&cJSON_free)> text(cJSON_PrintUnformatted(skeleton.get()), cJSON_free);
    if (!text) return false;
    *out = text.get();
    return true;
}
