#pragma once
// Grid A* of one sub-map: square cells of 30 x 30 pixels over the sub-map's
// path-finding rectangle, eight-way moves (10 straight, 14 diagonal), a
// Manhattan heuristic x 10, no cutting of corners, and three numbered path
// banks. The search stops as soon as the target cell is put on the open
// list, so the path found need not be the shortest.
//
// Speed: every array is made once per grid. A search resets only what the
// previous search touched, and each open item remembers its heap position
// so a cheaper parent is found without scanning the heap. Both give exactly
// the results of a full clear and a scan (each open cell has one item).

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
    void setBlocked(int x, int y, bool blocked) { walkAbility[x][y].blocked = blocked ? 1 : 0; }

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
    int cellIndex(int x, int y) const { return x * (rows + 1) + y; }
    void releaseAll();
    void resetBanks();
    bool cellInside(float px, float py, int& cx, int& cy) const;
    void sinkTop(int count);
    void rise(int pos, bool strict);
    void swapHeap(int a, int b);

    std::vector<int> whichList_;
    std::vector<int> gCost_;
    std::vector<int> openList_;
    std::vector<int> openX_, openY_;
    std::vector<int> fCost_, hCost_;
    std::vector<int> heapPos_;  // heap position of each open item
    std::vector<int> parentX_, parentY_;
    std::vector<int> itemOfCell_;  // open item of each cell in this search
    std::vector<int> touched_;     // cell indexes the last search marked
    int lastItemCount_ = 0;
};
