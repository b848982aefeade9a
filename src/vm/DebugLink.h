// The remote debugger link as the rest of the runner sees it. Until a debugger
// can connect, nothing is ever connected and these calls do nothing.
#pragma once

// True while a debugger is connected.
bool Debug_IsConnected();

// Appends one console line to what is sent to the debugger.
void Debug_AppendOutput(const char* text);

// Holds the game while the debugger has it; 0 when resumed, 1 on a step request.
int Debug_BreakLoop();

// Services the link once per frame.
void Debug_Poll();

// Start and stop the thread that keeps the link and the network serviced
// while a modal dialog holds the main thread.
void Debug_StartModalThread();
void Debug_StopModalThread();
