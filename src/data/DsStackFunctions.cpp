// The ds_stack_* built-ins over CDS_Stack.

#include "data/DsFunctions.h"

#include "data/DsFunctionTables.h"
#include "data/DsHandles.h"
#include "data/DsStack.h"

static CDS_Stack* StackArg(const ScriptValue* args) { return Ds_Lookup(g_Ds.stacks, ZXGI32(args, 0)); }

DS_ROUTINE(F_DsStackCreate) { result = ScriptValue::Real(DsStack_Create()); }

DS_ROUTINE(F_DsStackDestroy)
{
    if (!g_Ds.stacks.Destroy(ZXGI32(args, 0))) Ds_ReportMissing();
}

DS_ROUTINE(F_DsStackClear)
{
    if (CDS_Stack* stack = StackArg(args)) stack->Clear();
}

DS_ROUTINE(F_DsStackCopy)
{
    const int32_t destination = ZXGI32(args, 0);
    Ds_Copy(g_Ds.stacks, destination, ZXGI32(args, 1));
}

DS_ROUTINE(F_DsStackSize)
{
    if (CDS_Stack* stack = StackArg(args)) result = ScriptValue::Real(stack->Size());
}

DS_ROUTINE(F_DsStackEmpty)
{
    if (CDS_Stack* stack = StackArg(args)) result = ScriptValue::Real(stack->Empty() ? 1.0 : 0.0);
}

DS_ROUTINE(F_DsStackPush)
{
    CDS_Stack* stack = argc >= 2 ? g_Ds.stacks.Get(ZXGI32(args, 0)) : nullptr;
    if (stack == nullptr) {
        Ds_ReportMissing();
        return;
    }
    for (int i = 1; i < argc; ++i) stack->Push(args[i]);
}

DS_ROUTINE(F_DsStackPop)
{
    if (CDS_Stack* stack = StackArg(args)) Ds_AnswerSlot(result, stack->Pop());
}

DS_ROUTINE(F_DsStackTop)
{
    if (CDS_Stack* stack = StackArg(args)) Ds_AnswerSlot(result, stack->Top());
}

DS_ROUTINE(F_DsStackWrite)
{
    if (CDS_Stack* stack = StackArg(args)) Ds_AnswerText(result, stack->WriteText());
}

DS_ROUTINE(F_DsStackRead)
{
    if (CDS_Stack* stack = StackArg(args)) stack->ReadText(ZXGS(args, 1), Ds_LegacyArg(argc, args));
}

static const DsFunctionEntry kStackFunctions[] = {
    {"ds_stack_create", F_DsStackCreate, 0},
    {"ds_stack_destroy", F_DsStackDestroy, 1},
    {"ds_stack_clear", F_DsStackClear, 1},
    {"ds_stack_copy", F_DsStackCopy, 2},
    {"ds_stack_size", F_DsStackSize, 1},
    {"ds_stack_empty", F_DsStackEmpty, 1},
    {"ds_stack_push", F_DsStackPush, -1},
    {"ds_stack_pop", F_DsStackPop, 1},
    {"ds_stack_top", F_DsStackTop, 1},
    {"ds_stack_write", F_DsStackWrite, 1},
    {"ds_stack_read", F_DsStackRead, 2},
};
const DsFunctionFamily g_DsStackFamily = DS_FAMILY(kStackFunctions);
