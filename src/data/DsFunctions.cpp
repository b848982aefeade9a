// The two general built-ins of the family and its registration.

#include "data/DsFunctions.h"

#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "core/MemoryManager.h"
#include "data/DsFunctionTables.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "data/DsStorage.h"

int32_t Ds_RoundedHandle(const ScriptValue& argument) { return Ds_RoundToIndex(argument.real); }

void Ds_AnswerText(ScriptValue& result, char* text)
{
    result.SetString(text);
    MemoryManager::Free(text);
}

bool Ds_LegacyArg(int argc, ScriptValue* args) { return argc == 3 && ZXGI32(args, 2) > 0; }

DS_ROUTINE(F_DsSetPrecision) { Ds_SetPrecision(ZXGR(args, 0)); }

DS_ROUTINE(F_DsExists)
{
    int32_t handle = ZXGI32(args, 0);
    int32_t kind = ZXGI32(args, 1);
    result = ScriptValue::Real(Ds_Exists(handle, kind) ? 1.0 : 0.0);
}

static const DsFunctionEntry kGeneralFunctions[] = {
    {"ds_set_precision", F_DsSetPrecision, 1},
    {"ds_exists", F_DsExists, 2},
};
const DsFunctionFamily g_DsGeneralFamily = DS_FAMILY(kGeneralFunctions);

void InitDSFunctions()
{
    const DsFunctionFamily* families[] = {&g_DsGeneralFamily, &g_DsStackFamily, &g_DsQueueFamily,
                                          &g_DsListFamily,    &g_DsMapFamily,   &g_DsPriorityFamily,
                                          &g_DsGridFamily};
    for (const DsFunctionFamily* family : families) {
        for (int32_t i = 0; i < family->count; ++i) {
            const DsFunctionEntry& e = family->entries[i];
            Function_Add(e.name, e.routine, e.argumentCount, 1);
        }
    }
}
