/*
 * Implements the grid's cell storage and the script operations over rectangles and disks. A
 * rectangle or disk is first turned into an Area clamped to the grid; Walk then visits its cells
 * column by column and hands each to a visitor that sums, compares, searches or applies a
 * GridCellOp. That walking order decides which cell wins a tie or is found first. Results go to a
 * caller's ScriptValue, which the extreme queries leave untouched when no cell is covered.
 * Resizing and clearing work on the row-by-row array directly, and the array length must match
 * width_ * height_ because releases are counted from those fields.
 */
#include "data/DsGrid.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Console.h"
#include "data/DsList.h"
#include "data/DsStorage.h"
#include "lib/Random.h"

namespace
{

// The cells a region or disk covers: a clamped box, and for a disk the
// distance test on each cell's own coordinates.
struct Area
{
    // Both ends are inclusive. An area is empty when a low bound exceeds its high bound, which is
    // how regions outside the grid are expressed.
    int32_t x0, x1, y0, y1;
    bool disk;
    // The disk's centre and squared radius, so that the distance test needs no square root; for a
    // rectangle they are 0 and not read.
    double xm, ym, r2;

    bool Covers(int32_t x, int32_t y) const
    {
        if (!disk) return true;
        double ddx = x - xm, ddy = y - ym;
        // The edge counts as inside: with centre (2, 2) and r2 = 4, cell (4, 2) gives 4 <= 4 and
        // is covered, while (4, 3) gives 5 and is not.
        return ddx * ddx + ddy * ddy <= r2;
    }
};

int32_t MinI(int32_t a, int32_t b)
{
    return a < b ? a : b;
}
int32_t MaxI(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

// Sorts each pair of corners, then clamps to the grid. A rectangle wholly outside ends up empty:
// with w = 10, columns 12 to 15 become x0 = 12, x1 = 9, and columns -5 to -2 become x0 = 0, x1 =
// -2.
Area RectArea(int32_t w, int32_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return {MaxI(0, MinI(x1, x2)),
            MinI(MaxI(x1, x2), w - 1),
            MaxI(0, MinI(y1, y2)),
            MinI(MaxI(y1, y2), h - 1),
            false,
            0,
            0,
            0};
}

// A bound of a disk's box, kept within [-1, limit] before it becomes an int.
int32_t DiskBound(double v, int32_t limit)
{
    if (!(v > -1.0)) return -1; // NaN too: an empty box
    // The limit passed in is one past the last index, so the low bound of a disk beyond the grid
    // stays above the high bound of w - 1 or h - 1 and the box is empty. It also keeps the cast
    // below in range.
    if (v > limit) return limit;
    return static_cast<int32_t>(v);
}

// The box is rounded outwards, and Covers then drops the extra cells. With xm = 2.5 and r = 1 the
// columns are 1 to 4, of which only 2 and 3 can pass, as 1 and 4 lie 1.5 away.
Area DiskArea(int32_t w, int32_t h, double xm, double ym, double r)
{
    Area a{MaxI(0, DiskBound(std::floor(xm - r), w)),
           MinI(DiskBound(std::ceil(xm + r), w), w - 1),
           MaxI(0, DiskBound(std::floor(ym - r), h)),
           MinI(DiskBound(std::ceil(ym + r), h), h - 1),
           true,
           xm,
           ym,
           r * r};
    return a;
}

// Visits the covered cells column by column; the visitor answers true to stop.
// An area without cells is not walked at all: a grid 2^31-1 wide and 0 high
// would otherwise take 2^31 empty columns.
template <typename Visit> void Walk(CDS_Grid& g, const Area& a, Visit visit)
{
    if (a.x0 > a.x1 || a.y0 > a.y1) return;
    for (int32_t x = a.x0; x <= a.x1; ++x)
    {
        for (int32_t y = a.y0; y <= a.y1; ++y)
        {
            // Covers is tested first, so a visitor sees covered cells only; its true answer ends
            // both loops at once.
            if (a.Covers(x, y) && visit(x, y, g.Cell(x, y))) return;
        }
    }
}

// Adds up the cells of exact kind real and skips the others. The mean divides by the number of
// reals rather than by the area: cells 4, "a" and 8 give 6. Without a real cell both forms answer
// 0.
void Sum(CDS_Grid& g, const Area& a, ScriptValue& result, bool mean)
{
    double sum = 0.0;
    int32_t n = 0;
    Walk(g, a,
         [&](int32_t, int32_t, ScriptValue& cell)
         {
             if (cell.kind == VALUE_KIND_REAL)
             {
                 sum += cell.real;
                 ++n;
             }
             return false;
         });
    if (mean && n > 0) sum /= n;
    result = ScriptValue::Real(sum);
}

// sign +1 keeps the greatest, -1 the least; only cells of the first cell's
// exact kind compete, and among equals the first stays.
void Extreme(CDS_Grid& g, const Area& a, ScriptValue& result, int sign)
{
    // Points into the grid instead of copying, so the one copy is made after the walk. The visitor
    // must therefore not change cells.
    ScriptValue* best = nullptr;
    Walk(g, a,
         [&](int32_t, int32_t, ScriptValue& cell)
         {
             if (best == nullptr)
             {
                 best = &cell;
             }
             else if (cell.kind == best->kind)
             {
                 if (cell.kind == VALUE_KIND_REAL)
                 {
                     // The strict comparison keeps the earlier of two equal cells. It is also
                     // false for a NaN on either side, so a NaN in the first cell stays the
                     // answer.
                     if (sign > 0 ? cell.real > best->real : cell.real < best->real) best = &cell;
                 }
                 else if (cell.kind == VALUE_KIND_STRING)
                 {
                     const char* t = cell.GetText();
                     const char* b = best->GetText();
                     // Multiplying by sign turns the one test into "greater" or "less". A text
                     // that is null never replaces the best.
                     if (t && b && std::strcmp(t, b) * sign > 0) best = &cell;
                 }
             }
             return false;
         });
    // With no covered cell the result keeps the value that the caller gave it.
    if (best != nullptr) result = *best;
}

enum SearchAnswer
{
    ANSWER_EXISTS,
    ANSWER_X,
    ANSWER_Y
};

// Finds the first cell equal to the value within g_DsPrecision. The not-found answer is written up
// front, 0 for existence and -1 for a coordinate, and is replaced only on a match.
void Search(CDS_Grid& g, const Area& a, ScriptValue& result, const ScriptValue& value, SearchAnswer answer)
{
    result = ScriptValue::Real(answer == ANSWER_EXISTS ? 0.0 : -1.0);
    Walk(g, a,
         [&](int32_t x, int32_t y, ScriptValue& cell)
         {
             if (ScriptValue::Compare(cell, value, g_DsPrecision) != 0) return false;
             result = ScriptValue::Real(answer == ANSWER_EXISTS ? 1.0 : answer == ANSWER_X ? x : y);
             return true;
         });
}

// The sort key order for direction d: no precision; every non-real key
// orders before every real key in an ascending sort.
int SortCompare(const ScriptValue& a, const ScriptValue& b, int d)
{
    // Multiplying by d is spelled out as -d or d: for 3 against 5 the answer is -1 when d = 1 and
    // 1 when d = -1, so a negative answer means "a goes first" in both directions.
    if (a.kind == VALUE_KIND_REAL && b.kind == VALUE_KIND_REAL)
    {
        if (a.real == b.real) return 0;
        return a.real < b.real ? -d : d;
    }
    if (a.kind == VALUE_KIND_STRING && b.kind == VALUE_KIND_STRING)
    {
        const char* ta = a.GetText();
        const char* tb = b.GetText();
        if (!ta || !tb) return -d;
        int c = std::strcmp(ta, tb);
        return c == 0 ? 0 : (c < 0 ? -d : d);
    }
    // At least one key is not a real here. Two keys of different non-real kinds answer -d
    // whichever comes first, so a caller cannot count on a consistent order.
    return a.kind == VALUE_KIND_REAL ? d : -d;
}

// The longest joined text in bytes, without the terminator. Joining 1000 and 100 bytes keeps 1023
// and drops the last 77.
constexpr int32_t kJoinLimit = 1023;

} // namespace

void GridCell_Apply(GridCellOp op, ScriptValue& cell, const ScriptValue& value)
{
    bool reals = cell.kind == VALUE_KIND_REAL && value.kind == VALUE_KIND_REAL;
    switch (op)
    {
    case GRID_OP_SET:
        // A cell may be set from itself when a grid region is copied onto its own place; that case
        // is skipped.
        if (&cell != &value) cell = value;
        break;
    case GRID_OP_ADD:
        if (reals)
        {
            cell.real += value.real;
        }
        else if (cell.kind == VALUE_KIND_STRING && value.kind == VALUE_KIND_STRING)
        {
            char joined[kJoinLimit + 1];
            const char* a = cell.GetText();
            const char* b = value.GetText();
            // The join is finished in the local buffer before the cell changes, so cell and value
            // may be the same object. snprintf cuts at the buffer's size and always terminates; a
            // null text joins as empty.
            std::snprintf(joined, sizeof joined, "%s%s", a ? a : "", b ? b : "");
            cell.SetString(joined);
        }
        else
        {
            cell = value;
        }
        break;
    case GRID_OP_MULTIPLY:
        // A cell or value of another kind leaves the cell as it was.
        if (reals) cell.real *= value.real;
        break;
    }
}

CDS_Grid::CDS_Grid(int32_t width, int32_t height)
{
    SetSize(width, height);
}

CDS_Grid::~CDS_Grid()
{
    Destroy();
}

// Also serves the constructor and Destroy. A grid with one side 0 owns no array but keeps its
// other side, so 5 x 0 still reports width 5.
void CDS_Grid::SetSize(int32_t width, int32_t height)
{
    width = MaxI(width, 0);
    height = MaxI(height, 0);
    int64_t old = static_cast<int64_t>(width_) * height_;
    // The old cells are released while width_ and height_ still describe them, before the array is
    // freed or reused.
    Ds_ReleaseSlots(cells_, 0, static_cast<int32_t>(old));
    if (width == 0 || height == 0)
    {
        MemoryManager::Free(cells_);
        cells_ = nullptr;
    }
    else
    {
        int64_t n = static_cast<int64_t>(width) * height;
        DsSlots_Grow(cells_, n);
        // Covers all n slots and not just added ones, since the array may carry over slots of the
        // old size.
        Ds_ZeroSlots(cells_, static_cast<int32_t>(n));
    }
    width_ = width;
    height_ = height;
}

void CDS_Grid::Clear(const ScriptValue& value)
{
    int32_t n = width_ * height_;
    for (int32_t i = 0; i < n; ++i)
        cells_[i] = value;
}

void CDS_Grid::Assign(const CDS_Grid* source)
{
    // Assigning a grid to itself must stop here, because SetSize would release the cells before
    // they could be copied.
    if (source == this || source == nullptr) return;
    SetSize(source->width_, source->height_);
    int32_t n = width_ * height_;
    for (int32_t i = 0; i < n; ++i)
        cells_[i] = source->cells_[i];
}

// Copies into a second array because a new width changes each row's offset. Going from 3 x 2 to 2
// x 4 keeps a 2 x 2 corner, and cell (1, 1) moves from index 4 to index 3.
void CDS_Grid::Resize(int32_t width, int32_t height)
{
    width = MaxI(width, 0);
    height = MaxI(height, 0);
    ScriptValue* cells = nullptr;
    if (width > 0 && height > 0) DsSlots_Grow(cells, static_cast<int64_t>(width) * height);
    int32_t keepW = MinI(width, width_), keepH = MinI(height, height_);
    for (int32_t y = 0; y < keepH; ++y)
    {
        // The target index uses the new width, while Cell still reads with the old one; the fields
        // must not change until the copying is done.
        for (int32_t x = 0; x < keepW; ++x)
            cells[width * y + x] = Cell(x, y);
    }
    // The copies are in place by now, so the old cells can give up their own contents.
    Ds_ReleaseSlots(cells_, 0, width_ * height_);
    MemoryManager::Free(cells_);
    cells_ = cells;
    width_ = width;
    height_ = height;
}

// gridIndex serves the log line only; a position outside the grid changes no cell.
void CDS_Grid::OperateAt(int32_t gridIndex, GridCellOp op, int32_t x, int32_t y, const ScriptValue& value)
{
    if (!Contains(x, y))
    {
        g_GameOutput->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", gridIndex, x,
                             y, width_, height_);
        return;
    }
    GridCell_Apply(op, Cell(x, y), value);
}

void CDS_Grid::OperateRegion(GridCellOp op, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             const ScriptValue& value)
{
    Walk(*this, RectArea(width_, height_, x1, y1, x2, y2),
         [&](int32_t, int32_t, ScriptValue& cell)
         {
             GridCell_Apply(op, cell, value);
             return false;
         });
}

void CDS_Grid::OperateDisk(GridCellOp op, double xm, double ym, double r, const ScriptValue& value)
{
    Walk(*this, DiskArea(width_, height_, xm, ym, r),
         [&](int32_t, int32_t, ScriptValue& cell)
         {
             GridCell_Apply(op, cell, value);
             return false;
         });
}

void CDS_Grid::OperateGridRegion(GridCellOp op, CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2,
                                 int32_t y2, int32_t dx, int32_t dy)
{
    Area s = RectArea(source->width_, source->height_, x1, y1, x2, y2);
    // The arithmetic runs in 64 bits, so that extreme offsets from a script cannot overflow.
    int64_t xs = s.x0, xe = s.x1, ys = s.y0, ye = s.y1, ox = dx, oy = dy;
    if (ox < 0)
    {
        // A negative target offset cuts the source's leading columns instead: source columns 0 to
        // 3 at dx = -2 become 2 to 3, landing on 0 to 1.
        xs -= ox;
        ox = 0;
    }
    if (oy < 0)
    {
        ys -= oy;
        oy = 0;
    }
    // Trims what would pass the far edge. In a grid 5 wide, source columns 0 to 3 at dx = 3 would
    // reach column 6, so xe becomes 5 - 3 + 0 - 1 = 1 and columns 0 to 1 land on 3 to 4.
    if (xe - xs + ox > width_ - 1) xe = width_ - ox + xs - 1;
    if (ye - ys + oy > height_ - 1) ye = height_ - oy + ys - 1;
    if (xs > xe || ys > ye) return;
    // Walk away from the destination so that, within one grid, every source
    // cell is read before it can be written.
    int64_t xStep = xs < ox ? -1 : 1, yStep = ys < oy ? -1 : 1;
    // A backward walk starts at the far end. Moving columns 0 to 2 onto 1 to 3 handles 2, 1, 0;
    // going forward would overwrite column 1 before it was read.
    int64_t xFirst = xStep < 0 ? xe : xs, yFirst = yStep < 0 ? ye : ys;
    for (int64_t x = xFirst; x >= xs && x <= xe; x += xStep)
    {
        for (int64_t y = yFirst; y >= ys && y <= ye; y += yStep)
        {
            int64_t tx = ox + x - xs, ty = oy + y - ys;
            if (!source->Contains(static_cast<int32_t>(x), static_cast<int32_t>(y))) continue;
            if (tx < 0 || tx >= width_ || ty < 0 || ty >= height_) continue;
            GridCell_Apply(op, Cell(static_cast<int32_t>(tx), static_cast<int32_t>(ty)),
                           source->Cell(static_cast<int32_t>(x), static_cast<int32_t>(y)));
        }
    }
}

void CDS_Grid::GetSum(ScriptValue& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Sum(*this, RectArea(width_, height_, x1, y1, x2, y2), r, false);
}

void CDS_Grid::GetMean(ScriptValue& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Sum(*this, RectArea(width_, height_, x1, y1, x2, y2), r, true);
}

void CDS_Grid::GetMax(ScriptValue& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Extreme(*this, RectArea(width_, height_, x1, y1, x2, y2), r, 1);
}

void CDS_Grid::GetMin(ScriptValue& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Extreme(*this, RectArea(width_, height_, x1, y1, x2, y2), r, -1);
}

void CDS_Grid::GetDiskSum(ScriptValue& r, double xm, double ym, double rad)
{
    Sum(*this, DiskArea(width_, height_, xm, ym, rad), r, false);
}

void CDS_Grid::GetDiskMean(ScriptValue& r, double xm, double ym, double rad)
{
    Sum(*this, DiskArea(width_, height_, xm, ym, rad), r, true);
}

void CDS_Grid::GetDiskMax(ScriptValue& r, double xm, double ym, double rad)
{
    Extreme(*this, DiskArea(width_, height_, xm, ym, rad), r, 1);
}

void CDS_Grid::GetDiskMin(ScriptValue& r, double xm, double ym, double rad)
{
    Extreme(*this, DiskArea(width_, height_, xm, ym, rad), r, -1);
}

void CDS_Grid::ValueExists(ScriptValue& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           const ScriptValue& v)
{
    Search(*this, RectArea(width_, height_, x1, y1, x2, y2), r, v, ANSWER_EXISTS);
}

void CDS_Grid::ValueX(ScriptValue& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ScriptValue& v)
{
    Search(*this, RectArea(width_, height_, x1, y1, x2, y2), r, v, ANSWER_X);
}

// Runs its own search in the same order as ValueX, so on an unchanged grid the two answers name
// the same cell.
void CDS_Grid::ValueY(ScriptValue& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ScriptValue& v)
{
    Search(*this, RectArea(width_, height_, x1, y1, x2, y2), r, v, ANSWER_Y);
}

void CDS_Grid::ValueDiskExists(ScriptValue& r, double xm, double ym, double rad, const ScriptValue& v)
{
    Search(*this, DiskArea(width_, height_, xm, ym, rad), r, v, ANSWER_EXISTS);
}

void CDS_Grid::ValueDiskX(ScriptValue& r, double xm, double ym, double rad, const ScriptValue& v)
{
    Search(*this, DiskArea(width_, height_, xm, ym, rad), r, v, ANSWER_X);
}

void CDS_Grid::ValueDiskY(ScriptValue& r, double xm, double ym, double rad, const ScriptValue& v)
{
    Search(*this, DiskArea(width_, height_, xm, ym, rad), r, v, ANSWER_Y);
}

void CDS_Grid::Sort(int32_t column, int32_t direction)
{
    // Fewer than two rows are already in order, and a column outside the grid changes nothing.
    if (column < 0 || column >= width_ || height_ < 2) return;
    // A merge sort of the row numbers: it stays within bounds whatever the
    // key order does (mixed kinds need not order consistently).
    std::vector<int32_t> order(height_), scratch(height_);
    for (int32_t y = 0; y < height_; ++y)
        order[y] = y;
    // Each pass merges neighbouring sorted runs of this many rows. With 5 rows the run lengths are
    // 1, 2 and 4, and the last run may be short or have no partner, which MinI turns into an empty
    // right half.
    for (int32_t width = 1; width < height_; width *= 2)
    {
        for (int32_t lo = 0; lo < height_; lo += 2 * width)
        {
            int32_t mid = MinI(lo + width, height_), hi = MinI(lo + 2 * width, height_);
            int32_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
            {
                // The right row is taken only when it is strictly first, so rows with equal keys
                // keep their relative order in both directions.
                bool takeRight = SortCompare(Cell(column, order[j]), Cell(column, order[i]), direction) < 0;
                scratch[k++] = takeRight ? order[j++] : order[i++];
            }
            while (i < mid)
                scratch[k++] = order[i++];
            while (j < hi)
                scratch[k++] = order[j++];
        }
        // The merged pass becomes the input of the next one, and after the last pass order holds
        // the result.
        order.swap(scratch);
    }
    // Whole rows move, bit for bit.
    std::vector<ScriptValue> rows(static_cast<size_t>(width_) * height_);
    for (int32_t y = 0; y < height_; ++y)
    {
        // order[y] is the old row that belongs at y. The rows are gathered in a second array
        // because writing into cells_ directly would overwrite rows still to be moved.
        Ds_MoveSlots(&rows[static_cast<size_t>(width_) * y], &Cell(0, order[y]), width_);
    }
    Ds_MoveSlots(cells_, rows.data(), width_ * height_);
}

// Makes eight random swaps per cell across the whole grid, so values leave their rows and columns.
// An empty grid returns before any number is drawn.
void CDS_Grid::Shuffle()
{
    int64_t steps = 8 * static_cast<int64_t>(width_) * height_;
    if (steps < 1) return;
    for (int64_t s = 0; s < steps; ++s)
    {
        // Separate statements fix the order of the four draws, which the evaluation order of call
        // arguments would not.
        int32_t xa = static_cast<int32_t>(Random_IntBelow(width_));
        int32_t xb = static_cast<int32_t>(Random_IntBelow(width_));
        int32_t ya = static_cast<int32_t>(Random_IntBelow(height_));
        int32_t yb = static_cast<int32_t>(Random_IntBelow(height_));
        if (xa == xb && ya == yb) continue;
        SharedArray_SwapValues(Cell(xa, ya), Cell(xb, yb));
    }
}
