#pragma once
// A little-endian game-data container built in memory, for the tests and
// benchmarks that load chunks.

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/ChunkData.h"

namespace codetest
{

// Builds a little-endian game-data container in memory.
class ContainerBuilder
{
  public:
    size_t Size() const { return bytes.size(); }
    size_t U32(uint32_t value)
    {
        size_t at = bytes.size();
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return at;
    }
    void Set(size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
    uint32_t Get(size_t at) const
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t{bytes[at + static_cast<size_t>(i)]} << (8 * i);
        return v;
    }
    // A text as name references point at it: its bytes, length before, NUL after.
    uint32_t String(const char* text)
    {
        U32(static_cast<uint32_t>(std::strlen(text)));
        auto at = static_cast<uint32_t>(bytes.size());
        bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return at;
    }
    // An SCPT chunk, its names first: one slot per {name, code index}, where
    // a null name leaves the slot empty; answers where the chunk starts.
    size_t ScriptChunk(const std::vector<std::pair<const char*, uint32_t>>& slots)
    {
        std::vector<uint32_t> names;
        for (const auto& slot : slots)
            names.push_back(slot.first != nullptr ? String(slot.first) : 0);
        std::vector<uint32_t> records;
        size_t k = 0;
        for (const auto& slot : slots)
        {
            if (slot.first == nullptr)
            {
                records.push_back(0);
            }
            else
            {
                records.push_back(static_cast<uint32_t>(U32(names[k])));
                U32(slot.second);
            }
            ++k;
        }
        const size_t chunk = U32(static_cast<uint32_t>(records.size()));
        for (uint32_t record : records)
            U32(record);
        return chunk;
    }
    ChunkData Chunk(size_t offset)
    {
        return *ChunkData_Make(bytes.data(), bytes.size(), offset, bytes.size() - offset);
    }
    std::vector<uint8_t> bytes;
};

} // namespace codetest
