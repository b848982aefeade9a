// The SOND and AUDO chunks as the audio system reads them. Both are outside
// input: every count, record, text and entry is checked against the chunk
// and the container before it is used (audio/SoundChunks.h), and a chunk
// that fails any check is refused whole.

#include "audio/Audio.h"
#include "audio/AudioGroup.h"
#include "audio/SoundChunks.h"
#include "core/ChunkData.h"
#include "core/Console.h"

bool Audio_Load(const ChunkData& data)
{
    g_RunnerLog->Output("Audio_Load()\n");
    auto count = SoundChunk_TableCount(data);
    if (!count) return false;
    std::vector<std::unique_ptr<CAudioSound>> sounds(*count);
    std::vector<std::optional<std::string>> names(*count);
    for (uint32_t i = 0; i < *count; ++i)
    {
        const uint32_t offset = SoundChunk_TableOffset(data, i);
        if (offset == 0) continue;
        SoundChunkRecord record;
        if (!SoundChunk_ReadRecord(data, offset, record)) return false;
        auto sound = std::make_unique<CAudioSound>();
        sound->Load(record.file, record.Int(1), record.Float(5), record.Int(7), record.Int(8));
        sounds[i] = std::move(sound);
        names[i] = std::move(record.name);
    }
    g_Audio.sounds = std::move(sounds);
    g_Audio.soundNames = std::move(names);
    return true;
}

bool Audio_WAVs(const ChunkData& data, size_t base, int group)
{
    g_RunnerLog->Output("Audio_WAVs()\n");
    auto entries = SoundChunk_ReadEntries(data, base);
    if (!entries) return false;
    for (auto& sound : g_Audio.sounds)
    {
        if (!sound) continue;
        if (AudioGroup_Count() == 0) sound->group = 0;
        if (sound->group != group) continue;
        // An index outside the table leaves the sound without audio.
        const SoundChunkEntry entry = SoundChunk_EntryAt(*entries, sound->audioIndex);
        sound->audioEntry = entry.bytes;
        sound->audioEntryLength = entry.length;
    }
    return true;
}
