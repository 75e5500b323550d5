#pragma once
// Typed reads of one member of a JSON object for the item and story readers:
// a missing member, or one of the wrong kind, leaves the target unchanged.
// Member names match without regard to letter case.

#include <cstdint>
#include <string>

struct cJSON;

void jsonReadInt(const cJSON* object, const char* name, int32_t* target);
void jsonReadInt64(const cJSON* object, const char* name, int64_t* target);
void jsonReadFloat(const cJSON* object, const char* name, float* target);
void jsonReadText(const cJSON* object, const char* name, std::string* target);
