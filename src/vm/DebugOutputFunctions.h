#pragma once
// The debug-output built-ins: messages on the game output console and the
// frame-rate display of the statistics overlay.

struct ScriptValue;
class CInstance;

void F_ShowDebugMessage(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ShowDebugOverlay(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the debug output rows of the "Misc.." family.
void InitFunctions_DebugOutput();
