// The ds_priority_* built-ins over CDS_Priority.

#include "data/DsFunctions.h"

#include "data/DsFunctionTables.h"
#include "data/DsHandles.h"
#include "data/DsPriority.h"

static CDS_Priority* PriorityArg(const ScriptValue* args) { return Ds_Lookup(g_Ds.priorities, ZXGI32(args, 0)); }

DS_ROUTINE(F_DsPriorityCreate)
{
    int32_t handle = g_Ds.priorities.NewIndex();
    g_Ds.priorities.slots[handle] = new CDS_Priority();
    result = ScriptValue::Real(handle);
}

DS_ROUTINE(F_DsPriorityDestroy)
{
    if (!g_Ds.priorities.Destroy(ZXGI32(args, 0))) Ds_ReportMissing();
}

DS_ROUTINE(F_DsPriorityClear)
{
    if (CDS_Priority* queue = PriorityArg(args)) queue->Clear();
}

DS_ROUTINE(F_DsPriorityCopy)
{
    const int32_t destination = ZXGI32(args, 0);
    Ds_Copy(g_Ds.priorities, destination, ZXGI32(args, 1));
}

DS_ROUTINE(F_DsPrioritySize)
{
    if (CDS_Priority* queue = PriorityArg(args)) result = ScriptValue::Real(queue->Size());
}

DS_ROUTINE(F_DsPriorityEmpty)
{
    if (CDS_Priority* queue = PriorityArg(args)) result = ScriptValue::Real(queue->Empty() ? 1.0 : 0.0);
}

DS_ROUTINE(F_DsPriorityAdd)
{
    if (CDS_Priority* queue = PriorityArg(args)) queue->Add(args[1], args[2]);
}

DS_ROUTINE(F_DsPriorityChangePriority)
{
    if (CDS_Priority* queue = PriorityArg(args)) queue->ChangePriority(args[1], args[2]);
}

DS_ROUTINE(F_DsPriorityFindPriority)
{
    if (CDS_Priority* queue = PriorityArg(args)) Ds_AnswerSlot(result, queue->FindPriority(args[1]));
}

DS_ROUTINE(F_DsPriorityDeleteValue)
{
    if (CDS_Priority* queue = PriorityArg(args)) queue->DeleteValue(args[1]);
}

DS_ROUTINE(F_DsPriorityDeleteMin)
{
    if (CDS_Priority* queue = PriorityArg(args)) queue->DeleteMin(result);
}

DS_ROUTINE(F_DsPriorityFindMin)
{
    if (CDS_Priority* queue = PriorityArg(args)) Ds_AnswerSlot(result, queue->FindMin());
}

DS_ROUTINE(F_DsPriorityDeleteMax)
{
    if (CDS_Priority* queue = PriorityArg(args)) queue->DeleteMax(result);
}

DS_ROUTINE(F_DsPriorityFindMax)
{
    if (CDS_Priority* queue = PriorityArg(args)) Ds_AnswerSlot(result, queue->FindMax());
}

// The handle is the rounded real, with no conversion or type check.
DS_ROUTINE(F_DsPriorityWrite)
{
    if (CDS_Priority* queue = Ds_Lookup(g_Ds.priorities, Ds_RoundedHandle(args[0])))
        Ds_AnswerText(result, queue->WriteText());
}

// Unlike the other readers, the legacy flag here is a truth value.
DS_ROUTINE(F_DsPriorityRead)
{
    if (CDS_Priority* queue = PriorityArg(args)) queue->ReadText(ZXGS(args, 1), argc == 3 && ZXGB(args, 2));
}

static const DsFunctionEntry kPriorityFunctions[] = {
    {"ds_priority_create", F_DsPriorityCreate, 0},
    {"ds_priority_destroy", F_DsPriorityDestroy, 1},
    {"ds_priority_clear", F_DsPriorityClear, 1},
    {"ds_priority_copy", F_DsPriorityCopy, 2},
    {"ds_priority_size", F_DsPrioritySize, 1},
    {"ds_priority_empty", F_DsPriorityEmpty, 1},
    {"ds_priority_add", F_DsPriorityAdd, 3},
    {"ds_priority_change_priority", F_DsPriorityChangePriority, 3},
    {"ds_priority_find_priority", F_DsPriorityFindPriority, 2},
    {"ds_priority_delete_value", F_DsPriorityDeleteValue, 2},
    {"ds_priority_delete_min", F_DsPriorityDeleteMin, 1},
    {"ds_priority_find_min", F_DsPriorityFindMin, 1},
    {"ds_priority_delete_max", F_DsPriorityDeleteMax, 1},
    {"ds_priority_find_max", F_DsPriorityFindMax, 1},
    {"ds_priority_write", F_DsPriorityWrite, 1},
    {"ds_priority_read", F_DsPriorityRead, 2},
};
const DsFunctionFamily g_DsPriorityFamily = DS_FAMILY(kPriorityFunctions);
