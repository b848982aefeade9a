// The graphics frame as the main loop and the step see it: begin, draw the
// room, end and present. No drawing exists yet, so these do nothing.
#pragma once

void Start_Frame();
// Ends the frame; presents it when asked.
void End_Frame(bool present);
// The draw pass over the run room.
void DrawRoom();
// Applies a pending window size (a device reset counting down).
void Window_ApplyPendingSize();
// Resets the device after a display change.
void GR_Display_Reset();
