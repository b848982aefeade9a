// The ds_queue_* built-ins over CDS_Queue, and the queue operations by handle
// through which runner code uses a queue.

#include "core/BuiltInArguments.h"
#include "data/DsFunctions.h"

#include <cmath>
#include <cstdarg>

#include "data/DsHandles.h"
#include "data/DsKindFunctions.h"
#include "data/DsQueue.h"
#include "data/DsStorage.h"

namespace
{

[[gnu::noinline]] void EnqueueEach(int argc, ScriptValue* args)
{
    // Unlike ds_stack_push, a call without values is silently nothing.
    if (argc < 2) return;
    CDS_Queue* queue = Ds_KindArg<CDS_Queue>(args);
    if (queue == nullptr) return;
    for (int i = 1; i < argc; ++i)
        queue->Enqueue(args[i]);
}

void F_DsQueueEnqueue(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // One value by a queue's real handle, what nearly every call passes,
    // goes in with no call when it can; anything else goes the full way.
    CDS_Queue* queue = argc == 2 ? Ds_QuickKindArg<CDS_Queue>(args) : nullptr;
    if (queue != nullptr && queue->EnqueueInPlace(args[1])) [[likely]]
        return;
    EnqueueEach(argc, args);
}

[[gnu::noinline]] void AnswerDequeued(ScriptValue& result, ScriptValue* args)
{
    if (CDS_Queue* queue = Ds_KindArg<CDS_Queue>(args)) Ds_AnswerSlot(result, queue->Dequeue());
}

void F_DsQueueDequeue(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // A queue's real handle, a head whose copy is its bits and an answer
    // that holds nothing, what nearly every call meets, answer with no call;
    // anything else goes the full way.
    CDS_Queue* queue = Ds_QuickKindArg<CDS_Queue>(args);
    const ScriptValue* head = queue != nullptr && !result.MayNeedRelease() ? queue->DequeuePlain() : nullptr;
    if (head != nullptr) [[likely]]
        return result.CopyWithoutOwnedMark(*head);
    AnswerDequeued(result, args);
}

void F_DsQueueHead(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Queue* queue = Ds_KindArg<CDS_Queue>(args)) Ds_AnswerSlot(result, queue->Head());
}

void F_DsQueueTail(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Queue* queue = Ds_KindArg<CDS_Queue>(args)) Ds_AnswerSlot(result, queue->Tail());
}

} // namespace

// ---- runner operations on queues by handle, through the built-ins ----

int32_t DsQueue_Create()
{
    ScriptValue result;
    F_DsCreate<CDS_Queue>(result, nullptr, nullptr, 0, nullptr);
    return Ds_TruncToIndex(result.real);
}

void DsQueue_Enqueue(int32_t handle, int32_t count, ...)
{
    if (handle < 0 || count < 1) return;
    va_list pairs;
    va_start(pairs, count);
    for (int32_t i = 0; i < count; ++i)
    {
        double number = va_arg(pairs, double);
        const char* text = va_arg(pairs, const char*);
        ScriptValue args[2] = {ScriptValue::Real(handle), text ? ScriptValue::Pointer(const_cast<char*>(text))
                                                               : ScriptValue::Real(number)};
        ScriptValue result;
        F_DsQueueEnqueue(result, nullptr, nullptr, 2, args);
    }
    va_end(pairs);
}

void DsQueue_Dequeue(int32_t handle, ScriptValue& holder)
{
    if (handle < 0) return;
    ScriptValue args[1] = {ScriptValue::Real(handle)};
    F_DsQueueDequeue(holder, nullptr, nullptr, 1, args);
}

int32_t DsQueue_Size(int32_t handle)
{
    if (handle < 0) return 0;
    ScriptValue args[1] = {ScriptValue::Real(handle)};
    ScriptValue result;
    F_DsSize<CDS_Queue>(result, nullptr, nullptr, 1, args);
    return result.kind == VALUE_KIND_REAL ? static_cast<int32_t>(std::lround(result.real)) : 0;
}

void DsQueue_Clear(int32_t handle)
{
    if (handle < 0) return;
    ScriptValue args[1] = {ScriptValue::Real(handle)};
    ScriptValue result;
    F_DsClear<CDS_Queue>(result, nullptr, nullptr, 1, args);
}

namespace
{

const FunctionTableEntry kQueueFunctions[] = {
    {"ds_queue_create", F_DsCreate<CDS_Queue>, 0, 1}, {"ds_queue_destroy", F_DsDestroy<CDS_Queue>, 1, 1},
    {"ds_queue_clear", F_DsClear<CDS_Queue>, 1, 1},   {"ds_queue_copy", F_DsCopy<CDS_Queue>, 2, 1},
    {"ds_queue_size", F_DsSize<CDS_Queue>, 1, 1},     {"ds_queue_empty", F_DsEmpty<CDS_Queue>, 1, 1},
    {"ds_queue_enqueue", F_DsQueueEnqueue, -1, 1},    {"ds_queue_dequeue", F_DsQueueDequeue, 1, 1},
    {"ds_queue_head", F_DsQueueHead, 1, 1},           {"ds_queue_tail", F_DsQueueTail, 1, 1},
    {"ds_queue_write", F_DsWrite<CDS_Queue>, 1, 1},   {"ds_queue_read", F_DsRead<CDS_Queue>, 2, 1},
};

} // namespace

void InitFunctions_DsQueue()
{
    Function_AddTable(kQueueFunctions);
}
