#pragma once
// A bounded view of one chunk of the game-data container. Offsets inside
// chunks count from the container start, so every reader checks them against
// the whole container, and its own walk against the chunk.

#include <cstddef>
#include <cstdint>
#include <optional>

struct ChunkData {
    uint8_t* container = nullptr;  // start of the game-data container
    size_t containerSize = 0;
    size_t chunkOffset = 0;  // position of the chunk body inside the container
    size_t chunkSize = 0;

    const uint8_t* Chunk() const { return container + chunkOffset; }

    // True when [offset, offset + length) lies inside the container.
    bool InContainer(size_t offset, size_t length) const {
        return offset <= containerSize && length <= containerSize - offset;
    }
    // True when [offset, offset + length) of the chunk body lies inside the chunk.
    bool InChunk(size_t offset, size_t length) const {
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
std::optional<ChunkData> ChunkData_Make(uint8_t* container, size_t containerSize, size_t offset,
                                        size_t size);
