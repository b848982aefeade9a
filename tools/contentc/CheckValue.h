#pragma once
// A 32-bit check value of bytes (FNV-1a): steady from run to run, for the
// colours made from names and the mark of the container's bytes.

#include <cstddef>
#include <cstdint>

namespace contentc
{

inline uint32_t CheckValue(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

} // namespace contentc
