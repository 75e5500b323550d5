// Typed numbers of the developer pages: blanks, sign, digits up to the first
// other character, nothing gives 0, and the int range holds.
#include <gtest/gtest.h>

#include <climits>

#include "devtools/CheatNumbers.h"

TEST(CheatTypedNumber, ReadsTheLeadingNumberAndSaturates) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"2", 2},
        {"7", 7},
        {"  42", 42},
        {"+15", 15},
        {"-3", -3},
        {"12ab", 12},
        {"", 0},
        {"-", 0},
        {"abc", 0},
        {" - 5", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
        {"0000000000000000000000012", 12},
    };
    for (const auto& c : cases) EXPECT_EQ(cheatTypedNumber(c.text), c.value) << '"' << c.text << '"';
}
