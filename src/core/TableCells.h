#pragma once
// Small helpers over the data tables for the game rules: a row, a cell, and
// cells read as numbers. Every helper answers "none" (null, "", or the
// fallback) for a missing table, row or cell, and treats "-1" as an empty
// cell only where the caller asks for it.

#include <string>
#include <vector>

/// The first row of `table` whose cell 0 is `key`, or null.
const std::vector<std::string>* tableRow(const char* table, const std::string& key);
/// Cell `column` of that row, or null.
const std::string* tableCell(const char* table, const std::string& key, int column);
/// The cell as an integer (atoi rules: leading digits), or `fallback` when absent.
int tableCellInt(const char* table, const std::string& key, int column, int fallback = 0);
/// The cell as a float (leading number text), or `fallback` when absent or
/// when its number is no finite float (1e300, "inf", "nan").
float tableCellFloat(const char* table, const std::string& key, int column, float fallback = 0.0f);
/// Every row of a table (empty when the table is unknown or empty).
const std::vector<std::vector<std::string>>& tableRows(const char* table);

/// The same reads on a row already found (a null row has no cells).
const std::string* rowCell(const std::vector<std::string>* row, int column);
/// The cell's text, or "" when absent.
std::string rowCellText(const std::vector<std::string>* row, int column);
int rowCellInt(const std::vector<std::string>* row, int column, int fallback = 0);
float rowCellFloat(const std::vector<std::string>* row, int column, float fallback = 0.0f);

/// A cell's text read as a float by the rule above; `fallback` when it is no
/// finite float.
float cellTextFloat(const std::string& text, float fallback = 0.0f);
