#pragma once
// Chunks of a fuzzed container, found by a walk that trusts no size.

#include <cstring>
#include <optional>

#include "core/ChunkData.h"

namespace fuzz
{

inline uint32_t WordAt(const uint8_t* p)
{
    uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

// The first chunk of a tag, or nothing when the walk meets a size past the end first.
inline std::optional<ChunkData> FindChunk(uint8_t* container, size_t size, const char* tag)
{
    for (size_t at = 8; size >= at + 8;)
    {
        const size_t chunkSize = WordAt(container + at + 4);
        if (chunkSize > size - at - 8) return std::nullopt;
        if (std::memcmp(container + at, tag, 4) == 0)
            return ChunkData_Make(container, size, at + 8, chunkSize);
        at += 8 + chunkSize;
    }
    return std::nullopt;
}

} // namespace fuzz
