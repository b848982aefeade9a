#include "services/ExternalFunctions.h"

#include "core/BuiltInFunction.h"

// Stands in for defining a native library function.
void F_ExternalDefine(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for calling a defined native library function.
void F_ExternalCall(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for freeing a native library.
void F_ExternalFree(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for defining a native function of 0 arguments.
void F_ExternalDefine0(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for calling a native function with 0 arguments.
void F_ExternalCall0(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for defining a native function of 1 argument.
void F_ExternalDefine1(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for calling a native function with 1 argument.
void F_ExternalCall1(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for defining a native function of 2 arguments.
void F_ExternalDefine2(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for calling a native function with 2 arguments.
void F_ExternalCall2(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for defining a native function of 3 arguments.
void F_ExternalDefine3(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for calling a native function with 3 arguments.
void F_ExternalCall3(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for defining a native function of 4 arguments.
void F_ExternalDefine4(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for calling a native function with 4 arguments.
void F_ExternalCall4(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for defining a native function of 5 real arguments.
void F_ExternalDefine5(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for calling a native function with 5 arguments.
void F_ExternalCall5(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for defining a native function of 6 real arguments.
void F_ExternalDefine6(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for calling a native function with 6 arguments.
void F_ExternalCall6(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for defining a native function of 7 real arguments.
void F_ExternalDefine7(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for calling a native function with 7 arguments.
void F_ExternalCall7(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for defining a native function of 8 real arguments.
void F_ExternalDefine8(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for calling a native function with 8 arguments.
void F_ExternalCall8(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// external_define and external_call, the rows that open the external library
// rows of the "Misc.." family (compiled game code calls built-ins by index).
// They stand apart because the start-up leaves them out while native
// extensions are off. They carry the flag 1.
const FunctionTableEntry kExternalDefineCallFunctions[] = {
    {"external_define", F_ExternalDefine, -1, 1},
    {"external_call", F_ExternalCall, -1, 1},
};

void InitFunctions_ExternalDefineCall()
{
    Function_AddTable(kExternalDefineCallFunctions);
}

// The other external library rows of the "Misc.." family, in the family's
// fixed order: compiled game code calls built-ins by index. They carry the
// flag 1.
const FunctionTableEntry kExternalFunctions[] = {
    {"external_free", F_ExternalFree, 1, 1},   {"external_define0", F_ExternalDefine0, 3, 1},
    {"external_call0", F_ExternalCall0, 1, 1}, {"external_define1", F_ExternalDefine1, 4, 1},
    {"external_call1", F_ExternalCall1, 2, 1}, {"external_define2", F_ExternalDefine2, 5, 1},
    {"external_call2", F_ExternalCall2, 3, 1}, {"external_define3", F_ExternalDefine3, 6, 1},
    {"external_call3", F_ExternalCall3, 4, 1}, {"external_define4", F_ExternalDefine4, 7, 1},
    {"external_call4", F_ExternalCall4, 5, 1}, {"external_define5", F_ExternalDefine5, 3, 1},
    {"external_call5", F_ExternalCall5, 6, 1}, {"external_define6", F_ExternalDefine6, 3, 1},
    {"external_call6", F_ExternalCall6, 7, 1}, {"external_define7", F_ExternalDefine7, 3, 1},
    {"external_call7", F_ExternalCall7, 8, 1}, {"external_define8", F_ExternalDefine8, 3, 1},
    {"external_call8", F_ExternalCall8, 9, 1},
};

void InitFunctions_External()
{
    Function_AddTable(kExternalFunctions);
}
