// CDS_Priority: the storage behind one ds_priority handle. Element i is the
// pair (values[i], priorities[i]), unsorted; searches scan all elements and
// the lowest index wins among equal priorities.
#pragma once

#include <cstdint>

#include "core/ScriptValue.h"

class CDS_Priority
{
  public:
    CDS_Priority() = default;
    virtual ~CDS_Priority();
    CDS_Priority(const CDS_Priority&) = delete;
    CDS_Priority& operator=(const CDS_Priority&) = delete;

    void Add(const ScriptValue& value, const ScriptValue& priority);
    // The priority of the first element whose value equals value, or null.
    ScriptValue* FindPriority(const ScriptValue& value);
    // The value of the lowest or highest priority, or null when empty.
    ScriptValue* FindMin();
    ScriptValue* FindMax();
    // The holder becomes the real 0, then receives the removed value.
    void DeleteMin(ScriptValue& holder);
    void DeleteMax(ScriptValue& holder);
    void DeleteValue(const ScriptValue& value);
    void ChangePriority(const ScriptValue& value, const ScriptValue& priority);
    int Size() const { return count_; }
    // Entry i in storage order; null outside.
    const ScriptValue* ValueAt(int i) const { return i >= 0 && i < count_ ? &values_[i] : nullptr; }
    const ScriptValue* PriorityAt(int i) const { return i >= 0 && i < count_ ? &priorities_[i] : nullptr; }
    bool Empty() const { return count_ == 0; }
    void Clear();
    void Assign(const CDS_Priority* source);
    // The text form: a new manager text that the caller owns.
    char* WriteText() const;
    // Rebuilds from a text form; false (unchanged) for another header or for
    // counts that the text cannot hold.
    bool ReadText(const char* text, bool legacy);

  private:
    int BestIndex(int sign) const;
    int IndexOfValue(const ScriptValue& value) const;
    void RemoveAt(int index);
    void DeleteBest(ScriptValue& holder, int sign);

    int32_t count_ = 0;
    int32_t valueCapacity_ = 0;
    ScriptValue* values_ = nullptr;
    int32_t priorityCapacity_ = 0;
    ScriptValue* priorities_ = nullptr;
};
