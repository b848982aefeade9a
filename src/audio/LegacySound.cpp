#include "audio/LegacySound.h"

#include <cstring>

#include "audio/Audio.h"
#include "audio/SoundHardware.h"
#include "core/ChunkData.h"
#include "core/Console.h"
#include "core/Error.h"
#include "data/Stream.h"
#include "lib/FileSupport.h"

LegacySoundList g_LegacySounds;

namespace
{

constexpr size_t kSoundRecordWords = 9;
constexpr const char* kUndefinedName = "<undefined>";

// The table of a resource chunk: its count and the offsets after it, all
// inside the chunk.
std::optional<uint32_t> TableCount(const ChunkData& data)
{
    auto count = data.ChunkU32(0);
    if (!count || !data.InChunk(4, size_t{*count} * 4)) return std::nullopt;
    return count;
}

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

double FloatOf(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

// One SOND record at a container offset, in the legacy system's reading.
bool ReadSoundRecord(const ChunkData& data, uint32_t record, CSound& sound, std::string& name)
{
    if (!data.InContainer(record, kSoundRecordWords * 4)) return false;
    uint32_t words[kSoundRecordWords];
    for (size_t w = 0; w < kSoundRecordWords; ++w)
        words[w] = *data.U32At(record + w * 4);
    sound.Clear();
    if (!ReadText(data, words[0], name) || !ReadText(data, words[2], sound.type) ||
        !ReadText(data, words[3], sound.fileName))
        return false;
    sound.kind = static_cast<int32_t>(words[1]);
    sound.effects = static_cast<int32_t>(words[4]);
    sound.volume = FloatOf(words[5]);
    sound.pan = FloatOf(words[6]);
    sound.preload = words[7] != 0;
    sound.audioIndex = static_cast<int32_t>(words[8]);
    return true;
}

bool ValidIndex(int index)
{
    return index >= 0 && static_cast<size_t>(index) < g_LegacySounds.sounds.size();
}

// Both gates of the legacy built-ins: the audio system chosen, or no sound at all.
bool LegacyActive()
{
    return !Audio_Selected() && !Audio_NoAudio();
}

} // namespace

CSound::CSound() = default;
CSound::~CSound() = default;

void CSound::Clear()
{
    type.clear();
    fileName.clear();
    fileBytes.reset();
    kind = -1;
    volume = 1.0;
    pan = 0.0;
    preload = true;
    effects = 0;
    instance = -1;
}

bool CSound::LoadFromFile(const std::string& file, int newKind, bool newPreload)
{
    Clear();
    if (!FileExistsA(file.c_str())) return false;
    type = ExtractFileExt(file.c_str());
    const size_t separator = file.find_last_of("/\\");
    fileName = separator == std::string::npos ? file : file.substr(separator + 1);
    fileBytes = std::make_unique<CStream>();
    fileBytes->LoadFromFile(file.c_str(), 0);
    kind = newKind;
    preload = newPreload;
    if (preload) Load();
    return true;
}

void CSound::Load()
{
    if (kind != 0 && type.compare(0, 4, ".mp3") == 0)
    {
        // An MP3 always plays as music.
        instance = SoundInstance_New(kind);
        return;
    }
    if (kind != 3)
    {
        const bool fromFile = fileBytes && fileBytes->GetMemory() != nullptr;
        if (!fromFile && audioEntry == nullptr) return;
        instance = audioEntry != nullptr
                       ? SoundInstance_FromImage(audioEntry, audioEntryLength, kind)
                       : SoundInstance_FromImage(fileBytes->GetMemory(),
                                                 static_cast<size_t>(fileBytes->GetSize()), kind);
    }
    else
    {
        instance = SoundInstance_FromImage(nullptr, 0, 3);
    }
    Sound_SetVolume(instance, volume, 0);
}

void CSound::Discard()
{
    instance = -1;
}

int CSound::GetHandle()
{
    if (instance < 0) Load();
    return instance;
}

// ---- the chunk walk and the game's life ----

void Sound_Clear()
{
    g_LegacySounds = LegacySoundList{};
}

bool Sound_Init(const ChunkData& data)
{
    g_RunnerLog->Output("Sound_Init()\n");
    auto count = TableCount(data);
    if (!count) return false;
    LegacySoundList list;
    list.sounds.resize(*count);
    list.names.resize(*count);
    for (uint32_t i = 0; i < *count; ++i)
    {
        const uint32_t record = *data.ChunkU32(4 + size_t{i} * 4);
        if (record == 0) continue;
        auto sound = std::make_unique<CSound>();
        std::string name;
        if (!ReadSoundRecord(data, record, *sound, name)) return false;
        list.sounds[i] = std::move(sound);
        list.names[i] = std::move(name);
    }
    g_LegacySounds = std::move(list);
    return true;
}

bool Wave_Init(const ChunkData& data)
{
    g_RunnerLog->Output("Wave_Init()\n");
    auto count = TableCount(data);
    if (!count) return false;
    std::vector<uint32_t> offsets(*count);
    for (uint32_t i = 0; i < *count; ++i)
    {
        offsets[i] = *data.ChunkU32(4 + size_t{i} * 4);
        if (offsets[i] == 0) continue;
        auto length = data.U32At(offsets[i]);
        if (!length || !data.InContainer(size_t{offsets[i]} + 4, *length)) return false;
    }
    for (auto& sound : g_LegacySounds.sounds)
    {
        if (!sound) continue;
        // An index outside the table, or an empty entry, leaves the sound without audio.
        const bool inTable = sound->audioIndex >= 0 && static_cast<uint32_t>(sound->audioIndex) < *count;
        const uint32_t offset = inTable ? offsets[static_cast<size_t>(sound->audioIndex)] : 0;
        sound->audioEntry = offset != 0 ? data.container + offset + 4 : nullptr;
        sound->audioEntryLength = offset != 0 ? *data.U32At(offset) : 0;
    }
    return true;
}

bool Sound_Prepare()
{
    for (auto& sound : g_LegacySounds.sounds)
        if (sound && sound->preload) sound->Load();
    return true;
}

void Sound_DeleteAll()
{
    Sound_Clear();
}

// ---- the list ----

int Sound_Number()
{
    return static_cast<int>(g_LegacySounds.sounds.size());
}

bool Sound_Exists(int index)
{
    return Sound_Data(index) != nullptr;
}

std::string Sound_GetName(int index)
{
    if (!Sound_Exists(index)) return kUndefinedName;
    const auto& name = g_LegacySounds.names[static_cast<size_t>(index)];
    return name ? *name : kUndefinedName;
}

int Sound_Find(const char* name)
{
    for (size_t i = 0; i < g_LegacySounds.sounds.size(); ++i)
        if (g_LegacySounds.sounds[i] && g_LegacySounds.names[i] && *g_LegacySounds.names[i] == name)
            return static_cast<int>(i);
    return -1;
}

CSound* Sound_Data(int index)
{
    return ValidIndex(index) ? g_LegacySounds.sounds[static_cast<size_t>(index)].get() : nullptr;
}

int Sound_Add(const std::string& file, int kind, bool preload)
{
    g_LegacySounds.sounds.push_back(std::make_unique<CSound>());
    g_LegacySounds.names.emplace_back(file);
    const int index = Sound_Number() - 1;
    return g_LegacySounds.sounds.back()->LoadFromFile(file, kind, preload) ? index : -1;
}

bool Sound_Replace(int index, const std::string& file, int kind, bool preload)
{
    if (!ValidIndex(index)) return false;
    auto& slot = g_LegacySounds.sounds[static_cast<size_t>(index)];
    slot = std::make_unique<CSound>();
    return slot->LoadFromFile(file, kind, preload);
}

bool Sound_Delete(int index)
{
    if (!Sound_Exists(index)) return false;
    g_LegacySounds.sounds[static_cast<size_t>(index)].reset();
    g_LegacySounds.names[static_cast<size_t>(index)].reset();
    return true;
}

void Sound_Play(int index, bool loop)
{
    if (!LegacyActive()) return;
    CSound* sound = Sound_Data(index);
    if (sound == nullptr)
    {
        Error_Report("Sound does not exist.", false);
        return;
    }
    const int instance = sound->GetHandle();
    Sound_PlaySample(sound->fileName, instance, loop);
    Sound_SetVolume(instance, sound->volume, 1);
}

void Sound_Stop(int index)
{
    if (!LegacyActive()) return;
    CSound* sound = Sound_Data(index);
    if (sound == nullptr)
    {
        Error_Report("Sound does not exist.", false);
        return;
    }
    Sound_StopSample(sound->fileName, sound->instance);
}
