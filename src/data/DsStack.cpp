#include "data/DsStack.h"

#include "data/DsStorage.h"

CDS_Stack::~CDS_Stack()
{
    Clear();
}

void CDS_Stack::Push(const ScriptValue& value)
{
    if (m_count >= m_capacity)
    {
        DsSlots_Grow(m_items, m_count + 16);
        m_capacity = m_count + 16;
    }
    m_items[m_count++] = value;
}

ScriptValue* CDS_Stack::Pop()
{
    if (m_count <= 0) return nullptr;
    return &m_items[--m_count];
}

ScriptValue* CDS_Stack::Top()
{
    if (m_count <= 0) return nullptr;
    return &m_items[m_count - 1];
}

void CDS_Stack::Clear()
{
    DsSlots_Free(m_items, m_capacity);
    m_count = 0;
    m_capacity = 0;
}

void CDS_Stack::Assign(const CDS_Stack* source)
{
    if (source == this) return;
    if (source == nullptr)
    {
        Clear();
        return;
    }
    m_count = source->m_count;
    if (m_capacity < source->m_capacity) DsSlots_Grow(m_items, source->m_capacity);
    Ds_ReleaseSlots(m_items, source->m_capacity, m_capacity);
    m_capacity = source->m_capacity;
    for (int32_t i = 0; i < m_capacity; ++i)
        m_items[i] = source->m_items[i];
}
