// The audio system on the audio library: the sound tables read from the SOND
// and AUDO chunks, the pool of voices on a fixed set of sources, plays,
// stops, pauses, gains with fades, pitch, the master gain, the per-frame
// tick and shutdown. Everything runs on the main thread; the stream channels
// of Ogg voices are driven by the decoder threads (audio/OggAudio.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioEmitter.h"
#include "audio/AudioSound.h"

struct ChunkData;

// The channel setting each start of the system begins with: one source fewer than it makes.
constexpr int kStartChannelSetting = 127;
// The distance a source that plays without position keeps its full gain to.
constexpr float kPlainMaxDistance = 100000.0f;

// The first empty slot of a table of owned records, else the first of `growth` new ones.
template <typename Record> size_t Audio_TakeSlot(std::vector<std::unique_ptr<Record>>& table, size_t growth)
{
    for (size_t slot = 0; slot < table.size(); ++slot)
        if (!table[slot]) return slot;
    const size_t first = table.size();
    table.resize(first + growth);
    return first;
}

// A destroyed stream whose record waits until no decoder reads it.
struct RetiredStream
{
    std::unique_ptr<CAudioSound> sound;
    int id = 0;
};

struct AudioContext
{
    // The audio library's source names; voice i plays on source i.
    std::vector<uint32_t> sources;
    // The most voices the table holds: the source count once sources exist.
    int channelSetting = kStartChannelSetting;
    std::vector<std::unique_ptr<CAudioVoice>> voices;
    std::vector<std::unique_ptr<CAudioSound>> sounds; // the SOND resources
    std::vector<std::optional<std::string>> soundNames;
    std::vector<std::unique_ptr<CAudioSound>> bufferSounds;
    std::vector<std::unique_ptr<CAudioSound>> queues;
    std::vector<std::unique_ptr<CAudioSound>> streams;
    std::vector<RetiredStream> retiredStreams;
    int instanceCounter = kFirstSoundInstanceId + 1; // never reset while the process runs
    uint32_t listenerMask = 1;
    // Listener 0's gain, the master gain; the listener exists once the system started.
    bool listenerExists = false;
    float listenerGain = 1.0f;
    CAudioListener listener;
    // Indexed by emitter id; grows 8 slots at a time, and a slot is filled on first use.
    std::vector<std::unique_ptr<CAudioEmitter>> emitters;
};
extern AudioContext g_Audio;

// Both switches live in the runner options: -noaudio, and the options
// chunk's choice of this system over the legacy one.
bool Audio_NoAudio();
bool Audio_Selected();

// Logs "OpenAL error: %d (%s)" (or without a label) when the library's error
// state is set; answers whether it was.
bool Audio_CheckALError(const char* label);

// ---- start-up, loading, shutdown ----
void Audio_Init();
void Audio_CreateSources(int count);
// The SOND and AUDO readers of the chunk walk; false for a chunk whose
// counts, offsets, texts or entries do not fit it and the container.
bool Audio_Load(const ChunkData& data);
bool Audio_WAVs(const ChunkData& data, size_t base, int group);
void Audio_PrepareSounds();
void Audio_PrepareSound(CAudioSound* sound, int group);
void Audio_Tick();
void Audio_StopAll(bool now);
void Audio_Quit();
void Audio_SetChannelCount(int count);

// ---- sounds and voices ----
// A voice's source: the source of its index, once the sources exist.
bool Audio_VoiceHasSource(const CAudioVoice* voice);
uint32_t Audio_VoiceSource(const CAudioVoice* voice);
CAudioSound* Audio_GetSound(int id);
CAudioVoice* Audio_AllocVoice(int soundId, float priority);
bool Audio_StartVoice(CAudioSound* sound, CAudioVoice* voice);
// The instance id; 0 for a missing sound; -1 when nothing can play it.
int Audio_PlaySimpleSound(int soundId, double priority, int loop);
CAudioVoice* Audio_FindVoice(int instanceId);
CAudioVoice* Audio_FindQueueVoice(int queueId);
void Audio_StopVoice(CAudioVoice* voice, bool now);
void Audio_ReleaseVoice(CAudioVoice* voice);
void Audio_StopSound(int id);
void Audio_StopGroup(int group);
void Audio_PauseVoice(CAudioVoice* voice);
void Audio_ResumeVoice(CAudioVoice* voice);
void Audio_PauseSound(int id);
void Audio_ResumeSound(int id);
void Audio_PauseAll();
void Audio_ResumeAll();

// ---- gain, pitch ----
// The fade steps of a time in milliseconds at the run room's speed.
int Audio_FadeSteps(int milliseconds);
void Audio_SetGain(int id, float gain, int milliseconds);
void Audio_SetVoiceGain(CAudioVoice* voice, float gain, int milliseconds);
void Audio_ApplyVoiceGain(CAudioVoice* voice);
void Audio_ApplySoundGain(int soundId);
float Audio_GetSoundGain(int id);
float Audio_GetGain(int id);
void Audio_SetPitch(int id, float pitch);
float Audio_GetPitch(int id);
void Audio_SetMasterGain(int listener, double gain);
double Audio_GetMasterGain(int listener);
void Audio_SetGroupGain(int group, float gain, int milliseconds);
bool Audio_GroupIsSilent(int group);
// Takes the group's buffers off the sources of idle voices, so that they can
// be deleted: a voice that ended on an emitter keeps its buffer bound.
void Audio_UnbindGroup(int group);
