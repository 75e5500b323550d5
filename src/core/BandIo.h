#pragma once
// File and JSON helpers for the band, progress and daily-record modules:
// packed resource documents, local data slots, and checked member reads.

#include <cjson/cJSON.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/JsonValue.h"

struct CJsonDeleter {
    void operator()(cJSON* j) const { cJSON_Delete(j); }
};
using CJsonPtr = std::unique_ptr<cJSON, CJsonDeleter>;

/// Parses a packed resource document (through the search paths), or null.
CJsonPtr readPackedJsonResource(const std::string& relativeName);
/// Parses the JSON local data file of a slot (1..10), or null.
CJsonPtr readLocalJsonSlot(int slot);

/// A save of several local data files that lands all together or not at
/// all: every document is written next to its target first (the way
/// writeJsonLocalDataFile writes it), and only when
/// all of them were written are they renamed into place. Files not
/// committed are removed when the object goes away.
class StagedLocalSave {
  public:
    StagedLocalSave() = default;
    StagedLocalSave(const StagedLocalSave&) = delete;
    StagedLocalSave& operator=(const StagedLocalSave&) = delete;
    ~StagedLocalSave();

    /// Writes the document of `slot` beside its target; false (and the
    /// whole save fails) when it could not be written.
    bool stage(int slot, const cJSON* doc);
    /// Renames every staged file into place when all were written; answers
    /// whether the whole save is in place.
    bool commit();

  private:
    struct Staged {
        std::string target;
        std::string temp;
    };
    std::vector<Staged> staged_;
    bool failed_ = false;
};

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
