/*
 * Turns typed text into an int in one left-to-right scan that clamps at the ends of the range
 * instead of overflowing.
 */
#include "devtools/CheatNumbers.h"

#include <climits>

int cheatTypedNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulated as a negative number, whose range holds INT_MIN.
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 - (text[i] - '0');
        // Stopping at the first value past INT_MIN also keeps the long long itself from
        // overflowing, however many digits follow.
        if (value < static_cast<long long>(INT_MIN)) return negative ? INT_MIN : INT_MAX;
    }
    if (negative) return static_cast<int>(value);
    // 2147483648 is held as INT_MIN here, which has no positive int, so it becomes INT_MAX.
    return value < -static_cast<long long>(INT_MAX) ? INT_MAX : static_cast<int>(-value);
}
