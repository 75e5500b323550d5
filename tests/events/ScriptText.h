/*
 * scriptText puts each EventEntry into an "events" array and each map entry into a sibling array
 * of objects with one "value" member, then returns the cJSON tree as unformatted text.
 */
#pragma once
// Builds small event scripts for tests: one entry per event, named lists
// as extra top-level members.

#include <cjson/cJSON.h>

#include <map>
#include <string>
#include <vector>

namespace eventtest {

// Positional initialisers follow this order, with result before mcondition, while scriptText
// writes Mcondition before result.
struct EventEntry {
    std::string id;
    std::string trigger = "ETC_TRIGGER";
    std::string condition = "N";
    std::string result = "N";
    std::string mcondition = "N";
    std::string mresult = "N";
};

inline std::string scriptText(const std::vector<EventEntry>& events,
                              const std::map<std::string, std::vector<std::string>>& lists = {}) {
    cJSON* root = cJSON_CreateObject();
    cJSON* array = cJSON_AddArrayToObject(root, "events");
    for (const auto& e : events) {
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "id", e.id.c_str());
        cJSON_AddStringToObject(o, "trigger", e.trigger.c_str());
        cJSON_AddStringToObject(o, "condition", e.condition.c_str());
        cJSON_AddStringToObject(o, "Mcondition", e.mcondition.c_str());
        cJSON_AddStringToObject(o, "result", e.result.c_str());
        cJSON_AddStringToObject(o, "Mresult", e.mresult.c_str());
        cJSON_AddItemToArray(array, o);
    }
    for (const auto& [name, values] : lists) {
        // std::map iterates by key, so the lists appear in name order, not in the order a test
        // wrote them.
        cJSON* list = cJSON_AddArrayToObject(root, name.c_str());
        for (const auto& v : values) {
            cJSON* o = cJSON_CreateObject();
            cJSON_AddStringToObject(o, "value", v.c_str());
            cJSON_AddItemToArray(list, o);
        }
    }
    // The printed buffer is separate from the tree, so both need freeing, and the text is copied
    // out first.
    char* printed = cJSON_PrintUnformatted(root);
    std::string text = printed;
    cJSON_free(printed);
    cJSON_Delete(root);
    return text;
}

}  // namespace eventtest
