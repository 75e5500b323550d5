#include "core/JsonValue.h"

#include <cmath>
#include <limits>

namespace {

const cJSON* numberMember(const cJSON* object, const char* name) {
    if (!object || !name) return nullptr;
    const cJSON* item = cJSON_GetObjectItem(object, name);
    return cJSON_IsNumber(item) ? item : nullptr;
}

template <typename T>
T clampedInteger(double d) {
    if (std::isnan(d)) return 0;
    // Compare in double: the maxima of the integer types round up to the
    // next power of two there, so >= is the overflow test.
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (d <= lo) return std::numeric_limits<T>::min();
    if (d >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

}  // namespace

void cJSON_GetObjectItemValue(const cJSON* object, const char* name, void* target, int type) {
    if (!target) return;
    switch (type) {
        case JSON_VALUE_INT:
            cJSON_GetObjectItemValue(object, name, *static_cast<int*>(target));
            break;
        case JSON_VALUE_FLOAT:
            cJSON_GetObjectItemValue(object, name, *static_cast<float*>(target));
            break;
        case JSON_VALUE_DOUBLE:
            cJSON_GetObjectItemValue(object, name, *static_cast<double*>(target));
            break;
        case JSON_VALUE_STRING:
            cJSON_GetObjectItemValue(object, name, *static_cast<std::string*>(target));
            break;
        case JSON_VALUE_INT64:
            cJSON_GetObjectItemValue(object, name, *static_cast<int64_t*>(target));
            break;
        default:
            break;
    }
}

bool cJSON_GetObjectItemValue(const cJSON* object, const char* name, int& target) {
    const cJSON* item = numberMember(object, name);
    if (item) target = clampedInteger<int>(item->valuedouble);
    return item != nullptr;
}

bool cJSON_GetObjectItemValue(const cJSON* object, const char* name, int64_t& target) {
    const cJSON* item = numberMember(object, name);
    if (item) target = clampedInteger<int64_t>(item->valuedouble);
    return item != nullptr;
}

bool cJSON_GetObjectItemValue(const cJSON* object, const char* name, float& target) {
    const cJSON* item = numberMember(object, name);
    return item && jsonNumberToFloat(item->valuedouble, target);
}

bool cJSON_GetObjectItemValue(const cJSON* object, const char* name, double& target) {
    const cJSON* item = numberMember(object, name);
    if (item) target = item->valuedouble;
    return item != nullptr;
}

bool cJSON_GetObjectItemValue(const cJSON* object, const char* name, std::string& target) {
    if (!object || !name) return false;
    const cJSON* item = cJSON_GetObjectItem(object, name);
    if (!cJSON_IsString(item) || !item->valuestring) return false;
    target = item->valuestring;
    return true;
}

bool jsonNumberToFloat(double d, float& out) {
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

cJSON* cJSON_CreateInt64(int64_t value) {
    constexpr int64_t kPrintedExactly = 1000000000000000;  // 10^15
    if (value > -kPrintedExactly && value < kPrintedExactly)
        return cJSON_CreateNumber(static_cast<double>(value));
    return cJSON_CreateRaw(std::to_string(value).c_str());
}

cJSON* cJSON_AddInt64ToObject(cJSON* object, const char* name, int64_t value) {
    cJSON* node = cJSON_CreateInt64(value);
    if (!node) return nullptr;
    if (!cJSON_AddItemToObject(object, name, node)) {
        cJSON_Delete(node);
        return nullptr;
    }
    return node;
}
