#include "data/DsList.h"

#include <cmath>
#include <cstring>

#include "data/DsHandles.h"
#include "data/DsStorage.h"
#include "lib/Random.h"

double g_DsPrecision = kDsPrecisionDefault;

void Ds_SetPrecision(double precision)
{
    g_DsPrecision = std::fabs(precision);
}

CDS_List::CDS_List() = default;

CDS_List::~CDS_List()
{
    Clear();
    MemoryManager::Free(m_items);
}

void CDS_List::GrowTo(int64_t capacity)
{
    DsSlots_Grow(m_items, capacity);
    m_capacity = static_cast<int32_t>(capacity);
}

ScriptValue* CDS_List::GetAt(int index)
{
    if (index < 0 || index >= m_count) return nullptr;
    return &m_items[index];
}

void CDS_List::Grow()
{
    int32_t step = m_capacity / 8;
    GrowTo(m_capacity + (step > 16 ? step : 16));
}

void CDS_List::Insert(int position, const ScriptValue& value)
{
    if (position < 0 || position > m_count) return;
    if (m_count >= m_capacity) GrowTo(m_count + 16);
    // The slot past the end may still hold a value left by an earlier operation.
    m_items[m_count].Clear();
    Ds_MoveSlots(&m_items[position + 1], &m_items[position], m_count - position);
    Ds_ZeroSlots(&m_items[position], 1);
    m_items[position] = value;
    ++m_count;
}

void CDS_List::Set(int index, const ScriptValue& value, ScriptValue* oldHolder)
{
    if (index < 0) return;
    if (index >= m_count)
    {
        // Counted in 64 bits: the largest index would wrap the count, and a
        // storage that large is refused as out of memory.
        int64_t count = static_cast<int64_t>(index) + 1;
        if (count >= m_capacity) GrowTo(count + 16);
        m_count = static_cast<int32_t>(count);
    }
    if (oldHolder != nullptr) *oldHolder = m_items[index];
    m_items[index] = value;
}

void CDS_List::Replace(int index, const ScriptValue& value)
{
    if (index < 0 || index >= m_count) return;
    m_items[index] = value;
}

void CDS_List::Delete(int index)
{
    if (index < 0 || index >= m_count) return;
    m_items[index].Clear();
    Ds_MoveSlots(&m_items[index], &m_items[index + 1], m_count - index - 1);
    --m_count;
    Ds_ZeroSlots(&m_items[m_count], 1);
}

int CDS_List::FindIndex(const ScriptValue& value) const
{
    for (int i = 0; i < m_count; ++i)
    {
        if (ScriptValue::Compare(m_items[i], value, g_DsPrecision) == 0) return i;
    }
    return -1;
}

void CDS_List::Sort(bool ascending)
{
    // A straight insertion sort: ascending keeps equal elements in their order,
    // descending reverses them; scripts see exactly that.
    for (int i = 1; i < m_count; ++i)
    {
        for (int j = i; j > 0; --j)
        {
            int c = ScriptValue::Compare(m_items[j - 1], m_items[j], g_DsPrecision);
            bool outOfOrder = ascending ? c > 0 : c <= 0;
            if (!outOfOrder) break;
            Ds_SwapSlots(m_items[j - 1], m_items[j]);
        }
    }
}

void CDS_List::Shuffle()
{
    if (m_count == 0) return;
    for (int step = 0; step < 8 * m_count; ++step)
    {
        uint32_t i = Random_IntBelow(m_count);
        uint32_t j = Random_IntBelow(m_count);
        Ds_SwapSlots(m_items[i], m_items[j]);
    }
}

void CDS_List::Clear()
{
    if (m_clearing) return;
    m_clearing = true;
    for (int i = 0; i < m_count; ++i)
    {
        ScriptValue& element = m_items[i];
        if (Ds_IsNestedMark(element.kind)) Ds_DestroyNested(element);
        element.kind &= 0x0000ffffu;
        element.Clear();
    }
    m_count = 0;
    m_clearing = false;
}

void CDS_List::Assign(const CDS_List* source)
{
    if (source == nullptr)
    {
        Clear();
        return;
    }
    if (source == this) return;
    if (m_capacity < source->m_capacity) DsSlots_Grow(m_items, source->m_capacity);
    Ds_ReleaseSlots(m_items, source->m_capacity, m_capacity);
    m_count = source->m_count;
    m_capacity = source->m_capacity;
    for (int i = 0; i < source->m_capacity; ++i)
        m_items[i] = source->m_items[i];
    if (m_capacity > m_count) m_valuesPastEnd = true;
}
