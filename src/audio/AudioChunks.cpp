// The SOND and AUDO chunks as the audio system reads them. Both are outside
// input: every count, record, text and entry is checked against the chunk
// and the container before it is used, and a chunk that fails any check is
// refused whole.

#include <cstring>

#include "audio/Audio.h"
#include "audio/AudioGroup.h"
#include "core/ChunkData.h"
#include "core/Console.h"

namespace
{

constexpr size_t kSoundRecordBytes = 9 * 4;

// The table of a resource chunk: its count and the offsets after it.
std::optional<uint32_t> TableCount(const ChunkData& data)
{
    auto count = data.ChunkU32(0);
    if (!count || !data.InChunk(4, size_t{*count} * 4)) return std::nullopt;
    return count;
}

// A text reference of a record: 0 is the empty text, anything else must name
// a whole text of the container.
bool ReadText(const ChunkData& data, uint32_t reference, std::string& text)
{
    if (reference == 0)
    {
        text.clear();
        return true;
    }
    const char* stored = data.StringAt(reference);
    if (stored == nullptr) return false;
    text = stored;
    return true;
}

float FloatOf(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

// One SOND record at a container offset.
bool ReadSoundRecord(const ChunkData& data, uint32_t record, CAudioSound& sound, std::string& name)
{
    if (!data.InContainer(record, kSoundRecordBytes)) return false;
    uint32_t words[9];
    for (size_t w = 0; w < 9; ++w)
        words[w] = *data.U32At(record + w * 4);
    std::string type, file;
    if (!ReadText(data, words[0], name) || !ReadText(data, words[2], type) || !ReadText(data, words[3], file))
        return false;
    sound.Load(file, static_cast<int32_t>(words[1]), FloatOf(words[5]), static_cast<int32_t>(words[7]),
               static_cast<int32_t>(words[8]));
    return true;
}

// The bytes of AUDO entry `offset` (relative to `base`), checked whole.
bool EntryAt(const ChunkData& data, size_t base, uint32_t offset, const uint8_t*& bytes, uint32_t& length)
{
    const size_t at = base + offset;
    auto word = data.U32At(at);
    if (!word || !data.InContainer(at + 4, *word)) return false;
    bytes = data.container + at + 4;
    length = *word;
    return true;
}

} // namespace

bool Audio_Load(const ChunkData& data)
{
    g_RunnerLog->Output("Audio_Load()\n");
    auto count = TableCount(data);
    if (!count) return false;
    std::vector<std::unique_ptr<CAudioSound>> sounds(*count);
    std::vector<std::optional<std::string>> names(*count);
    for (uint32_t i = 0; i < *count; ++i)
    {
        const uint32_t record = *data.ChunkU32(4 + size_t{i} * 4);
        if (record == 0) continue;
        auto sound = std::make_unique<CAudioSound>();
        std::string name;
        if (!ReadSoundRecord(data, record, *sound, name)) return false;
        sounds[i] = std::move(sound);
        names[i] = std::move(name);
    }
    g_Audio.sounds = std::move(sounds);
    g_Audio.soundNames = std::move(names);
    return true;
}

bool Audio_WAVs(const ChunkData& data, size_t base, int group)
{
    g_RunnerLog->Output("Audio_WAVs()\n");
    auto count = TableCount(data);
    if (!count || !data.InContainer(base, 0)) return false;
    std::vector<const uint8_t*> entries(*count, nullptr);
    std::vector<uint32_t> lengths(*count, 0);
    for (uint32_t i = 0; i < *count; ++i)
    {
        const uint32_t offset = *data.ChunkU32(4 + size_t{i} * 4);
        if (offset != 0 && !EntryAt(data, base, offset, entries[i], lengths[i])) return false;
    }
    for (auto& sound : g_Audio.sounds)
    {
        if (!sound) continue;
        if (AudioGroup_Count() == 0) sound->group = 0;
        if (sound->group != group) continue;
        // An index outside the table leaves the sound without audio.
        const bool inTable = sound->audioIndex >= 0 && static_cast<uint32_t>(sound->audioIndex) < *count;
        sound->audioEntry = inTable ? entries[static_cast<size_t>(sound->audioIndex)] : nullptr;
        sound->audioEntryLength = inTable ? lengths[static_cast<size_t>(sound->audioIndex)] : 0;
    }
    return true;
}
