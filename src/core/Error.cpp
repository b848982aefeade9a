/*
 * Builds, shows and records error reports, then decides whether the game goes on. Error_Raise
 * formats a message and hands it to Error_Report, which adds the place and the call stack and
 * passes the result to ShowError; that asks the player, stores the text and starts the shutdown if
 * the error is fatal. They share g_Error: errorAborting silences further reports once a fatal one
 * was shown, and suppressErrors reduces Error_Raise to setting a flag.
 */
#include "core/Error.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/CallFrame.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/ShellHooks.h"
#include "platform/Headless.h"
#include "platform/window/PlatformWindow.h"
#include "platform/window/WindowMessages.h"

ErrorState g_Error;

namespace
{

ErrorExitHook s_exitHook = nullptr;
ErrorReportHooks s_reportHooks;

constexpr int kMessageSize = 32768;  // the report's message part, with its NUL
constexpr int kRaiseTextSize = 1024; // the message of Error_Raise, with its NUL
constexpr int kRuleLength = 92;

std::string Format(int size, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Answers at most size - 1 characters. vsnprintf returns the length the whole text would need, so
// it is capped: with size 32768 and a text of 40000 characters, 32767 are kept. A negative return,
// a formatting failure, gives an empty string.
std::string Format(int size, const char* format, ...)
{
    std::string text(static_cast<size_t>(size), '\0');
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(length < 0 ? 0 : std::min(length, size - 1));
    return text;
}

// The call frames of the compiled code, innermost first, under a rule of '-'.
void WriteCallStack(TErrStreamConsole& console)
{
    console.Append(std::string(kRuleLength, '-').append("\n").c_str());
    for (const CallFrame* frame = g_CallFrameTop; frame != nullptr; frame = frame->next)
    {
        const char* name = frame->name != nullptr ? frame->name : "";
        if (frame->line >= 0)
        {
            console.Output("called from - %s (line %d)\n", name, frame->line);
        }
        else
        {
            console.Output("called from - %s\n", name);
        }
    }
}

// Where the error happened and what it says, by the kind of code being run.
std::string DescribeError(const char* header, int actionNumber, const char* text)
{
    const ErrorPlace place = s_reportHooks.place != nullptr ? s_reportHooks.place() : ErrorPlace{};
    if (place.kind == ErrorPlace::Kind::ShaderCompile)
    {
        const char* shaderHeader = place.fragmentShader
                                       ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                       : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
        return Format(kMessageSize, "%s%s\n\n\n%s\n", shaderHeader, place.ownerName.c_str(), text);
    }
    if (place.kind == ErrorPlace::Kind::TimelineMoment)
    {
        return Format(kMessageSize, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s",
                      header, actionNumber, place.moment, place.ownerName.c_str(), text);
    }
    return Format(kMessageSize, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", header,
                  actionNumber, place.eventName.c_str(), place.ownerName.c_str(), text);
}

// The old holder is given up before the new one is made, so text must not be a pointer got from
// Error_LastText.
void SetLastErrorText(const char* text)
{
    SharedString_ReleaseIfAny(g_Error.lastErrorText);
    g_Error.lastErrorText = new SharedString(text);
}

// Shows the dialog unless the run is headless or dialogs are off; true when
// the player chose Abort.
bool AskPlayer(const char* text, bool fatal)
{
    // False only means that nobody chose Abort; ShowError still ends the game if the error was
    // fatal already.
    if (Platform_IsHeadless()) return false;
    return Shell_AskAboutError(text, !fatal);
}

} // namespace

TErrStreamConsole::TErrStreamConsole()
{
    text_.reserve(102400);
}

// One call adds at most kScratchSize - 1 bytes and cuts the rest. Append has no such limit, so
// Error_Report uses it for the long parts.
void TErrStreamConsole::OutputV(const char* format, va_list args)
{
    if (format == nullptr) return;
    char scratch[kScratchSize];
    const int length = std::vsnprintf(scratch, sizeof scratch, format, args);
    if (length <= 0) return;
    text_.append(scratch, static_cast<size_t>(std::min(length, kScratchSize - 1)));
}

void TErrStreamConsole::Append(const char* text)
{
    if (text != nullptr) text_ += text;
}

void Error_ResetState()
{
    // Must come before the assignment, which overwrites the pointer and would leave this reference
    // unreleased.
    SharedString_ReleaseIfAny(g_Error.lastErrorText);
    g_Error = ErrorState{};
}

const char* Error_LastText()
{
    const SharedString* holder = g_Error.lastErrorText;
    return holder != nullptr && holder->text != nullptr ? holder->text : "";
}

void Error_SetExitHook(ErrorExitHook hook)
{
    s_exitHook = hook;
}

void Error_SetReportHooks(const ErrorReportHooks& hooks)
{
    s_reportHooks = hooks;
}

// Returns to the caller if an installed hook does; only the std::exit path is certain not to come
// back.
void Error_ExitProcess(int code)
{
    if (s_exitHook != nullptr)
    {
        s_exitHook(code);
        return;
    }
    std::exit(code);
}

void ShowError(const char* text, bool fatal)
{
    if (g_Error.errorAborting) return;
    if (text == nullptr) text = "";
    if (g_Error.abortOnAllErrors) fatal = true;
    // Either abortOnAllErrors or the player's Abort can turn a plain error into a fatal one, so
    // fatal is final only after this line.
    if (AskPlayer(text, fatal)) fatal = true;
    // Keys pressed in the dialog must not reach the game.
    Shell_ClearInput();
    SetLastErrorText(text);
    if (!g_Error.suppressErrors) g_GameOutput->Output("ERROR!!! :: %s\n", text);
    g_Error.errorReported = true;
    if (fatal)
    {
        // Set before the quit is requested, so an error during the shutdown returns at the top of
        // ShowError and opens no second dialog.
        g_Error.errorAborting = true;
        Shell_RequestQuit();
        PlatformMessages_Post(PlatformMessage{WM_QUIT, 0, 0});
    }
}

void Error_Report(const char* text, bool fatal)
{
    const char* header = fatal ? "FATAL " : "";
    // event_action is always 0 in compiled code.
    const int actionNumber = 1;

    // Collected before DescribeError calls the place hook, although it is printed last.
    TErrStreamConsole callStack;
    WriteCallStack(callStack);

    const std::string message = DescribeError(header, actionNumber, text != nullptr ? text : "");

    TErrStreamConsole report;
    report.Append(std::string(kRuleLength, '#').append("\n").c_str());
    report.Append(message.c_str());
    report.Append("\n");
    report.Append(std::string(kRuleLength, '#').append("\n").c_str());
    report.Append(callStack.Text().c_str());

    if (!g_Error.errorAborting) ShowError(report.Text().c_str(), fatal);
}

// Can return to its caller: at once while errors are suppressed, after Shell_RequestEndGame when
// errorEndsGameOnly is set, or when the exit hook returns. Code after a call must cope with that.
void Error_Raise(const char* format, ...)
{
    if (g_Error.suppressErrors)
    {
        // The message is dropped unformatted; this flag is the only trace for whoever turned
        // suppression on.
        g_Error.errorOccurred = true;
        return;
    }
    char message[kRaiseTextSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (g_Error.suppressErrors) return;
    Error_Report(message, true);
    if (g_Error.errorEndsGameOnly)
    {
        Shell_RequestEndGame();
        return;
    }
    Error_ExitProcess(1);
}
