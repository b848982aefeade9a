/*
 * Gathers the game family's built-ins into one table and registers them together. A row ties a
 * script name to its handler and argument count; the handlers come from the included headers and
 * are only referenced here. Because calls go by index, a row's position matters as much as its
 * name: a row inserted before place_free would shift it and all rows after it. For the same reason
 * move_bounce and move_bounce_solid keep a row each although they share one handler. The save and
 * transition rows also stand in GameSave.cpp's own table, so a change to one belongs in both.
 */
#include "world/GameRegistration.h"

#include <iterator>

#include "lib/MathFunctions.h"
#include "lib/Registration.h"
#include "runner/MainLoop.h"
#include "world/Activation.h"
#include "world/Collision.h"
#include "world/GameSave.h"
#include "world/InstanceLifecycle.h"
#include "world/Motion.h"
#include "world/PathFunctions.h"
#include "world/RoomChange.h"

namespace {
// The order is fixed: compiled game code calls these by index.
const FunctionTableEntry kGameFunctions[] = {
    {"move_random", F_MoveRandom, 2, 0},
    {"place_free", F_PlaceFree, 2, 0},
    {"place_empty", F_PlaceEmpty, 2, 0},
    {"place_meeting", F_PlaceMeeting, 3, 0},
    {"place_snapped", F_PlaceSnapped, 2, 0},
    {"move_snap", F_MoveSnap, 2, 0},
    {"move_towards_point", F_MoveTowardsPoint, 3, 0},
    {"move_contact", F_MoveContact, 1, 0},
    {"move_contact_solid", F_MoveContactSolid, 2, 0},
    {"move_contact_all", F_MoveContactAll, 2, 0},
    {"move_outside_solid", F_MoveOutsideSolid, 2, 0},
    {"move_outside_all", F_MoveOutsideAll, 2, 0},
    {"move_bounce", F_MoveBounceSolid, 1, 0},
    {"move_bounce_solid", F_MoveBounceSolid, 1, 0},
    {"move_bounce_all", F_MoveBounceAll, 1, 0},
    {"move_wrap", F_MoveWrap, 3, 0},
    {"motion_set", F_MotionSet, 2, 0},
    {"motion_add", F_MotionAdd, 2, 0},
    {"distance_to_point", F_DistanceToPoint, 2, 0},
    {"distance_to_object", F_DistanceToObject, 1, 0},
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
    {"collision_point", F_CollisionPoint, 5, 0},
    {"collision_rectangle", F_CollisionRectangle, 7, 0},
    {"collision_circle", F_CollisionCircle, 6, 0},
    {"collision_ellipse", F_CollisionEllipse, 7, 0},
    {"collision_line", F_CollisionLine, 7, 0},
    {"instance_find", F_InstanceFind, 2, 0},
    {"instance_exists", F_InstanceExists, 1, 0},
    {"instance_number", F_InstanceNumber, 1, 0},
    {"instance_position", F_InstancePosition, 3, 0},
    {"instance_nearest", F_InstanceNearest, 3, 0},
    {"instance_furthest", F_InstanceFurthest, 3, 0},
    {"instance_place", F_InstancePlace, 3, 0},
    {"instance_create", F_InstanceCreate, 3, 0},
    {"instance_copy", F_InstanceCopy, 1, 0},
    {"instance_change", F_InstanceChange, 2, 0},
    {"instance_destroy", F_InstanceDestroy, 0, 0},
    {"instance_sprite", F_InstanceSprite, 1, 0},
    {"position_empty", F_PositionEmpty, 2, 0},
    {"position_meeting", F_PositionMeeting, 3, 0},
    {"position_destroy", F_PositionDestroy, 2, 0},
    {"position_change", F_PositionChange, 4, 0},
    {"instance_deactivate_all", F_InstanceDeactivateAll, 1, 0},
    {"instance_deactivate_object", F_InstanceDeactivateObject, 1, 0},
    {"instance_deactivate_region", F_InstanceDeactivateRegion, 6, 0},
    {"instance_activate_all", F_InstanceActivateAll, 0, 0},
    {"instance_activate_object", F_InstanceActivateObject, 1, 0},
    {"instance_activate_region", F_InstanceActivateRegion, 5, 0},
    {"room_goto", F_RoomGoto, 1, 0},
    {"room_goto_previous", F_RoomGotoPrevious, 0, 0},
    {"room_goto_next", F_RoomGotoNext, 0, 0},
    {"room_previous", F_RoomPrevious, 1, 0},
    {"room_next", F_RoomNext, 1, 0},
    {"room_restart", F_RoomRestart, 0, 0},
    {"game_end", F_GameEnd, 0, 0},
    {"game_restart", F_GameRestart, 0, 0},
    {"game_load", F_GameLoad, 1, 0},
    {"game_save", F_GameSave, 1, 0},
    {"game_save_buffer", F_GameSaveBuffer, 1, 0},
    {"game_load_buffer", F_GameLoadBuffer, 1, 0},
    {"transition_define", F_TransitionDefine, 2, 0},
    {"transition_exists", F_TransitionExists, 1, 0},
    {"sleep", F_Sleep, 1, 0},
    {"point_in_rectangle", F_PointInRectangle, 6, 0},
    {"point_in_triangle", F_PointInTriangle, 8, 0},
    {"point_in_circle", F_PointInCircle, 5, 0},
    {"rectangle_in_rectangle", F_RectangleInRectangle, 8, 0},
    {"rectangle_in_triangle", F_RectangleInTriangle, 10, 0},
    {"rectangle_in_circle", F_RectangleInCircle, 7, 0},
};
}  // namespace

// Taken from the array, so it follows when a row is added or removed and needs no edit of its own.
// The size is known at compile time, which means the count can be read before InitFunctions_Game
// has run. The extern declaration in the header is what makes it visible elsewhere: a const at
// namespace scope would otherwise be local to this file, so the include above has to stay.
const int g_GameFunctionCount = static_cast<int>(std::size(kGameFunctions));

// Hands over the whole array in one call, without sorting or filtering, so the rows arrive in the
// order written above. The argument count travels with the row and is not derived from the
// handler: one that starts to read another argument needs its row changed too.
void InitFunctions_Game() { Function_AddTable(kGameFunctions); }
