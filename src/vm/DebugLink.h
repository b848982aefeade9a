// The remote debugger link as the rest of the runner sees it. The link
// exists only once the runner opened it (a command-line option): a TCP
// server on the loopback address whose clients must present the link's
// token before any command is taken. Without it every call here returns at
// once.
#pragma once

#include <cstdint>
#include <string>

struct VMFrame;

// What the link asks of the shell above it; until installed each asks nothing.
struct DebugLinkHooks
{
    float (*frameRate)() = nullptr;         // fps_real
    void (*setSleeping)(bool on) = nullptr; // sleeping between frames
    void (*bringToFront)() = nullptr;       // the main window, when the game resumes
    // The raw left button (true while down) and the mouse's window position,
    // as the window's messages left them.
    bool (*rawMouse)(int* windowX, int* windowY) = nullptr;
    void (*windowToRoom)(int windowX, int windowY, int* roomX, int* roomY) = nullptr;
    // Enters the first room of the room order, its input cleared.
    void (*enterFirstRoom)() = nullptr;
    // The name the debug container gives the placed instance of this number,
    // counted over the creation codes of all rooms; null when there is none.
    const char* (*placedInstanceName)(uint32_t ordinal) = nullptr;
};
void Debug_SetHooks(const DebugLinkHooks& hooks);

struct DebugLinkSettings
{
    int port = 0;      // 0: one the system picks
    std::string token; // must not be empty
    bool ping = true;  // announce "QBS:Ping" to 127.0.0.1 while nobody is connected
    int pingPort = 0;  // where the announcement goes
    bool forwardConsole = true;
    // The game stays paused before its first room until a debugger lets it go.
    bool waitForDebugger = false;
};
// Opens the link's server; false (logged) when no token was given or the
// port could not be bound.
bool Debug_OpenLink(const DebugLinkSettings& settings);
// Closes the server and every debugger connection.
void Debug_CloseLink();
// The port the server listens on; 0 without a link.
int Debug_LinkPort();
// The environment variable the token may come from.
constexpr const char* kDebugTokenVariable = "QB_DEBUGGER_TOKEN";

// True while an authenticated debugger is connected.
bool Debug_IsConnected();
// True while the debugger holds the game: the main loop runs no step.
bool Debug_IsPaused();
// True while the game waits for a debugger before entering its first room.
bool Debug_WaitsForDebugger();
// The start of the run while the game waits: paused, the profiler started
// for the debugger; the first room comes from Debug_Poll once resumed.
void Debug_BeginWaiting();

// Appends one console line to what is sent to the debugger.
void Debug_AppendOutput(const char* text);

// Holds the game while the debugger has it; 0 when resumed, 1 on a step request.
int Debug_BreakLoop();
// An error report while a debugger is connected: the debugger sees the text
// in its next paused state and the game waits for it instead of a dialog.
void Debug_HoldForError(const char* text);

// Services the link once per frame.
void Debug_Poll();

// Start and stop the thread that keeps the link serviced while a modal
// dialog holds the main thread.
void Debug_StartModalThread();
void Debug_StopModalThread();

// The debug dispatch loop asks before each instruction whether the
// debugger wants it stopped at (a step reaching a new line, a break request).
bool Debug_StopDue(const VMFrame* frame);
// The breakpoint word's path: back to the real instruction, the break loop,
// the real instruction run; answers the stack pointer.
uint8_t* Debug_HandleBreakpoint(uint8_t* sp, VMFrame* frame);

// The breakpoint table: words of code buffers replaced by the breakpoint word.
void VM_SetBreakpoint(uint8_t* address);
void VM_ClearBreakpoint(uint8_t* address);
void VM_InsertBreakpoints();
void VM_RemoveBreakpoints();
void VM_ClearBreakpoints();
constexpr uint32_t kBreakpointWord = 0xFFFF0000;
constexpr int kBreakpointEntries = 256;
