/*
 * Turns a parsed action or condition into one line of text, so that a test can compare a whole
 * event as a string. The printers keep no state, and both give "-" for a negative kind, where
 * nothing was parsed.
 */
#pragma once
// One-line prints of parsed conditions and actions for the golden tables.

#include <string>

#include "events/EventConditions.h"
#include "events/EventRecords.h"

namespace eventtest {

inline std::string fmtReal(float v) {
    char b[32];
    // %g drops trailing zeros, so 1.0f prints as "1" and 0.5f as "0.5".
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}

inline std::string dumpAction(const ST_EVENT_ACTION& a) {
    if (a.kind < 0) return "-";
    std::string s = std::to_string(a.kind) + " T[";
    for (size_t i = 0; i < a.texts.size(); ++i) s += (i ? "|" : "") + a.texts[i];
    s += "] I[";
    for (size_t i = 0; i < a.ints.size(); ++i) s += (i ? "," : "") + std::to_string(a.ints[i]);
    s += "] R[";
    for (size_t i = 0; i < a.reals.size(); ++i) s += (i ? "," : "") + fmtReal(a.reals[i]);
    s += "]";
    // Waves and names appear only when present, so the expected text of other actions ends after
    // R[].
    if (!a.waves.empty()) {
        s += " W[";
        for (size_t i = 0; i < a.waves.size(); ++i)
            s += (i ? "," : "") + a.waves[i].name + ":" + std::to_string(a.waves[i].entries.size());
        s += "]";
    }
    if (!a.names.empty()) {
        s += " N[";
        for (size_t i = 0; i < a.names.size(); ++i) s += (i ? "|" : "") + a.names[i];
        s += "]";
    }
    return s;
}

inline std::string dumpCondition(const ST_EVENT_CONDITION& c) {
    if (c.kind < 0) return "-";
    std::string s = std::to_string(c.kind);
    if (c.mode) s += " mode=" + std::to_string(c.mode);
    if (!c.name.empty()) s += " name=" + c.name;
    // An unset operator is spelled out as "none" because a negative op has no word to look up.
    s += std::string(" op=") + (c.op < 0 ? "none" : conditionOperatorWord(c.op));
    s += " v=" + std::to_string(c.value);
    if (!c.target.empty()) s += " target=" + c.target;
    if (!c.questId.empty()) s += " quest=" + c.questId;
    return s;
}

}  // namespace eventtest
