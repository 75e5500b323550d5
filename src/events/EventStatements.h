#pragma once
// Condition and action statements: the tokeniser and the two statement
// tables. A statement is a keyword and comma-separated arguments; the
// keyword together with the number of tokens picks one table row, and the
// row's stored layout says which tokens (and which object_data cells) go to
// the texts, integers and reals of the record.

#include <string>
#include <string_view>
#include <vector>

#include "events/EventRecords.h"

struct cJSON;
class EventMapServices;
class EventSceneServices;
class EventDataTables;

/// Only this many characters of a statement take part in tokenising.
constexpr size_t kStatementMaxChars = 1022;

/// Splits a statement at commas: its first 1022 characters (up to a NUL),
/// empty fields dropped, spaces kept in the tokens.
std::vector<std::string> tokenizeStatement(std::string_view text);

/// What parsing a statement may reach: the map's nick table and level, the
/// play scene's flags (the no-monster-remains condition resets its flag),
/// the object rows and the script's named lists. Any of them may be null.
struct EventParseContext {
    EventMapServices* map = nullptr;
    EventSceneServices* scene = nullptr;
    const EventDataTables* tables = nullptr;
    const cJSON* root = nullptr;
};

/// Parses a condition statement into `out` (kind -1 when unrecognised).
void parseEventCondition(std::string_view text, ST_EVENT_CONDITION& out, const EventParseContext& ctx);

/// Parses an action statement with one of the two parsers (1: the keywords
/// of codes below 166, 2: codes 166 to 183). True when the statement
/// matched a keyword and was completed; `out.kind` stays -1 otherwise.
bool parseEventAction(std::string_view text, ST_EVENT_ACTION& out, int parser, const EventParseContext& ctx);

/// The statement text of a script item: the item's own text (mode 1) or its
/// "value" member (mode 2); "N" when that is missing or not a text.
std::string statementText(const cJSON* item, int mode);

/// Numbers of statements: integers by the standard conversion (leading
/// digits, 0 for none, clamped to the int range), reals narrowed to float.
int eventStatementInt(const std::string& text);
float eventStatementReal(const std::string& text);

/// The first keyword that produces an action code ("" for none).
const char* eventActionKeyword(int code);
/// The first keyword of a condition code and mode ("" for none).
const char* eventConditionKeyword(int code, int mode);
/// The highest action or condition code.
constexpr int kEventCodeCount = 184;
/// Whether a code is a condition code (never an action).
bool isEventConditionCode(int code);

/// How many texts, integers and reals the executor reads for an action code
/// (the statement rows' stored layouts). An action holding fewer does
/// nothing.
struct EventActionNeeds {
    int texts = 0;
    int ints = 0;
    int reals = 0;
};
EventActionNeeds eventActionNeeds(int code);
/// Whether an action holds at most what its code's statements store.
bool eventActionArgumentsFit(const ST_EVENT_ACTION& action);

/// Every row of the two tables, for tools and tests: keyword, token count
/// (-1 for the one keyword taken with most counts), code and parser.
struct EventStatementRow {
    const char* keyword;
    int tokens;
    int code;
    int parser;  // 0 condition, 1 or 2 action parser
};
const std::vector<EventStatementRow>& eventStatementRows();
