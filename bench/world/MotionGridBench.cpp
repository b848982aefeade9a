// Shortest routes through a 200 x 200 planning grid with about 30% of its
// cells blocked in a fixed pattern, from the top-left corner to the
// bottom-right one, with and without diagonal steps: once through
// mp_grid_path's search (flood, route written into a path, cells reset) and
// once through a plain breadth-first search over a std::vector<int> with a
// std::deque queue that finds a route of the same length. The closing lines
// give the grid search's share of the plain search's throughput, and the
// allocations the grid search made per search once warm.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <vector>

#include "bench/world/ClosingLines.h"
#include "world/MotionGrid.h"
#include "world/Path.h"

namespace
{

std::atomic<long long> g_Allocations{0};

} // namespace

// Every heap block of the process, the runner's operator new included, comes
// through malloc; counting here shows whether a warm search allocates.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size)
{
    ++g_Allocations;
    return __libc_malloc(size);
}

namespace
{

constexpr int kCells = 200;
constexpr int kCellSize = 16;
constexpr int kStart = kCellSize / 2;
constexpr int kGoal = kCells * kCellSize - kCellSize / 2;

// Blocked cells of the fixed pattern, column-major like the grid's own.
const std::vector<bool>& Walls()
{
    static const std::vector<bool> walls = []
    {
        std::vector<bool> blocked(kCells * kCells);
        std::mt19937 random(20240611);
        for (size_t i = 0; i < blocked.size(); ++i)
            blocked[i] = random() % 100 < 30;
        // The corners and their neighbours stay open so that the route starts and ends.
        for (int i : {0, 1, kCells, kCells * kCells - 1, kCells * kCells - 2, kCells * kCells - 1 - kCells})
            blocked[i] = false;
        return blocked;
    }();
    return walls;
}

struct Timing
{
    double seconds = 0;
    long long searches = 0;
    long long allocations = 0;
    int routePoints = 0;
};
std::map<bool, Timing> g_Grid, g_Plain; // by diagonal

int MakeGrid()
{
    const int id = Motion_Grid_Create(0, 0, kCells, kCells, kCellSize, kCellSize);
    CGrid* grid = Motion_Grid_Data(id);
    for (int h = 0; h < kCells; ++h)
        for (int v = 0; v < kCells; ++v)
            if (Walls()[h * kCells + v]) grid->AddCell(h, v);
    return id;
}

void BM_GridPath(benchmark::State& state)
{
    const bool diagonal = state.range(0) != 0;
    Motion_Grid_FreeAll();
    const int grid = MakeGrid();
    CPath* path = Path_Data(Path_Add());
    if (!Motion_Grid_Path(grid, path, kStart, kStart, kGoal, kGoal, diagonal))
    {
        state.SkipWithError("no route");
        return;
    }
    Timing& timing = g_Grid[diagonal];
    const long long allocationsBefore = g_Allocations;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(Motion_Grid_Path(grid, path, kStart, kStart, kGoal, kGoal, diagonal));
    timing.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    timing.allocations += g_Allocations - allocationsBefore;
    timing.searches += state.iterations();
    timing.routePoints = path->GetCount();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridPath)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct Cell
{
    int h, v;
};

// The route's points from start to goal, as mp_grid_path writes them: the
// start, the centres of the cells between, the goal.
std::vector<Cell> PlainSearch(bool diagonal)
{
    const std::vector<bool>& walls = Walls();
    std::vector<int> distance(kCells * kCells, -1);
    std::deque<int> queue;
    const int start = 0, goal = kCells * kCells - 1;
    distance[start] = 0;
    queue.push_back(start);
    auto open = [&](int h, int v)
    { return h >= 0 && v >= 0 && h < kCells && v < kCells && !walls[h * kCells + v]; };
    while (!queue.empty())
    {
        const int c = queue.front();
        queue.pop_front();
        if (c == goal) break;
        const int h = c / kCells, v = c % kCells;
        for (int dh = -1; dh <= 1; ++dh)
        {
            for (int dv = -1; dv <= 1; ++dv)
            {
                if ((dh == 0 && dv == 0) || (!diagonal && dh != 0 && dv != 0)) continue;
                const int nh = h + dh, nv = v + dv;
                if (!open(nh, nv) || distance[nh * kCells + nv] >= 0) continue;
                if (dh != 0 && dv != 0 && (!open(h + dh, v) || !open(h, v + dv)))
                    continue; // no corner cutting
                distance[nh * kCells + nv] = distance[c] + 1;
                queue.push_back(nh * kCells + nv);
            }
        }
    }
    std::vector<Cell> route;
    if (distance[goal] < 0) return route;
    // One step back: a neighbour one nearer the start, past no blocked corner.
    auto stepBack = [&](int c)
    {
        const int h = c / kCells, v = c % kCells;
        for (int dh = -1; dh <= 1; ++dh)
        {
            for (int dv = -1; dv <= 1; ++dv)
            {
                const int nh = h + dh, nv = v + dv;
                if ((dh == 0 && dv == 0) || (!diagonal && dh != 0 && dv != 0)) continue;
                if (!open(nh, nv) || distance[nh * kCells + nv] != distance[c] - 1) continue;
                if (dh != 0 && dv != 0 && (!open(h + dh, v) || !open(h, v + dv))) continue;
                return nh * kCells + nv;
            }
        }
        return start;
    };
    for (int c = goal; c != start; c = stepBack(c))
        route.push_back({c / kCells, c % kCells});
    route.push_back({0, 0});
    return route;
}

void BM_PlainBreadthFirst(benchmark::State& state)
{
    const bool diagonal = state.range(0) != 0;
    Timing& timing = g_Plain[diagonal];
    std::vector<Cell> route;
    const long long allocationsBefore = g_Allocations;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        route = PlainSearch(diagonal);
        benchmark::DoNotOptimize(route.data());
    }
    timing.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    timing.allocations += g_Allocations - allocationsBefore;
    timing.searches += state.iterations();
    // Start and goal lie in the first and last cells: the route's points are its cells.
    timing.routePoints = static_cast<int>(route.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainBreadthFirst)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (bool diagonal : {false, true})
    {
        const Timing& grid = g_Grid[diagonal];
        const Timing& plain = g_Plain[diagonal];
        if (grid.searches == 0 || plain.searches == 0) continue;
        const double gridRate = grid.searches / grid.seconds;
        const double plainRate = plain.searches / plain.seconds;
        std::printf(
            "%s diagonals: route of %d points (plain search: %d); mp_grid_path %.0f searches/s, "
            "plain %.0f searches/s, ratio %.2f; allocations per search: %.2f once warm (plain %.1f)\n",
            diagonal ? "with" : "without", grid.routePoints, plain.routePoints, gridRate, plainRate,
            gridRate / plainRate, double(grid.allocations) / double(grid.searches),
            double(plain.allocations) / double(plain.searches));
    }
    for (void (*print)() : worldbench::ClosingLines())
        print();
    return 0;
}
