// Built-in variables of the frame rate, the clock and the date, and the
// time between two steps (a process-wide row among the instance rows).

#include <ctime>

#include "core/BuiltInVariableRows.h"
#include "lib/DateTime.h"
#include "runner/BuiltInVariables.h"
#include "runner/FrameStats.h"
#include "runner/MainLoop.h"
#include "runner/Timing.h"

namespace
{

// DoAStep measures the value once per step, in microseconds, so all reads within a step agree; at
// 60 steps a second it is about 16667.
bool GV_DeltaTime(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, static_cast<double>(g_MainLoop.deltaTime));
}

bool GV_Fps(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_MainLoop.fps);
}
bool GV_FpsReal(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_FrameStats.lastFrameRate);
}
// Milliseconds since the clock started, in integer arithmetic.
bool GV_CurrentTime(CInstance*, int, ScriptValue* out)
{
    // The division drops the remainder: 1999 microseconds read as 1. Unlike delta_time, the value
    // moves on within a step.
    return Var_OutReal(out, static_cast<double>(Timing_GetTime() / 1000));
}

// tm_year counts from 1900, so 124 gives 2024. Each date getter makes its own GetCurrentTm call,
// so two reads in a script need not describe the same moment.
bool GV_CurrentYear(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, GetCurrentTm().tm_year + 1900);
}
bool GV_CurrentMonth(CInstance*, int, ScriptValue* out)
{
    // tm_mon runs from 0 to 11; January becomes 1.
    return Var_OutReal(out, GetCurrentTm().tm_mon + 1);
}
bool GV_CurrentDay(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, GetCurrentTm().tm_mday);
}
bool GV_CurrentWeekday(CInstance*, int, ScriptValue* out)
{
    // Passed on unshifted: 0 is Sunday and 6 is Saturday.
    return Var_OutReal(out, GetCurrentTm().tm_wday);
}
bool GV_CurrentHour(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, GetCurrentTm().tm_hour);
}
bool GV_CurrentMinute(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, GetCurrentTm().tm_min);
}
bool GV_CurrentSecond(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, GetCurrentTm().tm_sec);
}

// A new variable needs its getter and a row here; the text is the name scripts use.
const BuiltInRow kTimeRows[] = {
    {"fps", GV_Fps, nullptr},
    {"fps_real", GV_FpsReal, nullptr},
    {"current_time", GV_CurrentTime, nullptr},
    {"current_year", GV_CurrentYear, nullptr},
    {"current_month", GV_CurrentMonth, nullptr},
    {"current_day", GV_CurrentDay, nullptr},
    {"current_weekday", GV_CurrentWeekday, nullptr},
    {"current_hour", GV_CurrentHour, nullptr},
    {"current_minute", GV_CurrentMinute, nullptr},
    {"current_second", GV_CurrentSecond, nullptr},
};

const BuiltInRow kDeltaTimeRows[] = {
    {"delta_time", GV_DeltaTime, nullptr},
};

} // namespace

const BuiltInRowTable g_TimeRows = kTimeRows;
const BuiltInRowTable g_DeltaTimeRows = kDeltaTimeRows;
