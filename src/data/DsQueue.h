// CDS_Queue: the storage behind one ds_queue handle. Elements are the slots
// head..tail-1, the oldest at head; dequeued slots keep their values until
// they are overwritten, compacted over or the queue clears.
#pragma once

#include <cstdint>

#include "core/ScriptValue.h"

class CDS_Queue
{
  public:
    CDS_Queue() = default;
    virtual ~CDS_Queue();
    CDS_Queue(const CDS_Queue&) = delete;
    CDS_Queue& operator=(const CDS_Queue&) = delete;

    void Enqueue(const ScriptValue& value);
    // Enqueue's common step, made inline: a value that shares nothing, into
    // room the storage has, over a slot that holds nothing to release, is
    // its bits. False, nothing changed, for any other, which Enqueue takes.
    bool EnqueueInPlace(const ScriptValue& value)
    {
        if (tail_ >= capacity_ || value.MayNeedRelease()) return false;
        ScriptValue& slot = items_[tail_];
        if (slot.MayNeedRelease()) return false;
        slot.CopyWithoutOwnedMark(value);
        ++tail_;
        return true;
    }
    // The slot of the element handed out, or null when empty.
    ScriptValue* Dequeue();
    // Dequeue's common step, made inline: the head, when taking it moves no
    // element and it holds nothing to share or release (its copy is its
    // bits). Null, nothing changed, for any other, which Dequeue takes.
    const ScriptValue* DequeuePlain()
    {
        const int32_t next = head_ + 1;
        if (head_ == tail_ || CompactsAt(next) || items_[head_].MayNeedRelease()) return nullptr;
        head_ = next;
        return &items_[next - 1];
    }
    ScriptValue* Head();
    ScriptValue* Tail();
    int Size() const { return tail_ - head_; }
    // Element i counted from the head; null outside.
    const ScriptValue* FromHead(int i) const { return i >= 0 && i < Size() ? &items_[head_ + i] : nullptr; }
    bool Empty() const { return head_ == tail_; }
    // Releases every slot; head, tail and capacity 0; the storage block stays.
    void Clear();
    void Assign(const CDS_Queue* source);
    // The text form: a new manager text that the caller owns.
    char* WriteText() const;
    // Rebuilds from a text form; false (unchanged) for another header or for
    // counts that the text cannot hold.
    bool ReadText(const char* text, bool legacy);

    int HeadIndex() const { return head_; }
    int TailIndex() const { return tail_; }
    int Capacity() const { return capacity_; }

  private:
    // Whether a dequeue that leaves the head at `head` moves the remaining
    // elements down to slot 0: once the head has passed 17 slots and more
    // than half the used ones.
    bool CompactsAt(int32_t head) const { return head >= 17 && head > tail_ / 2; }
    // Makes room for an element at tail, which has reached the capacity.
    void GrowForTail();

    int32_t tail_ = 0;
    int32_t head_ = 0;
    int32_t capacity_ = 0;
    ScriptValue* items_ = nullptr;
    int32_t allocated_ = 0; // slots the storage block holds
};
