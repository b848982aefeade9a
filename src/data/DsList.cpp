/*
 * Stores script values in one block where the first count_ slots are the list and the rest is
 * spare room. Inserting and deleting shift slots as bits, so each reference must end up in just
 * one slot. Emptying and destruction share one walk that also destroys nested structures, with
 * clearing_ stopping a cycle from re-entering it. Searching and sorting both compare within
 * g_DsPrecision.
 */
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
    ReleaseElements(false);
    MemoryManager::Free(items_);
}

void CDS_List::GrowTo(int64_t capacity)
{
    DsSlots_Grow(items_, capacity);
    capacity_ = static_cast<int32_t>(capacity);
}

void CDS_List::Grow()
{
    // Capacity 0 grows to 16 and 128 to 144; from 136 the eighth wins, so 200 grows to 225.
    int32_t step = capacity_ / 8;
    GrowTo(capacity_ + (step > 16 ? step : 16));
}

void CDS_List::Insert(int position, const ScriptValue& value)
{
    if (position < 0 || position > count_) return;
    if (count_ >= capacity_) GrowTo(count_ + 16);
    // The slot past the end may still hold a value left by an earlier operation.
    items_[count_].Clear();
    Ds_MoveSlots(&items_[position + 1], &items_[position], count_ - position);
    // After the shift this slot still has the bits of the element now one place on. Zeroing it
    // keeps the assignment below from releasing what that element holds.
    Ds_ZeroSlots(&items_[position], 1);
    items_[position] = value;
    ++count_;
}

void CDS_List::Set(int index, const ScriptValue& value, ScriptValue* oldHolder)
{
    if (index < 0) return;
    if (index >= count_)
    {
        // Counted in 64 bits: the largest index would wrap the count, and a
        // storage that large is refused as out of memory.
        int64_t count = static_cast<int64_t>(index) + 1;
        if (count >= capacity_) GrowTo(count + 16);
        count_ = static_cast<int32_t>(count);
    }
    if (oldHolder != nullptr) *oldHolder = items_[index];
    items_[index] = value;
}

void CDS_List::Replace(int index, const ScriptValue& value)
{
    if (index < 0 || index >= count_) return;
    items_[index] = value;
}

void CDS_List::Delete(int index)
{
    if (index < 0 || index >= count_) return;
    items_[index].Clear();
    Ds_MoveSlots(&items_[index], &items_[index + 1], count_ - index - 1);
    --count_;
    // The old last slot duplicates the bits of its left neighbour after the shift, so it is
    // zeroed, not cleared, which would release a value still in use.
    Ds_ZeroSlots(&items_[count_], 1);
}

int CDS_List::FindIndex(const ScriptValue& value) const
{
    for (int i = 0; i < count_; ++i)
    {
        if (ScriptValue::Compare(items_[i], value, g_DsPrecision) == 0) return i;
    }
    return -1;
}

void CDS_List::Sort(bool ascending)
{
    // A straight insertion sort: ascending keeps equal elements in their order,
    // descending reverses them; scripts see exactly that.
    for (int i = 1; i < count_; ++i)
    {
        for (int j = i; j > 0; --j)
        {
            int c = ScriptValue::Compare(items_[j - 1], items_[j], g_DsPrecision);
            bool outOfOrder = ascending ? c > 0 : c <= 0;
            if (!outOfOrder) break;
            SharedArray_SwapValues(items_[j - 1], items_[j]);
        }
    }
}

void CDS_List::Shuffle()
{
    if (count_ == 0) return;
    for (int step = 0; step < 8 * count_; ++step)
    {
        uint32_t i = Random_IntBelow(count_);
        uint32_t j = Random_IntBelow(count_);
        SharedArray_SwapValues(items_[i], items_[j]);
    }
}

void CDS_List::Clear()
{
    ReleaseElements(true);
}

void CDS_List::ReleaseElements(bool resetSlots)
{
    if (clearing_) return;
    clearing_ = true;
    for (int i = 0; i < count_; ++i)
    {
        ScriptValue& element = items_[i];
        if (Ds_IsNestedMark(element.kind)) Ds_DestroyNested(element);
        // The marks go only after Ds_DestroyNested has seen them; the release below then works on
        // a plain kind.
        element.kind &= 0x0000ffffu;
        if (resetSlots)
            element.Clear();
        else if (element.NeedsRelease())
            element.Free();
    }
    count_ = 0;
    clearing_ = false;
}

void CDS_List::Assign(const CDS_List* source)
{
    if (source == nullptr)
    {
        Clear();
        return;
    }
    if (source == this) return;
    if (capacity_ < source->capacity_) DsSlots_Grow(items_, source->capacity_);
    // With capacity 32 here and 16 in a source of 5 elements, slots 16 to 31 are let go, capacity_
    // drops to 16 and all 16 slots are copied. As 16 exceeds 5, valuesPastEnd_ is set, and later
    // appends assign over the slot instead of constructing in it.
    Ds_ReleaseSlots(items_, source->capacity_, capacity_);
    count_ = source->count_;
    capacity_ = source->capacity_;
    for (int i = 0; i < source->capacity_; ++i)
        items_[i] = source->items_[i];
    if (capacity_ > count_) valuesPastEnd_ = true;
}
