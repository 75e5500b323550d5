/*
 * Maps operator words to codes and back, and tests a condition by reducing the two operands to -1,
 * 0 or 1, so integers and texts share one switch.
 */
#include "events/EventConditions.h"

#include <cstring>

namespace {

// The position of a word is its operator code, so the order must match STATUS_EQUAL 0 to
// STATUS_SMALLER 5.
const char* const kOperatorWords[] = {"STATUS_EQUAL",   "STATUS_NOT_EQUAL",     "STATUS_GREATER_EQUAL",
                                      "STATUS_GREATER", "STATUS_SMALLER_EQUAL", "STATUS_SMALLER"};

template <typename Cmp>
bool compare(int op, Cmp cmp) {
    switch (op) {
        case STATUS_EQUAL:
            return cmp == 0;
        case STATUS_NOT_EQUAL:
            return cmp != 0;
        case STATUS_GREATER_EQUAL:
            return cmp >= 0;
        case STATUS_GREATER:
            return cmp > 0;
        case STATUS_SMALLER_EQUAL:
            return cmp <= 0;
        case STATUS_SMALLER:
            return cmp < 0;
        default:
            return false;
    }
}

}  // namespace

void setConditionOperator(const std::string& word, ST_EVENT_CONDITION& condition) {
    for (int i = 0; i < 6; ++i)
        if (word == kOperatorWords[i]) condition.op = i;
}

const char* conditionOperatorWord(int op) {
    return op >= 0 && op < 6 ? kOperatorWords[op] : "";
}

bool checkConditionOperator(int op, int stored, int current) {
    // Comparing instead of subtracting avoids overflow; stored 5 and current 3 give -1, so
    // STATUS_SMALLER holds.
    return compare(op, current < stored ? -1 : current > stored ? 1 : 0);
}

bool checkConditionOperator(int op, const std::string& stored, const std::string& current) {
    const int c = current.compare(stored);
    return compare(op, c < 0 ? -1 : c > 0 ? 1 : 0);
}
