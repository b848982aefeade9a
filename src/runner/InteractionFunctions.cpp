#include "runner/InteractionFunctions.h"

void F_WindowHandle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_WindowDevice(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_SetProgramPriority(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_SetApplicationTitle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ClipboardHasText(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ClipboardSetText(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ClipboardGetText(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
