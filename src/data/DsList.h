// CDS_List: the storage behind one ds_list handle, a growable array of values.
// An element may carry a nested mark: its real payload is then the handle of
// a list or map that this list owns and destroys when it is cleared.
#pragma once

#include <cstdint>
#include <new>

#include "core/ScriptValue.h"
#include "core/SharedString.h"

// Nested marks in the upper byte of a value's kind word.
constexpr uint32_t KIND_FLAG_DS_LIST = 0x40000000u;
constexpr uint32_t KIND_FLAG_DS_MAP = 0x80000000u;

// Precision of every comparison the data structures make; read at each one.
extern double g_DsPrecision;
constexpr double kDsPrecisionDefault = 1e-08;
// Stores the magnitude of the argument (only the sign bit is cleared).
void Ds_SetPrecision(double precision);

class CDS_List
{
  public:
    CDS_List();
    virtual ~CDS_List();
    CDS_List(const CDS_List&) = delete;
    CDS_List& operator=(const CDS_List&) = delete;

    // Null outside 0..count-1. Inline: the element read of every list
    // built-in, a check and an address.
    ScriptValue* GetAt(int index)
    {
        return static_cast<uint32_t>(index) < static_cast<uint32_t>(count_) ? &items_[index] : nullptr;
    }
    int Size() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // Appends. The slot past the end holds nothing to release (so the value is
    // copied in without looking at it) unless a copy of a list brought values
    // past its end along; those are released as they are overwritten.
    void Add(const ScriptValue& value)
    {
        if (count_ >= capacity_) Grow();
        ScriptValue& slot = items_[count_++];
        if (valuesPastEnd_)
            slot = value;
        else
            new (&slot) ScriptValue(value);
    }
    // Add's common step, made inline: a value that shares nothing but a
    // text, into room the storage has past the end, is its bits, a text's
    // holder gaining its reference. False, nothing changed, for any other,
    // which Add takes.
    bool AddInPlace(const ScriptValue& value)
    {
        const uint32_t kind = value.kind & VALUE_KIND_MASK;
        if (count_ >= capacity_ || valuesPastEnd_ || kind == VALUE_KIND_ARRAY || kind == VALUE_KIND_POINTER)
            return false;
        if (kind == VALUE_KIND_STRING && value.str != nullptr) ++value.str->refCount;
        items_[count_++].CopyWithoutOwnedMark(value);
        return true;
    }
    // Before the element at position; position == count appends; else nothing.
    void Insert(int position, const ScriptValue& value);
    // Extends the list when index is at or past the end; a negative index does
    // nothing. With a holder, the holder first receives the element as it was.
    void Set(int index, const ScriptValue& value, ScriptValue* oldHolder = nullptr);
    void Replace(int index, const ScriptValue& value);
    void Delete(int index);
    int FindIndex(const ScriptValue& value) const;
    void Sort(bool ascending);
    void Shuffle();
    // Empties the list, destroying the structures its marked elements own.
    void Clear();
    // Becomes a copy of source (marks included); null clears.
    void Assign(const CDS_List* source);
    // The text form: a new manager text that the caller owns.
    char* WriteText() const;
    // Rebuilds from a text form; false (unchanged) for another header or for
    // counts that the text cannot hold.
    bool ReadText(const char* text, bool legacy);

    int Capacity() const { return capacity_; }
    // True while Clear runs, so a nested mark that leads back here is skipped.
    bool IsClearing() const { return clearing_; }

  private:
    void GrowTo(int64_t capacity);
    // The append step: an eighth more, at least 16 slots.
    void Grow();
    // Clear's walk. A list being destroyed skips resetting its plain
    // elements: their slots are freed next, and a write to each of a large
    // list's slots would cost as much again as reading them.
    void ReleaseElements(bool resetSlots);

    int32_t count_ = 0;
    int32_t capacity_ = 0;
    ScriptValue* items_ = nullptr;
    bool clearing_ = false;
    bool valuesPastEnd_ = false; // Assign copied slots past the end
};

// True when the element's kind word carries a mark that counts for clearing:
// a real (low 16 bits 0) with bit 30 or bit 31 set.
inline bool Ds_IsNestedMark(uint32_t kind)
{
    return (kind & 0xffffu) == 0 && (kind & (KIND_FLAG_DS_LIST | KIND_FLAG_DS_MAP)) != 0;
}
