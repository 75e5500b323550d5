// The grid search: result codes, the corner rule, path banks and marks, and
// on random grids a check against a plain transcription of the search (full
// clears, heap scan) and against a breadth-first search.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "play/AStarPathNode.h"

namespace {

using Cell = std::pair<int, int>;

// Cells are 30 units wide and start at the origin, so cell (2, 0) has its centre at (75, 15).
// Using centres keeps the points away from cell borders.
eng::Vec2 centreOf(int x, int y) {
    return eng::Vec2(x * 30.0f + 15.0f, y * 30.0f + 15.0f);
}

// Owns a finder with its grid at the origin and lets the tests speak in cells instead of world
// points.
struct Grid {
    AStarPathNode finder;
    Grid(int cols, int rows, std::initializer_list<Cell> blocked = {}) {
        finder.initWalkAbility2dArray(cols, rows, eng::Vec2(0.0f, 0.0f));
        for (auto [x, y] : blocked) finder.setBlocked(x, y, true);
    }
    // Both points are given as cell centres. The returned code is also written to pathStatus here,
    // so a later check that another search cleared it has a nonzero value to start from.
    int find(int bank, Cell from, Cell to) {
        const int status =
            finder.AStarFindPath(bank, centreOf(from.first, from.second), centreOf(to.first, to.second));
        finder.pathStatus[bank] = status;
        return status;
    }
    // A bank stores x and y alternately and pathLength counts cells, not numbers: length 2 means
    // four values. The start cell is not part of the path.
    std::vector<Cell> path(int bank) const {
        std::vector<Cell> out;
        for (int i = 0; i < finder.pathLength[bank]; ++i) {
            out.emplace_back(finder.pathBank[bank][i * 2], finder.pathBank[bank][i * 2 + 1]);
        }
        return out;
    }
};

/// The search written out step by step: every array cleared in full, the
/// heap scanned for a cheaper parent. The fast search must agree with it.
struct ReferenceSearch {
    // The caller sizes blocked as cols by rows, indexed x first; run reads it without checking.
    int cols, rows;
    std::vector<std::vector<int>> blocked;
    std::vector<Cell> path;
    // Returns 1 with path filled, or 2 when the open cells run out. It has no codes for an equal
    // start and target or for a blocked target, so callers must leave those cases out.
    int run(Cell s, Cell t) {
        path.clear();
        // Flattens a cell with a stride of rows + 1: with 3 rows, cell (1, 2) lands at 1 * 4 + 2 =
        // 6.
        auto at = [&](int x, int y) { return x * (rows + 1) + y; };
        std::vector<int> which((cols + 1) * (rows + 1), 0), g(which.size(), 0), parX(which.size()),
            parY(which.size());
        // The heap is 1-based and holds item numbers, while ox, oy, f and h are indexed by item
        // number. Swapping two heap slots therefore moves no cell data.
        std::vector<int> heap(cols * rows + 2, 0), ox(heap.size()), oy(heap.size()), f(heap.size()),
            h(heap.size());
        const int closed = 12, open = 11;
        // The start uses item 1 but items begins at 0, so the first opened neighbour takes number
        // 1 again. By then the start has been copied to px and py and has left the heap.
        int count = 1, items = 0;
        heap[1] = 1;
        ox[1] = s.first;
        oy[1] = s.second;
        auto F = [&](int p) { return f[heap[p]]; };
        for (;;) {
            const int px = ox[heap[1]], py = oy[heap[1]];
            which[at(px, py)] = closed;
            // The last entry replaces the root before it sinks to its place. With one entry this
            // copies the slot onto itself and count becomes 0.
            heap[1] = heap[count];
            --count;
            for (int u = 1;;) {
                int v = u;
                if (2 * u + 1 <= count) {
                    // Ties move down, and the right child wins over an equal left one: with 20 at
                    // the parent and at both children, v ends at 2 * u + 1. Equal costs are common
                    // on a grid, so changing >= to > could yield a different path of the same cost
                    // and break the cell-by-cell comparison.
                    if (F(u) >= F(2 * u)) v = 2 * u;
                    if (F(v) >= F(2 * u + 1)) v = 2 * u + 1;
                } else if (2 * u <= count) {
                    if (F(u) >= F(2 * u)) v = 2 * u;
                }
                if (v == u) break;
                std::swap(heap[u], heap[v]);
                u = v;
            }
            for (int y = py - 1; y <= py + 1; ++y) {
                for (int x = px - 1; x <= px + 1; ++x) {
                    if (x < 0 || y < 0 || x >= cols || y >= rows) continue;
                    if (which[at(x, y)] == closed || blocked[x][y]) continue;
                    const bool diag = x != px && y != py;
                    // A diagonal needs both cells beside it free. Going from (0, 0) to (1, 1) is
                    // refused if either (0, 1) or (1, 0) is blocked.
                    if (diag && (blocked[px][y] || blocked[x][py])) continue;
                    // Integer costs in the ratio of about 1 to the square root of 2, so a diagonal
                    // at 14 beats two straight steps at 20.
                    const int step = diag ? 14 : 10;
                    if (which[at(x, y)] != open) {
                        ++count;
                        ++items;
                        heap[count] = items;
                        ox[items] = x;
                        oy[items] = y;
                        g[at(x, y)] = g[at(px, py)] + step;
                        // The estimate counts straight steps only and can exceed the real cost: a
                        // diagonal neighbour is rated 20 but costs 14. The path found is thus not
                        // guaranteed to be the cheapest, which is why the tests compare with this
                        // search and not with a shortest length.
                        h[items] = 10 * (std::abs(x - t.first) + std::abs(y - t.second));
                        f[items] = g[at(x, y)] + h[items];
                        parX[at(x, y)] = px;
                        parY[at(x, y)] = py;
                        // A new entry also rises past equal parents, whereas the update of an open
                        // cell below rises only past dearer ones. Both rules affect which of
                        // several equal paths comes out.
                        for (int m = count; m != 1 && F(m) <= F(m / 2); m /= 2)
                            std::swap(heap[m], heap[m / 2]);
                        which[at(x, y)] = open;
                    } else if (g[at(px, py)] + step < g[at(x, y)]) {
                        parX[at(x, y)] = px;
                        parY[at(x, y)] = py;
                        g[at(x, y)] = g[at(px, py)] + step;
                        // Finds the heap slot of the cell. The scan ends because a cell marked
                        // open is still in the heap.
                        int m = 1;
                        while (!(ox[heap[m]] == x && oy[heap[m]] == y)) ++m;
                        // Only the cost from the start has changed; the estimate to the target
                        // stays as it was, so f can only fall and the entry only needs to rise.
                        f[heap[m]] = g[at(x, y)] + h[heap[m]];
                        for (; m != 1 && F(m) < F(m / 2); m /= 2) std::swap(heap[m], heap[m / 2]);
                    }
                }
            }
            // Stops as soon as the target is opened, after the current cell's neighbours are done,
            // without waiting for it to become the cheapest entry.
            if (which[at(t.first, t.second)] == open) break;
            if (count == 0) return 2;
        }
        // Follows the parents back from the target and leaves the start out, so the result has the
        // same form as a bank's path after the reversal.
        for (Cell c = t; c != s; c = {parX[at(c.first, c.second)], parY[at(c.first, c.second)]})
            path.push_back(c);
        std::reverse(path.begin(), path.end());
        return 1;
    }
};

// A breadth-first flood that ignores costs and answers only whether a way exists. It applies the
// same corner rule as the searches; without it, cells joined by a forbidden diagonal would count
// as reachable.
bool reachable(const std::vector<std::vector<int>>& blocked, int cols, int rows, Cell s, Cell t) {
    std::vector<std::vector<bool>> seen(cols, std::vector<bool>(rows, false));
    std::deque<Cell> queue{s};
    seen[s.first][s.second] = true;
    while (!queue.empty()) {
        auto [px, py] = queue.front();
        queue.pop_front();
        if (Cell(px, py) == t) return true;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = px + dx, y = py + dy;
                if (x < 0 || y < 0 || x >= cols || y >= rows || seen[x][y] || blocked[x][y]) continue;
                if (dx && dy && (blocked[px][y] || blocked[x][py])) continue;
                seen[x][y] = true;
                queue.emplace_back(x, y);
            }
        }
    }
    return false;
}

}  // namespace

TEST(AStarPathNode, ResultCodesAndTruncationAtTheOrigin) {
    // The conversion to cells divides by 30 and cuts toward zero: -29 / 30 becomes column 0, while
    // -30 / 30 becomes -1 and lies outside. On the far side, x = 120 gives column 4 of a grid
    // whose last column is 3.
    Grid grid(4, 3, {{3, 2}, {2, 0}});
    struct Case {
        eng::Vec2 from, to;
        int code;
    } cases[] = {
        {centreOf(0, 0), centreOf(3, 0), 1},
        {centreOf(0, 0), centreOf(3, 2), 0},                    // blocked target
        {centreOf(0, 0), eng::Vec2(4 * 30.0f, 15.0f), 0},       // one column past the grid
        {eng::Vec2(-29.0f, 15.0f), centreOf(1, 1), 1},          // under a cell left of the origin: column 0
        {eng::Vec2(-30.0f, 15.0f), centreOf(1, 1), 0},          // a full cell left: outside
        {eng::Vec2(15.0f, -0.5f), centreOf(1, 1), 1},           // just below: row 0
        {centreOf(2, 0), centreOf(2, 0) + eng::Vec2(5, 5), 3},  // same cell, even a blocked one
        {centreOf(2, 0), centreOf(0, 2), 1},                    // a blocked start does not stop the search
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.finder.AStarFindPath(1, c.from, c.to), c.code) << c.from.x << "," << c.from.y;
    }
    // A full column of blocked cells separates start and target. Both are valid, so the code is 2
    // for no way and not 0 for a bad request.
    Grid walled(3, 3, {{1, 0}, {1, 1}, {1, 2}});
    EXPECT_EQ(walled.find(0, {0, 0}, {2, 2}), 2);
    // Without a grid even the origin lies outside, and the search returns 0.
    AStarPathNode empty;
    EXPECT_EQ(empty.AStarFindPath(1, centreOf(0, 0), centreOf(1, 0)), 0);
}

TEST(AStarPathNode, NoCornerCuttingAndSmallGoldenPaths) {
    // Right and upper neighbours of the start blocked: the start is sealed in.
    Grid sealed(3, 3, {{1, 0}, {0, 1}});
    // The target itself is free; it is refused because both cells beside the only remaining step,
    // the diagonal, are blocked.
    EXPECT_EQ(sealed.find(1, {0, 0}, {1, 1}), 2);
    // One side blocked: the diagonal is refused and the walk goes round.
    Grid oneSide(3, 3, {{1, 0}});
    ASSERT_EQ(oneSide.find(1, {0, 0}, {1, 1}), 1);
    EXPECT_EQ(oneSide.path(1), (std::vector<Cell>{{0, 1}, {1, 1}}));
    // Open ground: the diagonal first, the search stopping once the target is open.
    Grid open(3, 3);
    ASSERT_EQ(open.find(1, {0, 0}, {2, 2}), 1);
    EXPECT_EQ(open.path(1), (std::vector<Cell>{{1, 1}, {2, 2}}));
    // A neighbour: one step, one pair.
    ASSERT_EQ(open.find(1, {0, 0}, {1, 0}), 1);
    EXPECT_EQ(open.finder.pathLength[1], 1);
    EXPECT_EQ(open.path(1), (std::vector<Cell>{{1, 0}}));
    std::vector<eng::Vec2> points;
    open.finder.ReadPath(points, 1);
    ASSERT_EQ(points.size(), 1u);
    // ReadPath turns cells back into world points at their centres, here (45, 15).
    EXPECT_EQ(points[0], centreOf(1, 0));
}

TEST(AStarPathNode, BanksStepsAndTheMarkReset) {
    // The wall stands in column 2 across the straight line from (0, 2) to (5, 2), so the path has
    // to bend and is worth comparing again later.
    Grid grid(6, 6, {{2, 1}, {2, 2}, {2, 3}});
    ASSERT_EQ(grid.find(1, {0, 2}, {5, 2}), 1);
    const std::vector<Cell> first = grid.path(1);
    const int length = grid.finder.pathLength[1];
    eng::Vec2 p(-1, -1);
    // Points are numbered from 1 to the path length. Zero and length + 1 return 0 and leave the
    // output untouched, as the (-1, -1) kept in p shows.
    EXPECT_EQ(grid.finder.getPathOnePoint(1, 0, p), 0);
    EXPECT_EQ(grid.finder.getPathOnePoint(1, length + 1, p), 0);
    EXPECT_EQ(p, eng::Vec2(-1, -1));
    ASSERT_EQ(grid.finder.getPathOnePoint(1, length, p), 1);
    EXPECT_EQ(p, centreOf(5, 2));

    // A search on bank 2 clears bank 1's path and status.
    ASSERT_EQ(grid.find(2, {0, 0}, {1, 0}), 1);
    EXPECT_EQ(grid.finder.pathLength[1], 0);
    EXPECT_EQ(grid.finder.pathStatus[1], 0);
    EXPECT_EQ(grid.finder.getPathOnePoint(1, 1, p), 0);
    // A failed search leaves nothing to read.
    EXPECT_EQ(grid.find(2, {0, 0}, {2, 2}), 0);
    EXPECT_EQ(grid.finder.getPathOnePoint(2, 1, p), 0);

    // Past the mark limit the marks restart at 10 and the result is the same.
    grid.finder.closedMark = 1000001;
    // The marks restart at 10 and this one search brings closedMark to 12. If old marks survived
    // the restart, cells from earlier searches could pass for open or closed, and the path would
    // differ from the first one.
    ASSERT_EQ(grid.find(1, {0, 2}, {5, 2}), 1);
    EXPECT_EQ(grid.finder.closedMark, 12);
    EXPECT_EQ(grid.path(1), first);
}

TEST(AStarPathNode, RandomGridsAgreeWithThePlainSearchAndWithReachability) {
    // The fixed seed repeats the same grids in each run, so the round number in a failure message
    // is enough to find the case again.
    std::mt19937 rng(12345);
    for (int round = 0; round < 300; ++round) {
        // Sizes run from 2 to 15 and the blocked share from 0 to 44 percent, which gives both open
        // and walled-off grids.
        const int cols = 2 + static_cast<int>(rng() % 14);
        const int rows = 2 + static_cast<int>(rng() % 14);
        const int percent = static_cast<int>(rng() % 45);
        Grid grid(cols, rows);
        ReferenceSearch ref{cols, rows, std::vector<std::vector<int>>(cols, std::vector<int>(rows, 0)), {}};
        for (int x = 0; x < cols; ++x) {
            for (int y = 0; y < rows; ++y) {
                if (static_cast<int>(rng() % 100) < percent) {
                    grid.finder.setBlocked(x, y, true);
                    ref.blocked[x][y] = 1;
                }
            }
        }
        // Several searches on one grid, so leftovers of earlier ones would show.
        for (int search = 0; search < 4; ++search) {
            const Cell s(rng() % cols, rng() % rows), t(rng() % cols, rng() % rows);
            // The finder answers these with 3 and 0, codes the reference does not produce. A
            // blocked start is kept, since it does not stop either search.
            if (s == t || ref.blocked[t.first][t.second]) continue;
            const int code = grid.find(1, s, t);
            ASSERT_EQ(code, ref.run(s, t)) << "round " << round;
            // Ties the failure code to the flood fill in both directions: 2 when no way exists,
            // and only then.
            ASSERT_EQ(code == 2, !reachable(ref.blocked, cols, rows, s, t)) << "round " << round;
            if (code != 1) continue;
            const std::vector<Cell> path = grid.path(1);
            ASSERT_EQ(path, ref.path) << "round " << round;
            // The path leaves out the start, so the walk begins there. Checking the steps on their
            // own catches a mistake that both searches might share.
            Cell at = s;
            for (const Cell& c : path) {
                const int dx = c.first - at.first, dy = c.second - at.second;
                ASSERT_TRUE(std::abs(dx) <= 1 && std::abs(dy) <= 1 && (dx || dy));
                ASSERT_FALSE(ref.blocked[c.first][c.second]);
                if (dx && dy) {
                    // At a diagonal step both cells beside it must be free, the one in the old
                    // column as well as the one in the new.
                    ASSERT_FALSE(ref.blocked[at.first][c.second] || ref.blocked[c.first][at.second]);
                }
                at = c;
            }
            ASSERT_EQ(at, t);
        }
    }
}
