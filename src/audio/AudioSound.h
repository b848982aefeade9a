// The records of the audio system: a sound of any kind (a SOND resource, a
// buffer sound, a play queue, a stream) and a voice, which plays one sound at
// a time on the source of the same index.
#pragma once

#include <cstdint>
#include <string>

// Ids of the sound kinds; an id from kFirstSoundInstanceId up names a playing instance.
constexpr int kBufferSoundIdBase = 100000;
constexpr int kQueueIdBase = 200000;
constexpr int kStreamIdBase = 300000;
constexpr int kFirstSoundInstanceId = 400000;

inline bool IsInstanceId(int id)
{
    return id >= kFirstSoundInstanceId;
}
inline bool IsQueueId(int id)
{
    return id >= kQueueIdBase && id < kStreamIdBase;
}

// The AL buffer field before a sound is read, and once read without a buffer.
constexpr int64_t kNoBufferYet = -1;
constexpr int64_t kNoBuffer = 0;

struct CAudioVoice;
struct CAudioEmitter;

struct CAudioSound
{
    std::string fileName;
    float gain = 1.0f;
    float pitch = 1.0f;
    // The sound's AUDO entry: its bytes and their count, or null.
    const uint8_t* audioEntry = nullptr;
    uint32_t audioEntryLength = 0;
    int bufferIndex = -1;
    int audioIndex = -1;
    int64_t alBuffer = kNoBufferYet; // a library buffer only when 1 or more
    float gainStep = 0.0f;
    int gainStepsLeft = 0;
    bool streamed = false;
    bool compressed = false;
    bool decodeAtLoad = false;
    // The Ogg image decoded while playing.
    const uint8_t* compressedData = nullptr;
    uint32_t compressedLength = 0;
    std::string resolvedPath; // of a sound streamed from its own file, once found
    float length = 0.0f;      // seconds; -1 while not known
    int sampleRate = 0;
    int channelCount = 1;
    int64_t totalSamples = 0;
    float startOffset = 0.0f;
    int group = 0;
    int queueFormat = 0;
    int queueChannels = 0;
    CAudioVoice* queueVoice = nullptr;
    bool isPlayQueue = false;

    // Plays through the stream channels rather than an AL buffer.
    bool IsOgg() const { return streamed || compressed; }
    // Fills the record from the kind, volume, group and audio index of a SOND record.
    void Load(const std::string& file, int kind, float volume, int groupIndex, int audio);
    // Forgets the texts and deletes a library buffer.
    void Free();
    // Deletes a library buffer only.
    void FreeBuffer();
};

struct CAudioVoice
{
    bool loop = false;
    bool active = false;
    int stopCounter = 0; // 1 after a soft stop; the tick stops the voice at 2
    bool isOggVoice = false;
    bool stopped = false; // hard-stopped; an Ogg voice waits for its stream to close
    int sourceIndex = -1;
    int instanceId = 0;
    int soundId = 0;
    float priority = 1.0f;
    float pitch = 1.0f;
    float gain = 1.0f;
    float gainStep = 0.0f;
    int gainStepsLeft = 0;
    int syncGroup = -1;
    uint32_t listenerMask = 1;
    CAudioEmitter* emitter = nullptr; // the emitter it plays on, whose list holds it
};
