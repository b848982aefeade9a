#include "vm/DebugOutputFunctions.h"

#include "core/BuiltInFunction.h"

// Stands in for writing a line to the log console.
void F_ShowDebugMessage(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for showing or hiding the debug overlay.
void F_ShowDebugOverlay(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// The debug output rows of the "Misc.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kDebugOutputFunctions[] = {
    {"show_debug_message", F_ShowDebugMessage, 1, 0},
    {"show_debug_overlay", F_ShowDebugOverlay, 1, 0},
};

void InitFunctions_DebugOutput()
{
    Function_AddTable(kDebugOutputFunctions);
}
