/*
 * Reads and writes 32-bit words and finds texts in the game-data container, testing the bounds
 * before each access. ChunkData answers nothing, false or null when an offset does not fit;
 * ChunkFields turns that into a default value and a cleared ok.
 */
#include "core/ChunkData.h"

#include <cstring>

namespace
{

uint32_t LoadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4); // the container is little-endian, as is every target
    return v;
}

} // namespace

std::optional<uint32_t> ChunkData::ChunkU32(size_t offset) const
{
    if (!InChunk(offset, 4)) return std::nullopt;
    return LoadU32(Chunk() + offset);
}

std::optional<uint32_t> ChunkData::U32At(size_t offset) const
{
    if (!InContainer(offset, 4)) return std::nullopt;
    return LoadU32(container + offset);
}

bool ChunkData::WriteU32At(size_t offset, uint32_t value)
{
    if (!InContainer(offset, 4)) return false;
    std::memcpy(container + offset, &value, 4);
    return true;
}

const char* ChunkData::StringAt(uint32_t offset) const
{
    // Below 4 there is no room for the length word, and the subtraction would wrap around.
    if (offset < 4) return nullptr;
    auto length = U32At(offset - 4u);
    // The extra byte is the NUL: a text of length 5 at offset 100 needs bytes 100 to 105.
    if (!length || !InContainer(offset, size_t{*length} + 1)) return nullptr;
    if (container[offset + *length] != 0) return nullptr;
    return reinterpret_cast<const char*>(container + offset);
}

uint32_t ChunkFields::Word(size_t offset)
{
    auto value = data.ChunkU32(offset);
    if (!value) ok = false;
    return value.value_or(0);
}

std::string ChunkFields::Text(size_t offset)
{
    uint32_t reference = Word(offset);
    // A failed read also gives 0 and ends here, with ok already cleared by Word.
    if (reference == 0) return std::string();
    const char* text = data.StringAt(reference);
    if (text == nullptr) ok = false;
    return text != nullptr ? std::string(text) : std::string();
}

std::optional<ChunkData> ChunkData_Make(uint8_t* container, size_t containerSize, size_t offset, size_t size)
{
    ChunkData data{container, containerSize, 0, 0};
    if (container == nullptr || !data.InContainer(offset, size)) return std::nullopt;
    data.chunkOffset = offset;
    data.chunkSize = size;
    return data;
}
