/*
 * Reads single members of a JSON object into typed targets, writing only when a usable value is
 * found, so callers set their defaults first.
 */
#include "core/JsonRead.h"

#include <cjson/cJSON.h>

#include <cmath>
#include <limits>

namespace {

// A number too large for a double, such as 1e999, parses as infinity; it is treated here as
// missing.
const cJSON* numberMember(const cJSON* object, const char* name) {
    if (!object || !name) return nullptr;
    const cJSON* m = cJSON_GetObjectItem(object, name);
    return cJSON_IsNumber(m) && std::isfinite(m->valuedouble) ? m : nullptr;
}

}  // namespace

void jsonReadInt(const cJSON* object, const char* name, int32_t* target) {
    if (const cJSON* m = numberMember(object, name); m && target) *target = m->valueint;
}

void jsonReadInt64(const cJSON* object, const char* name, int64_t* target) {
    const cJSON* m = numberMember(object, name);
    if (!m || !target) return;
    // The limits are tested before the cast because converting a double outside the int64_t range
    // is undefined behaviour. Both lie just inside ±2^63, about 9.223e18.
    double d = m->valuedouble;
    if (d >= 9.2e18)
        *target = std::numeric_limits<int64_t>::max();
    else if (d <= -9.2e18)
        *target = std::numeric_limits<int64_t>::min();
    else
        *target = static_cast<int64_t>(d);
}

void jsonReadFloat(const cJSON* object, const char* name, float* target) {
    if (const cJSON* m = numberMember(object, name); m && target)
        *target = static_cast<float>(m->valuedouble);
}

void jsonReadText(const cJSON* object, const char* name, std::string* target) {
    if (!object || !name || !target) return;
    const cJSON* m = cJSON_GetObjectItem(object, name);
    if (cJSON_IsString(m) && m->valuestring) *target = m->valuestring;
}
