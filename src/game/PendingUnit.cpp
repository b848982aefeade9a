/*
 * Logs the name of a script or event that has no code, once per caller's flag, and gives scripts
 * undefined.
 */
#include "core/Console.h"
#include "game/CodeTable.h"

void Game_ReportPendingUnit(const char* name, bool& logged)
{
    if (logged) return;
    logged = true;
    g_RunnerLog->Output("%s has no code yet\n", name);
}

ScriptValue* Game_PendingScript(const char* name, bool& logged, ScriptValue& result)
{
    Game_ReportPendingUnit(name, logged);
    result.SetUndefined();
    return &result;
}
