// Audio groups. Group 0 holds the sounds whose audio lies in the game data
// and is always loaded. Every other group keeps its audio in a file of its
// own beside the game data, "audiogroup%d.dat", which the game loads and
// unloads while it runs: a load reads the file on the main thread and
// prepares the group's sounds on a loader thread, whose progress the game
// can poll, and ends with an asynchronous event in a later frame; an unload
// stops the group's voices and frees its audio once none of them sounds.
//
// What the loader thread shares with the main thread: the progress, under
// the loader thread record's lock, and the end of its work, which the main
// thread learns from the record's running flag (under the same lock) before
// it publishes the loaded state. The main thread neither plays nor unloads
// a sound of a group that is loading, so the sound records are the loader's
// alone until then.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ChunkData;
struct CAudioSound;
class CThread;

// The Other event of a finished load.
constexpr int32_t kAsyncAudioGroupEvent = 72;

enum AudioGroupState
{
    kAudioGroupUnloaded = 0,
    kAudioGroupLoading = 1,
    kAudioGroupLoaded = 2,
    kAudioGroupUnloading = 3,
};

// A group file image: a memory-manager block, as the bundle file reader makes it.
struct AudioGroupImageFree
{
    void operator()(uint8_t* block) const;
};
using AudioGroupImage = std::unique_ptr<uint8_t, AudioGroupImageFree>;

struct CAudioGroup
{
    explicit CAudioGroup(int groupIndex);
    ~CAudioGroup();
    CAudioGroup(const CAudioGroup&) = delete;
    CAudioGroup& operator=(const CAudioGroup&) = delete;

    int State() const { return state.load(std::memory_order_acquire); }
    // Logs "Audio group %d -> %s" when the state really changes.
    void SetState(int newState);
    // 100 when loaded; while loading, the loader's percent; else 0.
    double GetProgress() const;
    // Prepares the next sound of the group and counts it; false once every
    // sound is prepared.
    bool PrepareNextSound();
    // Prepares the group's sounds on the loader thread, or on the main
    // thread a sound a frame when no thread can be started.
    void StartLoader();
    // True while the sounds are still being prepared; on the main thread
    // this prepares the next one.
    bool LoaderBusy();
    // Frees the AL buffers of the group's sounds and the file image.
    void FreeAudio();

    std::atomic<int> state{kAudioGroupUnloaded};
    int index = 0;
    int soundCount = 0;
    int soundsPrepared = 0; // written by whoever prepares
    int percent = 0;        // under the loader's lock
    AudioGroupImage image;
    std::optional<std::string> name;
    std::unique_ptr<CThread> loader; // made by the first load and kept
    bool loadingOnMainThread = false;
    std::vector<CAudioSound*> sounds; // not owned
};

struct CAudioGroupManager
{
    std::vector<std::unique_ptr<CAudioGroup>> groups;
    // Tests clear this to stand in for a system that refuses the loader thread.
    bool startLoaderThreads = true;
};
extern CAudioGroupManager g_AudioGroups;

// The AGRP reader of the chunk walk: one group per entry, named by the
// entry's text. False for a chunk whose count, entries or texts do not fit
// the chunk and the container; the table is then left as it was.
bool AudioGroup_Load(const ChunkData& data);
// Sorts the sounds of the sound table into their groups (once, at the
// preparation of the sounds).
void AudioGroup_AssignSounds();
// Starts loading a group's file; false for group 0, a group without sounds,
// one that is not unloaded, or a file that is missing or malformed.
bool AudioGroup_LoadFile(int group);
// The loader behind AudioGroup_LoadFile, given the whole file image and its
// name for the log. A bad image logs "Format error loading %s" and leaves
// the group as it was.
bool AudioGroup_LoadImage(int group, AudioGroupImage image, uint32_t size, const char* fileName);
// Begins unloading a loaded group (not group 0); its voices are stopped.
bool AudioGroup_Unload(int group);
bool AudioGroup_IsLoaded(int group);
double AudioGroup_GetProgress(int group);
std::string AudioGroup_GetName(int group);
// The groups of the table; 0 when the game has none.
int AudioGroup_Count();
// Once a frame: finishes loads (with their event) and unloads.
void AudioGroup_Tick();
// Frees every group (waiting for its loader) and empties the table.
void AudioGroup_Clear();
