#include "vm/DebugOutputFunctions.h"

void F_ShowDebugMessage(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_ShowDebugOverlay(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
