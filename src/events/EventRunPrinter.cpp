/*
 * Turns each reported event or action into one text line and passes it to the sink; with an empty
 * sink nothing is formatted. The static line builders also work without a printer object.
 */
#include "events/EventRunPrinter.h"

#include <cstdio>

std::string EventRunPrinter::eventLine(const ST_EVENT_DATA& event) {
    const char* word = getEventTriggerWord(event.trigger);
    return "event " + event.id + " " + (*word ? std::string(word) : std::to_string(event.trigger));
}

std::string EventRunPrinter::actionLine(const ST_EVENT_ACTION& action) {
    // A kind without a keyword yields an empty string and is printed as its number.
    const char* keyword = eventActionKeyword(action.kind);
    std::string line = "action " + (*keyword ? std::string(keyword) : std::to_string(action.kind));
    std::string args;
    auto add = [&](const std::string& s) { args += (args.empty() ? "" : ",") + s; };
    for (const auto& t : action.texts) add(t);
    for (int i : action.ints) add(std::to_string(i));
    for (float r : action.reals) {
        char b[32];
        // %g drops trailing zeros, so 2.0 prints as 2.
        std::snprintf(b, sizeof b, "%g", static_cast<double>(r));
        add(b);
    }
    return args.empty() ? line : line + " " + args;
}

void EventRunPrinter::eventRun(const ST_EVENT_DATA& event) {
    if (sink_) sink_(eventLine(event));
}

void EventRunPrinter::actionRun(const ST_EVENT_ACTION& action) {
    if (sink_) sink_(actionLine(action));
}
