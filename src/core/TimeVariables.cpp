// Built-in variables of the frame rate, the clock and the date.

#include <ctime>

#include "core/BuiltInVariableRows.h"
#include "lib/DateTime.h"
#include "runner/FrameStats.h"
#include "runner/MainLoop.h"
#include "runner/Timing.h"

bool GV_Fps(CInstance*, int, ScriptValue* out) { return Var_OutReal(out, g_MainLoop.fps); }
bool GV_FpsReal(CInstance*, int, ScriptValue* out) { return Var_OutReal(out, g_FrameStats.lastFrameRate); }
// Milliseconds since the clock started, in integer arithmetic.
bool GV_CurrentTime(CInstance*, int, ScriptValue* out) {
    // The integer division drops the remainder before the conversion: 1999 gives 1, not 1.999.
    return Var_OutReal(out, static_cast<double>(Timing_GetTime() / 1000));
}

// tm_year counts from 1900, so 124 becomes 2024.
bool GV_CurrentYear(CInstance*, int, ScriptValue* out) { return Var_OutReal(out, GetCurrentTm().tm_year + 1900); }
// tm_mon runs from 0 to 11; January's 0 becomes 1.
bool GV_CurrentMonth(CInstance*, int, ScriptValue* out) { return Var_OutReal(out, GetCurrentTm().tm_mon + 1); }
bool GV_CurrentDay(CInstance*, int, ScriptValue* out) { return Var_OutReal(out, GetCurrentTm().tm_mday); }
// Passed on unshifted: 0 is Sunday and 6 is Saturday.
bool GV_CurrentWeekday(CInstance*, int, ScriptValue* out) { return Var_OutReal(out, GetCurrentTm().tm_wday); }
bool GV_CurrentHour(CInstance*, int, ScriptValue* out) { return Var_OutReal(out, GetCurrentTm().tm_hour); }
bool GV_CurrentMinute(CInstance*, int, ScriptValue* out) { return Var_OutReal(out, GetCurrentTm().tm_min); }
// The date and time getters each ask for the time anew, so a script reading several of them in a
// row can get parts of two different moments, for instance across a minute's end.
bool GV_CurrentSecond(CInstance*, int, ScriptValue* out) { return Var_OutReal(out, GetCurrentTm().tm_sec); }
