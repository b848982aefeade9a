#pragma once
// The bytecode interpreter as the runtime core sees it.

struct ScriptValue;
class CInstance;
class CCode;

// Runs a code object's bytecode for self and other; the script's return value
// goes to `result`.
void VM_ExecCode(CCode* code, CInstance* self, CInstance* other, ScriptValue* result, bool flag);
