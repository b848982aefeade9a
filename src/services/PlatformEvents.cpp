/*
 * Turns a notice of lost focus into a flag that scripts can read for one step.
 * SetPauseEventPending leaves a mark, the next PauseEvent_Update turns it into the raised state,
 * and the update after that clears it.
 */
#include "services/PlatformEvents.h"

#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/ScriptValue.h"
#include "platform/window/PlatformWindow.h"

PauseEventState g_PauseEvent;

void SetPauseEventPending()
{
    g_PauseEvent.pending = true;
}

void PauseEvent_Update()
{
    PauseEventState& pause = g_PauseEvent;
    // Pending is tested first, so a new notice that comes while the flag is raised keeps it raised
    // for another step; it is lowered by an update that finds nothing pending.
    if (pause.pending)
    {
        g_RunnerLog->Output("Pause event has been registered for this frame\n");
        pause.raised = true;
        pause.pending = false;
    }
    else if (pause.raised)
    {
        g_RunnerLog->Output("Pause event has been unregistered\n");
        pause.raised = false;
    }
}

namespace
{

void F_OsIsPaused(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(g_PauseEvent.raised ? 1.0 : 0.0);
}

// Without a window (headless) nothing has the focus.
void F_WindowHasFocus(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(PlatformWindow_HasFocus() ? 1.0 : 0.0);
}

const FunctionTableEntry kSystemStateFunctions[] = {
    {"Vesk_OSPauseEvent", F_OsIsPaused, 0, 0},
    {"os_is_paused", F_OsIsPaused, 0, 0},
    {"window_has_focus", F_WindowHasFocus, 0, 0},
};

} // namespace

void InitFunctions_SystemState()
{
    Function_AddTable(kSystemStateFunctions);
}
