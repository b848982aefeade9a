// Operating-system events the platform-service layer raises to the game: the
// pause event, seen for exactly one step after another program took the
// focus, and the window focus itself.
#pragma once

struct PauseEventState
{
    bool pending = false; // the window lost the focus since the last update
    bool raised = false;  // what os_is_paused answers during this step
};
extern PauseEventState g_PauseEvent;

// The window lost activation to another program: the pause event is raised
// at the next platform update.
void SetPauseEventPending();
// Once per step: a pending pause is raised for this step, a raised one is
// lowered again.
void PauseEvent_Update();

// Vesk_OSPauseEvent, os_is_paused and window_has_focus.
void InitFunctions_SystemState();
