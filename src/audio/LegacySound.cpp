/*
 * Keeps the legacy sounds in two lists that run in step, one of sounds and one of names, and plays
 * them through the back end. Sound_Init builds the lists, Wave_Init then gives the sounds their
 * audio bytes, and Sound_Prepare loads those marked for preloading; this order matters, since each
 * step works on what the one before left. Playing gets an instance number from the sound, loading
 * it on first use, and passes that number to the back end with the volume.
 */
#include "audio/LegacySound.h"

#include "audio/Audio.h"
#include "audio/SoundChunks.h"
#include "audio/SoundHardware.h"
#include "core/ChunkData.h"
#include "core/Console.h"
#include "core/Error.h"
#include "data/Stream.h"
#include "lib/FileSupport.h"

LegacySoundList g_LegacySounds;

namespace
{

constexpr const char* kUndefinedName = "<undefined>";

// One SOND record in the legacy system's reading.
void FillSound(const SoundChunkRecord& record, CSound& sound)
{
    sound.Clear();
    sound.kind = record.Int(1);
    sound.type = record.type;
    sound.fileName = record.file;
    sound.effects = record.Int(4);
    sound.volume = record.Float(5);
    sound.pan = record.Float(6);
    sound.preload = record.words[7] != 0;
    sound.audioIndex = record.Int(8);
}

bool ValidIndex(int index)
{
    return index >= 0 && static_cast<size_t>(index) < g_LegacySounds.sounds.size();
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
    // For "snd/hit.wav" the separator is at 3 and the name kept is "hit.wav"; a path without a
    // separator is kept whole.
    const size_t separator = file.find_last_of("/\\");
    fileName = separator == std::string::npos ? file : file.substr(separator + 1);
    fileBytes = std::make_unique<CStream>();
    fileBytes->LoadFromFile(file.c_str(), 0);
    kind = newKind;
    preload = newPreload;
    if (preload) Load();
    return true;
}

// Makes a new instance whether or not the sound has one already; GetHandle is the way to load only
// when needed.
void CSound::Load()
{
    if (kind != 0 && type.compare(0, 4, ".mp3") == 0)
    {
        // An MP3 always plays as music.
        instance = SoundInstance_New(kind);
        return;
    }
    // Kind 3 makes its instance without an image. The other kinds need bytes, and without them the
    // instance number stays as it is.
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

// Forgets the number only. The bytes stay, so the next GetHandle can load the sound again.
void CSound::Discard()
{
    instance = -1;
}

// When Load finds no bytes the number stays negative, and the next call tries again.
int CSound::GetHandle()
{
    if (instance < 0) Load();
    return instance;
}

bool Sound_LegacyActive()
{
    return !Audio_Selected() && !Audio_NoAudio();
}

// ---- the chunk walk and the game's life ----

void Sound_Clear()
{
    g_LegacySounds = LegacySoundList{};
}

bool Sound_Init(const ChunkData& data)
{
    g_RunnerLog->Output("Sound_Init()\n");
    auto count = SoundChunk_TableCount(data);
    if (!count) return false;
    // Built aside and moved in at the end, so a bad record leaves the current list untouched.
    LegacySoundList list;
    list.sounds.resize(*count);
    list.names.resize(*count);
    for (uint32_t i = 0; i < *count; ++i)
    {
        const uint32_t offset = SoundChunk_TableOffset(data, i);
        // A zero offset marks an empty slot: the sound stays null but keeps its index.
        if (offset == 0) continue;
        SoundChunkRecord record;
        if (!SoundChunk_ReadRecord(data, offset, record)) return false;
        list.sounds[i] = std::make_unique<CSound>();
        FillSound(record, *list.sounds[i]);
        list.names[i] = std::move(record.name);
    }
    g_LegacySounds = std::move(list);
    return true;
}

bool Wave_Init(const ChunkData& data)
{
    g_RunnerLog->Output("Wave_Init()\n");
    auto entries = SoundChunk_ReadEntries(data, 0);
    if (!entries) return false;
    for (auto& sound : g_LegacySounds.sounds)
    {
        if (!sound) continue;
        // An index outside the table, or an empty entry, leaves the sound without audio.
        const SoundChunkEntry entry = SoundChunk_EntryAt(*entries, sound->audioIndex);
        sound->audioEntry = entry.bytes;
        sound->audioEntryLength = entry.length;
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
    // The first match wins, and the comparison is exact, including case. The name must not be
    // null.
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
    // A fresh record has no audio entry, which Load would otherwise prefer to the bytes of the new
    // file. The name in the list stays the old one.
    slot = std::make_unique<CSound>();
    return slot->LoadFromFile(file, kind, preload);
}

bool Sound_Delete(int index)
{
    if (!Sound_Exists(index)) return false;
    // Emptied, not erased, so later indices hold: with index 1 of 3 deleted, index 2 still names
    // its sound and Sound_Number stays 3.
    g_LegacySounds.sounds[static_cast<size_t>(index)].reset();
    g_LegacySounds.names[static_cast<size_t>(index)].reset();
    return true;
}

void Sound_Play(int index, bool loop)
{
    if (!Sound_LegacyActive()) return;
    CSound* sound = Sound_Data(index);
    if (sound == nullptr)
    {
        Error_Report("Sound does not exist.", false);
        return;
    }
    const int instance = sound->GetHandle();
    Sound_PlaySample(sound->fileName, instance, loop);
    // Set again on each play, which undoes the level an earlier fade left.
    Sound_SetVolume(instance, sound->volume, 1);
}

void Sound_Stop(int index)
{
    if (!Sound_LegacyActive()) return;
    CSound* sound = Sound_Data(index);
    if (sound == nullptr)
    {
        Error_Report("Sound does not exist.", false);
        return;
    }
    // Uses the stored number directly, so stopping a sound that was not loaded does not load it.
    Sound_StopSample(sound->fileName, sound->instance);
}
