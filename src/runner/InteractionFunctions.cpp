#include "runner/InteractionFunctions.h"

#include "core/BuiltInFunction.h"

// Stands in for the native window handle.
void F_WindowHandle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the native graphics device.
void F_WindowDevice(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting the process priority.
void F_SetProgramPriority(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting the application title.
void F_SetApplicationTitle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for asking whether the clipboard holds text.
void F_ClipboardHasText(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for putting text on the clipboard.
void F_ClipboardSetText(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for reading the clipboard's text.
void F_ClipboardGetText(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// The window handle rows of the "Misc.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kWindowHandleFunctions[] = {
    {"window_handle", F_WindowHandle, 0, 0},
    {"window_device", F_WindowDevice, 0, 0},
};

void InitFunctions_WindowHandles()
{
    Function_AddTable(kWindowHandleFunctions);
}

// The program priority and title rows of the "Misc.." family, in the family's
// fixed order: compiled game code calls built-ins by index.
const FunctionTableEntry kApplicationFunctions[] = {
    {"set_program_priority", F_SetProgramPriority, 1, 0},
    {"set_application_title", F_SetApplicationTitle, 1, 0},
};

void InitFunctions_Application()
{
    Function_AddTable(kApplicationFunctions);
}

// The clipboard rows of the "Misc.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kClipboardFunctions[] = {
    {"clipboard_has_text", F_ClipboardHasText, 0, 0},
    {"clipboard_set_text", F_ClipboardSetText, 1, 0},
    {"clipboard_get_text", F_ClipboardGetText, 0, 0},
};

void InitFunctions_Clipboard()
{
    Function_AddTable(kClipboardFunctions);
}
