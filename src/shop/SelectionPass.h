#pragma once
// Where the selection of a popup-shop list goes when the selected row has
// left it (used up, learned, emptied). Every list of the shops passes it by
// one of three rules, all over row indices in list order:
//
// - `AfterElseBefore`: the first eligible row after the selected one, else
//   the last eligible row before it (the equipment lists of the socket shop
//   after a rune removal, the rune-training list after a training).
// - `NextElsePrevious`: only the very next row in list order (the row before
//   it when the selected row was the last one), and only when that row is
//   eligible; no search past it (the recipe-training list).
// - `AfterBeforeElseFirst`: as `AfterElseBefore`, and with neither the
//   first eligible row of the list. After and before cover every other row,
//   so that can only be the selected row itself: in the egg list a stack
//   that is not used up keeps its row, and when it is the only row left it
//   keeps the selection wherever it stands in the list.
//
// `eligible(i)` says whether row i may take the selection (visible, not
// done, still holding its goods). With no previous selection (`selected`
// below 0) every row counts as "after", so the first eligible row wins;
// a `selected` past the end counts every row as "before". The answer is
// the new row index, or -1 for no selection.

#include <cstddef>

enum class SelectionPass {
    AfterElseBefore,
    NextElsePrevious,
    AfterBeforeElseFirst,
};

template <class Eligible>
int passSelection(std::size_t rowCount, int selected, SelectionPass policy, Eligible&& eligible) {
    const int n = static_cast<int>(rowCount);
    if (n <= 0) return -1;
    if (policy == SelectionPass::NextElsePrevious) {
        int next = selected < 0 ? 0 : selected + 1;
        if (selected >= n - 1) next = selected >= n ? n - 1 : selected - 1;
        return next >= 0 && next < n && eligible(next) ? next : -1;
    }
    const int from = selected < 0 ? 0 : selected + 1;
    for (int i = from; i < n; ++i)
        if (eligible(i)) return i;
    const int back = selected >= n ? n - 1 : selected - 1;
    for (int i = back; i >= 0; --i)
        if (eligible(i)) return i;
    if (policy == SelectionPass::AfterBeforeElseFirst && selected >= 0 && selected < n && eligible(selected))
        return selected;
    return -1;
}

// A tap on a list row: the row whose select mark carries `tag` shows its
// mark, every other row hides its own. With `shownOnly` rows without a row
// node or with a hidden one are skipped (their marks stay as they are).
// Answers the marked row, or null when no row carries the tag. `Row` is any
// list record with `selectMark` and `rowNode` node pointers.
template <class Row, class List>
Row* markRowWithTag(List& rows, int tag, bool shownOnly) {
    Row* marked = nullptr;
    for (Row& row : rows) {
        if (!row.selectMark) continue;
        if (shownOnly && (!row.rowNode || !row.rowNode->isVisible())) continue;
        const bool hit = row.selectMark->getTag() == tag;
        row.selectMark->setVisible(hit);
        if (hit) marked = &row;
    }
    return marked;
}
