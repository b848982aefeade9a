#include "core/Error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

ErrorState g_Error;

namespace {

std::string s_lastText;
ErrorExitHook s_exitHook = nullptr;

void ExitProcess(int code)
{
    if (s_exitHook != nullptr) {
        s_exitHook(code);
        return;
    }
    std::exit(code);
}

}  // namespace

void Error_ResetState()
{
    g_Error = ErrorState{};
    s_lastText.clear();
}

const char* Error_LastText() { return s_lastText.c_str(); }

void Error_SetExitHook(ErrorExitHook hook) { s_exitHook = hook; }

void ShowError(const char* text, bool fatal)
{
    if (g_Error.errorAborting) return;
    if (g_Error.abortOnAllErrors) fatal = true;
    s_lastText = text != nullptr ? text : "";
    if (!g_Error.suppressErrors) std::printf("ERROR!!! :: %s\n", s_lastText.c_str());
    g_Error.errorReported = true;
    if (fatal) g_Error.errorAborting = true;
}

void Error_Report(const char* text, bool fatal)
{
    if (!g_Error.errorAborting) ShowError(text, fatal);
}

void Error_Raise(const char* format, ...)
{
    if (g_Error.suppressErrors) {
        g_Error.errorOccurred = true;
        return;
    }
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (g_Error.suppressErrors) return;
    Error_Report(message, true);
    if (g_Error.errorEndsGameOnly) return;
    ExitProcess(1);
}
