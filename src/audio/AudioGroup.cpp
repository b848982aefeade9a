/*
 * Keeps the table of audio groups and moves each group through its states. AudioGroup_Load builds
 * the table and AudioGroup_AssignSounds then fills in the sounds, which has to happen before a
 * load can be accepted. AudioGroup_LoadFile and AudioGroup_Unload only begin a change;
 * AudioGroup_Tick, called on the main thread, completes it once the loader or the last voice is
 * done. The sounds point into the group's file image while it is held, so the image must outlive
 * each use of them.
 */
#include "audio/AudioGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/Audio.h"
#include "audio/OggAudio.h"
#include "core/ChunkData.h"
#include "core/Console.h"
#include "core/MemoryManager.h"
#include "core/Thread.h"
#include "data/AsyncEvents.h"
#include "data/DsMap.h"
#include "lib/FileAccess.h"

// A group's position in the table equals its index. The groups are held by pointer, so the address
// given to a loader thread stays good when the vector grows.
CAudioGroupManager g_AudioGroups;

namespace
{

// Indexed by AudioGroupState, so the order must follow the enum's values: 2 gives "Loaded".
constexpr const char* kStateNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};
// The group file's first chunk header follows the form header.
constexpr size_t kGroupChunkTag = 8;
// The tag takes the four bytes from 8 to 11, the size those from 12 to 15, and the body begins at
// 16.
constexpr size_t kGroupChunkSize = 12;
constexpr size_t kGroupChunkBody = 16;

// Gives null for an index outside the table, so callers can pass on a script's number unchecked:
// with 3 groups, -1 and 3 both give null.
CAudioGroup* GroupOf(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= g_AudioGroups.groups.size()) return nullptr;
    return g_AudioGroups.groups[static_cast<size_t>(index)].get();
}

// A group that a load may start: not group 0, with sounds, unloaded.
CAudioGroup* LoadableGroup(int index)
{
    CAudioGroup* group = GroupOf(index);
    if (index == 0 || group == nullptr || group->soundCount == 0) return nullptr;
    return group->State() == kAudioGroupUnloaded ? group : nullptr;
}

// Runs on the loader thread until every sound is prepared. There is no early way out, so whoever
// waits for the thread waits for the whole rest of the group.
uint32_t AudioGroup_LoaderThread(CThread* thread)
{
    auto* group = static_cast<CAudioGroup*>(thread->argument);
    while (group->PrepareNextSound())
    {
    }
    return 0;
}

// The AUDO chunk a group file starts with, checked against the bytes held.
std::optional<ChunkData> GroupFileChunk(uint8_t* image, uint32_t size)
{
    // Sixteen bytes are needed before the tag and the size can be read at all. The size comes from
    // the file, so it goes to ChunkData_Make together with the number of bytes really held.
    if (size < kGroupChunkBody || std::memcmp(image + kGroupChunkTag, "AUDO", 4) != 0) return std::nullopt;
    uint32_t chunkSize;
    std::memcpy(&chunkSize, image + kGroupChunkSize, 4);
    if (chunkSize == 0) return std::nullopt;
    return ChunkData_Make(image, size, kGroupChunkBody, chunkSize);
}

// Whether a decoder thread or a sync group may still read a sound of the
// group: a sync group reads its members' images for as long as it lives.
bool SoundsInUse(const CAudioGroup& group)
{
    return std::any_of(group.sounds.begin(), group.sounds.end(),
                       [](const CAudioSound* sound) { return g_OggAudio.SoundInUse(sound); });
}

void PostLoaded(int index)
{
    // Each pair is a key, a number and a text. The cast and the typed null pointer keep the types
    // of the list exact for "group_id", which has no text.
    const char* const number = nullptr;
    Async_PostMapEvent(DsMap_CreateFromPairs(2, "type", 0.0, "audiogroup_load", "group_id",
                                             static_cast<double>(index), number),
                       kAsyncAudioGroupEvent);
}

void FinishLoad(CAudioGroup& group)
{
    // The wait comes before the state changes, so the thread has finished with the sounds before
    // anyone can see the group as loaded. The event is posted last, so a script that handles it
    // already finds audio_group_is_loaded true.
    if (group.loader) group.loader->WaitForExit();
    group.loadingOnMainThread = false;
    group.SetState(kAudioGroupLoaded);
    PostLoaded(group.index);
}

} // namespace

void AudioGroupImageFree::operator()(uint8_t* block) const
{
    MemoryManager::Free(block);
}

// ---- CAudioGroup ----

CAudioGroup::CAudioGroup(int groupIndex) : index(groupIndex) {}

// The loader thread reads the record until it ends.
CAudioGroup::~CAudioGroup()
{
    // This has to stand in the destructor's body: the members, including the image and the list of
    // sounds, are destroyed only after the body has run.
    if (loader) loader->WaitForExit();
}

void CAudioGroup::SetState(int newState)
{
    if (State() == newState) return;
    g_RunnerLog->Output("Audio group %d -> %s\n", index, kStateNames[newState]);
    // Pairs with the acquire load in State(): a thread that reads the new state also sees
    // everything written before it.
    state.store(newState, std::memory_order_release);
}

double CAudioGroup::GetProgress() const
{
    switch (State())
    {
    case kAudioGroupLoaded:
        return 100.0;
    case kAudioGroupLoading:
    {
        // Percent can reach 100 while the state is still loading, since only the next
        // AudioGroup_Tick publishes the loaded state. A script should wait for the event or for
        // audio_group_is_loaded.
        if (!loader) return 0.0;
        MutexLock lock(*loader->mutex);
        return percent;
    }
    default:
        return 0.0;
    }
}

bool CAudioGroup::PrepareNextSound()
{
    // Read without the lock, because the one who prepares is also the only one who writes this
    // counter during a load.
    if (static_cast<size_t>(soundsPrepared) >= sounds.size()) return false;
    Audio_PrepareSound(sounds[static_cast<size_t>(soundsPrepared)], index);
    // Taken only after the slow preparation, so a main thread that polls the progress waits just
    // for the count. With 3 sounds the percent goes 33, 66, 100.
    MutexLock lock(*loader->mutex);
    ++soundsPrepared;
    percent = soundsPrepared * 100 / soundCount;
    return true;
}

void CAudioGroup::StartLoader()
{
    if (!loader) loader = std::make_unique<CThread>();
    // The thread of an earlier load has ended; its record is used again.
    loader->WaitForExit();
    // When threads are switched off or Start fails, no thread runs and LoaderBusy does the work
    // instead.
    loadingOnMainThread = !g_AudioGroups.startLoaderThreads || !loader->Start(AudioGroup_LoaderThread, this);
}

bool CAudioGroup::LoaderBusy()
{
    // Without a thread each tick prepares one sound. Three sounds take three ticks, and the fourth
    // finds nothing left and ends the load.
    if (loadingOnMainThread) return PrepareNextSound();
    MutexLock lock(*loader->mutex);
    return loader->running;
}

void CAudioGroup::FreeAudio()
{
    // OpenAL refuses to delete a buffer that is still attached to a source, so the group is
    // unbound before the buffers are freed.
    Audio_UnbindGroup(index);
    for (CAudioSound* sound : sounds)
    {
        sound->FreeBuffer();
        // Both point into the image, which goes now.
        sound->audioEntry = nullptr;
        sound->audioEntryLength = 0;
        sound->compressedData = nullptr;
        sound->compressedLength = 0;
    }
    image.reset();
}

// ---- the group table ----

bool AudioGroup_Load(const ChunkData& data)
{
    g_RunnerLog->Output("AudioGroup_Load()\n");
    auto count = data.ChunkU32(0);
    // The count is widened before the multiplication: in 32 bits, 0x40000000 entries times 4 would
    // wrap to 0 and pass the check.
    if (!count || !data.InChunk(4, size_t{*count} * 4)) return false;
    // The names are collected apart, and the old table is cleared only when all of them have been
    // read.
    std::vector<std::optional<std::string>> names(*count);
    for (uint32_t i = 0; i < *count; ++i)
    {
        const uint32_t entry = *data.ChunkU32(4 + size_t{i} * 4);
        if (entry == 0) continue; // an unnamed group
        // Two steps lead to the text: the entry is the offset of a record, whose first word is the
        // offset of the string.
        auto reference = data.U32At(entry);
        const char* text = reference ? data.StringAt(*reference) : nullptr;
        if (text == nullptr) return false;
        names[i] = text;
    }
    AudioGroup_Clear();
    for (uint32_t i = 0; i < *count; ++i)
    {
        auto group = std::make_unique<CAudioGroup>(static_cast<int>(i));
        group->name = std::move(names[i]);
        g_AudioGroups.groups.push_back(std::move(group));
    }
    return true;
}

void AudioGroup_AssignSounds()
{
    // Starts from empty lists, so a repeated call doesn't count a sound twice. Empty slots, and
    // sounds whose group isn't in the table, are passed over.
    for (auto& group : g_AudioGroups.groups)
    {
        group->soundCount = 0;
        group->sounds.clear();
    }
    for (auto& sound : g_Audio.sounds)
        if (sound)
            if (CAudioGroup* group = GroupOf(sound->group)) ++group->soundCount;
    for (auto& sound : g_Audio.sounds)
        if (sound)
            if (CAudioGroup* group = GroupOf(sound->group)) group->sounds.push_back(sound.get());
}

bool AudioGroup_LoadFile(int index)
{
    // Asked before the file is read, so a refused request costs no file access.
    // AudioGroup_LoadImage asks again because it can be called directly.
    if (LoadableGroup(index) == nullptr) return false;
    char fileName[128];
    std::snprintf(fileName, sizeof fileName, "audiogroup%d.dat", index);
    uint32_t size = 0;
    AudioGroupImage image(LoadSave_ReadBundleFile(fileName, &size));
    if (!image)
    {
        g_RunnerLog->Output("Failed to load %s\n", fileName);
        return false;
    }
    return AudioGroup_LoadImage(index, std::move(image), size, fileName);
}

bool AudioGroup_LoadImage(int index, AudioGroupImage image, uint32_t size, const char* fileName)
{
    CAudioGroup* group = LoadableGroup(index);
    if (group == nullptr) return false;
    // The sounds take their entries only from an image whose every entry fits.
    const auto chunk = GroupFileChunk(image.get(), size);
    if (!chunk || !Audio_WAVs(*chunk, 0, index))
    {
        g_RunnerLog->Output("Format error loading %s\n", fileName);
        return false;
    }
    // Moving the owner doesn't move the block, so the entries the sounds have just taken from it
    // stay valid.
    group->image = std::move(image);
    group->SetState(kAudioGroupLoading);
    // The counters are reset before StartLoader, because a started thread may begin counting at
    // once.
    group->soundsPrepared = 0;
    group->percent = 0;
    group->StartLoader();
    return true;
}

bool AudioGroup_Unload(int index)
{
    CAudioGroup* group = GroupOf(index);
    if (index == 0 || group == nullptr || group->State() != kAudioGroupLoaded) return false;
    // The audio is still held when this returns. Until AudioGroup_Tick has freed it, a new load is
    // refused, as the group isn't unloaded yet.
    group->SetState(kAudioGroupUnloading);
    Audio_StopGroup(index);
    return true;
}

bool AudioGroup_IsLoaded(int index)
{
    // Group 0 is answered without the table, as its own state never leaves unloaded: both loading
    // and unloading refuse it.
    if (index == 0) return true;
    const CAudioGroup* group = GroupOf(index);
    return group != nullptr && group->State() == kAudioGroupLoaded;
}

double AudioGroup_GetProgress(int index)
{
    if (index == 0) return 100.0;
    const CAudioGroup* group = GroupOf(index);
    return group != nullptr ? group->GetProgress() : 0.0;
}

std::string AudioGroup_GetName(int index)
{
    const CAudioGroup* group = GroupOf(index);
    return group != nullptr && group->name ? *group->name : "<undefined>";
}

int AudioGroup_Count()
{
    return static_cast<int>(g_AudioGroups.groups.size());
}

void AudioGroup_Tick()
{
    for (size_t i = 1; i < g_AudioGroups.groups.size(); ++i)
    {
        CAudioGroup& group = *g_AudioGroups.groups[i];
        switch (group.State())
        {
        case kAudioGroupUnloading:
            // The audio goes only once no voice of the group is in use and
            // no stream reads it.
            if (!Audio_GroupIsSilent(group.index) || SoundsInUse(group)) break;
            group.FreeAudio();
            group.SetState(kAudioGroupUnloaded);
            break;
        case kAudioGroupLoading:
            if (!group.LoaderBusy()) FinishLoad(group);
            break;
        default:
            break;
        }
    }
}

void AudioGroup_Clear()
{
    // Each group's loader record waits for its thread as the group goes.
    g_AudioGroups.groups.clear();
}
