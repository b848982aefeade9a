#include "data/DsQueue.h"

#include "data/DsStorage.h"

CDS_Queue::~CDS_Queue()
{
    Clear();
    MemoryManager::Free(m_items);
}

void CDS_Queue::Enqueue(const ScriptValue& value)
{
    if (m_tail >= m_capacity)
    {
        m_capacity = m_tail + 16;
        if (m_allocated < m_capacity)
        {
            DsSlots_Grow(m_items, m_capacity);
            m_allocated = m_capacity;
        }
    }
    m_items[m_tail++] = value;
}

ScriptValue* CDS_Queue::Dequeue()
{
    if (m_head == m_tail) return nullptr;
    int32_t taken = m_head++;
    if (m_head >= 17 && m_head > m_tail / 2)
    {
        // Slide the rest down; the slot handed out lies above every copy, as
        // fewer elements remain than head has passed.
        int32_t remaining = m_tail - m_head;
        for (int32_t i = 0; i < remaining; ++i)
            m_items[i] = m_items[m_head + i];
        m_tail = remaining;
        m_head = 0;
    }
    return &m_items[taken];
}

ScriptValue* CDS_Queue::Head()
{
    if (m_head == m_tail) return nullptr;
    return &m_items[m_head];
}

ScriptValue* CDS_Queue::Tail()
{
    if (m_head == m_tail) return nullptr;
    return &m_items[m_tail - 1];
}

void CDS_Queue::Clear()
{
    for (int32_t i = 0; i < m_allocated; ++i)
        m_items[i].Clear();
    m_head = 0;
    m_tail = 0;
    m_capacity = 0;
}

void CDS_Queue::Assign(const CDS_Queue* source)
{
    if (source == this) return;
    if (source == nullptr)
    {
        Clear();
        return;
    }
    m_tail = source->m_tail;
    m_head = source->m_head;
    if (m_allocated < source->m_capacity)
    {
        DsSlots_Grow(m_items, source->m_capacity);
        m_allocated = source->m_capacity;
    }
    m_capacity = source->m_capacity;
    for (int32_t i = 0; i < m_capacity; ++i)
        m_items[i] = source->m_items[i];
}
