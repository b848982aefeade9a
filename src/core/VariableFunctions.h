/*
 * Declares the script functions that reach a variable through its name as text. The global forms
 * work on g_GlobalObject and ignore self; the local forms work on self's object. The arguments are
 * the name, then up to two indices, then the value for the setters. InitFunctions_Variables puts
 * them in the function table, where their order is fixed.
 */
#pragma once
// The variable built-ins: read and write global and instance variables by name.

struct ScriptValue;
class CInstance;

// Tries a whole read into a temporary value, frees it, and answers 1 or 0.
void F_VariableGlobalExists(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_VariableGlobalGet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_VariableGlobalArrayGet(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
// The two indices form one element number: 2 and 5 give 2 * 32000 + 5 = 64005.
void F_VariableGlobalArray2Get(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
// Takes the value from args[1]; the array forms take it from args[2] and args[3].
void F_VariableGlobalSet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_VariableGlobalArraySet(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_VariableGlobalArray2Set(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
void F_VariableLocalExists(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_VariableLocalGet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_VariableLocalArrayGet(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_VariableLocalArray2Get(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_VariableLocalSet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_VariableLocalArraySet(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_VariableLocalArray2Set(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);

// Registers the variable rows of the "Misc.." family.
void InitFunctions_Variables();
