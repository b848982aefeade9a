/*
 * Drives the motion-planning grid built-ins through CallBuiltIn, as a script would, and checks
 * blocked cells, routes, error reports and drawing data. Grids are named by id and hold a negative
 * value in a blocked cell and 0 in a free one; a successful search writes its route into the
 * fixture's single path, which Route reads back as points. Grids, paths and data-structure grids
 * live in process-wide tables, so the fixture empties them after each test, and tests that expect
 * id 0 depend on that. Hand-made routes pin the order in which ties are broken, while random grids
 * are compared with a separate breadth-first search.
 */
#include "world/MotionGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>
#include <ostream>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "data/DsGrid.h"
#include "data/DsHandles.h"
#include "support/BuiltInCall.h"
#include "tests/world/WorldTestSupport.h"
#include "world/Path.h"
#include "world/PathFunctions.h"

namespace
{

using worldtest::BoxedWorldTest;

// Cell size in pixels, for both width and height. A centre lies at cell * 32 + 16, and dividing a
// pixel position by 32 gives its cell back.
constexpr int kCell = 32;

struct Point
{
    float x, y;
    // Exact comparison works here because the expected coordinates are small whole numbers, which
    // a float holds exactly.
    bool operator==(const Point&) const = default;
};
// The test framework finds this by argument-dependent lookup and uses it to print a point in a
// failed comparison instead of its raw bytes.
void PrintTo(const Point& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

class MotionGridTest : public BoxedWorldTest
{
  protected:
    void SetUp() override
    {
        BoxedWorldTest::SetUp();
        Path_Init();
        path = Path_Add();
    }
    void TearDown() override
    {
        // Releases the grids a test left behind, so that the next test gets ids from 0 again.
        Motion_Grid_FreeAll();
        Ds_ResetAll();
        Path_Free();
        BoxedWorldTest::TearDown();
    }
    // A grid of 32-pixel cells at (0, 0).
    static int Grid(int hcells, int vcells)
    {
        return static_cast<int>(CallBuiltIn(F_MpGridCreate, {0, 0, hcells, vcells, kCell, kCell}).Real());
    }
    // Positions are in pixels, not cells. The answer is 1 when a route was written to the
    // fixture's path and 0 when the search failed, in which case the path keeps its old points.
    double Search(int grid, int xs, int ys, int xg, int yg, bool diagonal)
    {
        return CallBuiltIn(F_MpGridPath, {grid, path, xs, ys, xg, yg, diagonal ? 1 : 0}).Real();
    }
    std::vector<Point> Route() const
    {
        std::vector<Point> points;
        const CPath* p = Path_Data(path);
        for (int i = 0; i < p->GetCount(); ++i)
            points.push_back({p->GetPoint(i).x, p->GetPoint(i).y});
        return points;
    }
    // Collects (column, row) pairs. It reads the cells directly and stays inside the grid, so the
    // -1 that the get-cell built-in gives for an outside cell cannot be mistaken for a wall.
    static std::set<std::pair<int, int>> Blocked(int grid)
    {
        std::set<std::pair<int, int>> cells;
        const CGrid* g = Motion_Grid_Data(grid);
        for (int h = 0; h < g->HCells(); ++h)
            for (int v = 0; v < g->VCells(); ++v)
                if (g->GetCell(h, v) < 0) cells.insert({h, v});
        return cells;
    }

    int path = -1;
};

// A refused size answers -1. 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits, and INT_MAX
// * 2 does not fit an int either, so the product has to be checked and not just each factor.
TEST_F(MotionGridTest, CreateRefusesSizesThatCannotMakeAGrid)
{
    struct Case
    {
        int hcells, vcells, width, height;
    } refused[] = {
        {0, 3, 32, 32},     {3, -1, 32, 32},      {3, 3, 0, 32},
        {3, 3, 32, -4},     {65536, 65536, 1, 1}, // more cells than the count can hold
        {INT_MAX, 2, 1, 1},
    };
    for (const Case& c : refused)
    {
        EXPECT_EQ(CallBuiltIn(F_MpGridCreate, {0, 0, c.hcells, c.vcells, c.width, c.height}).Real(), -1)
            << c.hcells << " " << c.vcells << " " << c.width << " " << c.height;
    }
    // The refused attempts used up no id.
    EXPECT_EQ(Grid(3, 3), 0);
}

TEST_F(MotionGridTest, NewGridsTakeTheLowestFreeId)
{
    EXPECT_EQ(Grid(2, 2), 0);
    EXPECT_EQ(Grid(2, 2), 1);
    EXPECT_EQ(Grid(2, 2), 2);
    // Released as 1 then 0, yet handed out as 0 then 1: reusing ids in order of release would give
    // 1 first. With both taken again, the next new id is 3, as 2 was never released.
    CallBuiltIn(F_MpGridDestroy, {1});
    CallBuiltIn(F_MpGridDestroy, {0});
    EXPECT_EQ(CallBuiltIn(F_MpGridGetCell, {0, 0, 0}).Real(), -1); // no grid
    EXPECT_EQ(Grid(2, 2), 0);
    EXPECT_EQ(Grid(2, 2), 1);
    EXPECT_EQ(Grid(2, 2), 3);
}

TEST_F(MotionGridTest, CellsAreSetReadAndClearedInsideTheGridOnly)
{
    const int g = Grid(3, 2);
    CallBuiltIn(F_MpGridAddCell, {g, 2, 1});
    CallBuiltIn(F_MpGridAddCell, {g, 3, 0}); // outside: nothing
    EXPECT_EQ(CallBuiltIn(F_MpGridGetCell, {g, 2, 1}).Real(), -1);
    EXPECT_EQ(CallBuiltIn(F_MpGridGetCell, {g, 1, 1}).Real(), 0);
    // -1 means blocked, outside or no such grid alike, so this answer alone does not tell a wall
    // from the edge.
    EXPECT_EQ(CallBuiltIn(F_MpGridGetCell, {g, -1, 0}).Real(), -1);
    EXPECT_EQ(Blocked(g), (std::set<std::pair<int, int>>{{2, 1}}));
    CallBuiltIn(F_MpGridClearCell, {g, 2, 1});
    EXPECT_TRUE(Blocked(g).empty());
    // The rectangle reaches far past the 96 x 64 pixels of the grid and is cut to its 3 * 2 = 6
    // cells.
    CallBuiltIn(F_MpGridAddRectangle, {g, 0, 0, 200, 200});
    EXPECT_EQ(Blocked(g).size(), 6u);
    CallBuiltIn(F_MpGridClearAll, {g});
    EXPECT_TRUE(Blocked(g).empty());
}

// Corners are divided by the cell size and the cells between are blocked, both ends included: x
// 40..70 gives columns 1..2 and y 10..33 gives rows 0..1. Division truncates, so -20 / 32 is
// column 0, while -40 / 32 and -33 / 32 are both -1 and touch nothing.
TEST_F(MotionGridTest, RectanglesBlockTheSameCellsInAnyCornerOrder)
{
    struct Case
    {
        int x1, y1, x2, y2;
        std::set<std::pair<int, int>> cells;
    } cases[] = {
        {40, 10, 70, 33, {{1, 0}, {2, 0}, {1, 1}, {2, 1}}},
        {-20, -5, -1, 10, {{0, 0}}}, // truncated toward zero: still column 0
        {-40, 0, -33, 0, {}},        // a whole cell left of the grid
        {500, 500, 600, 600, {}},
    };
    for (const Case& c : cases)
    {
        for (bool swapped : {false, true})
        {
            const int g = Grid(4, 4);
            if (swapped)
                CallBuiltIn(F_MpGridAddRectangle, {g, c.x2, c.y2, c.x1, c.y1});
            else
                CallBuiltIn(F_MpGridAddRectangle, {g, c.x1, c.y1, c.x2, c.y2});
            EXPECT_EQ(Blocked(g), c.cells) << c.x1 << "," << c.y1 << " swapped " << swapped;
            // Clears with the other pair of opposite corners, so clearing is held to the same
            // freedom of corner order as adding.
            CallBuiltIn(F_MpGridClearRectangle, {g, c.x2, c.y1, c.x1, c.y2});
            EXPECT_TRUE(Blocked(g).empty());
            // The loop makes a new grid each time round; this one has to be given back or grids
            // would pile up until TearDown.
            Motion_Grid_Destroy(g);
        }
    }
}

TEST_F(MotionGridTest, RouteRunsThroughCellCentresFromStartToGoal)
{
    const int g = Grid(3, 3);
    EXPECT_EQ(Search(g, 16, 16, 80, 16, false), 1);
    EXPECT_EQ(Route(), (std::vector<Point>{{16, 16}, {48, 16}, {80, 16}}));
    CPath* route = Path_Data(path);
    EXPECT_FALSE(route->GetClosed());
    EXPECT_EQ(route->GetKind(), PATH_KIND_STRAIGHT);
    EXPECT_EQ(route->GetPoint(1).speed, 100);

    // Around a wall, the start and goal positions kept as given.
    CallBuiltIn(F_MpGridAddCell, {g, 1, 0});
    // Column 1 is now open only in row 2, so the way from cell (0, 0) to (2, 0) goes down, across
    // and up again through seven cells, giving seven points. Only the points between the ends are
    // centres.
    CallBuiltIn(F_MpGridAddCell, {g, 1, 1});
    EXPECT_EQ(Search(g, 10, 20, 70, 5, false), 1);
    EXPECT_EQ(Route(),
              (std::vector<Point>{{10, 20}, {16, 48}, {16, 80}, {48, 80}, {80, 80}, {80, 48}, {70, 5}}));

    // A cell to itself: the start and the goal.
    EXPECT_EQ(Search(g, 70, 70, 90, 90, false), 1);
    // Both positions lie in cell (2, 2), as 70 / 32 and 90 / 32 are both 2. A route thus has at
    // least two points even when it crosses no cell border.
    EXPECT_EQ(Route(), (std::vector<Point>{{70, 70}, {90, 90}}));
}

TEST_F(MotionGridTest, FailedSearchesLeaveThePathAlone)
{
    const int g = Grid(3, 3);
    CallBuiltIn(F_MpGridAddCell, {g, 2, 2});
    // A recognisable point put in beforehand: the check at the end finds it alone, so no failed
    // search cleared or extended the path.
    Path_Data(path)->AddPoint(1, 2, 100);
    struct Case
    {
        // Pixel positions. A start at x = -1 is refused although -1 / 32 truncates to 0, unlike
        // the rectangles, which count such a position as column 0. A goal at 96 is column 3 of a
        // grid whose last is 2.
        int xs, ys, xg, yg;
    } cases[] = {
        {16, 16, 80, 80}, // the goal is blocked
        {80, 80, 16, 16}, // the start is blocked
        {-1, 16, 16, 16}, // the start lies left of the grid
        {16, 16, 96, 16}, // the goal lies past the last column
    };
    for (const Case& c : cases)
        EXPECT_EQ(Search(g, c.xs, c.ys, c.xg, c.yg, true), 0) << c.xs << "," << c.ys;
    // Walled in.
    CallBuiltIn(F_MpGridAddRectangle, {g, 32, 0, 63, 95});
    // The rectangle filled column 1 from top to bottom. Start and goal are free, but nothing joins
    // them, even with diagonal steps allowed.
    EXPECT_EQ(Search(g, 16, 16, 80, 16, true), 0);
    EXPECT_EQ(Route(), (std::vector<Point>{{1, 2}}));
    EXPECT_EQ(CallBuiltIn(F_MpGridPath, {7, path, 16, 16, 16, 48, 0}).Real(), 0); // no grid
}

TEST_F(MotionGridTest, MissingPathIsReported)
{
    const int g = Grid(3, 3);
    // A missing path gives an undefined result and an error text, whereas a missing grid simply
    // answers 0.
    HeldValue result = CallBuiltIn(F_MpGridPath, {g, path + 4, 16, 16, 80, 16, 0});
    EXPECT_EQ(result.kind, VALUE_KIND_UNDEFINED);
    EXPECT_NE(std::string(Error_LastText()).find("Trying to assign to a non-existing path."),
              std::string::npos);
}
// Where two neighbours lie one step nearer the start, the walk back from the
// goal takes the first in its fixed order: left, right, up, down, then
// left-down, right-down, left-up, right-up.
TEST_F(MotionGridTest, RouteTiesGoToTheFirstNeighbourInOrder)
{
    struct Case
    {
        const char* what;
        int hcells, vcells;
        std::vector<std::pair<int, int>> blocked;
        int xs, ys, xg, yg;
        bool diagonal;
        // Listed from start to goal, though the choices are made from the goal backwards. In the
        // first case the goal (2, 2) has (1, 2) on its left and (2, 1) above, both three steps
        // from the start; left wins, and wins again at (1, 2), which leads to (0, 2) and then up.
        std::vector<Point> route;
    } cases[] = {
        {"left before up",
         3,
         3,
         {},
         16,
         16,
         80,
         80,
         false,
         {{16, 16}, {16, 48}, {16, 80}, {48, 80}, {80, 80}}},
        {"right before down",
         3,
         3,
         {},
         80,
         80,
         16,
         16,
         false,
         {{80, 80}, {80, 48}, {80, 16}, {48, 16}, {16, 16}}},
        {"left before right",
         3,
         3,
         {{1, 1}},
         48,
         80,
         48,
         16,
         false,
         {{48, 80}, {16, 80}, {16, 48}, {16, 16}, {48, 16}}},
        {"up before down",
         3,
         3,
         {{1, 1}},
         80,
         48,
         16,
         48,
         false,
         {{80, 48}, {80, 16}, {48, 16}, {16, 16}, {16, 48}}},
        // The goal is reached diagonally; of its two diagonal neighbours one
        // step nearer the start, the left one wins.
        {"left-down before right-down",
         3,
         4,
         {{1, 2}},
         48,
         112,
         48,
         16,
         true,
         {{48, 112}, {16, 112}, {16, 80}, {16, 48}, {48, 16}}},
        {"left-up before right-up",
         3,
         4,
         {{1, 1}},
         48,
         16,
         48,
         112,
         true,
         {{48, 16}, {16, 16}, {16, 48}, {16, 80}, {48, 112}}},
    };
    for (const Case& c : cases)
    {
        const int g = Grid(c.hcells, c.vcells);
        for (auto [h, v] : c.blocked)
            CallBuiltIn(F_MpGridAddCell, {g, h, v});
        EXPECT_EQ(Search(g, c.xs, c.ys, c.xg, c.yg, c.diagonal), 1) << c.what;
        EXPECT_EQ(Route(), c.route) << c.what;
        // A later case may use another grid size and other walls, so none of this grid is carried
        // over.
        Motion_Grid_Destroy(g);
    }
}

// The walk back from the goal holds to the same corner rule as the flood: here
// its first candidate one step nearer the start is the diagonal past the
// blocked cell (0, 2).
TEST_F(MotionGridTest, WalkBackNeverCutsABlockedCorner)
{
    const int g = Grid(4, 3);
    CallBuiltIn(F_MpGridAddCell, {g, 0, 2});
    CallBuiltIn(F_MpGridAddCell, {g, 2, 1});
    EXPECT_EQ(Search(g, 112, 48, 16, 48, true), 1);
    // The goal is cell (0, 1), four steps from the start. Cells (1, 2) and (1, 0) are both three
    // steps away, and right-down comes before right-up, but the step to (1, 2) would pass the
    // blocked (0, 2). The walk therefore takes (1, 0), whose corner cells (0, 0) and (1, 1) are
    // free.
    EXPECT_EQ(Route(), (std::vector<Point>{{112, 48}, {112, 16}, {80, 16}, {48, 16}, {16, 48}}));
}

// The steps of a 4-neighbour breadth-first search, by a plain search of its own.
int PlainSteps(const CGrid& grid, int hs, int vs, int hg, int vg)
{
    const int w = grid.HCells(), h = grid.VCells();
    // -1 marks a cell not reached yet. Cell (c, r) is stored at c * h + r, column by column, in
    // the lookups below as well.
    std::vector<int> distance(static_cast<size_t>(w * h), -1);
    std::deque<std::pair<int, int>> queue{{hs, vs}};
    distance[hs * h + vs] = 0;
    while (!queue.empty())
    {
        auto [c, r] = queue.front();
        queue.pop_front();
        const std::pair<int, int> next[] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
        for (auto [nc, nr] : next)
        {
            // The bounds are tested first because the later lookup in distance would otherwise use
            // an index outside the vector. A cell that already has a distance is skipped: the
            // queue hands cells out in order of distance, so the first value is the smallest.
            if (nc < 0 || nr < 0 || nc >= w || nr >= h || grid.GetCell(nc, nr) < 0 ||
                distance[nc * h + nr] >= 0)
                continue;
            distance[nc * h + nr] = distance[c * h + r] + 1;
            queue.push_back({nc, nr});
        }
    }
    // Stays -1 when the goal was not reached; 0 means that start and goal are the same cell.
    return distance[hg * h + vg];
}

// Random walls on many grids: every route steps to a neighbouring free cell,
// never past the corner of a blocked cell, and without diagonals is as short
// as a plain search finds; afterwards the cells read only 0 and -1.
TEST_F(MotionGridTest, RoutesStepBetweenNeighboursAndNeverCutABlockedCorner)
{
    // With a fixed seed this generator yields the same sequence on each run, so a trial number in
    // a failure message identifies one set of walls.
    std::mt19937 random(7);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int routes = 0;
    for (int trial = 0; trial < 300; ++trial)
    {
        // Different numbers of columns and rows, so that mixing up the two would show.
        const int g = Grid(9, 7);
        CGrid* grid = Motion_Grid_Data(g);
        for (int h = 0; h < 9; ++h)
            for (int v = 0; v < 7; ++v)
                if (below(100) < 35) grid->AddCell(h, v);
        const int hs = below(9), vs = below(7), hg = below(9), vg = below(7);
        // The random walls may have landed on the start or goal, and a blocked end would make the
        // search fail at once.
        grid->ClearCell(hs, vs);
        grid->ClearCell(hg, vg);
        const std::set<std::pair<int, int>> walls = Blocked(g);
        for (bool diagonal : {false, true})
        {
            // The offsets 3 and 5 keep both positions off the centre but inside their cells, so
            // dividing by the cell size still gives the cell.
            const bool found =
                Search(g, hs * kCell + 3, vs * kCell + 3, hg * kCell + 5, vg * kCell + 5, diagonal) != 0;
            EXPECT_EQ(Blocked(g), walls);
            // Comparing the blocked sets looks at negative cells only; a positive step count left
            // behind by the search would slip past it and disturb the second search on this grid.
            for (int h = 0; h < 9; ++h)
                for (int v = 0; v < 7; ++v)
                    ASSERT_LE(grid->GetCell(h, v), 0);
            const int plain = PlainSteps(*grid, hs, vs, hg, vg);
            if (!diagonal)
            {
                // Checked without diagonals only, since the plain search knows four neighbours and
                // so measures the same kind of route.
                EXPECT_EQ(found, plain >= 0) << trial;
            }
            if (!found) continue;
            ++routes;
            const std::vector<Point> route = Route();
            if (!diagonal)
            {
                // A walk of n steps visits n + 1 cells, one point each. Within one cell plain is
                // 0, but the route still holds start and goal, hence the minimum of 2.
                EXPECT_EQ(static_cast<int>(route.size()), std::max(plain + 1, 2)) << trial;
            }
            for (size_t i = 1; i < route.size(); ++i)
            {
                const int h0 = static_cast<int>(route[i - 1].x) / kCell,
                          v0 = static_cast<int>(route[i - 1].y) / kCell;
                const int h1 = static_cast<int>(route[i].x) / kCell,
                          v1 = static_cast<int>(route[i].y) / kCell;
                // A straight step changes one coordinate by 1, a diagonal one changes both, for a
                // sum of 2. A sum of 0 also passes, as start and goal may share a cell.
                ASSERT_LE(std::abs(h1 - h0) + std::abs(v1 - v0), diagonal ? 2 : 1) << trial;
                ASSERT_EQ(grid->GetCell(h1, v1), 0) << trial;
                // Both coordinates changed, so the step is diagonal. From (0, 0) to (1, 1) the
                // cells beside it are (1, 0) and (0, 1), and both must be free.
                if (h0 != h1 && v0 != v1)
                {
                    EXPECT_EQ(grid->GetCell(h1, v0), 0) << "trial " << trial << " step " << i;
                    EXPECT_EQ(grid->GetCell(h0, v1), 0) << "trial " << trial << " step " << i;
                }
            }
        }
        Motion_Grid_Destroy(g);
    }
    // Trials without a route skip the step checks, so a search that found next to nothing would
    // otherwise pass. At most 600 routes are possible, two for each trial.
    EXPECT_GT(routes, 200);
}

TEST_F(MotionGridTest, InstancesBlockTheCellsUnderTheirBoxes)
{
    MakeObject(0);
    MakeObject(1);
    CInstance* a = Boxed(0, 40, 40);  // box 40..49: cell (1, 1)
    CInstance* b = Boxed(1, 60, 100); // box 60..69 x 100..109: cells (1..2, 3)
    struct Case
    {
        // An object index, an instance id or a negative keyword. By the cells expected here, -1
        // stands for the calling instance and -3 for both instances, while -2 matches nothing when
        // there is no other.
        int target;
        CInstance* self;
        std::set<std::pair<int, int>> cells;
    } cases[] = {
        {0, nullptr, {{1, 1}}},
        {1, nullptr, {{1, 3}, {2, 3}}},
        {-3, nullptr, {{1, 1}, {1, 3}, {2, 3}}},
        {b->id, nullptr, {{1, 3}, {2, 3}}},
        {-1, a, {{1, 1}}},
        {-2, nullptr, {}}, // no other
    };
    for (const Case& c : cases)
    {
        // For these instances the precise setting must not change which cells are blocked.
        for (bool precise : {false, true})
        {
            const int g = Grid(4, 4);
            CallBuiltIn(F_MpGridAddInstances, {g, c.target, precise ? 1 : 0}, c.self);
            EXPECT_EQ(Blocked(g), c.cells) << c.target << " precise " << precise;
            Motion_Grid_Destroy(g);
        }
    }
}

TEST_F(MotionGridTest, CopiesIntoADsGridOfTheSameSize)
{
    const int g = Grid(3, 2);
    CallBuiltIn(F_MpGridAddCell, {g, 2, 1});
    const int same = g_Ds.grids.Add(new CDS_Grid(3, 2));
    // Also six cells, but turned on its side: equal cell counts are not enough, width and height
    // must each match.
    const int other = g_Ds.grids.Add(new CDS_Grid(2, 3));
    CallBuiltIn(F_MpGridToDsGrid, {g, same});
    CDS_Grid* copy = g_Ds.grids.Get(same);
    // The copy takes over the grid's own values, -1 for blocked and 0 for free.
    EXPECT_EQ(copy->Cell(2, 1).real, -1);
    EXPECT_EQ(copy->Cell(0, 0).real, 0);

    struct Case
    {
        int grid, destination;
        const char* report;
    } cases[] = {
        {g, other, "Error, grid sizes do not match (mp_grid_to_ds_grid) "},
        {g + 3, same, "Invalid source or destination grid"},
        {g, other + 5, "Invalid source or destination grid"},
    };
    for (const Case& c : cases)
    {
        // Clears the last error text, so the text found below comes from this call and not from
        // the case before.
        Error_ResetState();
        CallBuiltIn(F_MpGridToDsGrid, {c.grid, c.destination});
        EXPECT_NE(std::string(Error_LastText()).find(c.report), std::string::npos) << c.report;
    }
}

TEST_F(MotionGridTest, CellsAreDrawnRedWhenBlockedAndGreenWhenFree)
{
    const int g = Grid(2, 1);
    CallBuiltIn(F_MpGridAddCell, {g, 1, 0});
    const std::vector<GridCellQuad> quads = Motion_Grid_Data(g)->DrawQuads();
    // Stops the test here if the count is wrong, since the lines below index both quads.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].x2, 32);
    EXPECT_EQ(quads[0].y2, 32);
    EXPECT_EQ(quads[0].colour, GRID_COLOUR_FREE);
    // Quads share their border: cell 0 ends at x = 32, where cell 1 begins.
    EXPECT_EQ(quads[1].x1, 32);
    EXPECT_EQ(quads[1].x2, 64);
    EXPECT_EQ(quads[1].colour, GRID_COLOUR_BLOCKED);
}

} // namespace
