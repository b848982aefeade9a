// Small helpers shared by the data-structure classes: growable value storage
// from the memory manager and the number-to-index conversions of handles.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/MemoryManager.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"

// Grows a value storage to n slots. The manager keeps the old slots and
// zero-fills the new ones, and a zero-filled slot reads as the real 0.
inline void DsSlots_Grow(ScriptValue*& items, int64_t n)
{
    uint64_t bytes = static_cast<uint64_t>(n < 0 ? 0 : n) * sizeof(ScriptValue);
    // The manager measures blocks in 32 bits; a larger request cannot be met.
    if (bytes > 0xffffffffu) MemoryManager::OutOfMemory(bytes);
    SharedArray_ResizeValues(items, static_cast<int32_t>(n), static_cast<uint32_t>(bytes), __FILE__,
                             __LINE__);
}

// Releases slots [0, n) and frees the storage.
inline void DsSlots_Free(ScriptValue*& items, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        items[i].Clear();
    MemoryManager::Free(items);
    items = nullptr;
}

// A real truncated toward zero as an index; values that name no 32-bit index
// (NaN, infinities, out of range) answer -1, which no table holds.
inline int32_t Ds_TruncToIndex(double x)
{
    if (!(x > -2147483649.0 && x < 2147483648.0)) return -1;
    return static_cast<int32_t>(x);
}

// A real rounded to the nearest integer, ties to even, as a handle.
inline int32_t Ds_RoundToIndex(double x)
{
    return Ds_TruncToIndex(std::nearbyint(x));
}

// Moves n slots bit for bit (ranges may overlap); ownership moves with them,
// so the caller must treat the vacated source slots as raw memory.
inline void Ds_MoveSlots(ScriptValue* to, const ScriptValue* from, int32_t n)
{
    if (n <= 0) return;
    std::memmove(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(ScriptValue));
    SharedArray_RehomeOwners(to, n, reinterpret_cast<uintptr_t>(from));
}

// Makes n raw slots the real 0 without releasing anything.
inline void Ds_ZeroSlots(ScriptValue* slots, int32_t n)
{
    if (n > 0) std::memset(static_cast<void*>(slots), 0, n * sizeof(ScriptValue));
}

// Releases the slots [from, to) that a shrinking capacity leaves behind.
inline void Ds_ReleaseSlots(ScriptValue* items, int32_t from, int32_t to)
{
    for (int32_t i = from; i < to; ++i)
        items[i].Clear();
}
