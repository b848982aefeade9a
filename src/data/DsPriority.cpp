#include "data/DsPriority.h"

#include "data/DsList.h"
#include "data/DsStorage.h"

CDS_Priority::~CDS_Priority()
{
    Clear();
}

void CDS_Priority::Add(const ScriptValue& value, const ScriptValue& priority)
{
    if (m_count >= m_valueCapacity || m_count >= m_priorityCapacity)
    {
        DsSlots_Grow(m_values, m_count + 16);
        DsSlots_Grow(m_priorities, m_count + 16);
        m_valueCapacity = m_count + 16;
        m_priorityCapacity = m_count + 16;
    }
    m_values[m_count] = value;
    m_priorities[m_count] = priority;
    ++m_count;
}

// sign -1 finds the lowest priority, +1 the highest.
int CDS_Priority::BestIndex(int sign) const
{
    if (m_count == 0) return -1;
    int best = 0;
    for (int i = 1; i < m_count; ++i)
    {
        if (ScriptValue::Compare(m_priorities[i], m_priorities[best], g_DsPrecision) * sign > 0) best = i;
    }
    return best;
}

int CDS_Priority::IndexOfValue(const ScriptValue& value) const
{
    for (int i = 0; i < m_count; ++i)
    {
        if (ScriptValue::Compare(m_values[i], value, g_DsPrecision) == 0) return i;
    }
    return -1;
}

ScriptValue* CDS_Priority::FindPriority(const ScriptValue& value)
{
    int i = IndexOfValue(value);
    return i < 0 ? nullptr : &m_priorities[i];
}

ScriptValue* CDS_Priority::FindMin()
{
    int i = BestIndex(-1);
    return i < 0 ? nullptr : &m_values[i];
}

ScriptValue* CDS_Priority::FindMax()
{
    int i = BestIndex(1);
    return i < 0 ? nullptr : &m_values[i];
}

// The last element moves into the freed slots, so removals reorder.
void CDS_Priority::RemoveAt(int index)
{
    m_values[index].Clear();
    m_priorities[index].Clear();
    int last = m_count - 1;
    if (index != last)
    {
        Ds_MoveSlots(&m_values[index], &m_values[last], 1);
        Ds_MoveSlots(&m_priorities[index], &m_priorities[last], 1);
        Ds_ZeroSlots(&m_values[last], 1);
        Ds_ZeroSlots(&m_priorities[last], 1);
    }
    --m_count;
}

void CDS_Priority::DeleteBest(ScriptValue& holder, int sign)
{
    holder = ScriptValue::Real(0.0);
    int i = BestIndex(sign);
    if (i < 0) return;
    holder = m_values[i];
    RemoveAt(i);
}

void CDS_Priority::DeleteMin(ScriptValue& holder)
{
    DeleteBest(holder, -1);
}

void CDS_Priority::DeleteMax(ScriptValue& holder)
{
    DeleteBest(holder, 1);
}

void CDS_Priority::DeleteValue(const ScriptValue& value)
{
    int i = IndexOfValue(value);
    if (i >= 0) RemoveAt(i);
}

void CDS_Priority::ChangePriority(const ScriptValue& value, const ScriptValue& priority)
{
    int i = IndexOfValue(value);
    if (i >= 0) m_priorities[i] = priority;
}

void CDS_Priority::Clear()
{
    DsSlots_Free(m_values, m_valueCapacity);
    DsSlots_Free(m_priorities, m_priorityCapacity);
    m_count = 0;
    m_valueCapacity = 0;
    m_priorityCapacity = 0;
}

namespace
{

void CopySlots(ScriptValue*& to, int32_t& toCapacity, const ScriptValue* from, int32_t fromCapacity)
{
    if (toCapacity < fromCapacity) DsSlots_Grow(to, fromCapacity);
    Ds_ReleaseSlots(to, fromCapacity, toCapacity);
    toCapacity = fromCapacity;
    for (int32_t i = 0; i < fromCapacity; ++i)
        to[i] = from[i];
}

} // namespace

void CDS_Priority::Assign(const CDS_Priority* source)
{
    if (source == this) return;
    if (source == nullptr)
    {
        Clear();
        return;
    }
    m_count = source->m_count;
    CopySlots(m_values, m_valueCapacity, source->m_values, source->m_valueCapacity);
    CopySlots(m_priorities, m_priorityCapacity, source->m_priorities, source->m_priorityCapacity);
}
