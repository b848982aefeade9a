#include "world/PathFunctions.h"

#include "core/BuiltInFunction.h"

// Stands in for starting the instance along a path.
void F_PathStart(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for ending the instance's path.
void F_PathEnd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a straight step towards a point.
void F_MpLinearStep(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a straight path to a point.
void F_MpLinearPath(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a straight step towards a point that stops at objects.
void F_MpLinearStepObject(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a straight path to a point that stops at objects.
void F_MpLinearPathObject(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the potential-field planner's settings.
void F_MpPotentialSettings(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a potential-field step towards a point.
void F_MpPotentialStep(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a potential-field path to a point.
void F_MpPotentialPath(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a potential-field step that avoids objects.
void F_MpPotentialStepObject(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a potential-field path that avoids objects.
void F_MpPotentialPathObject(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for creating a planning grid.
void F_MpGridCreate(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for destroying a planning grid.
void F_MpGridDestroy(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for clearing every cell of a planning grid.
void F_MpGridClearAll(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for clearing one cell of a planning grid.
void F_MpGridClearCell(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for clearing a rectangle of a planning grid.
void F_MpGridClearRectangle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for marking one cell of a planning grid.
void F_MpGridAddCell(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for reading one cell of a planning grid.
void F_MpGridGetCell(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for marking a rectangle of a planning grid.
void F_MpGridAddRectangle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for marking the cells that instances cover.
void F_MpGridAddInstances(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a path through a planning grid.
void F_MpGridPath(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for drawing a planning grid.
void F_MpGridDraw(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for copying a planning grid into a ds grid.
void F_MpGridToDsGrid(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// The path and planning rows of the "Game.." family, in the family's fixed
// order: compiled game code calls built-ins by index.
const FunctionTableEntry kPathFunctions[] = {
    {"path_start", F_PathStart, 4, 0},
    {"path_end", F_PathEnd, 0, 0},
    {"mp_linear_step", F_MpLinearStep, 4, 0},
    {"mp_linear_path", F_MpLinearPath, 5, 0},
    {"mp_linear_step_object", F_MpLinearStepObject, 4, 0},
    {"mp_linear_path_object", F_MpLinearPathObject, 5, 0},
    {"mp_potential_settings", F_MpPotentialSettings, 4, 0},
    {"mp_potential_step", F_MpPotentialStep, 4, 0},
    {"mp_potential_path", F_MpPotentialPath, 6, 0},
    {"mp_potential_step_object", F_MpPotentialStepObject, 4, 0},
    {"mp_potential_path_object", F_MpPotentialPathObject, 6, 0},
    {"mp_grid_create", F_MpGridCreate, 6, 0},
    {"mp_grid_destroy", F_MpGridDestroy, 1, 0},
    {"mp_grid_clear_all", F_MpGridClearAll, 1, 0},
    {"mp_grid_clear_cell", F_MpGridClearCell, 3, 0},
    {"mp_grid_clear_rectangle", F_MpGridClearRectangle, 5, 0},
    {"mp_grid_add_cell", F_MpGridAddCell, 3, 0},
    {"mp_grid_get_cell", F_MpGridGetCell, 3, 0},
    {"mp_grid_add_rectangle", F_MpGridAddRectangle, 5, 0},
    {"mp_grid_add_instances", F_MpGridAddInstances, 3, 0},
    {"mp_grid_path", F_MpGridPath, 7, 0},
    {"mp_grid_draw", F_MpGridDraw, 1, 0},
    {"mp_grid_to_ds_grid", F_MpGridToDsGrid, 2, 0},
};

void InitFunctions_Paths()
{
    Function_AddTable(kPathFunctions);
}

namespace
{

// Stands in for the name of a path.
void F_PathName(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for whether a path exists.
void F_PathExists(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a path's length.
void F_PathGetLength(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a path's time at a speed.
void F_PathGetTime(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a path's kind.
void F_PathGetKind(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a path's closed flag.
void F_PathGetClosed(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a path's precision.
void F_PathGetPrecision(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a path's point count.
void F_PathGetNumber(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the x of a path's point.
void F_PathGetPointX(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the y of a path's point.
void F_PathGetPointY(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the speed of a path's point.
void F_PathGetPointSpeed(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the x at a position along a path.
void F_PathGetX(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the y at a position along a path.
void F_PathGetY(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the speed at a position along a path.
void F_PathGetSpeed(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a path's kind.
void F_PathSetKind(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a path's closed flag.
void F_PathSetClosed(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a path's precision.
void F_PathSetPrecision(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for adding an empty path.
void F_PathAdd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for copying a path into a new one.
void F_PathDuplicate(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for copying one path over another.
void F_PathAssign(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for appending one path's points to another.
void F_PathAppend(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for deleting a path.
void F_PathDelete(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for adding a point to a path.
void F_PathAddPoint(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for inserting a point into a path.
void F_PathInsertPoint(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for changing a path's point.
void F_PathChangePoint(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for deleting a path's point.
void F_PathDeletePoint(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for deleting every point of a path.
void F_PathClearPoints(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for reversing a path.
void F_PathReverse(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for mirroring a path horizontally.
void F_PathMirror(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for flipping a path vertically.
void F_PathFlip(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for rotating a path.
void F_PathRotate(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for scaling a path.
void F_PathRescale(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for moving a path.
void F_PathShift(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

} // namespace

// The path rows of the "Resource.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kPathResourceFunctions[] = {
    {"path_name", F_PathName, 1, 0},
    {"path_exists", F_PathExists, 1, 0},
    {"path_get_name", F_PathName, 1, 0},
    {"path_get_length", F_PathGetLength, 1, 0},
    {"path_get_time", F_PathGetTime, 2, 0},
    {"path_get_kind", F_PathGetKind, 1, 0},
    {"path_get_closed", F_PathGetClosed, 1, 0},
    {"path_get_precision", F_PathGetPrecision, 1, 0},
    {"path_get_number", F_PathGetNumber, 1, 0},
    {"path_get_point_x", F_PathGetPointX, 2, 0},
    {"path_get_point_y", F_PathGetPointY, 2, 0},
    {"path_get_point_speed", F_PathGetPointSpeed, 2, 0},
    {"path_get_x", F_PathGetX, 2, 0},
    {"path_get_y", F_PathGetY, 2, 0},
    {"path_get_speed", F_PathGetSpeed, 2, 0},
    {"path_set_kind", F_PathSetKind, 2, 0},
    {"path_set_closed", F_PathSetClosed, 2, 0},
    {"path_set_precision", F_PathSetPrecision, 2, 0},
    {"path_add", F_PathAdd, 0, 0},
    {"path_duplicate", F_PathDuplicate, 1, 0},
    {"path_assign", F_PathAssign, 2, 0},
    {"path_append", F_PathAppend, 2, 0},
    {"path_delete", F_PathDelete, 1, 0},
    {"path_add_point", F_PathAddPoint, 4, 0},
    {"path_insert_point", F_PathInsertPoint, 5, 0},
    {"path_change_point", F_PathChangePoint, 5, 0},
    {"path_delete_point", F_PathDeletePoint, 2, 0},
    {"path_clear_points", F_PathClearPoints, 1, 0},
    {"path_reverse", F_PathReverse, 1, 0},
    {"path_mirror", F_PathMirror, 1, 0},
    {"path_flip", F_PathFlip, 1, 0},
    {"path_rotate", F_PathRotate, 2, 0},
    {"path_rescale", F_PathRescale, 3, 0},
    {"path_shift", F_PathShift, 3, 0},
};

void InitFunctions_PathResources()
{
    Function_AddTable(kPathResourceFunctions);
}
