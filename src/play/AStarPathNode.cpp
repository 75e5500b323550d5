#include "play/AStarPathNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace {
constexpr float kCell = 30.0f;
// Column and row steps of the nine neighbour slots (slot 4 is the cell itself).
constexpr int kDx[9] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
constexpr int kDy[9] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
constexpr int kMarkLimit = 1000000;
// The list mark of a blocked cell; search marks are always positive.
constexpr int kBlockedMark = -1;
}  // namespace

AStarPathNode::AStarPathNode() = default;

AStarPathNode::~AStarPathNode() {
    releaseAll();
}

void AStarPathNode::releaseAll() {
    delWalkAbility2dArray();
    delOpenXOpenY();
    delWhichList();
    delGcostArray();
    delOpenList();
    delFcostArray();
    delHcostArray();
    delParentXParentY();
    delPathBank();
    delPath_Length_Location_Status();
}

void AStarPathNode::delWalkAbility2dArray() {
    for (auto& column : walkAbility) std::vector<AStarNode>().swap(column);
    std::vector<std::vector<AStarNode>>().swap(walkAbility);
}
void AStarPathNode::delOpenXOpenY() {
    std::vector<AStarOpenItem>().swap(openItems_);
    std::vector<int>().swap(heapPos_);
}
void AStarPathNode::delWhichList() {
    std::vector<CellState>().swap(cells_);

    std::vector<int>().swap(touched_);
    std::vector<unsigned char>().swap(blocked_);
    flatReady_ = false;
}
void AStarPathNode::delGcostArray() {}  // the costs live in the cell states
void AStarPathNode::delOpenList() {
    std::vector<AStarHeapEntry>().swap(heap_);
}
void AStarPathNode::delFcostArray() {}
void AStarPathNode::delHcostArray() {}
void AStarPathNode::delParentXParentY() {
    std::vector<AStarCellLink>().swap(links_);
}
void AStarPathNode::delPathBank() {
    for (auto& bank : pathBank) std::vector<int>().swap(bank);
    std::vector<std::vector<int>>().swap(pathBank);
}
void AStarPathNode::delPath_Length_Location_Status() {
    std::vector<int>().swap(pathLength);
    std::vector<int>().swap(pathLocation);
    std::vector<int>().swap(pathStatus);
}

void AStarPathNode::initWalkAbility2dArray(int c, int r, const eng::Vec2& origin) {
    if (c <= 0 || r <= 0) return;
    releaseAll();
    cols = c;
    rows = r;
    cellSize = eng::Size(kCell, kCell);
    origin_ = origin;
    walkAbility.assign(cols, std::vector<AStarNode>(rows));
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) {
            AStarNode& cell = walkAbility[x][y];
            cell.column = x;
            cell.row = y;
            cell.anchor = eng::Vec2(0.5f, 0.5f);
            cell.position =
                eng::Vec2(x * kCell + origin.x + kCell * 0.5f, y * kCell + origin.y + kCell * 0.5f);
            cell.blocked = 0;
        }
    }
    stride_ = cols + 2;
    // The visiting order of the neighbours: rows from below to above, and in
    // each row columns from left to right (index 4 is the cell itself).
    for (int dy = -1, k = 0; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) neighbour_[k++] = dy * stride_ + dx;
    }
    const size_t items = static_cast<size_t>(cols) * rows + 2;
    const size_t cells = static_cast<size_t>(cols + 2) * (rows + 2);
    openItems_.assign(items, AStarOpenItem{});
    heapPos_.assign(items, 0);
    heap_.assign(items, AStarHeapEntry{});

    cells_.assign(cells, CellState{});
    links_.assign(cells, AStarCellLink{});
    blocked_.assign(cells, 1);
    flatReady_ = false;
    touched_.clear();
    touched_.reserve(cells);
    const int banks = pathBankMax + 1;
    pathLength.assign(banks, 0);
    pathLocation.assign(banks, 0);
    pathStatus.assign(banks, 0);
    pathBank.assign(banks, std::vector<int>(4, 0));
}

void AStarPathNode::syncBlocked() {
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) blocked_[flat(x, y)] = walkAbility[x][y].blocked ? 1 : 0;
    }
    for (size_t c = 0; c < cells_.size(); ++c) cells_[c].which = blocked_[c] ? kBlockedMark : 0;
    flatReady_ = true;
}

void AStarPathNode::initGcostArray() {
    for (CellState& c : cells_) c.g = 0;
}

bool AStarPathNode::cellInside(float px, float py, int& cx, int& cy) const {
    const float qx = px / cellSize.width;
    const float qy = py / cellSize.height;
    // Truncation toward zero: anything above -1 lands in column or row 0.
    if (!(qx > -1.0f) || !(qx < static_cast<float>(cols))) return false;
    if (!(qy > -1.0f) || !(qy < static_cast<float>(rows))) return false;
    cx = static_cast<int>(qx);
    cy = static_cast<int>(qy);
    return cx >= 0 && cx < cols && cy >= 0 && cy < rows;
}

void AStarPathNode::resetBanks() {
    for (int b = 0; b <= pathBankMax; ++b) {
        pathLength[b] = 0;
        pathLocation[b] = 0;
        pathBank[b].assign(4, 0);
        pathStatus[b] = 0;
    }
}

// Heap moves shift entries into a hole instead of swapping pairs: the same
// positions result, with one write per level.
namespace {

/// Sinks `e` from position 1 of a heap of `count` entries. Ties move the
/// entry down, and between equal children the right one wins.
inline void sinkFromTop(AStarHeapEntry* heap, int* pos, int count, AStarHeapEntry e) {
    int u = 1;
    for (;;) {
        const int l = 2 * u;
        int v = u;
        if (l + 1 <= count) {
            int fv = e.f;
            if (e.f >= heap[l].f) {
                v = l;
                fv = heap[l].f;
            }
            if (fv >= heap[l + 1].f) v = l + 1;
        } else if (l <= count) {
            if (e.f >= heap[l].f) v = l;
        }
        if (v == u) break;
        heap[u] = heap[v];
        pos[heap[u].item] = u;
        u = v;
    }
    heap[u] = e;
    pos[e.item] = u;
}

/// Raises `e` from position `at`: while its F is at most (`strict`: below)
/// its parent's, the two change places.
template <bool Strict>
inline void riseFrom(AStarHeapEntry* heap, int* pos, int at, AStarHeapEntry e) {
    while (at != 1) {
        const AStarHeapEntry parent = heap[at >> 1];
        if (Strict ? !(e.f < parent.f) : !(e.f <= parent.f)) break;
        heap[at] = parent;
        pos[parent.item] = at;
        at >>= 1;
    }
    heap[at] = e;
    pos[e.item] = at;
}

}  // namespace

int AStarPathNode::AStarFindPath(int bank, const eng::Vec2& start, const eng::Vec2& target) {
    if (cols <= 0 || rows <= 0 || bank < 0 || bank > pathBankMax) return ASTAR_OUTSIDE_OR_BLOCKED;
    int sx, sy, tx, ty;
    if (!cellInside(start.x, start.y, sx, sy) || !cellInside(target.x, target.y, tx, ty)) {
        return ASTAR_OUTSIDE_OR_BLOCKED;
    }
    if (sx == tx && sy == ty) return ASTAR_SAME_CELL;
    if (walkAbility[tx][ty].blocked) return ASTAR_OUTSIDE_OR_BLOCKED;
    if (!flatReady_) syncBlocked();

    if (closedMark > kMarkLimit) {
        for (size_t c = 0; c < cells_.size(); ++c) cells_[c].which = blocked_[c] ? kBlockedMark : 0;
        closedMark = 10;
    }
    // Clear what the previous search touched. Only the list marks of the
    // cells it reached need it: a cell's cost, parent and item, and every
    // open item and heap position, are written by a search before it reads
    // them, so stale values of an earlier search are never seen.
    resetBanks();
    CellState* cell = cells_.data();
    AStarCellLink* link = links_.data();
    for (int c : touched_) cell[c].which = blocked_[c] ? kBlockedMark : 0;
    // The cells this search marks, written through a cursor into room made
    // for every cell (each cell is marked at most once).
    touched_.resize(cells_.size());
    int* touchedEnd = touched_.data();

    closedMark += 2;
    const int closed = closedMark;
    const int open = closedMark - 1;
    const unsigned char* blocked = blocked_.data();
    AStarHeapEntry* heap = heap_.data();
    AStarOpenItem* item = openItems_.data();
    int* heapPos = heapPos_.data();

    const int startIdx = flat(sx, sy);
    const int targetIdx = flat(tx, ty);
    int count = 1;
    int items = 0;
    const int stride = stride_;
    *touchedEnd++ = startIdx;
    cell[startIdx].g = 0;
    heap[1] = AStarHeapEntry{0, 1};
    heapPos[1] = 1;
    item[1] = AStarOpenItem{startIdx, sx, sy, 0};
    bool found = false;

    for (;;) {
        const int top = heap[1].item;
        const int p = item[top].cell;
        const int px = item[top].x;
        const int py = item[top].y;
        cell[p].which = closed;
        --count;
        if (count > 0) sinkFromTop(heap, heapPos, count, heap[count + 1]);

        const int pg = cell[p].g;
        // One neighbour slot, resolved at compile time: K = 3 (dy + 1) + dx + 1.
        auto visit = [&](auto slot) {
            constexpr int K = decltype(slot)::value;
            constexpr int dx = kDx[K], dy = kDy[K];
            constexpr bool diagonal = dx != 0 && dy != 0;
            const int idx = p + dy * stride + dx;
            CellState& n = cell[idx];
            // Blocked cells carry a mark of their own; a blocked start cell
            // is closed like any other.
            if (n.which == closed || n.which == kBlockedMark) return;
            // Both side neighbours of a diagonal step must be open: no
            // cutting of corners.
            if (diagonal && (blocked[p + dy * stride] || blocked[p + dx])) return;
            const int cost = pg + (diagonal ? 14 : 10);
            if (n.which != open) {
                ++count;
                ++items;
                const int x = px + dx;
                const int y = py + dy;
                const int hc = 10 * (std::abs(x - tx) + std::abs(y - ty));
                item[items] = AStarOpenItem{idx, x, y, hc};
                n.g = cost;
                riseFrom<false>(heap, heapPos, count, AStarHeapEntry{cost + hc, items});
                link[idx] = AStarCellLink{p, items};
                *touchedEnd++ = idx;  // a new cell: never marked in this search
                n.which = open;
            } else if (cost < n.g) {
                link[idx].parent = p;
                n.g = cost;
                const int it = link[idx].item;
                riseFrom<true>(heap, heapPos, heapPos[it], AStarHeapEntry{cost + item[it].h, it});
            }
        };
        // Rows from below to above, columns from left to right; slot 4 is
        // the cell itself (closed).
        visit(std::integral_constant<int, 0>{});
        visit(std::integral_constant<int, 1>{});
        visit(std::integral_constant<int, 2>{});
        visit(std::integral_constant<int, 3>{});
        visit(std::integral_constant<int, 5>{});
        visit(std::integral_constant<int, 6>{});
        visit(std::integral_constant<int, 7>{});
        visit(std::integral_constant<int, 8>{});
        if (cell[targetIdx].which == open) {
            found = true;
            break;
        }
        if (count == 0) break;
    }
    touched_.resize(static_cast<size_t>(touchedEnd - touched_.data()));
    if (!found) return ASTAR_NO_PATH;

    // The path from the target back to the start, then turned round. Each
    // reached cell's open item knows its column and row.
    std::vector<int>& path = pathBank[bank];
    path.clear();
    for (int c = targetIdx; c != startIdx; c = link[c].parent) {
        const AStarOpenItem& reached = item[link[c].item];
        path.push_back(reached.x);
        path.push_back(reached.y);
    }
    const int length = static_cast<int>(path.size() / 2);
    for (int i = 0, j = length - 1; i < j; ++i, --j) {
        std::swap(path[i * 2], path[j * 2]);
        std::swap(path[i * 2 + 1], path[j * 2 + 1]);
    }
    pathLength[bank] = length;
    return ASTAR_FOUND;
}

void AStarPathNode::ReadPath(std::vector<eng::Vec2>& out, int bank) const {
    if (bank < 0 || bank >= static_cast<int>(pathLength.size())) return;
    const std::vector<int>& path = pathBank[bank];
    out.reserve(out.size() + static_cast<size_t>(pathLength[bank]));
    for (int i = 0; i < pathLength[bank]; ++i) {
        const int x = path[i * 2];
        const int y = path[i * 2 + 1];
        // The cell's centre by the set-up's own formula (the cells keep it
        // too; this avoids a walk through every column).
        if (x >= 0 && x < cols && y >= 0 && y < rows) {
            out.emplace_back(x * kCell + origin_.x + kCell * 0.5f, y * kCell + origin_.y + kCell * 0.5f);
        }
    }
}

int AStarPathNode::getPathOnePoint(int bank, int step, eng::Vec2& out) const {
    if (bank < 0 || bank >= static_cast<int>(pathStatus.size())) return 0;
    if (pathStatus[bank] != ASTAR_FOUND || step < 1 || step > pathLength[bank]) return 0;
    const int x = pathBank[bank][(step - 1) * 2];
    const int y = pathBank[bank][(step - 1) * 2 + 1];
    if (x < 0 || x >= cols || y < 0 || y >= rows) return 0;
    out = walkAbility[x][y].position;
    return 1;
}
