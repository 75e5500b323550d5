#pragma once
// The comparison operators of event conditions.

#include <string>

#include "events/EventRecords.h"

/// Sets `op` from an operator word; any other word leaves it as it was.
void setConditionOperator(const std::string& word, ST_EVENT_CONDITION& condition);
/// The operator word of a code, or "" for none.
const char* conditionOperatorWord(int op);
/// Whether `current` stands to `stored` as the operator says; an invalid
/// operator never holds.
bool checkConditionOperator(int op, int stored, int current);
/// The same on texts, compared byte by byte.
bool checkConditionOperator(int op, const std::string& stored, const std::string& current);
