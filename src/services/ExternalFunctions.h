/*
 * A define built-in answers the index of a new entry in the shared definition table, or -1 when
 * the definition fails, and the call built-ins take that index as their first argument. Freeing a
 * library clears the module of its definitions but keeps their entries, so other indexes stay
 * valid and calls to the freed ones answer real 0. The handlers share one signature so that the
 * function tables can hold them.
 */
#pragma once
// The external-library built-ins: defining, calling and freeing functions of native
// libraries (services/ExternalLibrary.h).

struct ScriptValue;
class CInstance;

// Takes library, function name, a value ExternalDefine ignores, result type, argument count, then
// one type per argument. The count must equal argc - 5, so two arguments need argc 7. A type of 1
// means text.
void F_ExternalDefine(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalCall(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalFree(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalDefine0(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalCall0(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Argument types start at args[2] and the result type comes last, so one argument makes four
// values.
void F_ExternalDefine1(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalCall1(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalDefine2(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalCall2(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalDefine3(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalCall3(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalDefine4(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalCall4(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// From five arguments on all are reals, so args[2] is already the result type and three values are
// enough.
void F_ExternalDefine5(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalCall5(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalDefine6(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalCall6(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalDefine7(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalCall7(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalDefine8(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExternalCall8(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register the external library rows of the "Misc.." family: external_define
// and external_call, which are left out while native extensions are off, and
// the others.
void InitFunctions_ExternalDefineCall();
void InitFunctions_External();
