// The kind tests (is_real and its family) and the array built-ins. They are
// registered with the math family; the routines live beside the value type.

#include "core/ValueBuiltins.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/ValueInternal.h"

using namespace value_detail;

namespace
{

// The kind tests compare the whole kind word: a value marked by a data
// structure is none of the kinds.
void AnswerKindTest(ScriptValue& result, int argc, const ScriptValue* args, uint32_t kind)
{
    result.SetReal(argc >= 1 && args[0].kind == kind ? 1.0 : 0.0);
}

bool HoldsArray(const ScriptValue& v)
{
    return v.Kind() == VALUE_KIND_ARRAY && v.arr != nullptr;
}

// A 2-D index (i, j) as one element index, wrapping like 32-bit arithmetic.
int32_t Index2D(const ScriptValue* args)
{
    const int64_t index = int64_t(ZXGI32(args, 1)) * ARRAY_ROW_WIDTH + ZXGI32(args, 2);
    return static_cast<int32_t>(static_cast<uint32_t>(index));
}

// Reads an element for a built-in. The argument is the routine's bit copy of
// the caller's value, so it must not become the array's owner (the owner
// would name a value that dies with the call).
void ReadElement(ScriptValue& result, ScriptValue& arrayArgument, int32_t index)
{
    ScriptValue* const ownerBefore = arrayArgument.arr->owner;
    ScriptValue::GetIndexed(result, arrayArgument, index);
    arrayArgument.arr->owner = ownerBefore;
}

// The store of array_set_pre and array_set_2D_pre: in place, answering the value.
void StorePre(ScriptValue& result, ScriptValue& array, int64_t index, const ScriptValue& value)
{
    if (array.Kind() != VALUE_KIND_ARRAY || array.arr == nullptr) return;
    if (index < INT32_MIN || index > INT32_MAX) return; // no element can live there
    SharedArray_SetElement(array, value, static_cast<int32_t>(index));
    result = value;
}

} // namespace

void F_IsReal(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    AnswerKindTest(result, argc, args, VALUE_KIND_REAL);
}
void F_IsString(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    AnswerKindTest(result, argc, args, VALUE_KIND_STRING);
}
void F_IsArray(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    AnswerKindTest(result, argc, args, VALUE_KIND_ARRAY);
}
void F_IsPtr(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    AnswerKindTest(result, argc, args, VALUE_KIND_POINTER);
}
void F_IsVec3(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    AnswerKindTest(result, argc, args, VALUE_KIND_VEC3);
}
void F_IsUndefined(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    AnswerKindTest(result, argc, args, VALUE_KIND_UNDEFINED);
}
void F_IsInt32(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    AnswerKindTest(result, argc, args, VALUE_KIND_INT32);
}
void F_IsVec4(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    AnswerKindTest(result, argc, args, VALUE_KIND_VEC4);
}
void F_IsMatrix(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    AnswerKindTest(result, argc, args, VALUE_KIND_MATRIX);
}
void F_IsInt64(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    AnswerKindTest(result, argc, args, VALUE_KIND_INT64);
}
void F_IsBool(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    AnswerKindTest(result, argc, args, VALUE_KIND_BOOL);
}

void F_ArrayLength1D(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const bool acts = argc >= 1 && HoldsArray(args[0]) && args[0].arr->rowCount > 0;
    result.SetReal(acts ? args[0].arr->rows[0].length : 0.0);
}

void F_ArrayLength2D(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    double length = 0.0;
    if (argc >= 2 && HoldsArray(args[0]))
    {
        const int32_t row = ZXGI32(args, 1);
        if (row >= 0 && row < args[0].arr->rowCount) length = args[0].arr->rows[row].length;
    }
    result.SetReal(length);
}

void F_ArrayHeight2D(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(argc == 1 && HoldsArray(args[0]) ? args[0].arr->rowCount : 0.0);
}

void F_ArrayGet(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc >= 2 && HoldsArray(args[0])) ReadElement(result, args[0], ZXGI32(args, 1));
}

// The setters write into the array the argument shares with the caller's
// variable, in place: every holder of that array sees the change.
void F_ArraySet(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc == 3 && HoldsArray(args[0])) SharedArray_SetElement(args[0], args[2], ZXGI32(args, 1));
}

void F_ArraySetPost(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc != 3 || !HoldsArray(args[0])) return;
    const int32_t index = ZXGI32(args, 1);
    ReadElement(result, args[0], index);
    SharedArray_SetElement(args[0], args[2], index);
}

void F_ArrayGet2D(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc == 3 && HoldsArray(args[0])) ReadElement(result, args[0], Index2D(args));
}

void F_ArraySet2D(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc == 4 && HoldsArray(args[0])) SharedArray_SetElement(args[0], args[3], Index2D(args));
}

void F_ArraySet2DPost(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc != 4 || !HoldsArray(args[0])) return;
    const int32_t index = Index2D(args);
    ReadElement(result, args[0], index);
    SharedArray_SetElement(args[0], args[3], index);
}

void F_ArraySetPre(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc != 3) return;
    StorePre(result, args[0], ZXGI32(args, 1), args[2]);
}

void F_ArraySet2DPre(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc != 4) return;
    const int64_t i = ZXGI32(args, 1);
    const int64_t j = ZXGI32(args, 2);
    const int64_t index = i * ARRAY_ROW_WIDTH + j;
    StorePre(result, args[0], index, args[3]);
}

// The kind test and array rows of the "Math.." family, in the family's fixed
// order: compiled game code calls built-ins by index.
const FunctionTableEntry kValueFunctions[] = {
    {"is_bool", F_IsBool, 1, 0},
    {"is_real", F_IsReal, 1, 0},
    {"is_string", F_IsString, 1, 0},
    {"is_array", F_IsArray, 1, 0},
    {"is_undefined", F_IsUndefined, 1, 0},
    {"is_int32", F_IsInt32, 1, 0},
    {"is_int64", F_IsInt64, 1, 0},
    {"is_ptr", F_IsPtr, 1, 0},
    {"is_vec3", F_IsVec3, 1, 0},
    {"is_vec4", F_IsVec4, 1, 0},
    {"is_matrix", F_IsMatrix, 1, 0},
    {"array_length_1d", F_ArrayLength1D, 1, 0},
    {"array_length_2d", F_ArrayLength2D, 2, 0},
    {"array_height_2d", F_ArrayHeight2D, 1, 0},
    {"array_get", F_ArrayGet, 2, 0},
    {"array_set", F_ArraySet, 3, 0},
    {"array_set_pre", F_ArraySetPre, 3, 0},
    {"array_set_post", F_ArraySetPost, 3, 0},
    {"array_get_2D", F_ArrayGet2D, 3, 0},
    {"array_set_2D", F_ArraySet2D, 4, 0},
    {"array_set_2D_pre", F_ArraySet2DPre, 4, 0},
    {"array_set_2D_post", F_ArraySet2DPost, 4, 0},
};

void InitFunctions_Values()
{
    Function_AddTable(kValueFunctions);
}
