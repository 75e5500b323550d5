// Passing a list's selection on when the selected row leaves the list, by
// each of the three rules the shop lists use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shop/SelectionPass.h"

namespace {

struct PassCase {
    const char* rows;  ///< one letter per row: 'o' eligible, '.' not
    int selected;
    int expected;
};

int pass(const PassCase& c, SelectionPass policy) {
    const std::string rows = c.rows;
    return passSelection(rows.size(), c.selected, policy, [&](int i) { return rows[i] == 'o'; });
}

void expectTable(SelectionPass policy, const std::vector<PassCase>& cases) {
    for (const PassCase& c : cases)
        EXPECT_EQ(pass(c, policy), c.expected) << "rows " << c.rows << ", selected " << c.selected;
}

}  // namespace

TEST(SelectionPass, AfterElseBefore) {
    expectTable(SelectionPass::AfterElseBefore, {
                                                    {"o.o.o", 2, 4},   // first eligible after
                                                    {"o..o.", 1, 3},   // skips rows that left
                                                    {"oo.o.", 3, 1},   // none after: last before
                                                    {"o.o..", 4, 2},   // the last row: nearest before
                                                    {".....", 2, -1},  // nothing left
                                                    {"..o..", 2, -1},  // never the selected row itself
                                                    {"..o.o", -1, 2},  // no selection: the first eligible
                                                    {"", 0, -1},
                                                    {"o.o", 7, 2},  // past the end: all rows before
                                                });
}

TEST(SelectionPass, NextElsePreviousOnlyWhenOpen) {
    expectTable(SelectionPass::NextElsePrevious, {
                                                     {"oooo", 1, 2},   // the very next row
                                                     {"oo.o", 1, -1},  // next row not open: no search on
                                                     {"oooo", 3, 2},   // the last row: the one before
                                                     {"oo.o", 3, -1},  // the one before not open
                                                     {"o", 0, -1},     // the only row
                                                     {"oo", -1, 0},
                                                     {"", 0, -1},
                                                 });
}

TEST(SelectionPass, AfterBeforeElseFirst) {
    expectTable(SelectionPass::AfterBeforeElseFirst, {
                                                         {"o.o.o", 2, 4},   // after
                                                         {"oo.o.", 3, 1},   // before
                                                         {"..o..", 2, 2},   // a stack left: keeps it
                                                         {"o", 0, 0},       // the only row, still eggs
                                                         {".....", 2, -1},  // the last egg hatched
                                                         {"...o", -1, 3},
                                                         {"", -1, -1},
                                                     });
}
