/*
 * Turns ranges of script buffers into library sounds, chains such sounds on play queues, and keeps
 * the records of streams that play from a file. A queued piece is an ordinary buffer sound whose
 * library buffer is queued on the source of the queue's voice. Once the source has processed it,
 * the piece is unqueued, freed and reported to the script as an event. The records live in the
 * tables of g_Audio, and an id is the base of its kind plus the slot. Voices are stopped before
 * the record they play is freed, and a destroyed stream also waits for the decoders.
 */
#include "audio/AudioBufferSound.h"

#include <algorithm>

#include "audio/Audio.h"
#include "audio/OggAudio.h"
#include "audio/backend/AudioLibrary.h"
#include "core/Console.h"
#include "core/Error.h"
#include "data/AsyncEvents.h"
#include "data/BufferTable.h"
#include "data/DsMap.h"
#include "lib/FileAccess.h"
#include "lib/SaveArea.h"

namespace
{

constexpr int kAudioPlaybackEvent = 74;
// Rates outside these bounds are clamped, not refused: 500 becomes 1000 and 96000 becomes 48000.
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 48000;
// The buffer-sound table grows a stretch at a time: a streaming script
// makes and frees many small sounds.
constexpr size_t kBufferSoundGrowth = 16;
constexpr float kQueuePriority = 10.0f;
constexpr int kStreamPathCapacity = 2048;

// The buffer sound or queue of an id of that kind, or null.
CAudioSound* BufferSoundOf(int id)
{
    // Audio_GetSound takes ids of several kinds, so the range is checked first. An id of another
    // kind must not reach the slot arithmetic in Audio_FreeBufferSound.
    return id >= kBufferSoundIdBase && id < kQueueIdBase ? Audio_GetSound(id) : nullptr;
}

CAudioSound* QueueOf(int id)
{
    return IsQueueId(id) ? Audio_GetSound(id) : nullptr;
}

bool KnownFormat(int format)
{
    return format == kBufferU8 || format == kBufferS16;
}

bool KnownChannels(int channels)
{
    return channels == kAudioMono || channels == kAudioStereo || channels == kAudio3D;
}

// audio_3d shares the mono formats, because OpenAL positions only mono buffers in space. The
// format must have passed KnownFormat: whatever is not kBufferU8 is taken as 16-bit.
al::SampleFormat LibraryFormat(int format, int channels)
{
    const bool stereo = channels == kAudioStereo;
    if (format == kBufferU8) return stereo ? al::SampleFormat::Stereo8 : al::SampleFormat::Mono8;
    return stereo ? al::SampleFormat::Stereo16 : al::SampleFormat::Mono16;
}

// Bytes of one sample for every channel: 16-bit stereo gives 2 * 2 = 4, 8-bit mono 1 * 1 = 1.
int FrameBytes(int format, int channels)
{
    return (format == kBufferS16 ? 2 : 1) * (channels == kAudioStereo ? 2 : 1);
}

// Tells the script that a piece has left the queue. The buffer index is -1 when no buffer sound
// held the library buffer, and queue_shutdown is 1 only for pieces returned because the queue is
// being freed.
void PostPlayback(int queueId, int bufferIndex, bool shutdown)
{
    const int map =
        DsMap_CreateFromPairs(3, "queue_id", double(queueId), nullptr, "buffer_id", double(bufferIndex),
                              nullptr, "queue_shutdown", shutdown ? 1.0 : 0.0, nullptr);
    Async_PostMapEvent(map, kAudioPlaybackEvent);
}

// Frees the buffer sound that held the library buffer; answers the index of
// the script buffer it came from, -1 when none held it.
int FreeSoundOfBuffer(uint32_t buffer)
{
    auto& table = g_Audio.bufferSounds;
    for (size_t i = 0; i < table.size(); ++i)
    {
        if (!table[i] || table[i]->alBuffer != int64_t{buffer}) continue;
        // Read before the free, which destroys the record that holds it.
        const int index = table[i]->bufferIndex;
        Audio_FreeBufferSound(kBufferSoundIdBase + static_cast<int>(i));
        return index;
    }
    return -1;
}

// Takes `count` processed pieces off the source, each freed and reported.
void ReturnProcessed(uint32_t source, int count, const CAudioVoice* voice, int queueId, bool shutdown)
{
    for (; count > 0; --count)
    {
        const uint32_t buffer = al::UnqueueBuffer(source);
        if (buffer == 0) break;
        // The buffer is off the source by now; OpenAL refuses to delete one that is still queued.
        const int bufferIndex = FreeSoundOfBuffer(buffer);
        if (IsQueueId(voice->soundId)) PostPlayback(queueId, bufferIndex, shutdown);
    }
}

// The queue's voice, set up the first time a piece is queued. It is looked
// up rather than remembered: a change of the channel count deletes voices.
CAudioVoice* QueueVoice(CAudioSound* queue, int queueId)
{
    if (CAudioVoice* voice = Audio_FindQueueVoice(queueId)) return voice;
    CAudioVoice* voice = Audio_AllocVoice(queueId, kQueuePriority);
    if (voice == nullptr) return nullptr;
    // The queue keeps this instance id for as long as the voice is found again, so pieces queued
    // one after another answer the same id.
    voice->instanceId = g_Audio.instanceCounter++;
    voice->soundId = queueId;
    voice->gain = 1.0f;
    voice->gainStepsLeft = 0;
    voice->listenerMask = g_Audio.listenerMask;
    voice->loop = false;
    voice->priority = kQueuePriority;
    const uint32_t source = Audio_VoiceSource(voice);
    al::SetSourcePlain(source, kPlainMaxDistance);
    al::SetSourceGain(source, queue->gain);
    al::SetSourcePitch(source, queue->pitch);
    return voice;
}

// Counts active voices only, unlike the loops that stop voices, which match on the sound id alone.
bool VoicesPlay(int soundId)
{
    for (auto& voice : g_Audio.voices)
        if (voice->active && voice->soundId == soundId) return true;
    return false;
}

} // namespace

// ---- buffer sounds ----

int Audio_CreateBufferSound(int bufferIndex, int format, int rate, int offset, int length, int channels)
{
    // Every check comes before a slot is taken or a library buffer made, so a refused call leaves
    // nothing to undo.
    if (!KnownFormat(format))
    {
        ShowError("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    IBuffer* buffer = GetIBuffer(bufferIndex);
    if (buffer == nullptr)
    {
        g_RunnerLog->Output("audio_create_buffer_sound: Invalid buffer id: %d\n", bufferIndex);
        return -1;
    }
    const int used = buffer->GetUsedSize();
    if (used == 0)
    {
        g_RunnerLog->Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n",
                            bufferIndex);
        return -1;
    }
    rate = std::clamp(rate, kLowestRate, kHighestRate);
    if (!KnownChannels(channels))
    {
        ShowError("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d",
                  false);
        return -1;
    }
    offset = std::max(offset, 0);
    // The sum is made in 64 bits so that a large offset and length cannot wrap around. The second
    // test catches an offset at the very end: with 100 bytes used, offset 100 and length 0 pass
    // the first one.
    if (int64_t{offset} + length > used || offset >= used)
    {
        g_RunnerLog->Output(
            "audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d",
            offset, length);
        return -1;
    }
    // The library takes whole sample frames only: anything else would leave
    // a sound without samples. The rest of the data is taken up to its last
    // whole frame; a length given must be whole frames.
    const int frameBytes = FrameBytes(format, channels);
    // Length 0 means the rest of the data. With 1003 bytes used, offset 2 and 4-byte frames, 1001
    // / 4 * 4 takes 1000 bytes. A negative length gets past the range check and is refused just
    // below.
    const int bytes = length == 0 ? (used - offset) / frameBytes * frameBytes : length;
    if (bytes <= 0 || bytes % frameBytes != 0)
    {
        g_RunnerLog->Output("audio_create_buffer_sound: length %d is not a whole number of %d-byte frames\n",
                            length, frameBytes);
        return -1;
    }

    const size_t slot = Audio_TakeSlot(g_Audio.bufferSounds, kBufferSoundGrowth);
    auto sound = std::make_unique<CAudioSound>();
    uint32_t name = 0;
    al::GenBuffers(1, &name);
    Audio_CheckALError("Audio_CreateBufferSound(1)");
    al::BufferData(name, LibraryFormat(format, channels), buffer->GetData() + offset, bytes, rate);
    Audio_CheckALError("Audio_CreateBufferSound(2)");
    sound->alBuffer = name;
    sound->channelCount = channels == kAudioStereo ? 2 : 1;
    sound->sampleRate = rate;
    // Seconds, at the clamped rate: 88200 bytes of 16-bit stereo at 44100 are 88200 / (44100 * 4)
    // = 0.5.
    sound->length = static_cast<float>(double(bytes) / (double(rate) * frameBytes));
    sound->bufferIndex = bufferIndex;
    // Paired with the RemoveUse in Audio_FreeBufferSound; each sound made from the buffer adds one
    // use.
    buffer->AddUse();
    g_Audio.bufferSounds[slot] = std::move(sound);
    return kBufferSoundIdBase + static_cast<int>(slot);
}

int Audio_FreeBufferSound(int id)
{
    CAudioSound* sound = BufferSoundOf(id);
    if (sound == nullptr) return 0;
    // Stopped first, since OpenAL does not delete a buffer that a source still holds.
    for (auto& voice : g_Audio.voices)
        if (voice->soundId == id) Audio_StopVoice(voice.get(), true);
    if (IBuffer* buffer = GetIBuffer(sound->bufferIndex)) buffer->RemoveUse();
    sound->Free();
    // The empty slot is open to Audio_TakeSlot again, so a later sound can get the same id.
    g_Audio.bufferSounds[static_cast<size_t>(id - kBufferSoundIdBase)].reset();
    return 1;
}

// ---- play queues ----

int Audio_CreatePlayQueue(int format, int rate, int channels)
{
    if (!KnownChannels(channels))
    {
        ShowError("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    rate = std::clamp(rate, kLowestRate, kHighestRate);
    if (!KnownFormat(format))
    {
        ShowError("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    const size_t slot = Audio_TakeSlot(g_Audio.queues, 1);
    auto queue = std::make_unique<CAudioSound>();
    // A queue has no samples of its own, only the format, rate and channels that each piece is
    // created with. Its voice is taken when the first piece arrives.
    queue->alBuffer = kNoBuffer;
    queue->sampleRate = rate;
    queue->queueFormat = format;
    queue->queueChannels = channels;
    queue->isPlayQueue = true;
    g_Audio.queues[slot] = std::move(queue);
    const int id = kQueueIdBase + static_cast<int>(slot);
    g_RunnerLog->Output("create queue %d\n", id);
    return id;
}

int Audio_QueueSound(int queueId, int bufferIndex, int offset, int length)
{
    if (Audio_NoAudio() || !Audio_Selected()) return -1;
    CAudioSound* queue = QueueOf(queueId);
    if (queue == nullptr)
    {
        g_RunnerLog->Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queueId);
        return -1;
    }
    const int soundId = Audio_CreateBufferSound(bufferIndex, queue->queueFormat, queue->sampleRate, offset,
                                                length, queue->queueChannels);
    const CAudioSound* piece = Audio_GetSound(soundId);
    // A refused piece comes back as -1, which is below the id base.
    if (soundId < kBufferSoundIdBase || piece == nullptr)
    {
        g_RunnerLog->Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", soundId);
        return -1;
    }
    CAudioVoice* voice = QueueVoice(queue, queueId);
    if (voice == nullptr)
    {
        // Every source plays something at least as important: the piece is not queued.
        g_RunnerLog->Output("audio_queue_buffer_sound : no voice for queue %d\n", queueId);
        // No source will ever hand this piece back, so it is freed here, which also drops its use
        // of the script buffer.
        Audio_FreeBufferSound(soundId);
        return -1;
    }
    const uint32_t source = Audio_VoiceSource(voice);
    if (piece->alBuffer != kNoBuffer)
    {
        const uint32_t buffer = static_cast<uint32_t>(piece->alBuffer);
        al::QueueBuffers(source, 1, &buffer);
        if (al::GetError() != 0)
            g_RunnerLog->Output("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
        // A looping source never counts its buffers as processed, so its pieces would never be
        // returned.
        al::SetSourceLooping(source, false);
    }
    if (al::GetError() != 0)
        g_RunnerLog->Output("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
    return voice->instanceId;
}

void Audio_QueueNotify(CAudioVoice* voice, int queueId, bool shutdown)
{
    // Audio_NotifyQueues passes null for a queue that has no voice, such as one nothing was queued
    // on yet.
    if (voice == nullptr || !Audio_VoiceHasSource(voice)) return;
    const uint32_t source = Audio_VoiceSource(voice);
    ReturnProcessed(source, al::GetBuffersProcessed(source), voice, queueId, shutdown);
}

void Audio_NotifyQueues()
{
    for (size_t i = 0; i < g_Audio.queues.size(); ++i)
    {
        if (!g_Audio.queues[i]) continue;
        const int id = kQueueIdBase + static_cast<int>(i);
        Audio_QueueNotify(Audio_FindQueueVoice(id), id, false);
    }
}

int Audio_FreePlayQueue(int queueId)
{
    CAudioSound* queue = QueueOf(queueId);
    if (queue == nullptr) return 0;
    if (CAudioVoice* voice = Audio_FindQueueVoice(queueId); voice != nullptr && Audio_VoiceHasSource(voice))
    {
        const uint32_t source = Audio_VoiceSource(voice);
        // A stopped source counts every queued piece as processed.
        al::SourcePlay(source);
        // The play before this matters: stopping a source that never started leaves it in its
        // initial state, where no piece counts as processed.
        al::SourceStop(source);
        // Done before the voice is stopped, while it still carries the queue's id: ReturnProcessed
        // posts events only for such a voice. With three pieces queued, three events go out with
        // queue_shutdown 1.
        ReturnProcessed(source, al::GetBuffersProcessed(source), voice, queueId, true);
        Audio_StopVoice(voice, true);
    }
    queue->Free();
    g_Audio.queues[static_cast<size_t>(queueId - kQueueIdBase)].reset();
    return 1;
}

// ---- streams ----

int Audio_CreateStream(const char* fileName)
{
    // Stays empty when neither place has the file, which is the test for failure below. A file in
    // the save area wins over a bundled one of the same name.
    char path[kStreamPathCapacity] = {};
    if (LoadSave_SaveFileExists(fileName))
        LoadSave_SaveFileName(path, kStreamPathCapacity, fileName);
    else if (LoadSave_BundleFileExists(fileName))
        LoadSave_BundleFileName(path, kStreamPathCapacity, fileName);
    if (path[0] == '\0')
    {
        g_RunnerLog->Output("audio_create_stream : could not file file '%s'\n", fileName);
        return -1;
    }
    const size_t slot = Audio_TakeSlot(g_Audio.streams, 1);
    auto stream = std::make_unique<CAudioSound>();
    stream->alBuffer = kNoBuffer;
    stream->streamed = true;
    stream->compressed = true;
    // Not known yet: the probe measures the file when the length is first asked for.
    stream->length = -1.0f;
    stream->fileName = path;
    stream->resolvedPath = path;
    g_Audio.streams[slot] = std::move(stream);
    const int id = kStreamIdBase + static_cast<int>(slot);
    g_RunnerLog->Output("create stream %d\n", id);
    return id;
}

int Audio_DestroyStream(int id)
{
    if (id < kStreamIdBase || id >= kFirstSoundInstanceId)
    {
        g_RunnerLog->Output("audio_destroy_stream : Invalid stream id: %d\n", id);
        return -1;
    }
    const size_t slot = static_cast<size_t>(id - kStreamIdBase);
    // Catches ids in the stream range that were never handed out, and streams already destroyed,
    // whose slot is empty.
    if (slot >= g_Audio.streams.size() || !g_Audio.streams[slot]) return -1;
    for (auto& voice : g_Audio.voices)
        if (voice->soundId == id) Audio_StopVoice(voice.get(), true);
    // The decoder threads carry the stops out at their next tick and may read
    // the record until then: it is freed once none holds it any more.
    g_Audio.retiredStreams.push_back({std::move(g_Audio.streams[slot]), id});
    // Frees the record at once if nothing uses it. Otherwise it stays on the retired list until a
    // later call finds it idle.
    Audio_FreeRetiredStreams(false);
    return 1;
}

// With `all` set, records are freed without asking whether they are in use, so the caller must be
// sure that no decoder still reads them.
void Audio_FreeRetiredStreams(bool all)
{
    auto& retired = g_Audio.retiredStreams;
    std::erase_if(retired,
                  [all](RetiredStream& stream)
                  {
                      // Voices are matched by the id kept beside the record, because its slot in
                      // the stream table is already empty; the decoders are asked about the record
                      // itself.
                      if (!all && (VoicesPlay(stream.id) || g_OggAudio.SoundInUse(stream.sound.get())))
                          return false;
                      stream.sound->Free();
                      return true;
                  });
}
