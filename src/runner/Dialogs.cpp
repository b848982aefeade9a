#include "runner/Dialogs.h"

#include "graphics/GraphicsDevice.h"
#include "platform/ErrorDialog.h"
#include "platform/MessageBox.h"
#include "platform/window/PlatformWindow.h"
#include "vm/DebugLink.h"

ErrorFormRecord g_ErrorForm;

int ShowMessageBox(const char* text)
{
    GR_D3D_LeaveFullScreen();
    const std::string caption = PlatformWindow_GetTitle();
    MessageBoxRequest request;
    request.text = text != nullptr ? text : "";
    request.title = caption.c_str();
    request.buttons = MessageBoxButtons::Ok;
    request.topmost = true;
    Platform_ShowMessageBox(request);
    return 1; // the only button
}

std::string ErrorForm_BuildText(const char* text)
{
    std::string out = "\r\n___________________________________________\r\n";
    if (text == nullptr) return out;
    std::string line;
    for (const char* p = text; *p != '\0'; ++p)
    {
        const char c = *p;
        if (c == '\r' || c == '\n')
        {
            out += line;
            out += "\r\n";
            line.clear();
            if (p[1] == '\r' || p[1] == '\n') ++p;
        }
        else if (c == '\t')
        {
            line.append(7, ' ');
        }
        else
        {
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
    if (Debug_IsConnected())
    {
        Debug_BreakLoop();
        return false;
    }
    return ErrorDialog_Run(g_ErrorForm) == 1;
}
