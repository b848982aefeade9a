/*
 * Reads sound data out of a chunked container, first a table holding a count and 32-bit offsets,
 * then what those offsets lead to. The table is read relative to the chunk, while records and
 * entries are addressed in the whole container. Entry reading checks the table once through the
 * count function and then fetches offsets without checking again. A range that does not fit comes
 * back as false or an empty optional.
 */
#include "audio/SoundChunks.h"

#include <cstring>

#include "core/ChunkData.h"

namespace
{

// A text reference: 0 is no text, anything else must name a whole text of the container.
bool ReadText(const ChunkData& data, uint32_t reference, std::string& text)
{
    text.clear();
    if (reference == 0) return true;
    const char* stored = data.StringAt(reference);
    if (stored == nullptr) return false;
    text = stored;
    return true;
}

} // namespace

float SoundChunkRecord::Float(size_t word) const
{
    float value;
    std::memcpy(&value, &words[word], 4);
    return value;
}

std::optional<uint32_t> SoundChunk_TableCount(const ChunkData& data)
{
    auto count = data.ChunkU32(0);
    // The offsets follow the count word, so a count of 3 needs 12 bytes from byte 4 on.
    if (!count || !data.InChunk(4, size_t{*count} * 4)) return std::nullopt;
    return count;
}

uint32_t SoundChunk_TableOffset(const ChunkData& data, uint32_t index)
{
    return data.ChunkU32(4 + size_t{index} * 4).value_or(0);
}

bool SoundChunk_ReadRecord(const ChunkData& data, uint32_t offset, SoundChunkRecord& record)
{
    if (!data.InContainer(offset, kSoundRecordWords * 4)) return false;
    // The range check above covers all 36 bytes, which is what lets each word be dereferenced
    // unchecked.
    for (size_t w = 0; w < kSoundRecordWords; ++w)
        record.words[w] = *data.U32At(offset + w * 4);
    return ReadText(data, record.words[0], record.name) && ReadText(data, record.words[2], record.type) &&
           ReadText(data, record.words[3], record.file);
}

std::optional<std::vector<SoundChunkEntry>> SoundChunk_ReadEntries(const ChunkData& data, size_t base)
{
    auto count = SoundChunk_TableCount(data);
    if (!count || !data.InContainer(base, 0)) return std::nullopt;
    std::vector<SoundChunkEntry> entries(*count);
    for (uint32_t i = 0; i < *count; ++i)
    {
        const uint32_t offset = SoundChunk_TableOffset(data, i);
        if (offset == 0) continue;
        const size_t at = base + offset;
        auto length = data.U32At(at);
        if (!length || !data.InContainer(at + 4, *length)) return std::nullopt;
        // The entry points into the container's own memory, so the container must outlive it.
        entries[i] = {data.container + at + 4, *length};
    }
    return entries;
}

SoundChunkEntry SoundChunk_EntryAt(const std::vector<SoundChunkEntry>& entries, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return {};
    return entries[static_cast<size_t>(index)];
}
