#pragma once
// Finding a chunk of a container by its tag, for the tests and benchmarks
// that look into one: the runner reads its chunks in order as it loads.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/ChunkData.h"

namespace containers
{

// The chunk of a tag in a container, found by a walk that trusts no size.
inline std::optional<ChunkData> FindChunk(uint8_t* container, size_t size, const char* tag)
{
    for (size_t at = 8; size >= at + 8;)
    {
        uint32_t chunkSize;
        std::memcpy(&chunkSize, container + at + 4, 4);
        if (chunkSize > size - at - 8) return std::nullopt;
        if (std::memcmp(container + at, tag, 4) == 0)
            return ChunkData_Make(container, size, at + 8, chunkSize);
        at += 8 + size_t{chunkSize};
    }
    return std::nullopt;
}

} // namespace containers
