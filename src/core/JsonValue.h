#pragma once
// The typed member getter every JSON reader of the game uses. A null object,
// a missing member or a member of the wrong kind leaves the target as it
// was, so a reader keeps the defaults it set before.

#include <cjson/cJSON.h>

#include <cstdint>
#include <string>

/// Target kinds of the untyped form.
enum JSON_VALUE_TYPE {
    JSON_VALUE_INT = 0,     // int*
    JSON_VALUE_FLOAT = 1,   // float*
    JSON_VALUE_DOUBLE = 2,  // double*
    JSON_VALUE_STRING = 3,  // std::string*
    JSON_VALUE_INT64 = 4,   // int64_t* (primary keys and other 64-bit values)
};

/// Copies member `name` of `object` into `target` by `type`. Member names
/// match without regard to letter case. Integers are read through the
/// number's double value: an int target is clamped to the int range, an
/// int64_t target keeps every integer a double holds exactly. A float
/// target refuses a value a float cannot hold. The typed forms answer
/// whether they copied.
void cJSON_GetObjectItemValue(const cJSON* object, const char* name, void* target, int type);

bool cJSON_GetObjectItemValue(const cJSON* object, const char* name, int& target);
bool cJSON_GetObjectItemValue(const cJSON* object, const char* name, int64_t& target);
bool cJSON_GetObjectItemValue(const cJSON* object, const char* name, float& target);
bool cJSON_GetObjectItemValue(const cJSON* object, const char* name, double& target);
bool cJSON_GetObjectItemValue(const cJSON* object, const char* name, std::string& target);

/// Whether `d` is a finite number a float can hold; sets `out` only then.
bool jsonNumberToFloat(double d, float& out);

/// An integer node that prints as its exact decimal digits. The JSON
/// library prints numbers with 15 significant digits (and takes a print
/// within two units as exact), so from 10^15 on the node is a raw number
/// text instead; readers parse it back as a number, exact up to 2^53.
cJSON* cJSON_CreateInt64(int64_t value);

/// Adds an integer member made by cJSON_CreateInt64.
cJSON* cJSON_AddInt64ToObject(cJSON* object, const char* name, int64_t value);
