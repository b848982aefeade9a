// Ogg Vorbis sounds: decoding a whole image into one buffer, the probe that
// measures a sound, and streaming. The streaming manager runs four decoder
// threads, each owning a fixed share of the sources as stream channels. The
// main thread only queues commands into a channel (start, stop, seek, start
// paused); the owning thread carries them out at its next tick, keeps the
// channel's two buffers filled and clears the channel's active mark when the
// stream ends, which the main thread's poll turns into a released voice.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/backend/OggDecoder.h"

struct CAudioSound;
struct CAudioVoice;
class COggThread;
class COggSyncGroup;
struct AudioOverlayItem;
class CThread;
class Mutex;

// A stream worker: a thread that runs the worker's tick every 16 ms (or a
// caller that runs the ticks itself), its "OggMutex", and the message text
// it leaves for the main thread to print.
class OggWorker
{
  public:
    virtual ~OggWorker() = default;
    // One tick; false once a stop was asked for.
    virtual bool Tick() = 0;
    // Appends a message (at most 255 characters) to the text, as far as it has room.
    void Post(const char* format, ...) __attribute__((format(printf, 2, 3)));

  protected:
    // Starts the thread; false, logged, when the system refuses it.
    bool StartThread();
    // Waits for a started thread to end; without one, runs the last tick itself.
    void EndThread();
    // The text left so far, then cleared; empty when there is none.
    std::string TakeMessage();

    std::unique_ptr<Mutex> mutex_; // "OggMutex"

  private:
    static uint32_t Run(CThread* thread);

    char message_[2048] = {};
    bool hasMessage_ = false;
    std::unique_ptr<CThread> thread_;
};

// Bytes of one block: half of a channel's staging buffer of 16-bit samples.
constexpr int kOggBlockBytes = 65536;

// Command bits of a channel.
enum OggCommand : uint8_t
{
    kOggStart = 1,
    kOggLoop = 2,
    kOggStartPaused = 4,
    kOggStop = 8, // replaces everything else
    kOggSeek = 16,
};

// Open states of a channel.
enum OggOpenState
{
    kOggClosed = 0,
    kOggPlayingOnce = 1,
    kOggLooping = 2,
    kOggDraining = 3, // the decoder reached the end; the queued buffers still play
};

struct SOggChannel
{
    OggDecoder decoder;
    OggImageReader reader; // the in-memory image and its read position
    std::unique_ptr<uint8_t[]> staging;
    int half = 0;
    uint32_t buffers[2] = {0, 0};
    uint32_t source = 0;
    int channelId = -1;
    CAudioSound* activeSound = nullptr;
    int openState = kOggClosed;
    bool buffersGenerated = false;
    int channels = 0; // of the open stream
    int rate = 0;
    // Guarded by the owning thread's lock.
    bool active = false;
    uint8_t command = 0;
    CAudioSound* pendingSound = nullptr;
    float positionSeconds = 0.0f;
    // Written by the decoder thread, read by the main thread.
    std::atomic<uint32_t> blocksPlayed{0};
    int positionMs = 0;
    // Sync-group members only: the gain of the last block mixed, and the
    // stream's length in sample frames.
    float previousGain = 1.0f;
    int64_t totalLength = INT64_MAX;

    SOggChannel() = default;
    ~SOggChannel();
    SOggChannel(const SOggChannel&) = delete;
    SOggChannel& operator=(const SOggChannel&) = delete;

    // Takes the source, makes the two buffers and the staging block.
    void Init(uint32_t sourceName);
    // Opens the decoder over the sound's image or its resolved path; 0 once open.
    int OpenMemory(CAudioSound* sound);
    int OpenFile(CAudioSound* sound);
    void Start(COggThread& thread, bool loop, int startMs, bool startPaused);
    // Bytes decoded into the current staging half (0 when nothing was read),
    // going round to the start at the end when looping.
    int Decode(OggWorker& worker, bool loop);
    // Decodes into the current half and hands that to the buffer; bytes decoded.
    int Fill(COggThread& thread, uint32_t buffer, bool loop);
    // Decodes into the current half and mixes that into `mix` at the
    // sound's gain, ramped from the last block's; bytes decoded.
    int DecodeMix(OggWorker& worker, int16_t* mix, bool loop);
    void Update(COggThread& thread, bool loop);
    void Seek(COggThread& thread, int milliseconds);
    void Close();
};

class COggThread final : public OggWorker
{
  public:
    COggThread();
    ~COggThread();
    COggThread(const COggThread&) = delete;
    COggThread& operator=(const COggThread&) = delete;

    // Builds the channels of thread `index` of `count` and starts the thread.
    bool Init(int index, int count, int channelsPerThread, bool startThread);
    // Asks the thread to stop, waits for it and frees its channels.
    void Stop();
    // One tick of the thread: the command hand-over, then the channels'
    // work. False once a stop was asked for (the channels are then closed).
    bool Tick() override;
    void QueuePlay(int channel, CAudioSound* sound, bool loop, float startSeconds);
    void QueueStop(int channel);
    void QueueSeek(int channel, float seconds);
    // Sets or clears the start-paused mark of a start not yet carried out.
    void MarkStartPaused(int channel, bool paused);
    bool ChannelIsActive(int channel);
    // Marks the channel's stream ended, unless a new start waits for the next tick.
    void ClearActive(SOggChannel& channel);
    void FlushMessages();
    // Whether a channel still holds the sound: queued, or started and not yet ended.
    bool Holds(const CAudioSound* sound);

    bool initialised = false;
    int index = 0;
    std::vector<std::unique_ptr<SOggChannel>> channels;

  private:
    void CloseAll();

    bool stopRequested_ = false;
    std::vector<uint8_t> taken_; // the commands taken at the last tick
};

class COggAudio
{
  public:
    void Init(int threadCount, int sourceCount);
    void Quit();
    // The thread of a channel id (started on first use) and the channel's index in it.
    COggThread* GetThread(int channelId, int* channelIndex);
    // The channel index, or -1 when the sound cannot stream. With a sync
    // group the sound joins the group, and the answer is its member slot.
    int PlaySound(int channelId, CAudioSound* sound, bool loop, float startSeconds, int syncGroup = -1);
    void StopSound(int channelId);
    void SetSoundPosition(int channelId, float seconds);
    void PauseSound(int sourceIndex);
    void ResumeSound(int sourceIndex);
    SOggChannel* FindChannel(int channelId);
    // The main thread's poll: thread messages, and the release of voices
    // whose streams have ended.
    void Tick(std::vector<std::unique_ptr<CAudioVoice>>& voices);
    void SetSyncGroupDebug(int group) { debugGroup_ = group; }
    // Whether a decoder thread or a sync group may still read the sound.
    bool SoundInUse(const CAudioSound* sound);

    // ---- sync groups ----
    int CreateSyncGroup(bool loop);
    void DestroySyncGroup(int index);
    void StartSyncGroup(int index);
    void StopSyncGroup(int index);
    void PauseSyncGroup(int index);
    void ResumeSyncGroup(int index);
    bool SyncGroupIsPlaying(int index);
    // Seconds played, -1 for no group.
    float GetSyncGroupPosition(int index);
    COggSyncGroup* GetSyncGroup(int index);
    // The overlay of the group chosen for it, when that group lives.
    void DrawSyncDebug(std::vector<AudioOverlayItem>& items, int lineHeight);

    // Tests drive the decoder ticks themselves: with this clear, threads are
    // built but not started, and RunThreadTicks runs one tick of each (and
    // of each sync group).
    bool startThreads = true;
    void RunThreadTicks();

  private:
    std::vector<std::unique_ptr<COggThread>> threads_;
    int threadCount_ = 0;
    int channelsPerThread_ = 0;
    int debugGroup_ = -1;
    std::vector<std::unique_ptr<COggSyncGroup>> syncGroups_;
};
extern COggAudio g_OggAudio;

// Adds bytes / 2 samples of source into destination, the gain going from
// previousGain to gain along the block; sums truncate toward zero and are
// held within -32767..32767.
void Ogg_MixAdd(int16_t* destination, const int16_t* source, int bytes, float previousGain, float gain);

// Takes every queued buffer off the source.
void Ogg_UnqueueAll(uint32_t source);

// Resolves a streamed sound's file by the bundle file rules and keeps the
// path when the file exists; answers whether it does.
bool Ogg_ResolveSoundPath(CAudioSound* sound);
// Decodes a sound's whole Ogg image into a new buffer; 0 on failure.
int64_t DecompressOgg(CAudioSound* sound);
// Fills a sound's length, sample rate, channel count and total samples.
void Ogg_ReadSoundInfo(CAudioSound* sound);
