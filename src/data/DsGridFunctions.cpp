// The ds_grid_* built-ins over CDS_Grid, with the two sets of cell accessors
// (bounds-checked, and release mode's unchecked pair).

#include "data/DsFunctions.h"

#include "core/Console.h"
#include "core/Error.h"
#include "data/DsFunctionTables.h"
#include "data/DsGrid.h"
#include "data/DsHandles.h"

static const char* const kResizeText = "Error: Can not resize a grid with a dimension of <=0\n";

static CDS_Grid* GridArg(const ScriptValue* args) { return Ds_Lookup(g_Ds.grids, ZXGI32(args, 0)); }

DS_ROUTINE(F_DsGridCreate) { result = ScriptValue::Real(DsGrid_Create(ZXGI32(args, 0), ZXGI32(args, 1))); }

DS_ROUTINE(F_DsGridDestroy)
{
    if (!g_Ds.grids.Destroy(ZXGI32(args, 0))) Ds_ReportMissing();
}

DS_ROUTINE(F_DsGridCopy)
{
    const int32_t destination = ZXGI32(args, 0);
    Ds_Copy(g_Ds.grids, destination, ZXGI32(args, 1));
}

DS_ROUTINE(F_DsGridResize)
{
    int32_t handle = ZXGI32(args, 0);
    int32_t width = ZXGI32(args, 1);
    int32_t height = ZXGI32(args, 2);
    CDS_Grid* grid = Ds_Lookup(g_Ds.grids, handle);
    if (grid == nullptr) return;
    if (width < 1 || height < 1) {
        Error_Report(kResizeText, true);
        return;
    }
    grid->Resize(width, height);
}

DS_ROUTINE(F_DsGridWidth)
{
    result = ScriptValue::Real(0.0);
    if (CDS_Grid* grid = GridArg(args)) result = ScriptValue::Real(grid->Width());
}

DS_ROUTINE(F_DsGridHeight)
{
    result = ScriptValue::Real(0.0);
    if (CDS_Grid* grid = GridArg(args)) result = ScriptValue::Real(grid->Height());
}

DS_ROUTINE(F_DsGridClear)
{
    if (CDS_Grid* grid = GridArg(args)) grid->Clear(args[1]);
}

// ---- cell accessors, bounds-checked ----

// The cell that a checked accessor names, or null after the report or the
// log line.
static ScriptValue* CheckedCell(const ScriptValue* args)
{
    int32_t handle = ZXGI32(args, 0);
    int32_t x = ZXGI32(args, 1);
    int32_t y = ZXGI32(args, 2);
    CDS_Grid* grid = Ds_Lookup(g_Ds.grids, handle);
    if (grid == nullptr) return nullptr;
    if (!grid->Contains(x, y)) {
        g_GameOutput->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", handle, x, y,
                             grid->Width(), grid->Height());
        return nullptr;
    }
    return &grid->Cell(x, y);
}

DS_ROUTINE(F_DsGridSet)
{
    if (ScriptValue* cell = CheckedCell(args)) *cell = args[3];
}

DS_ROUTINE(F_DsGridSetPre)
{
    if (ScriptValue* cell = CheckedCell(args)) {
        *cell = args[3];
        result = args[3];
    }
}

DS_ROUTINE(F_DsGridSetPost)
{
    if (ScriptValue* cell = CheckedCell(args)) {
        result = *cell;
        *cell = args[3];
    }
}

DS_ROUTINE(F_DsGridGet)
{
    ScriptValue* cell = CheckedCell(args);
    if (cell != nullptr) result = *cell;
    else if (Ds_Exists(ZXGI32(args, 0), DS_TYPE_GRID)) result.Clear();
}

// ---- cell accessors of release mode: no report, no log line ----

// The cell at index x + width * y; a handle or index that names no cell is
// left alone rather than read or written outside the grid.
static ScriptValue* UncheckedCell(const ScriptValue* args)
{
    CDS_Grid* grid = g_Ds.grids.Get(ZXGI32(args, 0));
    if (grid == nullptr) return nullptr;
    int64_t index = ZXGI32(args, 1) + static_cast<int64_t>(grid->Width()) * ZXGI32(args, 2);
    if (index < 0 || index >= static_cast<int64_t>(grid->Width()) * grid->Height()) return nullptr;
    return &grid->Cells()[index];
}

void DsGrid_SetUnchecked(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    (void)result;
    if (ScriptValue* cell = UncheckedCell(args)) *cell = args[3];
}

void DsGrid_GetUnchecked(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (ScriptValue* cell = UncheckedCell(args)) result = *cell;
}

void DsGrid_RegisterAccessors(bool boundsChecks)
{
    Function_Replace("ds_grid_set", boundsChecks ? F_DsGridSet : DsGrid_SetUnchecked);
    Function_Replace("ds_grid_get", boundsChecks ? F_DsGridGet : DsGrid_GetUnchecked);
}

// ---- cell operations ----

static void OperateAt(const ScriptValue* args, GridCellOp op)
{
    int32_t handle = ZXGI32(args, 0);
    if (CDS_Grid* grid = Ds_Lookup(g_Ds.grids, handle)) {
        grid->OperateAt(handle, op, ZXGI32(args, 1), ZXGI32(args, 2), args[3]);
    }
}

static void OperateRegion(const ScriptValue* args, GridCellOp op)
{
    if (CDS_Grid* grid = GridArg(args)) {
        grid->OperateRegion(op, ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4), args[5]);
    }
}

static void OperateDisk(const ScriptValue* args, GridCellOp op)
{
    if (CDS_Grid* grid = GridArg(args)) grid->OperateDisk(op, ZXGR(args, 1), ZXGR(args, 2), ZXGR(args, 3), args[4]);
}

static void OperateGridRegion(const ScriptValue* args, GridCellOp op)
{
    CDS_Grid* grid = g_Ds.grids.Get(ZXGI32(args, 0));
    CDS_Grid* source = g_Ds.grids.Get(ZXGI32(args, 1));
    if (grid == nullptr || source == nullptr) {
        Ds_ReportMissing();
        return;
    }
    grid->OperateGridRegion(op, source, ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4), ZXGI32(args, 5),
                            ZXGI32(args, 6), ZXGI32(args, 7));
}

DS_ROUTINE(F_DsGridAdd) { OperateAt(args, GRID_OP_ADD); }
DS_ROUTINE(F_DsGridMultiply) { OperateAt(args, GRID_OP_MULTIPLY); }
DS_ROUTINE(F_DsGridSetRegion) { OperateRegion(args, GRID_OP_SET); }
DS_ROUTINE(F_DsGridAddRegion) { OperateRegion(args, GRID_OP_ADD); }
DS_ROUTINE(F_DsGridMultiplyRegion) { OperateRegion(args, GRID_OP_MULTIPLY); }
DS_ROUTINE(F_DsGridSetDisk) { OperateDisk(args, GRID_OP_SET); }
DS_ROUTINE(F_DsGridAddDisk) { OperateDisk(args, GRID_OP_ADD); }
DS_ROUTINE(F_DsGridMultiplyDisk) { OperateDisk(args, GRID_OP_MULTIPLY); }
DS_ROUTINE(F_DsGridSetGridRegion) { OperateGridRegion(args, GRID_OP_SET); }
DS_ROUTINE(F_DsGridAddGridRegion) { OperateGridRegion(args, GRID_OP_ADD); }
DS_ROUTINE(F_DsGridMultiplyGridRegion) { OperateGridRegion(args, GRID_OP_MULTIPLY); }

// ---- queries over rectangles and disks ----

using RegionQuery = void (CDS_Grid::*)(ScriptValue&, int32_t, int32_t, int32_t, int32_t);
using DiskQuery = void (CDS_Grid::*)(ScriptValue&, double, double, double);
using RegionSearch = void (CDS_Grid::*)(ScriptValue&, int32_t, int32_t, int32_t, int32_t, const ScriptValue&);
using DiskSearch = void (CDS_Grid::*)(ScriptValue&, double, double, double, const ScriptValue&);

static void QueryRegion(ScriptValue& result, const ScriptValue* args, RegionQuery query)
{
    if (CDS_Grid* grid = GridArg(args)) {
        (grid->*query)(result, ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4));
    }
}

static void QueryDisk(ScriptValue& result, const ScriptValue* args, DiskQuery query)
{
    if (CDS_Grid* grid = GridArg(args)) (grid->*query)(result, ZXGR(args, 1), ZXGR(args, 2), ZXGR(args, 3));
}

static void SearchRegion(ScriptValue& result, const ScriptValue* args, RegionSearch search)
{
    if (CDS_Grid* grid = GridArg(args)) {
        (grid->*search)(result, ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4), args[5]);
    }
}

static void SearchDisk(ScriptValue& result, const ScriptValue* args, DiskSearch search)
{
    if (CDS_Grid* grid = GridArg(args)) {
        (grid->*search)(result, ZXGR(args, 1), ZXGR(args, 2), ZXGR(args, 3), args[4]);
    }
}

DS_ROUTINE(F_DsGridGetSum) { QueryRegion(result, args, &CDS_Grid::GetSum); }
DS_ROUTINE(F_DsGridGetMax) { QueryRegion(result, args, &CDS_Grid::GetMax); }
DS_ROUTINE(F_DsGridGetMin) { QueryRegion(result, args, &CDS_Grid::GetMin); }
DS_ROUTINE(F_DsGridGetMean) { QueryRegion(result, args, &CDS_Grid::GetMean); }
DS_ROUTINE(F_DsGridGetDiskSum) { QueryDisk(result, args, &CDS_Grid::GetDiskSum); }
DS_ROUTINE(F_DsGridGetDiskMax) { QueryDisk(result, args, &CDS_Grid::GetDiskMax); }
DS_ROUTINE(F_DsGridGetDiskMin) { QueryDisk(result, args, &CDS_Grid::GetDiskMin); }
DS_ROUTINE(F_DsGridGetDiskMean) { QueryDisk(result, args, &CDS_Grid::GetDiskMean); }
DS_ROUTINE(F_DsGridValueExists) { SearchRegion(result, args, &CDS_Grid::ValueExists); }
DS_ROUTINE(F_DsGridValueX) { SearchRegion(result, args, &CDS_Grid::ValueX); }
DS_ROUTINE(F_DsGridValueY) { SearchRegion(result, args, &CDS_Grid::ValueY); }
DS_ROUTINE(F_DsGridValueDiskExists) { SearchDisk(result, args, &CDS_Grid::ValueDiskExists); }
DS_ROUTINE(F_DsGridValueDiskX) { SearchDisk(result, args, &CDS_Grid::ValueDiskX); }
DS_ROUTINE(F_DsGridValueDiskY) { SearchDisk(result, args, &CDS_Grid::ValueDiskY); }

DS_ROUTINE(F_DsGridShuffle)
{
    if (CDS_Grid* grid = GridArg(args)) grid->Shuffle();
}

DS_ROUTINE(F_DsGridSort)
{
    if (CDS_Grid* grid = GridArg(args)) grid->Sort(ZXGI32(args, 1), ZXGB(args, 2) ? 1 : -1);
}

DS_ROUTINE(F_DsGridWrite)
{
    if (CDS_Grid* grid = GridArg(args)) Ds_AnswerText(result, grid->WriteText());
}

DS_ROUTINE(F_DsGridRead)
{
    if (CDS_Grid* grid = GridArg(args)) grid->ReadText(ZXGS(args, 1), Ds_LegacyArg(argc, args));
}

static const DsFunctionEntry kGridFunctions[] = {
    {"ds_grid_create", F_DsGridCreate, 2},
    {"ds_grid_destroy", F_DsGridDestroy, 1},
    {"ds_grid_copy", F_DsGridCopy, 2},
    {"ds_grid_resize", F_DsGridResize, 3},
    {"ds_grid_width", F_DsGridWidth, 1},
    {"ds_grid_height", F_DsGridHeight, 1},
    {"ds_grid_clear", F_DsGridClear, 2},
    {"ds_grid_set", F_DsGridSet, 4},
    {"ds_grid_set_pre", F_DsGridSetPre, 4},
    {"ds_grid_set_post", F_DsGridSetPost, 4},
    {"ds_grid_add", F_DsGridAdd, 4},
    {"ds_grid_multiply", F_DsGridMultiply, 4},
    {"ds_grid_set_region", F_DsGridSetRegion, 6},
    {"ds_grid_add_region", F_DsGridAddRegion, 6},
    {"ds_grid_multiply_region", F_DsGridMultiplyRegion, 6},
    {"ds_grid_set_disk", F_DsGridSetDisk, 5},
    {"ds_grid_add_disk", F_DsGridAddDisk, 5},
    {"ds_grid_multiply_disk", F_DsGridMultiplyDisk, 5},
    {"ds_grid_set_grid_region", F_DsGridSetGridRegion, 8},
    {"ds_grid_add_grid_region", F_DsGridAddGridRegion, 8},
    {"ds_grid_multiply_grid_region", F_DsGridMultiplyGridRegion, 8},
    {"ds_grid_get", F_DsGridGet, 3},
    {"ds_grid_get_sum", F_DsGridGetSum, 5},
    {"ds_grid_get_max", F_DsGridGetMax, 5},
    {"ds_grid_get_min", F_DsGridGetMin, 5},
    {"ds_grid_get_mean", F_DsGridGetMean, 5},
    {"ds_grid_get_disk_sum", F_DsGridGetDiskSum, 4},
    {"ds_grid_get_disk_max", F_DsGridGetDiskMax, 4},
    {"ds_grid_get_disk_min", F_DsGridGetDiskMin, 4},
    {"ds_grid_get_disk_mean", F_DsGridGetDiskMean, 4},
    {"ds_grid_value_exists", F_DsGridValueExists, 6},
    {"ds_grid_value_x", F_DsGridValueX, 6},
    {"ds_grid_value_y", F_DsGridValueY, 6},
    {"ds_grid_value_disk_exists", F_DsGridValueDiskExists, 5},
    {"ds_grid_value_disk_x", F_DsGridValueDiskX, 5},
    {"ds_grid_value_disk_y", F_DsGridValueDiskY, 5},
    {"ds_grid_shuffle", F_DsGridShuffle, 1},
    {"ds_grid_write", F_DsGridWrite, 1},
    {"ds_grid_read", F_DsGridRead, 2},
    {"ds_grid_sort", F_DsGridSort, 3},
};
const DsFunctionFamily g_DsGridFamily = DS_FAMILY(kGridFunctions);
