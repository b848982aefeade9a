// The ds_grid_* built-ins over CDS_Grid, with the two sets of cell accessors
// (bounds-checked, and release mode's unchecked pair).

#include "core/BuiltInArguments.h"
#include "data/DsFunctions.h"

#include "core/Console.h"
#include "core/Error.h"
#include "data/DsGrid.h"
#include "data/DsHandles.h"
#include "data/DsKindFunctions.h"

namespace
{

// Shown when either side is below 1. This limit belongs to the resize built-in; CDS_Grid itself
// takes a side of 0.
const char* const kResizeText = "Error: Can not resize a grid with a dimension of <=0\n";

} // namespace

// Stands outside the unnamed namespace because a specialization has to be declared in a scope that
// encloses its template.
template <> CDS_Grid* Ds_NewFromArgs<CDS_Grid>(int, ScriptValue* args)
{
    // Converted in a statement of its own, so the width is converted before the height; the order
    // of two call arguments would be unspecified.
    const int32_t width = ZXGI32(args, 0);
    return new CDS_Grid(width, ZXGI32(args, 1));
}

namespace
{

// Converts all three arguments first, then checks the handle, then the size. A call with a missing
// grid and a size of 0 therefore does not get as far as the size error.
void F_DsGridResize(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    int32_t handle = ZXGI32(args, 0);
    int32_t width = ZXGI32(args, 1);
    int32_t height = ZXGI32(args, 2);
    CDS_Grid* grid = Ds_Lookup(g_Ds.grids, handle);
    if (grid == nullptr) return;
    if (width < 1 || height < 1)
    {
        Error_Report(kResizeText, true);
        // Leaves the grid at its old size and contents.
        return;
    }
    grid->Resize(width, height);
}

// ds_grid_width and ds_grid_height: the side the grid has, 0 for a handle
// naming none; the answer is set once, after the lookup's report.
template <int32_t (CDS_Grid::*kSide)() const>
void F_DsGridSide(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const CDS_Grid* grid = Ds_KindArg<CDS_Grid>(args);
    result = ScriptValue::Real(grid != nullptr ? (grid->*kSide)() : 0.0);
}

// The fill value is passed on as it is, so a grid can be filled with any kind of value.
void F_DsGridClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Grid* grid = Ds_KindArg<CDS_Grid>(args)) grid->Clear(args[1]);
}

// ---- cell accessors, bounds-checked ----

// The cell that a checked accessor names, or null after the report or the
// log line.
[[gnu::noinline]] ScriptValue* CheckedCell(const ScriptValue* args)
{
    // Kept out of line so that the accessors, which inline NamedCell, hold just the call to this
    // slower path. The pointer it returns lasts until the grid is resized or destroyed, since both
    // free the cell array.
    int32_t handle = ZXGI32(args, 0);
    int32_t x = ZXGI32(args, 1);
    int32_t y = ZXGI32(args, 2);
    CDS_Grid* grid = Ds_Lookup(g_Ds.grids, handle);
    if (grid == nullptr) return nullptr;
    if (!grid->Contains(x, y))
    {
        g_GameOutput->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", handle, x, y,
                             grid->Width(), grid->Height());
        return nullptr;
    }
    return &grid->Cell(x, y);
}

// The cell that a grid's real handle and real coordinates inside it name,
// what nearly every accessor's call passes, found with no call; else
// CheckedCell's, with its conversions and its reports.
[[gnu::always_inline]] inline ScriptValue* NamedCell(const ScriptValue* args)
{
    // Nothing is reported on this path. If any test fails, CheckedCell starts over from the raw
    // arguments and makes the report, so the two must agree on which cell the arguments name.
    CDS_Grid* grid = Ds_QuickKindArg<CDS_Grid>(args);
    if (grid != nullptr && args[1].Kind() == VALUE_KIND_REAL && args[2].Kind() == VALUE_KIND_REAL) [[likely]]
    {
        const int32_t x = Number_TruncatedInt32(args[1].real);
        const int32_t y = Number_TruncatedInt32(args[2].real);
        if (grid->Contains(x, y)) [[likely]]
            return &grid->Cell(x, y);
    }
    return CheckedCell(args);
}

// Has no answer to give, so the result parameter is unnamed and stays as the caller set it.
void F_DsGridSet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (ScriptValue* cell = NamedCell(args)) *cell = args[3];
}

// Answers the value after the write, and Post the value before it. With 3 in the cell and 7
// passed, Pre answers 7 and Post answers 3; both leave 7 in the cell. Without a cell neither
// touches the result.
void F_DsGridSetPre(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (ScriptValue* cell = NamedCell(args))
    {
        *cell = args[3];
        result = args[3];
    }
}

void F_DsGridSetPost(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (ScriptValue* cell = NamedCell(args))
    {
        // The old value must be copied out before the next line overwrites it.
        result = *cell;
        *cell = args[3];
    }
}

// Tells two failures apart: when the grid exists but the position is outside, the result is
// cleared; when the handle names no grid, the result stays as it came.
void F_DsGridGet(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ScriptValue* cell = NamedCell(args);
    if (cell != nullptr)
        result = *cell;
    else if (Ds_Exists(ZXGI32(args, 0), DS_TYPE_GRID))
        result.Clear();
}

// ---- cell accessors of release mode: no report, no log line ----

// The cell at index x + width * y; a handle or index that names no cell is
// left alone rather than read or written outside the grid.
ScriptValue* UncheckedCell(const ScriptValue* args)
{
    // Get is used directly in place of Ds_Lookup, so a missing grid is passed over quietly.
    CDS_Grid* grid = g_Ds.grids.Get(ZXGI32(args, 0));
    if (grid == nullptr) return nullptr;
    // Only the combined index is checked, not x and y on their own. In a grid 4 wide and 3 high,
    // (5, 0) gives index 5, which is cell (1, 1), and (-1, 1) gives index 3, which is cell (3, 0).
    // The 64-bit product keeps large coordinates from wrapping round into the range.
    int64_t index = ZXGI32(args, 1) + static_cast<int64_t>(grid->Width()) * ZXGI32(args, 2);
    if (index < 0 || index >= static_cast<int64_t>(grid->Width()) * grid->Height()) return nullptr;
    return &grid->Cells()[index];
}

} // namespace

void DsGrid_SetUnchecked(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    (void)result;
    if (ScriptValue* cell = UncheckedCell(args)) *cell = args[3];
}

// A read that names no cell leaves the result alone, where the checked form clears it for an
// existing grid.
void DsGrid_GetUnchecked(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (ScriptValue* cell = UncheckedCell(args)) result = *cell;
}

// Exchanges the routines behind these two names, which kGridFunctions lists with the checked pair.
// The other cell built-ins, ds_grid_set_pre and ds_grid_set_post among them, stay bounds-checked
// in either mode.
void DsGrid_RegisterAccessors(bool boundsChecks)
{
    Function_Replace("ds_grid_set", boundsChecks ? F_DsGridSet : DsGrid_SetUnchecked);
    Function_Replace("ds_grid_get", boundsChecks ? F_DsGridGet : DsGrid_GetUnchecked);
}

// ---- cell operations, one routine per form over the operation ----

namespace
{

// The operation is a template argument, so each instance is a plain function whose address fits
// the table below.
template <GridCellOp Op> void F_DsGridOperateAt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The handle is kept as a number because OperateAt names it in its log line.
    int32_t handle = ZXGI32(args, 0);
    if (CDS_Grid* grid = Ds_Lookup(g_Ds.grids, handle))
    {
        grid->OperateAt(handle, Op, ZXGI32(args, 1), ZXGI32(args, 2), args[3]);
    }
}

template <GridCellOp Op>
void F_DsGridOperateRegion(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Grid* grid = Ds_KindArg<CDS_Grid>(args))
    {
        // Arguments 1 to 4 are the two corners, converted to integers, and 5 is the value.
        grid->OperateRegion(Op, ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4), args[5]);
    }
}

template <GridCellOp Op>
void F_DsGridOperateDisk(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Grid* grid = Ds_KindArg<CDS_Grid>(args))
    {
        // Centre and radius are read as reals, so a disk can be centred between cells.
        grid->OperateDisk(Op, ZXGR(args, 1), ZXGR(args, 2), ZXGR(args, 3), args[4]);
    }
}

// The target grid comes first and the source second; arguments 2 to 5 are the source corners, 6
// and 7 the target position. Both handles may name the same grid.
template <GridCellOp Op>
void F_DsGridOperateGridRegion(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Both handles are fetched without a report, so that the check below reports once even when
    // both are missing.
    CDS_Grid* grid = g_Ds.grids.Get(ZXGI32(args, 0));
    CDS_Grid* source = g_Ds.grids.Get(ZXGI32(args, 1));
    if (grid == nullptr || source == nullptr)
    {
        Ds_ReportMissing();
        return;
    }
    grid->OperateGridRegion(Op, source, ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4), ZXGI32(args, 5),
                            ZXGI32(args, 6), ZXGI32(args, 7));
}

} // namespace

// ---- queries over rectangles and disks, one routine per form over the query ----

using RegionQuery = void (CDS_Grid::*)(ScriptValue&, int32_t, int32_t, int32_t, int32_t);
using DiskQuery = void (CDS_Grid::*)(ScriptValue&, double, double, double);
using RegionSearch = void (CDS_Grid::*)(ScriptValue&, int32_t, int32_t, int32_t, int32_t, const ScriptValue&);
using DiskSearch = void (CDS_Grid::*)(ScriptValue&, double, double, double, const ScriptValue&);

namespace
{

// The query is a member pointer fixed at compile time. The result is handed straight to it, so a
// missing grid leaves the result unchanged, as does a maximum or minimum over no cells.
template <RegionQuery Query>
void F_DsGridQueryRegion(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Grid* grid = Ds_KindArg<CDS_Grid>(args))
    {
        (grid->*Query)(result, ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4));
    }
}

template <DiskQuery Query>
void F_DsGridQueryDisk(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Grid* grid = Ds_KindArg<CDS_Grid>(args))
        (grid->*Query)(result, ZXGR(args, 1), ZXGR(args, 2), ZXGR(args, 3));
}

// Works like the region queries, with the value to look for as argument 5; in the disk form below
// it is argument 4, because a disk takes three numbers instead of four.
template <RegionSearch Search>
void F_DsGridSearchRegion(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Grid* grid = Ds_KindArg<CDS_Grid>(args))
    {
        (grid->*Search)(result, ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4), args[5]);
    }
}

template <DiskSearch Search>
void F_DsGridSearchDisk(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Grid* grid = Ds_KindArg<CDS_Grid>(args))
    {
        (grid->*Search)(result, ZXGR(args, 1), ZXGR(args, 2), ZXGR(args, 3), args[4]);
    }
}

void F_DsGridShuffle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Grid* grid = Ds_KindArg<CDS_Grid>(args)) grid->Shuffle();
}

// A true third argument sorts ascending and a false one descending.
void F_DsGridSort(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Grid* grid = Ds_KindArg<CDS_Grid>(args)) grid->Sort(ZXGI32(args, 1), ZXGB(args, 2) ? 1 : -1);
}

// The first number in a row is the argument count, handle included: ds_grid_set_region takes the
// handle, four corners and a value, which makes 6. The routines ignore the count they are passed
// and index args directly, so a row's count must cover the highest index its routine reads.
const FunctionTableEntry kGridFunctions[] = {
    {"ds_grid_create", F_DsCreate<CDS_Grid>, 2, 1},
    {"ds_grid_destroy", F_DsDestroy<CDS_Grid>, 1, 1},
    {"ds_grid_copy", F_DsCopy<CDS_Grid>, 2, 1},
    {"ds_grid_resize", F_DsGridResize, 3, 1},
    {"ds_grid_width", F_DsGridSide<&CDS_Grid::Width>, 1, 1},
    {"ds_grid_height", F_DsGridSide<&CDS_Grid::Height>, 1, 1},
    {"ds_grid_clear", F_DsGridClear, 2, 1},
    {"ds_grid_set", F_DsGridSet, 4, 1},
    {"ds_grid_set_pre", F_DsGridSetPre, 4, 1},
    {"ds_grid_set_post", F_DsGridSetPost, 4, 1},
    {"ds_grid_add", F_DsGridOperateAt<GRID_OP_ADD>, 4, 1},
    {"ds_grid_multiply", F_DsGridOperateAt<GRID_OP_MULTIPLY>, 4, 1},
    {"ds_grid_set_region", F_DsGridOperateRegion<GRID_OP_SET>, 6, 1},
    {"ds_grid_add_region", F_DsGridOperateRegion<GRID_OP_ADD>, 6, 1},
    {"ds_grid_multiply_region", F_DsGridOperateRegion<GRID_OP_MULTIPLY>, 6, 1},
    {"ds_grid_set_disk", F_DsGridOperateDisk<GRID_OP_SET>, 5, 1},
    {"ds_grid_add_disk", F_DsGridOperateDisk<GRID_OP_ADD>, 5, 1},
    {"ds_grid_multiply_disk", F_DsGridOperateDisk<GRID_OP_MULTIPLY>, 5, 1},
    {"ds_grid_set_grid_region", F_DsGridOperateGridRegion<GRID_OP_SET>, 8, 1},
    {"ds_grid_add_grid_region", F_DsGridOperateGridRegion<GRID_OP_ADD>, 8, 1},
    {"ds_grid_multiply_grid_region", F_DsGridOperateGridRegion<GRID_OP_MULTIPLY>, 8, 1},
    {"ds_grid_get", F_DsGridGet, 3, 1},
    {"ds_grid_get_sum", F_DsGridQueryRegion<&CDS_Grid::GetSum>, 5, 1},
    {"ds_grid_get_max", F_DsGridQueryRegion<&CDS_Grid::GetMax>, 5, 1},
    {"ds_grid_get_min", F_DsGridQueryRegion<&CDS_Grid::GetMin>, 5, 1},
    {"ds_grid_get_mean", F_DsGridQueryRegion<&CDS_Grid::GetMean>, 5, 1},
    {"ds_grid_get_disk_sum", F_DsGridQueryDisk<&CDS_Grid::GetDiskSum>, 4, 1},
    {"ds_grid_get_disk_max", F_DsGridQueryDisk<&CDS_Grid::GetDiskMax>, 4, 1},
    {"ds_grid_get_disk_min", F_DsGridQueryDisk<&CDS_Grid::GetDiskMin>, 4, 1},
    {"ds_grid_get_disk_mean", F_DsGridQueryDisk<&CDS_Grid::GetDiskMean>, 4, 1},
    {"ds_grid_value_exists", F_DsGridSearchRegion<&CDS_Grid::ValueExists>, 6, 1},
    {"ds_grid_value_x", F_DsGridSearchRegion<&CDS_Grid::ValueX>, 6, 1},
    {"ds_grid_value_y", F_DsGridSearchRegion<&CDS_Grid::ValueY>, 6, 1},
    {"ds_grid_value_disk_exists", F_DsGridSearchDisk<&CDS_Grid::ValueDiskExists>, 5, 1},
    {"ds_grid_value_disk_x", F_DsGridSearchDisk<&CDS_Grid::ValueDiskX>, 5, 1},
    {"ds_grid_value_disk_y", F_DsGridSearchDisk<&CDS_Grid::ValueDiskY>, 5, 1},
    {"ds_grid_shuffle", F_DsGridShuffle, 1, 1},
    {"ds_grid_write", F_DsWrite<CDS_Grid>, 1, 1},
    {"ds_grid_read", F_DsRead<CDS_Grid>, 2, 1},
    {"ds_grid_sort", F_DsGridSort, 3, 1},
};

} // namespace

void InitFunctions_DsGrid()
{
    // Puts the bounds-checked ds_grid_set and ds_grid_get in place; DsGrid_RegisterAccessors is
    // what selects the other pair.
    Function_AddTable(kGridFunctions);
}
