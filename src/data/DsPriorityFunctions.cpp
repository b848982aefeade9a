// The ds_priority_* built-ins over CDS_Priority.

#include "core/BuiltInArguments.h"
#include "data/DsFunctions.h"

#include "data/DsHandles.h"
#include "data/DsKindFunctions.h"
#include "data/DsPriority.h"

namespace
{

// Nothing looks for an equal value first, so adding one twice makes two elements, each with its
// own priority.
void F_DsPriorityAdd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Priority* queue = Ds_KindArg<CDS_Priority>(args)) queue->Add(args[1], args[2]);
}

// A value that is not in the queue is ignored, not added.
void F_DsPriorityChangePriority(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Priority* queue = Ds_KindArg<CDS_Priority>(args)) queue->ChangePriority(args[1], args[2]);
}

void F_DsPriorityFindPriority(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // An absent value arrives here as a null slot, so Ds_AnswerSlot decides what the script then
    // gets.
    if (CDS_Priority* queue = Ds_KindArg<CDS_Priority>(args))
        Ds_AnswerSlot(result, queue->FindPriority(args[1]));
}

void F_DsPriorityDeleteValue(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Priority* queue = Ds_KindArg<CDS_Priority>(args)) queue->DeleteValue(args[1]);
}

// The result is the holder itself, so an empty queue answers the real 0. A stored 0 looks the
// same; ds_priority_empty tells them apart.
void F_DsPriorityDeleteMin(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Priority* queue = Ds_KindArg<CDS_Priority>(args)) queue->DeleteMin(result);
}

// Only reads: the element stays queued, and repeating the call gives the same value until the
// queue changes.
void F_DsPriorityFindMin(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Priority* queue = Ds_KindArg<CDS_Priority>(args)) Ds_AnswerSlot(result, queue->FindMin());
}

// Equal priorities need not leave in the order they were added. With A at 9, then B and C at 5,
// the first call takes A and moves C into its slot, so the next call answers C before B.
void F_DsPriorityDeleteMax(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Priority* queue = Ds_KindArg<CDS_Priority>(args)) queue->DeleteMax(result);
}

void F_DsPriorityFindMax(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Priority* queue = Ds_KindArg<CDS_Priority>(args)) Ds_AnswerSlot(result, queue->FindMax());
}

const FunctionTableEntry kPriorityFunctions[] = {
    {"ds_priority_create", F_DsCreate<CDS_Priority>, 0, 1},
    {"ds_priority_destroy", F_DsDestroy<CDS_Priority>, 1, 1},
    {"ds_priority_clear", F_DsClear<CDS_Priority>, 1, 1},
    {"ds_priority_copy", F_DsCopy<CDS_Priority>, 2, 1},
    {"ds_priority_size", F_DsSize<CDS_Priority>, 1, 1},
    {"ds_priority_empty", F_DsEmpty<CDS_Priority>, 1, 1},
    {"ds_priority_add", F_DsPriorityAdd, 3, 1},
    {"ds_priority_change_priority", F_DsPriorityChangePriority, 3, 1},
    {"ds_priority_find_priority", F_DsPriorityFindPriority, 2, 1},
    {"ds_priority_delete_value", F_DsPriorityDeleteValue, 2, 1},
    {"ds_priority_delete_min", F_DsPriorityDeleteMin, 1, 1},
    {"ds_priority_find_min", F_DsPriorityFindMin, 1, 1},
    {"ds_priority_delete_max", F_DsPriorityDeleteMax, 1, 1},
    {"ds_priority_find_max", F_DsPriorityFindMax, 1, 1},
    {"ds_priority_write", F_DsWrite<CDS_Priority>, 1, 1},
    {"ds_priority_read", F_DsRead<CDS_Priority>, 2, 1},
};

} // namespace

void InitFunctions_DsPriority()
{
    // The create, destroy, clear, copy, size, empty, write and read entries are shared templates
    // instantiated for CDS_Priority; the rest are the routines above.
    Function_AddTable(kPriorityFunctions);
}
