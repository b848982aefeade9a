#pragma once
// Shared helpers of the value units (not part of the public value interface).

#include <cstdint>
#include <cstring>

#include "core/MemoryManager.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"

namespace value_detail
{

// Every block of the value units comes from the memory manager, tagged with the
// caller's unit and line.
inline void* AllocBlock(size_t bytes, const char* file, int line)
{
    return MemoryManager::Alloc(static_cast<uint32_t>(bytes), file, line, true);
}

inline void FreeBlock(void* block)
{
    MemoryManager::Free(block);
}

// Grows a block; the new bytes read as zero (the manager zero-fills growth).
inline void* GrowBlock(void* block, size_t bytes, const char* file, int line)
{
    return MemoryManager::Realloc(block, static_cast<uint32_t>(bytes), file, line);
}

// Raw 16-byte copy of a value record, taking no references.
inline void CopyBits(ScriptValue& to, const ScriptValue& from)
{
    std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(ScriptValue));
}

// The record state of a cleared value: flags 0, undefined, payload 0.
inline void ResetBits(ScriptValue& value)
{
    value.v64 = 0;
    value.flags = 0;
    value.kind = VALUE_KIND_UNDEFINED;
}

// Truncation towards zero as the processor does it: NaN and values outside the
// target range give the lowest integer of the range.
inline int64_t TruncateToInt64(double d)
{
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(d);
}
inline int32_t TruncateToInt32(double d)
{
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}

// The name of the built-in being run, for argument error messages.
const char* CurrentFunctionName();

// Splits an element index into row and column (truncating division).
inline void SplitIndex(int32_t index, int32_t& row, int32_t& column)
{
    row = index / ARRAY_ROW_WIDTH;
    column = index % ARRAY_ROW_WIDTH;
}

} // namespace value_detail
