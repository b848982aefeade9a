// The two general built-ins of the family, the helpers every ds family uses
// and the family's registration.

#include "data/DsFunctions.h"

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "data/DsHandles.h"
#include "data/DsKindFunctions.h"
#include "data/DsList.h"

// Holds the helpers for text answers and the legacy flag, two built-ins not tied to one structure,
// and the registration of the whole family. Ds_AnswerText takes over the text it is given and
// frees it only after the result is set.
void Ds_AnswerText(ScriptValue& result, char* text)
{
    result.SetString(text);
    MemoryManager::Free(text);
}

bool Ds_LegacyArg(int argc, ScriptValue* args)
{
    // The count is tested first, so args[2] is not read when it was not passed.
    return argc == 3 && ZXGI32(args, 2) > 0;
}

namespace
{

void F_DsSetPrecision(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Ds_SetPrecision(ZXGR(args, 0));
}

void F_DsExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    int32_t handle = ZXGI32(args, 0);
    int32_t kind = ZXGI32(args, 1);
    result = ScriptValue::Real(Ds_Exists(handle, kind) ? 1.0 : 0.0);
}

const FunctionTableEntry kGeneralFunctions[] = {
    {"ds_set_precision", F_DsSetPrecision, 1, 1},
    {"ds_exists", F_DsExists, 2, 1},
};

} // namespace

void InitDSFunctions()
{
    // The order of these calls sets the order of the family's rows.
    Function_AddTable(kGeneralFunctions);
    InitFunctions_DsStack();
    InitFunctions_DsQueue();
    InitFunctions_DsList();
    InitFunctions_DsMap();
    InitFunctions_DsPriority();
    InitFunctions_DsGrid();
}
