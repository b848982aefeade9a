/*
 * Sends each formatted text to up to three places: standard output unless headless, the debugger
 * hook if one is installed, and an append-mode file picked by runnerLog_. Both consoles share
 * s_hooks, so Console_SetHooks affects both.
 */
#include "core/Console.h"

#include <cstdio>

#include "core/RunnerOptions.h"
#include "platform/Headless.h"

namespace
{

ConsoleHooks s_hooks;
TConsole s_runnerLog(true);
TConsole s_gameOutput(false);

void AppendToFile(const std::string& path, const char* text)
{
    if (path.empty()) return;
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) return; // the text still reached standard output and the debugger
    std::fputs(text, file);
    std::fclose(file);
}

} // namespace

tagIConsole* g_RunnerLog = &s_runnerLog;
tagIConsole* g_GameOutput = &s_gameOutput;

void Console_SetHooks(const ConsoleHooks& hooks)
{
    s_hooks = hooks;
}

void TConsole::OutputV(const char* format, va_list args)
{
    if (format == nullptr) return;
    if (!Platform_IsHeadless())
    {
        va_list echo;
        // vprintf uses up the list it is given, so it gets a copy and args stays fresh for
        // vsnprintf.
        va_copy(echo, args);
        std::vprintf(format, echo);
        va_end(echo);
    }
    char buffer[kBufferSize];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    if (s_hooks.toDebugger != nullptr) s_hooks.toDebugger(buffer);
    AppendToFile(runnerLog_ ? g_RunnerOptions.debugOutputFile : g_RunnerOptions.outputFile, buffer);
    std::fflush(stdout);
}
