/*
 * Loads JSON documents into owning pointers and checks values before they are used. The checks
 * return false or null on a missing or mistyped value and leave `out` as it was; a null `out`
 * makes them a plain test.
 */
#include "core/BandIo.h"

#include <cmath>

#include "core/LocalDataFiles.h"
#include "eng/FileUtils.h"

CJsonPtr readPackedJsonResource(const std::string& relativeName) {
    std::string path = eng::FileUtils::getInstance()->fullPathForFilename(relativeName);
    return CJsonPtr(readJsonDataFile(path));
}

CJsonPtr readLocalJsonSlot(int slot) {
    return CJsonPtr(readJsonLocalDataFile(slot));
}

namespace bandjson {

namespace {

// cJSON_GetObjectItem ignores case in names. The result belongs to the tree of `obj`, so it must
// not be deleted and dies with that tree.
const cJSON* member(const cJSON* obj, const char* name) {
    if (!obj || !name || !cJSON_IsObject(obj)) return nullptr;
    return cJSON_GetObjectItem(obj, name);
}

}  // namespace

bool bjItemNumber(const cJSON* item, double* out) {
    // The type test also turns away a null item, so results of failed lookups can be passed
    // straight in.
    if (!cJSON_IsNumber(item) || !std::isfinite(item->valuedouble)) return false;
    if (out) *out = item->valuedouble;
    return true;
}

bool bjItemString(const cJSON* item, std::string* out) {
    if (!cJSON_IsString(item) || !item->valuestring) return false;
    if (out) *out = item->valuestring;
    return true;
}

bool bjItemInt64(const cJSON* item, int64_t* out) {
    double d = 0;
    // For example 3.5 is refused because its floor is 3, while 12.0 gives 12.
    if (!bjItemNumber(item, &d)) return false;
    // Whole numbers a double holds exactly; anything else is not a key.
    if (d != std::floor(d) || d < -9007199254740992.0 || d > 9007199254740992.0) return false;
    if (out) *out = static_cast<int64_t>(d);
    return true;
}

bool bjToFloat(double d, float* out) {
    // Narrowed into a local first, so a refused number cannot disturb `out`.
    float f = 0.0f;
    if (!jsonNumberToFloat(d, f)) return false;
    if (out) *out = f;
    return true;
}

const cJSON* bjArray(const cJSON* obj, const char* name) {
    const cJSON* m = member(obj, name);
    return cJSON_IsArray(m) ? m : nullptr;
}

const cJSON* bjObject(const cJSON* obj, const char* name) {
    const cJSON* m = member(obj, name);
    return cJSON_IsObject(m) ? m : nullptr;
}

cJSON* bjCreateInt64(int64_t value) {
    return cJSON_CreateInt64(value);
}

}  // namespace bandjson
