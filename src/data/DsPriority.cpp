/*
 * Keeps a priority queue as two parallel, unsorted arrays, so adding is an append while finding a
 * value or the best priority scans every element. Index i must name the same pair in both arrays,
 * which is why each change to one is matched in the other. Deletions first find an index and then
 * go through RemoveAt, which reorders the rest. The Find methods return pointers into the arrays,
 * so use them before the next change to the queue.
 */
#include "data/DsPriority.h"

#include "data/DsList.h"
#include "data/DsStorage.h"

CDS_Priority::~CDS_Priority()
{
    Clear();
}

void CDS_Priority::Add(const ScriptValue& value, const ScriptValue& priority)
{
    // Both arrays grow together, by 16 slots past the count: the first add makes room for 16, the
    // seventeenth for 32.
    if (count_ >= valueCapacity_ || count_ >= priorityCapacity_)
    {
        DsSlots_Grow(values_, count_ + 16);
        DsSlots_Grow(priorities_, count_ + 16);
        valueCapacity_ = count_ + 16;
        priorityCapacity_ = count_ + 16;
    }
    values_[count_] = value;
    priorities_[count_] = priority;
    ++count_;
}

// sign -1 finds the lowest priority, +1 the highest.
int CDS_Priority::BestIndex(int sign) const
{
    if (count_ == 0) return -1;
    int best = 0;
    for (int i = 1; i < count_; ++i)
    {
        // The sign flips the comparison, and the strict test keeps the earliest of equals. For
        // priorities 5, 2, 2 and sign -1, best moves to index 1 and stays there.
        if (ScriptValue::Compare(priorities_[i], priorities_[best], g_DsPrecision) * sign > 0) best = i;
    }
    return best;
}

// Only the first match counts, so deleting or changing a value held twice affects one element.
int CDS_Priority::IndexOfValue(const ScriptValue& value) const
{
    for (int i = 0; i < count_; ++i)
    {
        if (ScriptValue::Compare(values_[i], value, g_DsPrecision) == 0) return i;
    }
    return -1;
}

ScriptValue* CDS_Priority::FindPriority(const ScriptValue& value)
{
    int i = IndexOfValue(value);
    return i < 0 ? nullptr : &priorities_[i];
}

ScriptValue* CDS_Priority::FindMin()
{
    int i = BestIndex(-1);
    return i < 0 ? nullptr : &values_[i];
}

ScriptValue* CDS_Priority::FindMax()
{
    int i = BestIndex(1);
    return i < 0 ? nullptr : &values_[i];
}

// The last element moves into the freed slots, so removals reorder.
void CDS_Priority::RemoveAt(int index)
{
    values_[index].Clear();
    priorities_[index].Clear();
    int last = count_ - 1;
    if (index != last)
    {
        Ds_MoveSlots(&values_[index], &values_[last], 1);
        Ds_MoveSlots(&priorities_[index], &priorities_[last], 1);
        // The old last slots are zeroed, not cleared, because their contents now live at index.
        // Removing B from A, B, C, D leaves A, D, C.
        Ds_ZeroSlots(&values_[last], 1);
        Ds_ZeroSlots(&priorities_[last], 1);
    }
    --count_;
}

void CDS_Priority::DeleteBest(ScriptValue& holder, int sign)
{
    holder = ScriptValue::Real(0.0);
    int i = BestIndex(sign);
    if (i < 0) return;
    // Copied out before RemoveAt, which clears this slot and may refill it.
    holder = values_[i];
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
    if (i >= 0) priorities_[i] = priority;
}

// The storage goes too, so the next Add starts from capacity 0.
void CDS_Priority::Clear()
{
    DsSlots_Free(values_, valueCapacity_);
    DsSlots_Free(priorities_, priorityCapacity_);
    count_ = 0;
    valueCapacity_ = 0;
    priorityCapacity_ = 0;
}

namespace
{

void CopySlots(ScriptValue*& to, int32_t& toCapacity, const ScriptValue* from, int32_t fromCapacity)
{
    if (toCapacity < fromCapacity) DsSlots_Grow(to, fromCapacity);
    // toCapacity still holds the old size here, so a target of 32 slots taking 16 gives up slots
    // 16 to 31.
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
    // The capacities are copied below as well, so the count stays within them.
    count_ = source->count_;
    CopySlots(values_, valueCapacity_, source->values_, source->valueCapacity_);
    CopySlots(priorities_, priorityCapacity_, source->priorities_, source->priorityCapacity_);
}
