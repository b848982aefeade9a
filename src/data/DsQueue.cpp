#include "data/DsQueue.h"

#include "data/DsStorage.h"

CDS_Queue::~CDS_Queue()
{
    Clear();
    MemoryManager::Free(items_);
}

// Out of line: an enqueue grows the storage once in 16 elements, and the
// growth's call and walk would otherwise make every enqueue keep its
// registers as the growth needs them.
[[gnu::noinline]] void CDS_Queue::GrowForTail()
{
    capacity_ = tail_ + 16;
    if (allocated_ < capacity_)
    {
        DsSlots_Grow(items_, capacity_);
        allocated_ = capacity_;
    }
}

void CDS_Queue::Enqueue(const ScriptValue& value)
{
    if (tail_ >= capacity_) GrowForTail();
    items_[tail_++] = value;
}

ScriptValue* CDS_Queue::Dequeue()
{
    if (head_ == tail_) return nullptr;
    int32_t taken = head_++;
    if (CompactsAt(head_))
    {
        // Slide the rest down; the slot handed out lies above every copy, as
        // fewer elements remain than head has passed.
        int32_t remaining = tail_ - head_;
        for (int32_t i = 0; i < remaining; ++i)
            items_[i] = items_[head_ + i];
        tail_ = remaining;
        head_ = 0;
    }
    return &items_[taken];
}

ScriptValue* CDS_Queue::Head()
{
    if (head_ == tail_) return nullptr;
    return &items_[head_];
}

ScriptValue* CDS_Queue::Tail()
{
    if (head_ == tail_) return nullptr;
    return &items_[tail_ - 1];
}

void CDS_Queue::Clear()
{
    for (int32_t i = 0; i < allocated_; ++i)
        items_[i].Clear();
    head_ = 0;
    tail_ = 0;
    capacity_ = 0;
}

void CDS_Queue::Assign(const CDS_Queue* source)
{
    if (source == this) return;
    if (source == nullptr)
    {
        Clear();
        return;
    }
    tail_ = source->tail_;
    head_ = source->head_;
    if (allocated_ < source->capacity_)
    {
        DsSlots_Grow(items_, source->capacity_);
        allocated_ = source->capacity_;
    }
    capacity_ = source->capacity_;
    for (int32_t i = 0; i < capacity_; ++i)
        items_[i] = source->items_[i];
}
