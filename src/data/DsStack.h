// CDS_Stack: the storage behind one ds_stack handle; the top is element count-1.
#pragma once

#include <cstdint>

#include "core/ScriptValue.h"

class CDS_Stack
{
  public:
    CDS_Stack() = default;
    virtual ~CDS_Stack();
    CDS_Stack(const CDS_Stack&) = delete;
    CDS_Stack& operator=(const CDS_Stack&) = delete;

    void Push(const ScriptValue& value);
    // The slot of the element that was on top, or null when empty. The value
    // stays in its slot until a later push overwrites it or the stack clears.
    ScriptValue* Pop();
    ScriptValue* Top();
    int Size() const { return count_; }
    // Element i counted from the top (0: what Top answers); null outside.
    const ScriptValue* FromTop(int i) const
    {
        return i >= 0 && i < count_ ? &items_[count_ - 1 - i] : nullptr;
    }
    bool Empty() const { return count_ == 0; }
    int Capacity() const { return capacity_; }
    // Releases every slot, frees the storage; count and capacity 0.
    void Clear();
    void Assign(const CDS_Stack* source);
    // The text form: a new manager text that the caller owns.
    char* WriteText() const;
    // Rebuilds from a text form; false (unchanged) for another header or for
    // counts that the text cannot hold.
    bool ReadText(const char* text, bool legacy);

  private:
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    ScriptValue* items_ = nullptr;
};
