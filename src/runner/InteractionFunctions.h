#pragma once
// The Windows built-ins of the runner shell: window handle and device, program
// priority, application title and the clipboard.
// Until this family is built each routine leaves its result undefined.

struct ScriptValue;
class CInstance;

void F_WindowHandle(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_WindowDevice(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SetProgramPriority(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_SetApplicationTitle(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_ClipboardHasText(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ClipboardSetText(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ClipboardGetText(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register the window handle, program priority and title, and clipboard rows
// of the "Misc.." family.
void InitFunctions_WindowHandles();
void InitFunctions_Application();
void InitFunctions_Clipboard();
