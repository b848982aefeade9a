#pragma once
// The interaction family (messages, questions, input, high scores, files,
// keyboard, mouse and joysticks) with its members kept from older games (the
// splash and show settings, message styling that only logs, show_error), and
// the Windows built-ins of the "Misc.." family: window handle and device,
// program priority, application title and the clipboard.

#include <cstdint>
#include <string>

struct ScriptValue;
class CInstance;

// What the splash and show built-ins store; nothing else in the runner reads it.
struct SplashSettings
{
    std::string caption;
    bool fullScreen = false;
    bool border = false;
    bool adapt = false;
    bool top = false;
    bool main = false;
    bool cursor = false;
    bool interrupt = false;
    bool stopKey = false;
    bool stopMouse = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t colour = 0;
    double scale = 0.0;
    // show_image, show_video and show_text
    int32_t showFullScreen = 0;
    bool showMainWindow = false;
    int32_t showColour = 0;
};
extern SplashSettings g_SplashSettings;

// The nice value set_program_priority gives a priority level: -3 idle .. 3
// real time; any other level is normal (0).
int ProgramPriority_NiceValue(int level);

void F_WindowHandle(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_WindowDevice(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SetProgramPriority(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_SetApplicationTitle(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_ClipboardHasText(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ClipboardSetText(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ClipboardGetText(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Stores the game's display name as the window caption text, then registers
// the "Interaction.." family, the input rows last.
void InitFunctions_Interaction();

// Register the window handle, program priority and title, and clipboard rows
// of the "Misc.." family.
void InitFunctions_WindowHandles();
void InitFunctions_Application();
void InitFunctions_Clipboard();
