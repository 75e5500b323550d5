/*
 * Reads typed members out of JSON objects and creates integer nodes that keep all their digits.
 * The untyped getter only picks a typed overload by its type code, and the numeric overloads share
 * one lookup that rejects anything but a number.
 */
#include "core/JsonValue.h"

#include <string>

#include "core/NumberRange.h"

namespace {

// Checks the kind only; range handling is left to each overload, and the double one passes the
// value on unchanged.
const cJSON* numberMember(const cJSON* object, const char* name) {
    if (!object || !name) return nullptr;
    const cJSON* item = cJSON_GetObjectItem(object, name);
    return cJSON_IsNumber(item) ? item : nullptr;
}

}  // namespace

// The cast is unchecked, so `type` must match what `target` really points to. The typed answer is
// dropped, and an unknown type does nothing.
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
    // Reading 3000000000 into an int gives 2147483647.
    if (item) target = saturatedInteger<int>(item->valuedouble);
    return item != nullptr;
}

bool cJSON_GetObjectItemValue(const cJSON* object, const char* name, int64_t& target) {
    const cJSON* item = numberMember(object, name);
    if (item) target = saturatedInteger<int64_t>(item->valuedouble);
    return item != nullptr;
}

bool cJSON_GetObjectItemValue(const cJSON* object, const char* name, float& target) {
    const cJSON* item = numberMember(object, name);
    // False covers both a missing member and a value that does not fit.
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
    return floatInRange(d, out);
}

cJSON* cJSON_CreateInt64(int64_t value) {
    constexpr int64_t kPrintedExactly = 1000000000000000;  // 10^15
    if (value > -kPrintedExactly && value < kPrintedExactly)
        return cJSON_CreateNumber(static_cast<double>(value));
    // A raw node is not a number to cJSON_IsNumber, so the getters above skip it until the tree
    // has been printed and parsed again. The value 999999999999999 still takes the number path;
    // 1000000000000000 comes here.
    return cJSON_CreateRaw(std::to_string(value).c_str());
}

cJSON* cJSON_AddInt64ToObject(cJSON* object, const char* name, int64_t value) {
    cJSON* node = cJSON_CreateInt64(value);
    if (!node) return nullptr;
    // Once added, the node belongs to `object` and the returned pointer is only borrowed. If
    // adding fails, nobody else owns it, so it is deleted here.
    if (!cJSON_AddItemToObject(object, name, node)) {
        cJSON_Delete(node);
        return nullptr;
    }
    return node;
}
