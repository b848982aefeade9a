// Built-in variables of the running event and of the error state.

#include "core/BuiltInVariableRows.h"
#include "core/Error.h"
#include "world/BuiltInVariableTables.h"
#include "world/EventContext.h"

namespace
{

bool GV_EventType(CInstance*, int, ScriptValue* out)
{
    // Reads the dispatcher's global at the moment of the call; the instance argument plays no
    // part, so any instance gets the same answer.
    return Var_OutReal(out, g_CurrentEventType);
}
bool GV_EventNumber(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_CurrentEventNumber);
}
bool GV_EventObject(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_CurrentEventObject);
}
bool GV_EventAction(CInstance*, int, ScriptValue* out)
{
    // A fixed 0, whatever event is running.
    return Var_OutReal(out, 0);
}
bool GV_SecureMode(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, 0);
}

bool GV_ErrorOccurred(CInstance*, int, ScriptValue* out)
{
    // The setter stores the outcome of a comparison, so a script that writes 0.7 reads back 1, and
    // one that writes 0.4 reads back 0.
    return Var_OutReal(out, g_Error.errorReported);
}
// Not rounded: 0.5 already counts as set.
bool SV_ErrorOccurred(CInstance*, int, const ScriptValue* in)
{
    g_Error.errorReported = Var_Real(in) >= 0.5;
    return true;
}

bool GV_ErrorLast(CInstance*, int, ScriptValue* out)
{
    return Var_OutHolderText(out, g_Error.lastErrorText);
}
bool SV_ErrorLast(CInstance*, int, const ScriptValue* in)
{
    // The field's address is passed because the holder pointer itself may have to be replaced, not
    // just its text.
    Var_ShareHolder(&g_Error.lastErrorText, in);
    return true;
}

// A null second function marks a variable without a setter; only error_occurred and error_last
// have one.
const BuiltInRow kEventRows[] = {
    {"event_type", GV_EventType, nullptr},      {"event_number", GV_EventNumber, nullptr},
    {"event_object", GV_EventObject, nullptr},  {"event_action", GV_EventAction, nullptr},
    {"secure_mode", GV_SecureMode, nullptr},    {"error_occurred", GV_ErrorOccurred, SV_ErrorOccurred},
    {"error_last", GV_ErrorLast, SV_ErrorLast},
};

} // namespace

// The table is the way in from outside, as the functions and rows above are local to this file.
const BuiltInRowTable g_EventRows = kEventRows;
