// The ds_stack_* built-ins over CDS_Stack.

#include "core/BuiltInArguments.h"
#include "data/DsFunctions.h"

#include "data/DsHandles.h"
#include "data/DsKindFunctions.h"
#include "data/DsStack.h"

namespace
{

void F_DsStackPush(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // A call with only the handle gets the same report as a handle that names no stack, because
    // the argument count is tested before the table is asked.
    CDS_Stack* stack = argc >= 2 ? g_Ds.stacks.Get(ZXGI32(args, 0)) : nullptr;
    if (stack == nullptr)
    {
        Ds_ReportMissing();
        return;
    }
    // Arguments go in from left to right, so the last ends on top: after pushing 1, 2, 3 the next
    // pop answers 3.
    for (int i = 1; i < argc; ++i)
        stack->Push(args[i]);
}

void F_DsStackPop(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The popped slot keeps its value only until a later push, so the answer is taken from it
    // straight away.
    if (CDS_Stack* stack = Ds_KindArg<CDS_Stack>(args)) Ds_AnswerSlot(result, stack->Pop());
}

void F_DsStackTop(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Stack* stack = Ds_KindArg<CDS_Stack>(args)) Ds_AnswerSlot(result, stack->Top());
}

const FunctionTableEntry kStackFunctions[] = {
    {"ds_stack_create", F_DsCreate<CDS_Stack>, 0, 1},
    {"ds_stack_destroy", F_DsDestroy<CDS_Stack>, 1, 1},
    {"ds_stack_clear", F_DsClear<CDS_Stack>, 1, 1},
    {"ds_stack_copy", F_DsCopy<CDS_Stack>, 2, 1},
    {"ds_stack_size", F_DsSize<CDS_Stack>, 1, 1},
    {"ds_stack_empty", F_DsEmpty<CDS_Stack>, 1, 1},
    {"ds_stack_push", F_DsStackPush, -1, 1},
    {"ds_stack_pop", F_DsStackPop, 1, 1},
    {"ds_stack_top", F_DsStackTop, 1, 1},
    {"ds_stack_write", F_DsWrite<CDS_Stack>, 1, 1},
    {"ds_stack_read", F_DsRead<CDS_Stack>, 2, 1},
};

} // namespace

void InitFunctions_DsStack()
{
    Function_AddTable(kStackFunctions);
}
