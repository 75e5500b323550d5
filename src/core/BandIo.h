#pragma once
// File and JSON helpers for the band, progress and daily-record modules:
// packed resource documents, local data slots, and checked member reads.

#include <cjson/cJSON.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/JsonValue.h"

struct CJsonDeleter {
    void operator()(cJSON* j) const { cJSON_Delete(j); }
};
using CJsonPtr = std::unique_ptr<cJSON, CJsonDeleter>;

/// Parses a packed resource document (through the search paths), or null.
CJsonPtr readPackedJsonResource(const std::string& relativeName);
/// Parses the JSON local data file of a slot (1..10), or null.
CJsonPtr readLocalJsonSlot(int slot);

namespace bandjson {

// Member reads go through cJSON_GetObjectItemValue (core/JsonValue.h);
// these are the structure and positional-array checks beside it.
/// The member when it is an array, else null.
const cJSON* bjArray(const cJSON* obj, const char* name);
/// The member when it is an object, else null.
const cJSON* bjObject(const cJSON* obj, const char* name);
/// Element value checks for positional arrays.
bool bjItemNumber(const cJSON* item, double* out);
bool bjItemString(const cJSON* item, std::string* out);
/// A finite double that fits a float, narrowed; else false.
bool bjToFloat(double d, float* out);
/// A number as a 64-bit integer (whole, finite and in range), else false.
bool bjItemInt64(const cJSON* item, int64_t* out);

/// An array element for an integer that may exceed 32 bits.
cJSON* bjCreateInt64(int64_t value);

}  // namespace bandjson
