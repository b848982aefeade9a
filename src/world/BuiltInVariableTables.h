// The world's rows of the built-in variable table, each an ordered run of
// one family; the runner's start-up list adds them in the system's order.
#pragma once

#include "core/BuiltInVariableRows.h"

// Per instance: position and motion, identity and flags, alarms, depth,
// bounding box, sprite and image, path and timeline (InstanceVariables.cpp).
extern const BuiltInRowTable g_InstanceRows;
// The process-wide async_load, the last of them (InstanceVariables.cpp). The
// physics rows follow it.
extern const BuiltInRowTable g_AsyncLoadRows;
// display_aa, after the physics rows (InstanceVariables.cpp).
extern const BuiltInRowTable g_DisplayAARows;
// webgl_enabled, the last of the instance rows (InstanceVariables.cpp).
extern const BuiltInRowTable g_WebglRows;
// The script arguments and the constant-like rows (ArgumentVariables.cpp).
extern const BuiltInRowTable g_ArgumentRows;
// The room index, first and last room and the transition (RoomVariables.cpp).
extern const BuiltInRowTable g_RoomRows;
// The run room's instances, settings, backgrounds and views (RoomVariables.cpp).
extern const BuiltInRowTable g_RunRoomRows;
// application_surface (RoomVariables.cpp).
extern const BuiltInRowTable g_ApplicationSurfaceRows;
// Score, lives and health (ScoreVariables.cpp).
extern const BuiltInRowTable g_ScoreRows;
// The cursor sprite and the show flags and captions (ScoreVariables.cpp).
extern const BuiltInRowTable g_ScoreDisplayRows;
// The running event and the error state (EventVariables.cpp).
extern const BuiltInRowTable g_EventRows;
