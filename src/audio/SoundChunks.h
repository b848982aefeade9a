// The SOND and AUDO chunks as bytes: the table of offsets each begins with,
// the nine-word sound record with its three texts, and the {length, bytes}
// entries of AUDO. Every count, offset and text is checked against the chunk
// and the container here; the audio system and the legacy one each give the
// record's words their own meaning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ChunkData;

constexpr size_t kSoundRecordWords = 9;

struct SoundChunkRecord
{
    uint32_t words[kSoundRecordWords] = {};
    // The texts of words 0, 2 and 3; empty for a reference of 0.
    std::string name;
    std::string type;
    std::string file;

    int32_t Int(size_t word) const { return static_cast<int32_t>(words[word]); }
    float Float(size_t word) const;
};

// The count of a table chunk whose offsets all lie inside the chunk.
std::optional<uint32_t> SoundChunk_TableCount(const ChunkData& data);
// Offset i of the table (its count already checked).
uint32_t SoundChunk_TableOffset(const ChunkData& data, uint32_t index);
// The record at a container offset; false when it or a text does not fit.
bool SoundChunk_ReadRecord(const ChunkData& data, uint32_t offset, SoundChunkRecord& record);
struct SoundChunkEntry
{
    const uint8_t* bytes = nullptr; // null for an offset of 0
    uint32_t length = 0;
};
// Every entry of an AUDO chunk whose offsets count from `base`, each checked
// whole; nothing when the table or any entry does not fit.
std::optional<std::vector<SoundChunkEntry>> SoundChunk_ReadEntries(const ChunkData& data, size_t base);
// The entry of an index; an empty one for an index outside the table.
SoundChunkEntry SoundChunk_EntryAt(const std::vector<SoundChunkEntry>& entries, int index);
