#pragma once
// Numbers typed into the developer pages' fields.

#include <string>

/// The number at the start of `text`: leading blanks, an optional sign, then
/// the digits up to the first other character. A text without digits gives
/// 0; a number past the int range gives the nearest end of it.
int cheatTypedNumber(const std::string& text);
