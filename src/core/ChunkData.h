#pragma once
// A bounded view of one chunk of the game-data container. Offsets inside
// chunks count from the container start, so every reader checks them against
// the whole container, and its own walk against the chunk.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct ChunkData
{
    uint8_t* container = nullptr; // start of the game-data container
    size_t containerSize = 0;
    size_t chunkOffset = 0; // position of the chunk body inside the container
    size_t chunkSize = 0;

    const uint8_t* Chunk() const { return container + chunkOffset; }

    // True when [offset, offset + length) lies inside the container.
    bool InContainer(size_t offset, size_t length) const
    {
        return offset <= containerSize && length <= containerSize - offset;
    }
    // True when [offset, offset + length) of the chunk body lies inside the chunk.
    bool InChunk(size_t offset, size_t length) const
    {
        return offset <= chunkSize && length <= chunkSize - offset;
    }

    // Words of the chunk body, by offset inside the chunk; nothing past its end.
    std::optional<uint32_t> ChunkU32(size_t offset) const;
    // Words anywhere in the container, by container offset.
    std::optional<uint32_t> U32At(size_t offset) const;
    bool WriteU32At(size_t offset, uint32_t value);

    // The text a name reference points at: the bytes at `offset`, their 32-bit
    // length just before them and a NUL right after. Null when any of it lies
    // outside the container or the NUL is missing.
    const char* StringAt(uint32_t offset) const;
};

// The chunk [offset, offset + size) of a container, or nothing when it does not fit.
std::optional<ChunkData> ChunkData_Make(uint8_t* container, size_t containerSize, size_t offset, size_t size);

// Checked reads of a chunk's fixed fields by offset inside the chunk: a read
// that fails answers 0 or "" and clears `ok`, so a reader of many fields
// checks once, after the last.
struct ChunkFields
{
    const ChunkData& data;
    bool ok = true;

    uint32_t Word(size_t offset);
    int32_t Int(size_t offset) { return static_cast<int32_t>(Word(offset)); }
    bool Flag(size_t offset) { return Word(offset) != 0; }
    // Two words, the low one first.
    uint64_t Long(size_t offset) { return Word(offset) | (uint64_t{Word(offset + 4)} << 32); }
    // The text a name reference points at; a zero reference is the empty text.
    std::string Text(size_t offset);
};
