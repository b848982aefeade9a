#pragma once
// Script arrays: the reference-counted, copy-on-write rows that array values
// hold, and the record of the last failed element access.

#include <cstdint>
#include <cstring>

#include "core/MemoryManager.h"
#include "core/ScriptValue.h"

// Every array row is this wide: index i is row i / 32000, column i % 32000.
constexpr int32_t ARRAY_ROW_WIDTH = 32000;

struct ArrayRow
{
    int32_t length;
    // Values the block is known to hold: the room a row grown by writes has
    // beyond its length; 0 where only `length` is known to fit.
    int32_t capacity;
    // Manager block of at least `length` values (the room beyond is zeroed,
    // for growth); null when length is 0.
    ScriptValue* items;
};

// Reference-counted, copy-on-write array of rows. Only `owner` (or the holder
// of the only reference) writes it in place.
struct SharedArray
{
    int32_t refCount;
    ArrayRow* rows;
    ScriptValue* owner;
    uint32_t visitStamp; // text-form pass that last printed this array
    int32_t rowCount;
};

// New header, count 1, no rows.
SharedArray* SharedArray_New(ScriptValue* owner);
// One-level copy: strings and nested arrays are shared, count 1, given owner.
SharedArray* SharedArray_Copy(const SharedArray* array, ScriptValue* newOwner);
// Arrays record the value that may write them in place by its address: the
// array of a value that moved from `oldAddress`, when that address owns it,
// is owned by `to` (null: by no value, as when the value is let go of there).
inline void SharedArray_RehomeArrayOwner(SharedArray* array, uintptr_t oldAddress, ScriptValue* to)
{
    if (array != nullptr && reinterpret_cast<uintptr_t>(array->owner) == oldAddress) array->owner = to;
}

// The same for what `held` holds, read wherever it is at hand.
inline void SharedArray_RehomeOwner(const ScriptValue& held, uintptr_t oldAddress, ScriptValue* to)
{
    if (held.Kind() == VALUE_KIND_ARRAY) SharedArray_RehomeArrayOwner(held.arr, oldAddress, to);
}

// After `count` values moved as a block from `oldAddress` to `values`, an
// array owned by a value's old address is owned by its new one. Nothing is
// read at the old address, which may be freed already. The walk goes against
// the move, so that where the two ranges overlap an owner just given a new
// address is never taken for the old address of a value still to come.
inline void SharedArray_RehomeOwners(ScriptValue* values, int32_t count, uintptr_t oldAddress)
{
    const auto newAddress = reinterpret_cast<uintptr_t>(values);
    if (oldAddress == 0 || oldAddress == newAddress) return;
    const bool movedUp = newAddress > oldAddress;
    for (int32_t k = 0; k < count; ++k)
    {
        const int32_t i = movedUp ? count - 1 - k : k;
        SharedArray_RehomeOwner(values[i], oldAddress + size_t(i) * sizeof(ScriptValue), &values[i]);
    }
}

// Resizes a manager block of values to `bytes`, naming `file` and `line`
// as its caller: the first `count`, kept, go on owning their arrays wherever
// the block lands.
inline void SharedArray_ResizeValues(ScriptValue*& values, int32_t count, uint32_t bytes, const char* file,
                                     int line)
{
    const auto before = reinterpret_cast<uintptr_t>(values);
    MemoryManager::Resize(&values, bytes, file, line);
    SharedArray_RehomeOwners(values, count, before);
}

// Exchanges two values bit for bit, no reference changing hands; an array
// either owned goes on being owned by the value, at its new address.
inline void SharedArray_SwapValues(ScriptValue& a, ScriptValue& b)
{
    if (&a == &b) return;
    const bool aOwns = a.Kind() == VALUE_KIND_ARRAY && a.arr != nullptr && a.arr->owner == &a;
    const bool bOwns = b.Kind() == VALUE_KIND_ARRAY && b.arr != nullptr && b.arr->owner == &b;
    unsigned char held[sizeof(ScriptValue)];
    std::memcpy(held, static_cast<const void*>(&a), sizeof held);
    std::memcpy(static_cast<void*>(&a), static_cast<const void*>(&b), sizeof held);
    std::memcpy(static_cast<void*>(&b), held, sizeof held);
    if (aOwns) b.arr->owner = &b;
    if (bOwns) a.arr->owner = &a;
}

// Stores a copy of `source` at `index` of the array `arrayValue` holds,
// growing it; writes in place with no copy-on-write. Negative rows or columns
// fill g_ArrayIndexError and store nothing.
void SharedArray_SetElement(ScriptValue& arrayValue, const ScriptValue& source, int32_t index);

// Stores `plain`, a value holding no string, array or owned pointer, at
// `index` of the array `arrayValue` holds, as SetIndexed stores it, when the
// store needs nothing but the element's own bits: `arrayValue` owns the array,
// the index is no negative one, its row exists, its column lies within the
// row's length (on an element holding nothing to release) or within the room
// the row's block is known to have. False, with nothing changed, otherwise.
[[gnu::always_inline]] inline bool SharedArray_StorePlainInPlace(ScriptValue& arrayValue,
                                                                 const ScriptValue& plain, int32_t index)
{
    SharedArray* array = arrayValue.arr;
    if (arrayValue.Kind() != VALUE_KIND_ARRAY || array == nullptr || array->owner != &arrayValue || index < 0)
        return false;
    const int32_t row = index / ARRAY_ROW_WIDTH;
    const int32_t column = index % ARRAY_ROW_WIDTH;
    if (row >= array->rowCount) return false;
    ArrayRow& r = array->rows[row];
    if (column >= r.length && column >= r.capacity) return false;
    ScriptValue& element = r.items[column];
    // A real, what an element almost always holds, is known to own nothing
    // without the call the release check may become.
    if (column >= r.length)
        r.length = column + 1; // the room past the length reads as real 0
    else if (element.Kind() != VALUE_KIND_REAL && element.NeedsRelease())
        return false;
    element.CopyWithoutOwnedMark(plain);
    return true;
}

// The last failed array element access.
struct ArrayIndexError
{
    bool failed;
    int32_t row;
    int32_t column;
    int32_t rowCount;
    int32_t rowLength; // -1 when the row does not exist
};
extern ArrayIndexError g_ArrayIndexError;
