/*
 * Keeps a growable array whose first count_ slots are the live elements. Popping only lowers
 * count_, so slots up to capacity_ may still own values, and clearing and copying work over the
 * whole capacity.
 */
#include "data/DsStack.h"

#include "data/DsStorage.h"

CDS_Stack::~CDS_Stack()
{
    Clear();
}

void CDS_Stack::Push(const ScriptValue& value)
{
    if (count_ >= capacity_)
    {
        DsSlots_Grow(items_, count_ + 16);
        capacity_ = count_ + 16;
    }
    items_[count_++] = value;
}

ScriptValue* CDS_Stack::Pop()
{
    if (count_ <= 0) return nullptr;
    return &items_[--count_];
}

ScriptValue* CDS_Stack::Top()
{
    if (count_ <= 0) return nullptr;
    return &items_[count_ - 1];
}

void CDS_Stack::Clear()
{
    DsSlots_Free(items_, capacity_);
    count_ = 0;
    capacity_ = 0;
}

void CDS_Stack::Assign(const CDS_Stack* source)
{
    if (source == this) return;
    if (source == nullptr)
    {
        Clear();
        return;
    }
    count_ = source->count_;
    if (capacity_ < source->capacity_) DsSlots_Grow(items_, source->capacity_);
    // Slots past the source's capacity are released now, as Clear will not reach them once
    // capacity_ drops.
    Ds_ReleaseSlots(items_, source->capacity_, capacity_);
    capacity_ = source->capacity_;
    for (int32_t i = 0; i < capacity_; ++i)
        items_[i] = source->items_[i];
}
