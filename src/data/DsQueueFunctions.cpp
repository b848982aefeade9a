// The ds_queue_* built-ins over CDS_Queue, and the queue operations by handle
// through which runner code uses a queue.

#include "data/DsFunctions.h"

#include <cmath>
#include <cstdarg>

#include "data/DsFunctionTables.h"
#include "data/DsHandles.h"
#include "data/DsQueue.h"
#include "data/DsStorage.h"

static CDS_Queue* QueueArg(const ScriptValue* args) { return Ds_Lookup(g_Ds.queues, ZXGI32(args, 0)); }

DS_ROUTINE(F_DsQueueCreate)
{
    int32_t handle = g_Ds.queues.NewIndex();
    g_Ds.queues.slots[handle] = new CDS_Queue();
    result = ScriptValue::Real(handle);
}

DS_ROUTINE(F_DsQueueDestroy)
{
    if (!g_Ds.queues.Destroy(ZXGI32(args, 0))) Ds_ReportMissing();
}

DS_ROUTINE(F_DsQueueClear)
{
    if (CDS_Queue* queue = QueueArg(args)) queue->Clear();
}

DS_ROUTINE(F_DsQueueCopy)
{
    const int32_t destination = ZXGI32(args, 0);
    Ds_Copy(g_Ds.queues, destination, Ds_RoundedHandle(args[1]));
}

DS_ROUTINE(F_DsQueueSize)
{
    if (CDS_Queue* queue = QueueArg(args)) result = ScriptValue::Real(queue->Size());
}

DS_ROUTINE(F_DsQueueEmpty)
{
    if (CDS_Queue* queue = QueueArg(args)) result = ScriptValue::Real(queue->Empty() ? 1.0 : 0.0);
}

DS_ROUTINE(F_DsQueueEnqueue)
{
    // Unlike ds_stack_push, a call without values is silently nothing.
    if (argc < 2) return;
    CDS_Queue* queue = QueueArg(args);
    if (queue == nullptr) return;
    for (int i = 1; i < argc; ++i) queue->Enqueue(args[i]);
}

DS_ROUTINE(F_DsQueueDequeue)
{
    if (CDS_Queue* queue = QueueArg(args)) Ds_AnswerSlot(result, queue->Dequeue());
}

DS_ROUTINE(F_DsQueueHead)
{
    if (CDS_Queue* queue = QueueArg(args)) Ds_AnswerSlot(result, queue->Head());
}

DS_ROUTINE(F_DsQueueTail)
{
    if (CDS_Queue* queue = QueueArg(args)) Ds_AnswerSlot(result, queue->Tail());
}

DS_ROUTINE(F_DsQueueWrite)
{
    if (CDS_Queue* queue = QueueArg(args)) Ds_AnswerText(result, queue->WriteText());
}

DS_ROUTINE(F_DsQueueRead)
{
    if (CDS_Queue* queue = QueueArg(args)) queue->ReadText(ZXGS(args, 1), Ds_LegacyArg(argc, args));
}

static const DsFunctionEntry kQueueFunctions[] = {
    {"ds_queue_create", F_DsQueueCreate, 0},
    {"ds_queue_destroy", F_DsQueueDestroy, 1},
    {"ds_queue_clear", F_DsQueueClear, 1},
    {"ds_queue_copy", F_DsQueueCopy, 2},
    {"ds_queue_size", F_DsQueueSize, 1},
    {"ds_queue_empty", F_DsQueueEmpty, 1},
    {"ds_queue_enqueue", F_DsQueueEnqueue, -1},
    {"ds_queue_dequeue", F_DsQueueDequeue, 1},
    {"ds_queue_head", F_DsQueueHead, 1},
    {"ds_queue_tail", F_DsQueueTail, 1},
    {"ds_queue_write", F_DsQueueWrite, 1},
    {"ds_queue_read", F_DsQueueRead, 2},
};
const DsFunctionFamily g_DsQueueFamily = DS_FAMILY(kQueueFunctions);

// ---- runner operations on queues by handle, through the built-ins ----

int32_t DsQueue_Create()
{
    ScriptValue result;
    F_DsQueueCreate(result, nullptr, nullptr, 0, nullptr);
    return Ds_TruncToIndex(result.real);
}

void DsQueue_Enqueue(int32_t handle, int32_t count, ...)
{
    if (handle < 0 || count < 1) return;
    va_list pairs;
    va_start(pairs, count);
    for (int32_t i = 0; i < count; ++i) {
        double number = va_arg(pairs, double);
        const char* text = va_arg(pairs, const char*);
        ScriptValue args[2] = {ScriptValue::Real(handle),
                               text ? ScriptValue::Pointer(const_cast<char*>(text)) : ScriptValue::Real(number)};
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
    F_DsQueueSize(result, nullptr, nullptr, 1, args);
    return result.kind == VALUE_KIND_REAL ? static_cast<int32_t>(std::lround(result.real)) : 0;
}

void DsQueue_Clear(int32_t handle)
{
    if (handle < 0) return;
    ScriptValue args[1] = {ScriptValue::Real(handle)};
    ScriptValue result;
    F_DsQueueClear(result, nullptr, nullptr, 1, args);
}
