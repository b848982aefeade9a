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
    // The slot of the element handed out, or null when empty.
    ScriptValue* Dequeue();
    ScriptValue* Head();
    ScriptValue* Tail();
    int Size() const { return m_tail - m_head; }
    // Element i counted from the head; null outside.
    const ScriptValue* FromHead(int i) const { return i >= 0 && i < Size() ? &m_items[m_head + i] : nullptr; }
    bool Empty() const { return m_head == m_tail; }
    // Releases every slot; head, tail and capacity 0; the storage block stays.
    void Clear();
    void Assign(const CDS_Queue* source);
    // The text form: a new manager text that the caller owns.
    char* WriteText() const;
    // Rebuilds from a text form; false (unchanged) for another header or for
    // counts that the text cannot hold.
    bool ReadText(const char* text, bool legacy);

    int HeadIndex() const { return m_head; }
    int TailIndex() const { return m_tail; }
    int Capacity() const { return m_capacity; }

  private:
    int32_t m_tail = 0;
    int32_t m_head = 0;
    int32_t m_capacity = 0;
    ScriptValue* m_items = nullptr;
    int32_t m_allocated = 0; // slots the storage block holds
};
