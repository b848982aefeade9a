/*
 * Sends the runner's text to the user: two consoles for running output, a plain message box, and
 * the error dialog. Console text goes to standard output, to a connected debugger and to an
 * optional file, each independent of the others. Both dialogs leave full screen before they
 * appear. The error text is laid out into g_ErrorForm first, which the dialog then reads.
 */
#include "runner/Console.h"

#include <cstdio>

#include "core/RunnerOptions.h"
#include "graphics/GraphicsDevice.h"
#include "platform/ErrorDialog.h"
#include "platform/Headless.h"
#include "platform/MessageBox.h"
#include "platform/window/PlatformWindow.h"
#include "vm/DebugLink.h"

namespace {

TConsole s_runnerLog(true);
TConsole s_gameOutput(false);

// Opens and closes the file for each text, so what was written is handed to the system at once.
// Binary mode keeps line ends as they are given.
void AppendToFile(const std::string& path, const char* text)
{
    if (path.empty()) return;
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) return;  // the text still reached standard output and the debugger
    std::fputs(text, file);
    std::fclose(file);
}

}  // namespace

tagIConsole* g_RunnerLog = &s_runnerLog;
tagIConsole* g_GameOutput = &s_gameOutput;
ErrorFormRecord g_ErrorForm;

void TConsole::OutputV(const char* format, va_list args)
{
    if (format == nullptr) return;
    if (!Platform_IsHeadless()) {
        va_list echo;
        // The first print uses up its argument list, so it works on a copy and `args` stays good
        // for the second.
        va_copy(echo, args);
        std::vprintf(format, echo);
        va_end(echo);
    }
    char buffer[kBufferSize];
    // Longer text is cut to the buffer for the debugger and the file; the echo above prints it in
    // full.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    if (Debug_IsConnected()) Debug_AppendOutput(buffer);
    AppendToFile(runnerLog_ ? g_RunnerOptions.debugOutputFile : g_RunnerOptions.outputFile, buffer);
    std::fflush(stdout);
}

int ShowMessageBox(const char* text)
{
    GR_D3D_LeaveFullScreen();
    // Kept in a local because the request holds only a pointer into it while the box is open.
    const std::string caption = PlatformWindow_GetTitle();
    MessageBoxRequest request;
    request.text = text != nullptr ? text : "";
    request.title = caption.c_str();
    request.buttons = MessageBoxButtons::Ok;
    request.topmost = true;
    Platform_ShowMessageBox(request);
    return 1;  // the only button
}

std::string ErrorForm_BuildText(const char* text)
{
    std::string out = "\r\n___________________________________________\r\n";
    if (text == nullptr) return out;
    std::string line;
    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p;
        if (c == '\r' || c == '\n') {
            out += line;
            out += "\r\n";
            line.clear();
            // Two break characters in a row count as one break: "a\r\nb" and "a\n\nb" both give
            // two lines. Reading p[1] stays within the text, as the NUL follows at the latest.
            if (p[1] == '\r' || p[1] == '\n') ++p;
        } else if (c == '\t') {
            line.append(7, ' ');
        } else {
            line += c;
        }
    }
    out += line;
    return out;
}

bool ShowErrorForm(const char* text, bool ignoreOffered)
{
    GR_D3D_LeaveFullScreen();
    g_ErrorForm.text = ErrorForm_BuildText(text);
    g_ErrorForm.hasText = true;
    g_ErrorForm.ignoreOffered = ignoreOffered;
    // A connected debugger takes the place of the dialog; the form is filled in by then, and the
    // caller gets the same answer as for a dialog result other than 1.
    if (Debug_IsConnected()) {
        Debug_BreakLoop();
        return false;
    }
    return ErrorDialog_Run(g_ErrorForm) == 1;
}
