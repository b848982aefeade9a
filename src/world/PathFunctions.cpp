/*
 * Script built-ins that start paths, plan motion, edit planning grids and read or change paths.
 * Each function unpacks its arguments by position, turns a path or grid index into a record, calls
 * the planner, grid or path code, and stores a number or string in the result where it has one.
 * The small helpers hold the shared argument orders and missing-handle rules, so related built-ins
 * differ only in the function or flag they pass. A missing handle may be reported, skipped quietly
 * or answered with a fixed value, depending on the built-in. The two tables tie script names to
 * functions, and the InitFunctions_ calls register them.
 */
#include "world/PathFunctions.h"

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "data/DsGrid.h"
#include "data/DsHandles.h"
#include "graphics/Primitives2D.h"
#include "world/Collision.h"
#include "world/MotionGrid.h"
#include "world/MotionPlanning.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Room.h"

namespace
{

const char* const kNoPathToAssign = "Trying to assign to a non-existing path.";

// Script results are reals, so a bool is stored as 1 or 0.
double Truth(bool value)
{
    return value ? 1.0 : 0.0;
}

// Null for a negative index, one past the list, or a slot whose path was deleted, so callers test
// before use.
CPath* PathArg(const ScriptValue* args, int n)
{
    return Path_Data(ZXGI32(args, n));
}

CGrid* GridArg(const ScriptValue* args, int n)
{
    return Motion_Grid_Data(ZXGI32(args, n));
}

// What blocks a planner: args[n] is checkall (every instance, else only solid
// ones) or, for the object forms, obj (only its instances).
struct Obstacles
{
    // Passed to the planner as its target; INSTANCE_ALL when the script gave a checkall flag
    // instead of an object.
    int obj;
    // True in the object forms, so solidity does not narrow the instances of the chosen object.
    bool checkall;
};
// Both script forms are folded into the one pair that the planners take. With args[n] = 7 the
// object form gives {7, true}; with args[n] = 0 the plain form gives {INSTANCE_ALL, false}, which
// means solid instances only.
Obstacles ObstaclesArg(const ScriptValue* args, int n, bool objectForm)
{
    if (objectForm) return {ZXGI32(args, n), true};
    return {INSTANCE_ALL, ZXGB(args, n)};
}

// The path at args[n] that a planner writes into; a missing one is reported.
CPath* PathToPlanInto(const ScriptValue* args, int n)
{
    CPath* path = PathArg(args, n);
    // The report does not replace the null check: null is still returned, and the callers stop on
    // it.
    if (path == nullptr) Error_Report(kNoPathToAssign, false);
    return path;
}

using PlannerStep = bool (*)(CInstance* instance, float x, float y, float stepsize, int obj, bool checkall);

// x, y, stepsize, then the obstacles.
void RunPlannerStep(ScriptValue& result, CInstance* self, const ScriptValue* args, PlannerStep step,
                    bool objectForm)
{
    // Without an instance nothing is planned and the result is left as the caller set it.
    if (self == nullptr) return;
    // The obstacle argument comes after the fixed ones, so its index equals their number: 3 here,
    // 4 for the linear path and 5 for the potential path.
    const Obstacles o = ObstaclesArg(args, 3, objectForm);
    result.SetReal(Truth(step(self, ZXGF(args, 0), ZXGF(args, 1), ZXGF(args, 2), o.obj, o.checkall)));
}

// path, x, y, stepsize, then the obstacles.
void RunLinearPath(ScriptValue& result, CInstance* self, const ScriptValue* args, bool objectForm)
{
    // The path is looked up before self is tested, so a missing path is reported even when there
    // is no instance to plan for.
    CPath* path = PathToPlanInto(args, 0);
    if (path == nullptr || self == nullptr) return;
    const Obstacles o = ObstaclesArg(args, 4, objectForm);
    result.SetReal(Truth(
        Motion_Linear_Path(self, path, ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), o.obj, o.checkall)));
}

// path, x, y, stepsize, factor, then the obstacles.
void RunPotentialPath(ScriptValue& result, CInstance* self, const ScriptValue* args, bool objectForm)
{
    // Same order as the linear path: report a missing path first, then give up quietly without
    // self. In both cases the result is not written.
    CPath* path = PathToPlanInto(args, 0);
    if (path == nullptr || self == nullptr) return;
    const Obstacles o = ObstaclesArg(args, 5, objectForm);
    result.SetReal(Truth(Motion_Potential_Path(self, path, ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3),
                                               ZXGF(args, 4), o.obj, o.checkall)));
}

// Calls visit on each instance mp_grid_add_instances treats for a target:
// self and other whatever their state, every instance of the active list,
// a live instance by id, or every instance of an object's recursive list.
template <typename Visit> void ForEachGridTarget(CInstance* self, CInstance* other, int target, Visit visit)
{
    // The special targets are matched before the numeric tests below, because whatever falls
    // through is taken as an instance id or an object index.
    if (target == INSTANCE_SELF || target == INSTANCE_OTHER)
    {
        CInstance* inst = target == INSTANCE_SELF ? self : other;
        if (inst != nullptr) visit(inst);
        return;
    }
    if (target == INSTANCE_ALL)
    {
        // Before a room is running there is no active list to walk.
        if (g_RunRoom == nullptr) return;
        // The next link is read after visit returns, so visit must not unlink or free the instance
        // it is given.
        for (CInstance* inst = g_RunRoom->active.head; inst != nullptr; inst = inst->next)
            visit(inst);
        return;
    }
    // Ids start at INSTANCE_ID_FIRST; anything lower that is not a special target is looked up as
    // an object index.
    if (target >= INSTANCE_ID_FIRST)
    {
        CInstance* inst = Instance_FindById(target);
        // This is the one branch that tests for a live instance; the others pass on what their
        // list or pointer holds.
        if (inst != nullptr && Instance_IsLive(inst)) visit(inst);
        return;
    }
    CObjectQB* object = Object_FindByIndex(target);
    if (object == nullptr) return;
    for (CInstance* inst : object->recursiveInstances)
    {
        // A null entry ends the walk, it is not stepped over: a list of a, b, null visits a and b
        // and stops.
        if (inst == nullptr) break;
        visit(inst);
    }
}

// A cell edit by column and row: id, h, v.
void EditCell(const ScriptValue* args, void (CGrid::*edit)(int h, int v))
{
    // The member pointer picks clearing or adding, so both built-ins share one argument order. A
    // missing grid is ignored without a report, and the column and row go on as given.
    if (CGrid* grid = GridArg(args, 0)) (grid->*edit)(ZXGI32(args, 1), ZXGI32(args, 2));
}

// A rectangle edit in room coordinates: id, x1, y1, x2, y2.
void EditRectangle(const ScriptValue* args, void (CGrid::*edit)(int x1, int y1, int x2, int y2))
{
    // Same pattern as EditCell with four coordinates; turning room coordinates into cells is left
    // to the grid method.
    if (CGrid* grid = GridArg(args, 0))
        (grid->*edit)(ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4));
}

} // namespace

// Script order is path, speed, end action, absolute, which differs from the order StartPath takes.
void F_PathStart(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    if (self == nullptr) return;
    // The last script argument means absolute while StartPath wants relative, hence the negation.
    // For example, arguments 2, 4, 1, false become StartPath(2, 4, 1, 0, true, 1): path 2 at speed
    // 4, unscaled and unturned, anchored where the instance stands, restarting at the end. With
    // true the instance is first moved onto the path itself.
    self->StartPath(ZXGI32(args, 0), ZXGF(args, 1), 1, 0, !ZXGB(args, 3), ZXGI32(args, 2));
}

void F_PathEnd(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue*)
{
    // A negative path makes StartPath set path_index to -1 and return at once, so the other
    // arguments are ignored and the instance keeps its last path position, speed and scale.
    if (self != nullptr) self->StartPath(-1, 0, 1, 0, false, 0);
}

// Arguments are x, y, stepsize, checkall. The answer is the planner's own bool as 1 or 0.
void F_MpLinearStep(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    RunPlannerStep(result, self, args, Motion_Linear_Step, false);
}

// Arguments are path, x, y, stepsize, checkall. The planner writes into the given path, so a
// script must make one beforehand.
void F_MpLinearPath(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    RunLinearPath(result, self, args, false);
}

// Same planner as mp_linear_step; only the reading of args[3] changes, from a flag to an object.
void F_MpLinearStepObject(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    RunPlannerStep(result, self, args, Motion_Linear_Step, true);
}

// Here args[4] names the object to avoid instead of carrying the checkall flag.
void F_MpLinearPathObject(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    RunLinearPath(result, self, args, true);
}

// Neither self nor a path is passed on, so these four values are not tied to the instance that
// sets them.
void F_MpPotentialSettings(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Motion_Potential_Settings(ZXGF(args, 0), ZXGF(args, 1), ZXGF(args, 2), ZXGB(args, 3));
}

// Shares its argument order with mp_linear_step, which lets RunPlannerStep serve both through a
// function pointer.
void F_MpPotentialStep(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    RunPlannerStep(result, self, args, Motion_Potential_Step, false);
}

// Takes one argument more than the linear path, a factor at args[4], which moves the obstacle
// argument to args[5].
void F_MpPotentialPath(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    RunPotentialPath(result, self, args, false);
}

void F_MpPotentialStepObject(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    RunPlannerStep(result, self, args, Motion_Potential_Step, true);
}

// The object is read from args[5], after the same factor argument as in the plain form.
void F_MpPotentialPathObject(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    RunPotentialPath(result, self, args, true);
}

// The number returned is the handle that the other grid built-ins take as their grid argument.
void F_MpGridCreate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Motion_Grid_Create(ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3),
                                      ZXGI32(args, 4), ZXGI32(args, 5)));
}

// The index is passed on without a lookup here, unlike the cell edits, so Motion_Grid_Destroy
// deals with a missing grid itself.
void F_MpGridDestroy(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Motion_Grid_Destroy(ZXGI32(args, 0));
}

void F_MpGridClearAll(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CGrid* grid = GridArg(args, 0)) grid->ClearAll();
}

void F_MpGridClearCell(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditCell(args, &CGrid::ClearCell);
}

void F_MpGridClearRectangle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditRectangle(args, &CGrid::ClearRectangle);
}

void F_MpGridAddCell(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditCell(args, &CGrid::AddCell);
}

void F_MpGridGetCell(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const CGrid* grid = GridArg(args, 0);
    // A missing grid answers as a blocked cell, so a script that tests cells before moving treats
    // it as closed and not as open ground.
    result.SetReal(grid != nullptr ? grid->GetCell(ZXGI32(args, 1), ZXGI32(args, 2)) : GRID_CELL_BLOCKED);
}

void F_MpGridAddRectangle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditRectangle(args, &CGrid::AddRectangle);
}

void F_MpGridAddInstances(ScriptValue&, CInstance* self, CInstance* other, int, ScriptValue* args)
{
    CGrid* grid = GridArg(args, 0);
    // Tested before the target is looked at, so a missing grid costs no walk over the instances.
    if (grid == nullptr) return;
    const bool precise = ZXGB(args, 2);
    // The lambda captures grid and precise by reference, which holds because ForEachGridTarget
    // calls it before returning and keeps no copy. An object target adds all instances up to the
    // end of its list, an id adds at most one.
    ForEachGridTarget(self, other, ZXGI32(args, 1),
                      [&](CInstance* inst) { grid->AddInstance(inst, precise); });
}

// The path is args[1] and the grid args[0]. Only the path is resolved here; the grid goes on as an
// index. Without a path the result is not written.
void F_MpGridPath(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CPath* path = PathToPlanInto(args, 1);
    if (path == nullptr) return;
    // After the two handles come the start x and y, the goal x and y, and the flag at args[6]. No
    // instance takes part, so this works where self is null.
    result.SetReal(Truth(Motion_Grid_Path(ZXGI32(args, 0), path, ZXGI32(args, 2), ZXGI32(args, 3),
                                          ZXGI32(args, 4), ZXGI32(args, 5), ZXGB(args, 6))));
}

// Every cell a filled rectangle in its colour with the draw alpha.
void F_MpGridDraw(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const CGrid* grid = GridArg(args, 0);
    if (grid == nullptr) return;
    for (const GridCellQuad& cell : grid->DrawQuads())
    {
        // The rectangle call takes a colour for each corner; giving all four the same one makes a
        // flat fill.
        const uint32_t colour = uint32_t(cell.colour);
        GR_Draw_RectangleColour(float(cell.x1), float(cell.y1), float(cell.x2), float(cell.y2), colour,
                                colour, colour, colour, false);
    }
}

// Copies cell values into a script grid of the same size. All checks come before the first write,
// so a refused call leaves the destination unchanged.
void F_MpGridToDsGrid(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const CGrid* grid = GridArg(args, 0);
    const int32_t destination = ZXGI32(args, 1);
    int32_t count = 0;
    CDS_Grid** table = DsGrid_GetTable(&count);
    // The index is checked against the table size before the table is read. With count = 3, the
    // indices -1 and 3 give null; an empty slot gives null too and ends in the same error.
    CDS_Grid* target = destination >= 0 && destination < count ? table[destination] : nullptr;
    if (grid == nullptr || target == nullptr)
    {
        Error_Report("Invalid source or destination grid", false);
        return;
    }
    // Sizes must be equal, since the loops below use the source's bounds for both grids. A source
    // of 10 columns by 8 rows needs width 10 and height 8; a grid of 8 by 10 is refused.
    if (target->Width() != grid->HCells() || target->Height() != grid->VCells())
    {
        Error_Report("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
        return;
    }
    // Column h becomes the script grid's x and row v its y, so a cell keeps its place in the copy.
    for (int v = 0; v < grid->VCells(); ++v)
    {
        for (int h = 0; h < grid->HCells(); ++h)
            target->SetCell(h, v, ScriptValue::Real(grid->GetCell(h, v)));
    }
}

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

// Until this runs, scripts cannot reach the path_start, path_end and mp_ functions through this
// table.
void InitFunctions_Paths()
{
    Function_AddTable(kPathFunctions);
}

namespace
{

// A number about the path at args[0], or `missing` when there is none.
void AnswerAboutPath(ScriptValue& result, const ScriptValue* args, double missing,
                     double (*read)(const CPath& path, const ScriptValue* args))
{
    // The reader is a plain function pointer, so the lambdas passed in cannot capture and get args
    // as a parameter instead. They spell out double as return type because the conversion needs an
    // exact match; Truth already returns one.
    const CPath* path = PathArg(args, 0);
    result.SetReal(path != nullptr ? read(*path, args) : missing);
}

// An edit of the path at args[0]; nothing when there is none.
void EditPath(const ScriptValue* args, void (*edit)(CPath& path, const ScriptValue* args))
{
    // Missing paths are skipped without a report, unlike in the duplicate, assign, append and
    // delete built-ins, which do report.
    if (CPath* path = PathArg(args, 0)) edit(*path, args);
}

// Serves both path_name and path_get_name. A missing path gives the text "<undefined>" from
// Path_Name, not an empty string.
void F_PathName(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString(Path_Name(ZXGI32(args, 0)));
}

void F_PathExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Truth(Path_Exists(ZXGI32(args, 0))));
}

void F_PathGetLength(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerAboutPath(result, args, -1,
                    [](const CPath& path, const ScriptValue*) -> double { return path.GetLength(); });
}

// The path's time is multiplied by args[1], so a time of 0.5 with an argument of 30 answers 15. A
// missing path answers -1 without scaling.
void F_PathGetTime(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerAboutPath(result, args, -1,
                    [](const CPath& path, const ScriptValue* a) -> double
                    { return path.GetTime() * ZXGF(a, 1); });
}

void F_PathGetKind(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerAboutPath(result, args, -1,
                    [](const CPath& path, const ScriptValue*) -> double { return path.GetKind(); });
}

void F_PathGetClosed(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The fallback is 0 and not -1 because this is a truth value, and a script would not read -1
    // as a plain no.
    AnswerAboutPath(result, args, 0,
                    [](const CPath& path, const ScriptValue*) { return Truth(path.GetClosed()); });
}

void F_PathGetPrecision(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerAboutPath(result, args, -1,
                    [](const CPath& path, const ScriptValue*) -> double { return path.GetPrecision(); });
}

void F_PathGetNumber(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerAboutPath(result, args, -1,
                    [](const CPath& path, const ScriptValue*) -> double { return path.GetCount(); });
}

// Takes a whole point index, while path_get_x takes a position along the path. As -1 can also be a
// real coordinate, only path_exists tells a missing path for certain.
void F_PathGetPointX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerAboutPath(result, args, -1,
                    [](const CPath& path, const ScriptValue* a) -> double
                    { return path.GetPoint(ZXGI32(a, 1)).x; });
}

void F_PathGetPointY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerAboutPath(result, args, -1,
                    [](const CPath& path, const ScriptValue* a) -> double
                    { return path.GetPoint(ZXGI32(a, 1)).y; });
}

// The speed stored at the point itself, which counts as a percentage while an instance follows the
// path: UpdatePath divides it by 100.
void F_PathGetPointSpeed(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerAboutPath(result, args, -1,
                    [](const CPath& path, const ScriptValue* a) -> double
                    { return path.GetPoint(ZXGI32(a, 1)).speed; });
}

// Here args[1] is a fraction of the path, from 0 at the start to 1 at the end, the same measure as
// an instance's path_position.
void F_PathGetX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerAboutPath(result, args, -1,
                    [](const CPath& path, const ScriptValue* a) -> double
                    { return path.GetPosition(ZXGF(a, 1)).x; });
}

void F_PathGetY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerAboutPath(result, args, -1,
                    [](const CPath& path, const ScriptValue* a) -> double
                    { return path.GetPosition(ZXGF(a, 1)).y; });
}

// The value UpdatePath uses to scale motion. At scale 1, a path speed of 4 where this reads 50
// advances 4 * 50 / 100 = 2 units of path length in one step.
void F_PathGetSpeed(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerAboutPath(result, args, -1,
                    [](const CPath& path, const ScriptValue* a) -> double
                    { return path.GetPosition(ZXGF(a, 1)).speed; });
}

void F_PathSetKind(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditPath(args, [](CPath& path, const ScriptValue* a) { path.SetKind(ZXGI32(a, 1)); });
}

void F_PathSetClosed(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditPath(args, [](CPath& path, const ScriptValue* a) { path.SetClosed(ZXGB(a, 1)); });
}

void F_PathSetPrecision(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditPath(args, [](CPath& path, const ScriptValue* a) { path.SetPrecision(ZXGI32(a, 1)); });
}

// A new path is put in a fresh slot at the end of the list, so its index equals the number of
// slots before the call.
void F_PathAdd(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Path_Add());
}

void F_PathDuplicate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int copy = Path_Duplicate(ZXGI32(args, 0));
    // Path_Duplicate signals a missing source with -1; the script sees 0 and a report instead.
    if (copy < 0)
    {
        Error_Report("Trying to duplicate non-existing path.", false);
        result.SetReal(0);
        return;
    }
    result.SetReal(copy);
}

void F_PathAssign(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // False covers a missing source, a target outside the list, and a path assigned to itself. In
    // the last case Path_Assign has already reported its own message, so two reports appear.
    if (!Path_Assign(ZXGI32(args, 0), ZXGI32(args, 1))) Error_Report("Error assigning a path.", false);
}

void F_PathAppend(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    CPath* path = PathArg(args, 0);
    // The receiving path is tested first, so when both are missing only this message is reported.
    if (path == nullptr)
    {
        Error_Report("Appending to non-existing path.", false);
        return;
    }
    const CPath* other = PathArg(args, 1);
    if (other == nullptr)
    {
        Error_Report("Appending a non-existing path.", false);
        return;
    }
    path->Append(other);
}

// Answers 1 when a path was removed and 0 when there was none, so deleting the same index twice
// reports an error the second time.
void F_PathDelete(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (!Path_Delete(ZXGI32(args, 0)))
    {
        Error_Report("Trying to delete non-existing path.", false);
        result.SetReal(0);
        return;
    }
    result.SetReal(1);
}

void F_PathAddPoint(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditPath(args,
             [](CPath& path, const ScriptValue* a) { path.AddPoint(ZXGF(a, 1), ZXGF(a, 2), ZXGF(a, 3)); });
}

// The index at args[1] is read as a whole number and shifts the three point values one place along
// compared with path_add_point.
void F_PathInsertPoint(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditPath(args, [](CPath& path, const ScriptValue* a)
             { path.InsertPoint(ZXGI32(a, 1), ZXGF(a, 2), ZXGF(a, 3), ZXGF(a, 4)); });
}

// Reads the same five arguments as path_insert_point, but changes a point where that one inserts.
void F_PathChangePoint(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditPath(args, [](CPath& path, const ScriptValue* a)
             { path.ChangePoint(ZXGI32(a, 1), ZXGF(a, 2), ZXGF(a, 3), ZXGF(a, 4)); });
}

void F_PathDeletePoint(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditPath(args, [](CPath& path, const ScriptValue* a) { path.DeletePoint(ZXGI32(a, 1)); });
}

// Only the points go; the path keeps its slot and index, so path_exists still answers 1.
void F_PathClearPoints(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditPath(args, [](CPath& path, const ScriptValue*) { path.ClearPoints(); });
}

void F_PathReverse(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditPath(args, [](CPath& path, const ScriptValue*) { path.Reverse(); });
}

void F_PathMirror(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditPath(args, [](CPath& path, const ScriptValue*) { path.Mirror(); });
}

void F_PathFlip(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditPath(args, [](CPath& path, const ScriptValue*) { path.Flip(); });
}

// The edit is made on the shared path record, so instances already following it see the change at
// their next path update.
void F_PathRotate(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditPath(args, [](CPath& path, const ScriptValue* a) { path.Rotate(ZXGF(a, 1)); });
}

void F_PathRescale(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditPath(args, [](CPath& path, const ScriptValue* a) { path.Rescale(ZXGF(a, 1), ZXGF(a, 2)); });
}

void F_PathShift(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    EditPath(args, [](CPath& path, const ScriptValue* a) { path.Shift(ZXGF(a, 1), ZXGF(a, 2)); });
}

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

// Separate from InitFunctions_Paths so that each table can be registered in its own family's place
// in the built-in order.
void InitFunctions_PathResources()
{
    Function_AddTable(kPathResourceFunctions);
}
