// Built-in variables of the script arguments and the constant-like rows.
// The argument rows read and write the argument array of the script run
// through Script_Execute; compiled scripts take their arguments directly.

#include "core/BuiltInVariableRows.h"
#include "core/Error.h"
#include "core/GameHeader.h"
#include "core/Script.h"
#include "world/Action.h"
#include "world/BuiltInVariableTables.h"

namespace
{

// The argument k when the running script was given it, else null. Writes
// beyond the given arguments are dropped: the array holds only those.
ScriptValue* ProvidedArgument(int k)
{
    // The count check makes the limit the number of arguments actually passed. With two given, 0
    // and 1 are found and 2 answers null.
    if (k < 0 || k >= g_ArgumentCount || g_ArgumentValues == nullptr) return nullptr;
    // Points into the live array, so a write through it changes what later reads see.
    return &g_ArgumentValues[k];
}

// A row holds a plain function pointer with no room for an argument number, so K is fixed at
// compile time and each row gets its own instance.
template <int K> bool GV_ArgumentK(CInstance*, int arrayIndex, ScriptValue* out)
{
    return Script_ReadArgument(K, arrayIndex, out);
}

template <int K> bool SV_ArgumentK(CInstance*, int arrayIndex, const ScriptValue* in)
{
    return Script_WriteArgument(K, arrayIndex, in);
}

bool GV_ArgumentRelative(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_ActionRelative ? 1 : 0);
}

// An argument that was not given is reported, yet the read still succeeds with undefined, so out
// is set on either path.
bool GV_Argument(CInstance*, int arrayIndex, ScriptValue* out)
{
    ScriptValue* argument = ProvidedArgument(arrayIndex);
    if (argument == nullptr)
    {
        Error_Report("illegal access of argument, argument is not provided to script", true);
        out->SetUndefined();
        return true;
    }
    // The index has already chosen the argument, so none is passed on to the value itself.
    ScriptValue::GetIndexed(*out, *argument, ARRAY_INDEX_NONE);
    return true;
}

bool SV_Argument(CInstance*, int arrayIndex, const ScriptValue* in)
{
    // Unlike the read, an index outside 0 to 15 falls back to argument 0, so writing argument[16]
    // targets the first one. An index in range but not given, such as 5 with three arguments, is
    // dropped without a report.
    int k = arrayIndex >= 0 && arrayIndex <= 15 ? arrayIndex : 0;
    if (ScriptValue* argument = ProvidedArgument(k))
        ScriptValue::SetIndexed(*argument, *in, ARRAY_INDEX_NONE);
    return true;
}

bool GV_ArgumentCount(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_ArgumentCount);
}

bool GV_DebugMode(CInstance*, int, ScriptValue* out)
{
    // The sense is inverted: a flag of 0 or 2 has its low bit clear and answers 1, while a flag of
    // 1 answers 0.
    return Var_OutReal(out, (g_GameHeader.debugFlag & 1) == 0 ? 1 : 0);
}

bool GV_PointerInvalid(CInstance*, int, ScriptValue* out)
{
    // All bits set, which keeps this pointer distinct from pointer_null.
    out->SetPointer(reinterpret_cast<void*>(~uintptr_t{0}));
    return true;
}

bool GV_PointerNull(CInstance*, int, ScriptValue* out)
{
    out->SetPointer(nullptr);
    return true;
}

bool GV_Undefined(CInstance*, int, ScriptValue* out)
{
    out->SetUndefined();
    return true;
}

// Set through its own call, apart from both undefined and the null pointer.
bool GV_Null(CInstance*, int, ScriptValue* out)
{
    out->SetNull();
    return true;
}

// Builds the name, both routines and the row number from one literal, so they cannot drift apart:
// 3 yields "argument3", GV_ArgumentK<3>, SV_ArgumentK<3> and 3.
#define QB_ARGUMENT_ROW(k)                                                                                   \
    {                                                                                                        \
        "argument" #k, GV_ArgumentK<k>, SV_ArgumentK<k>, k                                                   \
    }
// Rows with a null third field supply no write routine.
const BuiltInRow kArgumentRows[] = {
    {"argument_relative", GV_ArgumentRelative, nullptr},
    {"argument", GV_Argument, SV_Argument, kArgumentRowByIndex},
    QB_ARGUMENT_ROW(0),
    QB_ARGUMENT_ROW(1),
    QB_ARGUMENT_ROW(2),
    QB_ARGUMENT_ROW(3),
    QB_ARGUMENT_ROW(4),
    QB_ARGUMENT_ROW(5),
    QB_ARGUMENT_ROW(6),
    QB_ARGUMENT_ROW(7),
    QB_ARGUMENT_ROW(8),
    QB_ARGUMENT_ROW(9),
    QB_ARGUMENT_ROW(10),
    QB_ARGUMENT_ROW(11),
    QB_ARGUMENT_ROW(12),
    QB_ARGUMENT_ROW(13),
    QB_ARGUMENT_ROW(14),
    QB_ARGUMENT_ROW(15),
    {"argument_count", GV_ArgumentCount, nullptr, kArgumentRowCount},
    {"debug_mode", GV_DebugMode, nullptr},
    {"pointer_invalid", GV_PointerInvalid, nullptr},
    {"pointer_null", GV_PointerNull, nullptr},
    {"undefined", GV_Undefined, nullptr},
    {"null", GV_Null, nullptr},
};
#undef QB_ARGUMENT_ROW

} // namespace

// The extern declaration in the header gives this const external linkage; the row array itself
// stays local to this unit.
const BuiltInRowTable g_ArgumentRows = kArgumentRows;
