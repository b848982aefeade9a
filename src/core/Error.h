// Runtime errors and the error report: the one path by which a problem found
// while the game runs reaches the player (dialog), the game (error_last,
// error_occurred) and the game output console ("ERROR!!! :: %s").
#pragma once

#include <cstdint>
#include <string>

#include "core/Console.h"

struct SharedString;

// Process-wide error state. The built-in variables, the debugger and the
// runner entry read and write these fields directly; tests reset them with
// Error_ResetState().
struct ErrorState
{
    bool suppressErrors = false;    // g_SuppressErrors: the debugger is evaluating; errors are only noted
    bool errorOccurred = false;     // g_ErrorOccurred: an error was raised while suppressed
    bool errorEndsGameOnly = false; // g_ErrorEndsGameOnly: a raised error ends only this game (change of game
                                    // with a return target)
    bool errorAborting = false;     // g_ErrorAborting: a fatal report was shown; later reports are dropped
    bool errorReported = false;     // g_ErrorReported: read and written by the built-in error_occurred
    bool abortOnAllErrors = false;  // g_AbortOnAllErrors: the "errors always abort" game option
    SharedString* lastErrorText = nullptr; // g_LastErrorText: read by the built-in error_last
};
extern ErrorState g_Error;

// Forgets the last error text and puts every field back to its start value.
void Error_ResetState();

// The text of the last report, "" when there is none.
const char* Error_LastText();

// Runtime error of compiled code and built-ins: always fatal. After the report
// the process ends with exit code 1 (through the exit hook), or only the game
// ends (room request -100) when errorEndsGameOnly is set. Returns at once,
// noting errorOccurred, while errors are suppressed.
void Error_Raise(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Builds the full report (header, current event and object, bytecode source
// line, call stack) around a message and hands it to ShowError.
void Error_Report(const char* text, bool fatal);

// Shows (dialog), records (error_last) and logs one report text; a fatal report
// or Abort asks the shell to quit (room request -400).
void ShowError(const char* text, bool fatal);

// Where an error happened, as its report names it.
struct ErrorPlace
{
    enum class Kind
    {
        Event,
        TimelineMoment,
        ShaderCompile
    };
    Kind kind = Kind::Event;
    std::string eventName; // Event: the event in words
    // The object of an event, the timeline of a moment, or the shader.
    std::string ownerName;
    int moment = 0;              // TimelineMoment
    bool fragmentShader = false; // ShaderCompile: the stage that failed
};
// The world knows what is running and installs the hook at start-up.
struct ErrorReportHooks
{
    ErrorPlace (*place)() = nullptr;
};
void Error_SetReportHooks(const ErrorReportHooks& hooks);

// A console that collects the text of one error report in memory.
class TErrStreamConsole : public tagIConsole
{
  public:
    TErrStreamConsole();
    // Appends formatted text; one call adds at most kScratchSize - 1 bytes.
    void OutputV(const char* format, va_list args) override;
    // Appends a text as it stands, never read as a format.
    void Append(const char* text);
    const std::string& Text() const { return text_; }

    static constexpr int kScratchSize = 16384;

  private:
    std::string text_;
};

// The process exit used by a fatal Error_Raise. Tests replace it to observe the
// exit instead of ending the process; null puts the standard exit back. When
// the hook returns, Error_Raise returns to its caller.
using ErrorExitHook = void (*)(int exitCode);
void Error_SetExitHook(ErrorExitHook hook);
// Ends the process with the code through the exit hook (also the end of a
// headless run once a room's creation code has run).
void Error_ExitProcess(int code);
