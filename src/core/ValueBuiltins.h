/*
 * Declares script-callable routines that share one signature, so a single function table can hold
 * them, and that hand back their answers through result. InitFunctions_Values registers that
 * table, whose row order must stay fixed because compiled game code calls built-ins by index. The
 * array routines check argument count and kind themselves: a failed check makes the length and
 * height queries answer 0, while the getters and setters leave both result and array alone.
 * Setters store in place, so every holder of the array sees the change.
 */
#pragma once
// The kind tests (is_real and its family) and the array built-ins.

struct ScriptValue;
class CInstance;

void F_IsReal(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IsString(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IsArray(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IsPtr(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IsVec3(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IsUndefined(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IsInt32(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IsVec4(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IsMatrix(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IsInt64(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IsBool(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Measures row 0 only; an array with no rows answers 0.
void F_ArrayLength1D(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ArrayLength2D(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ArrayHeight2D(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ArrayGet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ArraySet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Reads the old element into result before storing, so the order of the two steps matters.
void F_ArraySetPost(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ArraySetPre(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ArrayGet2D(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ArraySet2D(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Computes the index in 64 bits and drops a store outside the int32 range, whereas the other 2-D
// routines wrap the index.
void F_ArraySet2DPre(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ArraySet2DPost(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the kind test and array rows of the "Math.." family.
void InitFunctions_Values();
