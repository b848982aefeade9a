/*
 * Keeps a table of motion-planning grids and finds routes across them between two room positions.
 * A search runs in a fixed order: FindPath clears the shared queue, checks both ends, lets Flood
 * number the free cells outward from the start, has WriteRoute follow those numbers back from the
 * goal, then wipes them. The numbers are stored in the same cells as the free and blocked marks,
 * so the wipe has to follow every flood. One queue serves all grids, so two searches must not
 * overlap. The Motion_Grid functions turn ids into grids and own their lifetime.
 */
#include "world/MotionGrid.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "world/Collision.h"
#include "world/Instance.h"
#include "world/Path.h"

namespace
{

// Must be a power of two: Mask() is the size minus one, and doubling in Grow keeps that true.
constexpr size_t kFirstQueueCapacity = 4096;
constexpr float kRouteSpeed = 100;

// One ring of cell indices shared by every search; it only grows, so a search
// allocates nothing once the ring has held the largest flood.
class GridQueue
{
  public:
    // Drops the queued entries but keeps the storage for the next search.
    void Clear() { head_ = tail_ = 0; }
    bool Empty() const { return head_ == tail_; }
    void Push(int32_t cell)
    {
        // One slot always stays unused, because a completely full ring would have head equal to
        // tail and look empty. A ring of 4096 therefore holds 4095 cells, and the next push
        // doubles it. The empty() test comes first since Mask() has no meaning for a ring of size
        // zero.
        if (ring_.empty() || ((tail_ + 1) & Mask()) == head_) Grow();
        ring_[tail_] = cell;
        tail_ = (tail_ + 1) & Mask();
    }
    int32_t Pop()
    {
        if (Empty()) return -1;
        const int32_t cell = ring_[head_];
        head_ = (head_ + 1) & Mask();
        return cell;
    }

  private:
    size_t Mask() const { return ring_.size() - 1; } // the size is a power of two
    // Doubles the ring, the queued entries moved in order to its front.
    void Grow()
    {
        std::vector<int32_t> ring(ring_.empty() ? kFirstQueueCapacity : ring_.size() * 2);
        size_t count = 0;
        // Popping uses the old ring's mask, so the old ring may only be replaced after this loop.
        // Entries that wrapped past the end come out in queue order, and the flood depends on that
        // order.
        while (!Empty())
            ring[count++] = Pop();
        ring_ = std::move(ring);
        head_ = 0;
        tail_ = count;
    }

    std::vector<int32_t> ring_;
    size_t head_ = 0;
    size_t tail_ = 0;
};

// Grid id = slot; destroyed slots are empty and taken again by the next grid.
struct GridContext
{
    // Held by pointer so that a grid keeps its address when the table grows; a CGrid* stays valid
    // until its slot is reset or the table cleared.
    std::vector<std::unique_ptr<CGrid>> grids;
    GridQueue queue;
};

// The one table and queue, built on first use.
GridContext& Grids()
{
    static GridContext context;
    return context;
}

// The inclusive range of cells from the cell of `low` to the cell of `high`,
// clamped to 0..count - 1 (empty when first > last).
struct CellRange
{
    int64_t first;
    int64_t last;
};
CellRange ClampedRange(int64_t lowCell, int64_t highCell, int count)
{
    // With 10 cells, -3..12 becomes 0..9, while 12..15 becomes 12..9, which a first-to-last loop
    // skips. Both ends are inclusive.
    return {std::max<int64_t>(lowCell, 0), std::min<int64_t>(highCell, count - 1)};
}

} // namespace

// The factors are widened before multiplying so the product is not computed in int. Every cell
// starts free.
CGrid::CGrid(int left, int top, int hcells, int vcells, int columnWidth, int rowHeight)
    : left_(left), top_(top), columnWidth_(columnWidth), rowHeight_(rowHeight), hcells_(hcells),
      vcells_(vcells), cells_(static_cast<size_t>(hcells) * static_cast<size_t>(vcells), GRID_CELL_FREE)
{
}

void CGrid::ClearAll()
{
    std::fill(cells_.begin(), cells_.end(), GRID_CELL_FREE);
}

void CGrid::ClearCell(int h, int v)
{
    if (Contains(h, v)) cells_[Index(h, v)] = GRID_CELL_FREE;
}

void CGrid::AddCell(int h, int v)
{
    if (Contains(h, v)) cells_[Index(h, v)] = GRID_CELL_BLOCKED;
}

// Between searches a cell holds only 0 or -1; the positive distances of a flood are gone before
// FindPath returns.
int CGrid::GetCell(int h, int v) const
{
    return Contains(h, v) ? cells_[Index(h, v)] : GRID_CELL_BLOCKED;
}

void CGrid::ClearRectangle(int x1, int y1, int x2, int y2)
{
    SetRectangle(x1, y1, x2, y2, GRID_CELL_FREE);
}

void CGrid::AddRectangle(int x1, int y1, int x2, int y2)
{
    SetRectangle(x1, y1, x2, y2, GRID_CELL_BLOCKED);
}

// Sorts the corners, then writes every cell from the first to the last one touched, far edge
// included. With left 0 and columns 32 wide, x from 10 to 64 covers columns 0 to 2, as 64 already
// lies in column 2.
void CGrid::SetRectangle(int x1, int y1, int x2, int y2, int value)
{
    const CellRange columns = ClampedRange(ColumnOf(std::min(x1, x2)), ColumnOf(std::max(x1, x2)), hcells_);
    const CellRange rows = ClampedRange(RowOf(std::min(y1, y2)), RowOf(std::max(y1, y2)), vcells_);
    for (int64_t h = columns.first; h <= columns.last; ++h)
    {
        for (int64_t v = rows.first; v <= rows.last; ++v)
            cells_[Index(static_cast<int>(h), static_cast<int>(v))] = value;
    }
}

void CGrid::AddInstance(CInstance* instance, bool precise)
{
    // The cell ranges below are read from the bounding box, so it has to be brought up to date
    // first.
    Instance_RefreshBox(instance);
    const CellRange columns =
        ClampedRange(ColumnOf(instance->bbox_left), ColumnOf(instance->bbox_right), hcells_);
    const CellRange rows = ClampedRange(RowOf(instance->bbox_top), RowOf(instance->bbox_bottom), vcells_);
    for (int64_t h = columns.first; h <= columns.last; ++h)
    {
        for (int64_t v = rows.first; v <= rows.last; ++v)
        {
            int32_t& cell = cells_[Index(static_cast<int>(h), static_cast<int>(v))];
            if (!precise)
            {
                cell = GRID_CELL_BLOCKED;
                continue;
            }
            // Already blocked, so the collision test could change nothing.
            if (cell < 0) continue;
            const float x1 = static_cast<float>(left_ + columnWidth_ * h);
            const float y1 = static_cast<float>(top_ + rowHeight_ * v);
            // The far edges stop one unit short of the next cell, so neighbouring cells do not
            // share an edge: with left 0 and width 32, column 1 is tested as 32 to 63.
            const float x2 = static_cast<float>(left_ + columnWidth_ * (h + 1) - 1);
            const float y2 = static_cast<float>(top_ + rowHeight_ * (v + 1) - 1);
            if (instance->Collision_Rectangle(x1, y1, x2, y2, true)) cell = GRID_CELL_BLOCKED;
        }
    }
}

std::vector<GridCellQuad> CGrid::DrawQuads() const
{
    std::vector<GridCellQuad> quads;
    quads.reserve(cells_.size());
    for (int h = 0; h < hcells_; ++h)
    {
        for (int v = 0; v < vcells_; ++v)
        {
            const int64_t x = left_ + int64_t{columnWidth_} * h;
            const int64_t y = top_ + int64_t{rowHeight_} * v;
            const int colour = cells_[Index(h, v)] < 0 ? GRID_COLOUR_BLOCKED : GRID_COLOUR_FREE;
            // Here the far edges are those of the next cell, unlike the rectangles AddInstance
            // tests, so the quads adjoin without gaps.
            quads.push_back({x, y, x + columnWidth_, y + rowHeight_, colour});
        }
    }
    return quads;
}

// The far edges are exclusive. This has to be asked of the position and not of the cell, because
// ColumnOf truncates toward zero: with left 0 and width 32, x = -5 would give column 0 and pass
// for inside.
bool CGrid::ContainsPosition(int64_t x, int64_t y) const
{
    return x >= left_ && x < left_ + int64_t{hcells_} * columnWidth_ && y >= top_ &&
           y < top_ + int64_t{vcells_} * rowHeight_;
}

bool CGrid::FindPath(CPath* path, int xstart, int ystart, int xgoal, int ygoal, bool allowDiagonal)
{
    // A flood stops as soon as it takes the goal, so cells of the previous search may still be
    // queued.
    Grids().queue.Clear();
    if (!ContainsPosition(xstart, ystart) || !ContainsPosition(xgoal, ygoal)) return false;
    const int start = Index(static_cast<int>(ColumnOf(xstart)), static_cast<int>(RowOf(ystart)));
    const int goal = Index(static_cast<int>(ColumnOf(xgoal)), static_cast<int>(RowOf(ygoal)));
    if (cells_[start] != GRID_CELL_FREE || cells_[goal] != GRID_CELL_FREE) return false;
    const bool found = Flood(start, goal, allowDiagonal);
    if (found) WriteRoute(path, start, goal, xstart, ystart, xgoal, ygoal, allowDiagonal);
    // Needed after a failed flood too, as its numbers would make free cells look taken to the next
    // search. It must come after WriteRoute, which reads them.
    ResetReached();
    return found;
}

// A breadth-first search. A cell gets its number when it is queued, not when it is taken, so each
// cell is queued at most once and the loop must end.
bool CGrid::Flood(int start, int goal, bool allowDiagonal)
{
    GridQueue& queue = Grids().queue;
    int32_t* cells = cells_.data();
    const int vc = vcells_;
    const int count = static_cast<int>(cells_.size());
    // Distances are stored plus one, so the start does not read as free (0) and cannot be reached
    // again.
    cells[start] = 1;
    queue.Push(start);
    while (!queue.Empty())
    {
        const int c = queue.Pop();
        // With start and goal in one cell this is true on the first pass.
        if (c == goal) return true;
        const int32_t d = cells[c] + 1;
        const int row = c % vc;
        // What each neighbour held when c was taken; -1 where there is none.
        const int32_t left = c >= vc ? cells[c - vc] : GRID_CELL_BLOCKED;
        const int32_t right = c + vc < count ? cells[c + vc] : GRID_CELL_BLOCKED;
        // Columns lie one after another in the array, so c - 1 at row 0 would be the bottom cell
        // of the previous column; the row tests stop that wrap.
        const int32_t up = row > 0 ? cells[c - 1] : GRID_CELL_BLOCKED;
        const int32_t down = row < vc - 1 ? cells[c + 1] : GRID_CELL_BLOCKED;
        auto reach = [&](int n)
        {
            cells[n] = d;
            queue.Push(n);
        };
        if (left == 0) reach(c - vc);
        if (right == 0) reach(c + vc);
        if (up == 0) reach(c - 1);
        if (down == 0) reach(c + 1);
        if (!allowDiagonal) continue;
        // The corner tests use the values read before the straight steps, since reach has by now
        // written d into those cells. A diagonal needs both corner cells to have been free and not
        // yet reached.
        if (left == 0 && down == 0 && cells[c - vc + 1] == 0) reach(c - vc + 1);
        if (left == 0 && up == 0 && cells[c - vc - 1] == 0) reach(c - vc - 1);
        if (right == 0 && down == 0 && cells[c + vc + 1] == 0) reach(c + vc + 1);
        if (right == 0 && up == 0 && cells[c + vc - 1] == 0) reach(c + vc - 1);
    }
    return false;
}

// Looks for a neighbour whose number is one lower, straight ones before diagonal ones. It must not
// be called on the start, whose number 1 would make it look for 0, a free cell that was never
// reached.
int CGrid::StepBack(int c, bool allowDiagonal) const
{
    const int32_t* cells = cells_.data();
    const int vc = vcells_;
    const int count = static_cast<int>(cells_.size());
    const int32_t previous = cells[c] - 1;
    const int row = c % vc;
    const bool hasLeft = c >= vc;
    const bool hasRight = c + vc < count;
    const bool hasUp = row > 0;
    const bool hasDown = row < vc - 1;
    if (hasLeft && cells[c - vc] == previous) return c - vc;
    if (hasRight && cells[c + vc] == previous) return c + vc;
    if (hasUp && cells[c - 1] == previous) return c - 1;
    if (hasDown && cells[c + 1] == previous) return c + 1;
    if (!allowDiagonal) return -1;
    // A diagonal step back passes the same two corner cells as a step
    // forward, so neither may be blocked here either.
    auto open = [&](bool side, int corner1, int corner2, int diagonal)
    { return side && cells[corner1] >= 0 && cells[corner2] >= 0 && cells[diagonal] == previous; };
    if (open(hasLeft && hasDown, c - vc, c + 1, c - vc + 1)) return c - vc + 1;
    if (open(hasRight && hasDown, c + vc, c + 1, c + vc + 1)) return c + vc + 1;
    if (open(hasLeft && hasUp, c - vc, c - 1, c - vc - 1)) return c - vc - 1;
    if (open(hasRight && hasUp, c + vc, c - 1, c + vc - 1)) return c + vc - 1;
    return -1;
}

void CGrid::WriteRoute(CPath* path, int start, int goal, int xstart, int ystart, int xgoal, int ygoal,
                       bool allowDiagonal) const
{
    path->ClearPoints();
    path->SetKind(PATH_KIND_STRAIGHT);
    path->SetClosed(false);
    // The two ends are the exact positions asked for; only the cells between them contribute their
    // centres. When both ends share a cell the path is just these two points.
    path->AddPoint(static_cast<float>(xgoal), static_cast<float>(ygoal), kRouteSpeed);
    // The walk is built from the goal back and turned round at the end.
    for (int c = goal; c != start;)
    {
        c = StepBack(c, allowDiagonal);
        if (c < 0 || c == start) break;
        const int64_t h = c / vcells_;
        const int64_t v = c % vcells_;
        // For left 0, width 32 and column 2 the centre is 0 + 64 + 16 = 80; an odd width rounds
        // its half down.
        const int64_t x = left_ + columnWidth_ * h + columnWidth_ / 2;
        const int64_t y = top_ + rowHeight_ * v + rowHeight_ / 2;
        path->AddPoint(static_cast<float>(x), static_cast<float>(y), kRouteSpeed);
    }
    path->AddPoint(static_cast<float>(xstart), static_cast<float>(ystart), kRouteSpeed);
    path->Reverse();
}

void CGrid::ResetReached()
{
    for (int32_t& cell : cells_)
    {
        // Blocked cells are negative and stay as they are.
        if (cell > 0) cell = GRID_CELL_FREE;
    }
}

int Motion_Grid_Create(int left, int top, int hcells, int vcells, int columnWidth, int rowHeight)
{
    // Every coordinate operation divides by the cell size, and the cell
    // count must fit the grid's int count.
    if (hcells < 1 || vcells < 1 || columnWidth < 1 || rowHeight < 1) return -1;
    // Multiplied in 64 bits, as the int product could overflow before the comparison.
    if (int64_t{hcells} * vcells > INT32_MAX) return -1;
    std::vector<std::unique_ptr<CGrid>>& grids = Grids().grids;
    auto grid = std::make_unique<CGrid>(left, top, hcells, vcells, columnWidth, rowHeight);
    auto empty = std::find(grids.begin(), grids.end(), nullptr);
    // Taking an empty slot reuses its id, so an id kept after its grid was destroyed may later
    // name a different grid.
    if (empty != grids.end())
    {
        *empty = std::move(grid);
        return static_cast<int>(empty - grids.begin());
    }
    grids.push_back(std::move(grid));
    return static_cast<int>(grids.size()) - 1;
}

CGrid* Motion_Grid_Data(int id)
{
    std::vector<std::unique_ptr<CGrid>>& grids = Grids().grids;
    if (id < 0 || id >= static_cast<int>(grids.size())) return nullptr;
    return grids[id].get();
}

void Motion_Grid_Destroy(int id)
{
    // The slot is emptied, not erased, because erasing would shift the ids of all later grids.
    if (Motion_Grid_Data(id) != nullptr) Grids().grids[id].reset();
}

void Motion_Grid_FreeAll()
{
    // Ids start from 0 again afterwards, and every CGrid* handed out earlier is dangling.
    Grids().grids.clear();
}

bool Motion_Grid_Path(int grid, CPath* path, int xstart, int ystart, int xgoal, int ygoal, bool allowDiagonal)
{
    CGrid* record = Motion_Grid_Data(grid);
    // FindPath uses the path without a null test of its own, so it is made here.
    if (record == nullptr || path == nullptr) return false;
    return record->FindPath(path, xstart, ystart, xgoal, ygoal, allowDiagonal);
}
