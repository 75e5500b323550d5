/*
 * Finds event flags by name and changes them in place; set and add both go through find, so a name
 * in both lists changes only its game-wide entry.
 */
#include "events/EventFlagLists.h"

#include <algorithm>
#include <cstdint>

#include "core/GameCommonInfo.h"
#include "events/QuestFunctions.h"

void EventFlagLists::loadPlayFlags() {
    initEventFlageDataList(playFlags, "event_flag_data");
}

EVENT_FLAGE_DATA* EventFlagLists::find(const std::string& name) {
    for (auto& f : GameCommonInfo::getInstance()->globalEventFlagList)
        if (f.flagId == name) return &f;
    for (auto& f : playFlags)
        if (f.flagId == name) return &f;
    return nullptr;
}

bool EventFlagLists::set(const std::string& name, int value) {
    EVENT_FLAGE_DATA* f = find(name);
    if (!f) return false;
    f->value = value;
    return true;
}

bool EventFlagLists::add(const std::string& name, int amount) {
    EVENT_FLAGE_DATA* f = find(name);
    if (!f) return false;
    // Summed in long long and clamped, so adding 1 to 2147483647 keeps that value instead of
    // overflowing.
    const long long sum = static_cast<long long>(f->value) + amount;
    f->value = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
    return true;
}

void EventFlagLists::resetPlay() {
    // Game-wide flags keep their values.
    for (auto& f : playFlags) f.value = 0;
}
