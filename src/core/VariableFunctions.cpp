#include "core/VariableFunctions.h"

void F_VariableGlobalExists(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_VariableGlobalGet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_VariableGlobalArrayGet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_VariableGlobalArray2Get(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_VariableGlobalSet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_VariableGlobalArraySet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_VariableGlobalArray2Set(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_VariableLocalExists(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_VariableLocalGet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_VariableLocalArrayGet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_VariableLocalArray2Get(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_VariableLocalSet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_VariableLocalArraySet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_VariableLocalArray2Set(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
