#pragma once
// Grid A* of one sub-map: square cells of 30 x 30 pixels over the sub-map's
// path-finding rectangle, eight-way moves (10 straight, 14 diagonal), a
// Manhattan heuristic x 10, no cutting of corners, and three numbered path
// banks. The search stops as soon as the target cell is put on the open
// list, so the path found need not be the shortest.
//
// Speed: every array is made once per grid, flat, with a blocked border so
// the neighbour loop needs no bounds tests. A search resets only what the
// previous search touched, and each open item remembers its heap position
// so a cheaper parent is found without scanning the heap. Both give exactly
// the results of a full clear and a scan (each open cell has one item).
//
// Blocked cells: the owner marks them after setting up the grid and before
// the first search (setBlocked, or walkAbility[x][y].blocked directly). The
// search reads the marks of walkAbility into its flat copy on the first
// search after set-up; setBlocked keeps the copy current after that.

#include <vector>

#include "eng/Math.h"

/// One cell.
struct AStarNode {
    eng::Vec2 anchor{0.5f, 0.5f};
    eng::Vec2 position;  // centre, in the owner's node space
    int column = -1;
    int row = -1;
    int blocked = 0;  // 1 not walkable
};

/// Search result codes.
enum ASTAR_RESULT {
    ASTAR_OUTSIDE_OR_BLOCKED = 0,
    ASTAR_FOUND = 1,
    ASTAR_NO_PATH = 2,
    ASTAR_SAME_CELL = 3,
};

/// One position of the open list's heap: the item's total cost beside its
/// number, so the heap compares without leaving its own array.
struct AStarHeapEntry {
    int f = 0;
    int item = 0;
};

/// One open item: its cell (flat index), column, row and heuristic cost.
/// Its total cost lives in its heap entry.
struct AStarOpenItem {
    int cell = 0;
    int x = 0;
    int y = 0;
    int h = 0;
};

/// How a search reached a cell: the parent cell (flat index) and the cell's
/// open item.
struct AStarCellLink {
    int parent = 0;
    int item = 0;
};

class AStarPathNode {
  public:
    AStarPathNode();
    virtual ~AStarPathNode();
    AStarPathNode(const AStarPathNode&) = delete;
    AStarPathNode& operator=(const AStarPathNode&) = delete;

    /// A grid of cols x rows cells whose cell (0, 0) has its lower-left
    /// corner at `origin`; every cell walkable. Nothing for cols or rows <= 0.
    void initWalkAbility2dArray(int cols, int rows, const eng::Vec2& origin);
    /// Searches from the cell of `start` to the cell of `target` (both
    /// relative to the grid origin) and stores the path in `bank`.
    int AStarFindPath(int bank, const eng::Vec2& start, const eng::Vec2& target);
    /// Appends the centre of every step of the bank's path (out is not cleared).
    void ReadPath(std::vector<eng::Vec2>& out, int bank) const;
    /// The centre of step `step` (from 1) of the bank's path when its status
    /// is 1; returns 0 and leaves `out` alone otherwise.
    int getPathOnePoint(int bank, int step, eng::Vec2& out) const;
    void initGcostArray();

    bool isBlocked(int x, int y) const { return walkAbility[x][y].blocked != 0; }
    void setBlocked(int x, int y, bool blocked) {
        walkAbility[x][y].blocked = blocked ? 1 : 0;
        if (flatReady_) {
            blocked_[flat(x, y)] = blocked ? 1 : 0;
            cells_[flat(x, y)].which = blocked ? -1 : 0;
        }
    }

    void delWalkAbility2dArray();
    void delOpenXOpenY();
    void delWhichList();
    void delGcostArray();
    void delOpenList();
    void delFcostArray();
    void delHcostArray();
    void delParentXParentY();
    void delPathBank();
    void delPath_Length_Location_Status();

    /// The cells, column x, row y: walkAbility[x][y].
    std::vector<std::vector<AStarNode>> walkAbility;
    int pathBankMax = 2;
    int cols = 0;
    int rows = 0;
    eng::Size cellSize;
    std::vector<int> pathStatus;
    /// The closed-list mark of the current search (the open mark is one
    /// less); public so tests can push it to the reset point.
    int closedMark = 10;
    std::vector<int> pathLength;
    std::vector<int> pathLocation;
    /// Per bank: (x, y) pairs, first step first, target last.
    std::vector<std::vector<int>> pathBank;

  private:
    /// Index of cell (x, y) in the padded flat arrays (a border of one cell).
    int flat(int x, int y) const { return (y + 1) * stride_ + (x + 1); }
    void releaseAll();
    void resetBanks();
    void syncBlocked();
    bool cellInside(float px, float py, int& cx, int& cy) const;

    int stride_ = 0;
    eng::Vec2 origin_;
    bool flatReady_ = false;
    int neighbour_[9] = {};
    std::vector<unsigned char> blocked_;  // padded; the border is blocked
    /// What the neighbour test reads of a cell: its list mark and its cost
    /// from the start, side by side.
    struct CellState {
        int which = 0;
        int g = 0;
    };
    std::vector<CellState> cells_;          // padded
    std::vector<AStarCellLink> links_;      // padded
    std::vector<AStarHeapEntry> heap_;      // the open list, positions from 1
    std::vector<AStarOpenItem> openItems_;  // by item number
    std::vector<int> heapPos_;              // heap position of each item
    std::vector<int> touched_;              // cells the last search marked
};
