#pragma once
// Extension packages as the runtime core sees them.

struct ScriptValue;

// The id of the extension function called `name` across all packages, -1 when none.
int Extension_FindFunction(const char* name);
// Calls every extension's finalisation function at the end of a game; false
// when one cannot be located.
bool Extension_Finalise();
// Calls the extension function with function index `functionIndex` (500000 + id);
// false when no extension function has that index.
bool Extension_CallByFunctionIndex(int functionIndex, int argc, ScriptValue* args, ScriptValue& result);
