// Console and log output. Every text the runner writes goes through a console
// with one printf-style Output: the runner log (its own diagnostics, also
// appended to the -debugoutput file) and the game output console
// (show_debug_message and error reports, also appended to the -output file).
#pragma once

#include <cstdarg>
#include <string>

struct tagIConsole
{
    virtual ~tagIConsole() = default;
    // Every console answers true.
    virtual bool IsReady() const { return true; }
    virtual void OutputV(const char* format, va_list args) = 0;

    void Output(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        OutputV(format, args);
        va_end(args);
    }
};

// One of the two process-wide consoles. Each call echoes to standard output
// (not when headless), to a connected debugger and, when a file was named for
// this console, opens that file for appending, writes and closes it again so
// the file can be read while the game runs.
class TConsole : public tagIConsole
{
  public:
    explicit TConsole(bool runnerLog) : reserved_(0), runnerLog_(runnerLog) {}
    void OutputV(const char* format, va_list args) override;

    // One call writes at most this many bytes (with its NUL) to the file and
    // the debugger; standard output receives the text whole.
    static constexpr int kBufferSize = 4096;

  private:
    int reserved_;
    bool runnerLog_;
};

// The runner log and the game output console; they live for the whole process.
extern tagIConsole* g_RunnerLog;
extern tagIConsole* g_GameOutput;

// A connected debugger, which lies above core, receives every console text:
// the debugger link installs the hook at start-up.
struct ConsoleHooks
{
    // Hands one written text to the debugger when one is connected.
    void (*toDebugger)(const char* text) = nullptr;
};
void Console_SetHooks(const ConsoleHooks& hooks);
