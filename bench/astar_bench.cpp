// The sub-map grid search against Boost.Graph's astar_search on the same
// 128 x 128 grids (open ground; 25 % random blocks with a fixed seed;
// serpentine walls), corner to corner. The peer runs on an adjacency list
// built once with the same eight-way edges (no corner cuts), weights 10 and
// 14 and the same heuristic, and stops at the goal through its visitor.
// The "ratio" counter is our time over the peer's; the goal is at most 0.5.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <cstdlib>
#include <random>
#include <vector>

#include "PeerRatio.h"
#include "play/AStarPathNode.h"

namespace {

// Each side in cells. Both searches run from cell (0, 0) to cell (127, 127); the finder takes
// points instead, (15, 15) and 128 * 30 - 15 = 3825 on both axes, the middles of those cells at 30
// units a cell.
constexpr int kSize = 128;

// The values double as the benchmark's argument and as the index into kNames, so a new kind also
// needs a name there and a wider DenseRange.
enum GridKind { kOpen = 0, kRandom = 1, kSerpentine = 2 };

// Cells are indexed [x][y], 1 meaning blocked. The same kind gives the same grid on each call, so
// runs can be compared.
std::vector<std::vector<int>> makeGrid(int kind) {
    std::vector<std::vector<int>> blocked(kSize, std::vector<int>(kSize, 0));
    if (kind == kRandom) {
        // The first seed from a fixed one whose grid joins the two corners.
        for (unsigned seed = 20240607;; ++seed) {
            // The standard fixes the output of mt19937, and the plain modulo avoids a
            // library-dependent distribution, so a seed gives one grid everywhere.
            std::mt19937 rng(seed);
            for (int x = 0; x < kSize; ++x) {
                for (int y = 0; y < kSize; ++y) blocked[x][y] = (rng() % 100) < 25 ? 1 : 0;
            }
            // Opened before the probe, since a block on either corner would rule out a path
            // whatever the rest of the grid holds.
            blocked[0][0] = blocked[kSize - 1][kSize - 1] = 0;
            AStarPathNode probe;
            probe.initWalkAbility2dArray(kSize, kSize, eng::Vec2(0, 0));
            for (int x = 0; x < kSize; ++x) {
                for (int y = 0; y < kSize; ++y) probe.setBlocked(x, y, blocked[x][y] != 0);
            }
            if (probe.AStarFindPath(1, eng::Vec2(15, 15), eng::Vec2(kSize * 30 - 15, kSize * 30 - 15)) ==
                ASTAR_FOUND) {
                break;
            }
        }
    } else if (kind == kSerpentine) {
        // Walls every 4 rows, open at alternating ends.
        for (int y = 3, n = 0; y < kSize - 1; y += 4, ++n) {
            // Walls stand at y = 3, 7, ... 123. The one at 3 opens at x = 127 and 126, the one at
            // 7 at x = 0 and 1, so the path has to cross the grid between one wall and the next.
            for (int x = 0; x < kSize; ++x) blocked[x][y] = 1;
            blocked[n % 2 ? 0 : kSize - 1][y] = 0;
            blocked[n % 2 ? 1 : kSize - 2][y] = 0;
        }
    }
    blocked[0][0] = blocked[kSize - 1][kSize - 1] = 0;
    return blocked;
}

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, int>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

// Numbers cells row by row: (5, 2) becomes 2 * 128 + 5 = 261. Manhattan undoes this with % and /,
// so the three must change together.
int vertexOf(int x, int y) {
    return y * kSize + x;
}

// Blocked cells keep their vertex but get no edges, which leaves the numbering intact. The graph
// is directed; a pair of open neighbours is joined both ways because each cell adds its own
// outgoing edges.
Graph makeGraph(const std::vector<std::vector<int>>& blocked) {
    Graph g(kSize * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (blocked[x][y]) continue;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // The range checks must come before blocked[nx][ny], which would otherwise be
                    // read outside the grid.
                    if ((!dx && !dy) || nx < 0 || ny < 0 || nx >= kSize || ny >= kSize || blocked[nx][ny])
                        continue;
                    // A diagonal needs both cells beside it open: (4, 4) to (5, 5) is dropped if
                    // (4, 5) or (5, 4) is blocked.
                    if (dx && dy && (blocked[x][ny] || blocked[nx][y])) continue;
                    boost::add_edge(vertexOf(x, y), vertexOf(nx, ny), (dx && dy) ? 14 : 10, g);
                }
            }
        }
    }
    return g;
}

// Thrown to leave astar_search early, which otherwise runs until its queue is empty.
struct FoundGoal {};

class GoalVisitor : public boost::default_astar_visitor {
  public:
    explicit GoalVisitor(Vertex goal) : goal_(goal) {}
    // Called when a vertex is taken from the queue, by which time the predecessors already lead
    // from the goal back to the start.
    void examine_vertex(Vertex v, const Graph&) {
        if (v == goal_) throw FoundGoal();
    }

  private:
    Vertex goal_;
};

// Counts a diagonal as two straight steps, 20 against an edge weight of 14, so the estimate can
// exceed the real remaining cost and the path found need not be the cheapest.
class Manhattan : public boost::astar_heuristic<Graph, int> {
  public:
    explicit Manhattan(Vertex goal) : gx_(goal % kSize), gy_(goal / kSize) {}
    int operator()(Vertex v) const {
        // The casts keep the differences signed; Vertex is unsigned, and a cell left of or above
        // the goal would wrap around.
        return 10 *
               (std::abs(static_cast<int>(v % kSize) - gx_) + std::abs(static_cast<int>(v / kSize) - gy_));
    }

  private:
    int gx_, gy_;
};

// Holds the graph and one entry per vertex for each map, allocated once so that this stays out of
// the timing. astar_search resets the maps itself at each start.
struct Peer {
    Graph graph;
    std::vector<Vertex> predecessor;
    std::vector<int> distance, cost;
    std::vector<boost::default_color_type> colour;
    explicit Peer(const std::vector<std::vector<int>>& blocked)
        : graph(makeGraph(blocked)),
          predecessor(kSize * kSize),
          distance(kSize * kSize),
          cost(kSize * kSize),
          colour(kSize * kSize) {}
    size_t search(std::vector<int>& path) {
        const Vertex start = vertexOf(0, 0), goal = vertexOf(kSize - 1, kSize - 1);
        path.clear();
        try {
            boost::astar_search(
                graph, start, Manhattan(goal),
                boost::predecessor_map(boost::make_iterator_property_map(
                                           predecessor.begin(), boost::get(boost::vertex_index, graph)))
                    .distance_map(boost::make_iterator_property_map(distance.begin(),
                                                                    boost::get(boost::vertex_index, graph)))
                    .rank_map(boost::make_iterator_property_map(cost.begin(),
                                                                boost::get(boost::vertex_index, graph)))
                    .color_map(boost::make_iterator_property_map(colour.begin(),
                                                                 boost::get(boost::vertex_index, graph)))
                    .visitor(GoalVisitor(goal)));
        } catch (const FoundGoal&) {
            // Walks from the goal back, leaving out the start, so the size is the number of steps.
            // Without a throw the goal was not reached and the result is 0.
            for (Vertex v = goal; v != start; v = predecessor[v]) path.push_back(static_cast<int>(v));
        }
        return path.size();
    }
};

struct Ours {
    AStarPathNode finder;
    std::vector<eng::Vec2> points;
    // The grid is loaded here, once, so search() times only the path finding and the reading of
    // the path.
    explicit Ours(const std::vector<std::vector<int>>& blocked) {
        finder.initWalkAbility2dArray(kSize, kSize, eng::Vec2(0, 0));
        for (int x = 0; x < kSize; ++x) {
            for (int y = 0; y < kSize; ++y) finder.setBlocked(x, y, blocked[x][y] != 0);
        }
    }
    size_t search() {
        // Cleared first so that a failed search returns 0 and not the length of the previous path.
        points.clear();
        const int code =
            finder.AStarFindPath(1, eng::Vec2(15, 15), eng::Vec2(kSize * 30 - 15, kSize * 30 - 15));
        if (code == ASTAR_FOUND) finder.ReadPath(points, 1);
        return points.size();
    }
};

const char* kNames[] = {"open", "random25", "serpentine"};

void BM_AStarAgainstBoostGraph(benchmark::State& state) {
    const std::vector<std::vector<int>> blocked = makeGrid(static_cast<int>(state.range(0)));
    Ours ours(blocked);
    Peer peer(blocked);
    std::vector<int> peerPath;
    // One untimed search on each side supplies the step counts, which show whether the two paths
    // are of similar length.
    const size_t oursSteps = ours.search();
    const size_t peerSteps = peer.search(peerPath);
    state.SetLabel(kNames[state.range(0)]);
    // The peer takes the floor's place, which makes "ratio" our time over its time. The
    // benchmark's own time column covers both sides together.
    reportAgainstFloor(
        state, 4, [&] { benchmark::DoNotOptimize(ours.search()); },
        [&] { benchmark::DoNotOptimize(peer.search(peerPath)); });
    state.counters["steps"] = static_cast<double>(oursSteps);
    state.counters["peer_steps"] = static_cast<double>(peerSteps);
}
BENCHMARK(BM_AStarAgainstBoostGraph)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
