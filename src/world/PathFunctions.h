// The path built-ins: following paths and motion planning (the "Game.."
// family), and reading, making and editing paths (the "Resource.." family).
// They check their handles and hand off to the path, grid and planner
// records.
#pragma once

// Forward declarations are enough here, since the signatures use these types only by reference or
// pointer.
struct ScriptValue;
class CInstance;

// The planning and path-following functions share this signature, so each fits a function table
// row. None of them reads argc: arguments are taken by fixed position, and the count in the table
// row must cover the highest one read.
void F_PathStart(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Takes no arguments, and does nothing without self.
void F_PathEnd(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MpLinearStep(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MpLinearPath(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MpLinearStepObject(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_MpLinearPathObject(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
// Writes no result, so a script learns nothing about whether the settings were accepted.
void F_MpPotentialSettings(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_MpPotentialStep(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MpPotentialPath(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MpPotentialStepObject(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_MpPotentialPathObject(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
// The grid functions work without self or other, apart from mp_grid_add_instances, which uses them
// when the target is one of those two.
void F_MpGridCreate(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MpGridDestroy(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MpGridClearAll(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MpGridClearCell(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MpGridClearRectangle(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_MpGridAddCell(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Returns a cell value, not a truth value, so compare it with the grid's cell constants.
void F_MpGridGetCell(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MpGridAddRectangle(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
// Takes grid, target and precise flag; the target may be self, other, all, an instance id or an
// object.
void F_MpGridAddInstances(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
// Writes into an existing path and answers 1 or 0 for whether the planner succeeded.
void F_MpGridPath(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MpGridDraw(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Takes the source planning grid first and the destination script grid second.
void F_MpGridToDsGrid(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the path and planning rows of the "Game.." family.
void InitFunctions_Paths();
// Registers the path rows of the "Resource.." family.
void InitFunctions_PathResources();
