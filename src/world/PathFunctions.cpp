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

void InitFunctions_Paths() { Function_AddTable(kPathFunctions); }
