// The standard order of the built-in variable table. The global rows follow
// the per-instance ones; several families take turns in it, so a family
// with rows in more than one place keeps one table per run.

#include "runner/BuiltInVariables.h"

#include <iterator>

#include "core/Variable.h"
#include "physics/PhysicsVariables.h"
#include "services/PlatformVariables.h"
#include "world/BuiltInVariableTables.h"

namespace
{

const BuiltInRowTable* const kStandardOrder[] = {
    // per instance
    &g_InstanceRows,
    &g_AsyncLoadRows,
    &g_PhysicsRows,
    &g_DisplayAARows,
    &g_DeltaTimeRows,
    &g_WebglRows,
    // global
    &g_ArgumentRows,
    &g_RoomRows,
    &g_ScoreRows,
    &g_GameRows,
    &g_RunRoomRows,
    &g_InputRows,
    &g_ScoreDisplayRows,
    &g_TimeRows,
    &g_EventRows,
    &g_ApplicationSurfaceRows,
    &g_PlatformRows,
};

void RegisterStandardRows()
{
    for (const BuiltInRowTable* rows : kStandardOrder)
        Var_AddRows(*rows);
}

const BuiltInVariableRegistration kStandardRegistrations[] = {RegisterStandardRows};

} // namespace

void Variable_BuiltIn_UseStandardRegistrations()
{
    Variable_BuiltIn_SetRegistrations(kStandardRegistrations,
                                      static_cast<int>(std::size(kStandardRegistrations)));
}
