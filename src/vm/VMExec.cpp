#include "vm/VMExec.h"

// This program runs compiled code only; no bytecode reaches the interpreter yet.
void VM_ExecCode(CCode*, CInstance*, CInstance*, ScriptValue*, bool) {}
