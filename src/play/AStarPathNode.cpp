#include "play/AStarPathNode.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr float kCell = 30.0f;
constexpr int kMarkLimit = 1000000;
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
    std::vector<int>().swap(openX_);
    std::vector<int>().swap(openY_);
    std::vector<int>().swap(heapPos_);
}
void AStarPathNode::delWhichList() {
    std::vector<int>().swap(whichList_);
    std::vector<int>().swap(itemOfCell_);
    std::vector<int>().swap(touched_);
}
void AStarPathNode::delGcostArray() {
    std::vector<int>().swap(gCost_);
}
void AStarPathNode::delOpenList() {
    std::vector<int>().swap(openList_);
}
void AStarPathNode::delFcostArray() {
    std::vector<int>().swap(fCost_);
}
void AStarPathNode::delHcostArray() {
    std::vector<int>().swap(hCost_);
}
void AStarPathNode::delParentXParentY() {
    std::vector<int>().swap(parentX_);
    std::vector<int>().swap(parentY_);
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
    const size_t items = static_cast<size_t>(cols) * rows + 2;
    const size_t cells = static_cast<size_t>(cols + 1) * (rows + 1);
    openX_.assign(items, 0);
    openY_.assign(items, 0);
    heapPos_.assign(items, 0);
    openList_.assign(items, 0);
    fCost_.assign(items, 0);
    hCost_.assign(items, 0);
    whichList_.assign(cells, 0);
    parentX_.assign(cells, 0);
    parentY_.assign(cells, 0);
    gCost_.assign(cells, 0);
    itemOfCell_.assign(cells, 0);
    touched_.clear();
    touched_.reserve(cells);
    lastItemCount_ = 0;
    const int banks = pathBankMax + 1;
    pathLength.assign(banks, 0);
    pathLocation.assign(banks, 0);
    pathStatus.assign(banks, 0);
    pathBank.assign(banks, std::vector<int>(4, 0));
}

void AStarPathNode::initGcostArray() {
    std::fill(gCost_.begin(), gCost_.end(), 0);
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

void AStarPathNode::swapHeap(int a, int b) {
    std::swap(openList_[a], openList_[b]);
    heapPos_[openList_[a]] = a;
    heapPos_[openList_[b]] = b;
}

void AStarPathNode::sinkTop(int count) {
    int u = 1;
    for (;;) {
        int v = u;
        if (2 * u + 1 <= count) {
            if (fCost_[openList_[u]] >= fCost_[openList_[2 * u]]) v = 2 * u;
            if (fCost_[openList_[v]] >= fCost_[openList_[2 * u + 1]]) v = 2 * u + 1;
        } else if (2 * u <= count) {
            if (fCost_[openList_[u]] >= fCost_[openList_[2 * u]]) v = 2 * u;
        }
        if (v == u) return;
        swapHeap(u, v);
        u = v;
    }
}

void AStarPathNode::rise(int pos, bool strict) {
    while (pos != 1) {
        const int f = fCost_[openList_[pos]];
        const int fp = fCost_[openList_[pos / 2]];
        if (strict ? !(f < fp) : !(f <= fp)) break;
        swapHeap(pos, pos / 2);
        pos /= 2;
    }
}

int AStarPathNode::AStarFindPath(int bank, const eng::Vec2& start, const eng::Vec2& target) {
    if (cols <= 0 || rows <= 0 || bank < 0 || bank > pathBankMax) return ASTAR_OUTSIDE_OR_BLOCKED;
    int sx, sy, tx, ty;
    if (!cellInside(start.x, start.y, sx, sy) || !cellInside(target.x, target.y, tx, ty)) {
        return ASTAR_OUTSIDE_OR_BLOCKED;
    }
    if (sx == tx && sy == ty) return ASTAR_SAME_CELL;
    if (walkAbility[tx][ty].blocked) return ASTAR_OUTSIDE_OR_BLOCKED;

    if (closedMark > kMarkLimit) {
        std::fill(whichList_.begin(), whichList_.end(), 0);
        closedMark = 10;
    }
    // Clear what the previous search touched: open items up to its last item
    // number, and the marks, parents and costs of the cells it reached.
    for (int i = 0; i <= lastItemCount_ + 1 && i < static_cast<int>(openList_.size()); ++i) {
        openList_[i] = openX_[i] = openY_[i] = fCost_[i] = hCost_[i] = heapPos_[i] = 0;
    }
    resetBanks();
    for (int c : touched_) {
        whichList_[c] = 0;
        parentX_[c] = 0;
        parentY_[c] = 0;
        gCost_[c] = 0;
        itemOfCell_[c] = 0;
    }
    touched_.clear();

    closedMark += 2;
    const int openMark = closedMark - 1;
    const int startIdx = cellIndex(sx, sy);
    gCost_[startIdx] = 0;
    int count = 1;
    int items = 0;
    openList_[1] = 1;
    heapPos_[1] = 1;
    openX_[1] = sx;
    openY_[1] = sy;
    const int targetIdx = cellIndex(tx, ty);
    bool found = false;
    int maxItem = 1;

    for (;;) {
        const int top = openList_[1];
        const int px = openX_[top];
        const int py = openY_[top];
        const int pIdx = cellIndex(px, py);
        if (whichList_[pIdx] == 0) touched_.push_back(pIdx);
        whichList_[pIdx] = closedMark;
        openList_[1] = openList_[count];
        heapPos_[openList_[1]] = 1;
        --count;
        sinkTop(count);

        const int pg = gCost_[pIdx];
        for (int y = py - 1; y <= py + 1; ++y) {
            if (y < 0 || y >= rows) continue;
            for (int x = px - 1; x <= px + 1; ++x) {
                if (x < 0 || x >= cols) continue;
                const int idx = cellIndex(x, y);
                if (whichList_[idx] == closedMark) continue;
                if (walkAbility[x][y].blocked) continue;
                const bool diagonal = x != px && y != py;
                if (diagonal && (walkAbility[px][y].blocked || walkAbility[x][py].blocked)) continue;
                const int step = diagonal ? 14 : 10;
                if (whichList_[idx] != openMark) {
                    ++count;
                    ++items;
                    if (items > maxItem) maxItem = items;
                    openList_[count] = items;
                    heapPos_[items] = count;
                    openX_[items] = x;
                    openY_[items] = y;
                    gCost_[idx] = pg + step;
                    hCost_[items] = 10 * (std::abs(x - tx) + std::abs(y - ty));
                    fCost_[items] = gCost_[idx] + hCost_[items];
                    parentX_[idx] = px;
                    parentY_[idx] = py;
                    itemOfCell_[idx] = items;
                    rise(count, false);
                    if (whichList_[idx] == 0) touched_.push_back(idx);
                    whichList_[idx] = openMark;
                } else if (pg + step < gCost_[idx]) {
                    parentX_[idx] = px;
                    parentY_[idx] = py;
                    gCost_[idx] = pg + step;
                    const int item = itemOfCell_[idx];
                    fCost_[item] = gCost_[idx] + hCost_[item];
                    rise(heapPos_[item], true);
                }
            }
        }
        if (whichList_[targetIdx] == openMark) {
            found = true;
            break;
        }
        if (count == 0) break;
    }
    lastItemCount_ = maxItem;
    if (!found) return ASTAR_NO_PATH;

    int length = 0;
    for (int x = tx, y = ty; x != sx || y != sy;) {
        const int idx = cellIndex(x, y);
        x = parentX_[idx];
        y = parentY_[idx];
        ++length;
    }
    pathLength[bank] = length;
    std::vector<int>& path = pathBank[bank];
    path.assign(static_cast<size_t>(length) * 2, 0);
    int x = tx, y = ty;
    for (int i = length - 1; i >= 0; --i) {
        path[i * 2] = x;
        path[i * 2 + 1] = y;
        const int idx = cellIndex(x, y);
        x = parentX_[idx];
        y = parentY_[idx];
    }
    return ASTAR_FOUND;
}

void AStarPathNode::ReadPath(std::vector<eng::Vec2>& out, int bank) const {
    if (bank < 0 || bank >= static_cast<int>(pathLength.size())) return;
    const std::vector<int>& path = pathBank[bank];
    for (int i = 0; i < pathLength[bank]; ++i) {
        const int x = path[i * 2];
        const int y = path[i * 2 + 1];
        if (x >= 0 && x < cols && y >= 0 && y < rows) out.push_back(walkAbility[x][y].position);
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
