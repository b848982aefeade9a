/*
 * Answers questions about sounds and voices, and reads or moves playback positions. An id can name
 * a playing instance, a queue or a sound in the table, so functions that accept several kinds test
 * for the instance and queue ranges first and treat the rest as a sound. Ogg sounds are handled
 * through their stream channel, the others through their OpenAL source or buffer. Lengths and
 * sample rates are worked out on first need and kept in the sound record.
 */
#include "audio/AudioQueries.h"

#include <cmath>
#include <cstring>

#include "audio/Audio.h"
#include "audio/OggAudio.h"
#include "audio/backend/AudioLibrary.h"
#include "core/Console.h"

namespace
{

constexpr const char* kUndefinedName = "<undefined>";

// A voice without a source counts as stopped, so callers need no check of their own.
al::SourceState StateOf(const CAudioVoice* voice)
{
    return Audio_VoiceHasSource(voice) ? al::GetSourceState(Audio_VoiceSource(voice))
                                       : al::SourceState::Stopped;
}

// A sound id asks every voice that plays it; an instance id asks its own voice.
bool AnyVoice(int id, bool (*test)(const CAudioVoice*))
{
    // The voice may be null here when the instance has ended; both tests passed to this function
    // answer false for null.
    if (IsInstanceId(id)) return test(Audio_FindVoice(id));
    for (auto& voice : g_Audio.voices)
        if (voice->soundId == id && test(voice.get())) return true;
    return false;
}

float StreamTrackPos(const CAudioVoice* voice, CAudioSound* sound)
{
    if (voice->stopped) return 0.0f;
    // The rate is filled in on first need, as the division below can't do without it.
    if (sound->sampleRate < 1) Ogg_ReadSoundInfo(sound);
    // For a streaming source OpenAL counts this offset from the start of the buffers still queued,
    // so the blocks already played and taken off the queue must be added to it.
    const int sampleOffset =
        Audio_VoiceHasSource(voice) ? al::GetSourceSampleOffset(Audio_VoiceSource(voice)) : 0;
    Audio_CheckALError("Audio_GetTrackPos");
    const SOggChannel* channel = g_OggAudio.FindChannel(voice->sourceIndex);
    if (channel == nullptr || sound->sampleRate < 1) return 0.0f;
    const int channels = sound->channelCount > 0 ? sound->channelCount : 1;
    // A sample is 2 bytes, so a stereo block holds one sample pair for every 4 bytes. The 64-bit
    // type keeps the product with blocksPlayed from overflowing in a long stream.
    const int64_t samplesPerBlock = kOggBlockBytes / (channels * 2);
    const float position = static_cast<float>(samplesPerBlock * channel->blocksPlayed + sampleOffset) /
                               static_cast<float>(sound->sampleRate) +
                           channel->positionSeconds;
    // The block count runs on across loops. With a length of 10 seconds, a position of 23.5
    // becomes 3.5 for a looping voice and 10 for one that doesn't loop.
    if (position <= sound->length) return position;
    return voice->loop && sound->length > 0.0f ? std::fmod(position, sound->length) : sound->length;
}

} // namespace

bool Audio_VoiceIsPlaying(const CAudioVoice* voice)
{
    if (voice == nullptr || !voice->active) return false;
    const CAudioSound* sound = Audio_GetSound(voice->soundId);
    // An OpenAL source stops by itself when its queue runs dry, which needn't be the end of a
    // stream, so an active Ogg voice counts as playing without asking the source.
    if (sound != nullptr && sound->IsOgg()) return true;
    const al::SourceState state = StateOf(voice);
    // A paused voice still counts as playing, so audio_is_playing and audio_is_paused can both be
    // true for it.
    return state == al::SourceState::Playing || state == al::SourceState::Paused;
}

bool Audio_VoiceIsPaused(const CAudioVoice* voice)
{
    return voice != nullptr && voice->active && StateOf(voice) == al::SourceState::Paused;
}

bool Audio_IsPlaying(int id)
{
    if (Audio_NoAudio() || !Audio_Selected()) return false;
    return AnyVoice(id, Audio_VoiceIsPlaying);
}

bool Audio_IsPaused(int id)
{
    if (Audio_NoAudio() || !Audio_Selected()) return false;
    return AnyVoice(id, Audio_VoiceIsPaused);
}

bool Audio_Exists(int id)
{
    if (Audio_NoAudio()) return false;
    // An instance exists only while its voice plays or is paused. Any other id has to name a
    // filled slot of the sound table.
    if (IsInstanceId(id) && Audio_VoiceIsPlaying(Audio_FindVoice(id))) return true;
    return id >= 0 && static_cast<size_t>(id) < g_Audio.sounds.size() &&
           g_Audio.sounds[static_cast<size_t>(id)];
}

int Audio_GetType(int id)
{
    if (Audio_NoAudio()) return -1;
    const CAudioSound* sound = Audio_GetSound(id);
    if (sound == nullptr) return -1;
    // 1 for a streamed sound and 0 for one held in memory; -1 above means that there is no such
    // sound.
    return sound->streamed ? 1 : 0;
}

std::string Audio_GetName(int id)
{
    if (!Audio_Selected()) return kUndefinedName;
    if (IsInstanceId(id))
    {
        const CAudioVoice* voice = Audio_FindVoice(id);
        // An instance that has ended becomes -1, which the range check below turns into the
        // undefined name.
        id = voice != nullptr ? voice->soundId : -1;
    }
    if (id < 0 || static_cast<size_t>(id) >= g_Audio.soundNames.size()) return kUndefinedName;
    const auto& name = g_Audio.soundNames[static_cast<size_t>(id)];
    return name ? *name : kUndefinedName;
}

int Audio_FindSound(const char* name)
{
    // Searches from the end, so of two sounds with the same name the one with the higher index is
    // found. Decrementing inside the test lets the unsigned index reach 0 without wrapping.
    for (size_t i = g_Audio.soundNames.size(); i-- > 0;)
        if (g_Audio.soundNames[i] && *g_Audio.soundNames[i] == name) return static_cast<int>(i);
    return -1;
}

int Audio_GetSoundCount()
{
    return static_cast<int>(g_Audio.soundNames.size());
}

std::string Audio_GetSoundName(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= g_Audio.soundNames.size()) return kUndefinedName;
    const auto& name = g_Audio.soundNames[static_cast<size_t>(index)];
    return name ? *name : kUndefinedName;
}

int Audio_System()
{
    return Audio_Selected() ? 1 : 0;
}

float Audio_GetSoundLength(int id)
{
    if (Audio_NoAudio() || !Audio_Selected()) return -1.0f;
    CAudioSound* sound = nullptr;
    if (IsInstanceId(id))
    {
        const CAudioVoice* voice = Audio_FindVoice(id);
        sound = voice != nullptr ? Audio_GetSound(voice->soundId) : nullptr;
    }
    else
    {
        sound = Audio_GetSound(id);
    }
    if (sound == nullptr) return -1.0f;
    // A negative length means not yet known. Once worked out it is kept, so the steps below run
    // only until they succeed.
    if (sound->length >= 0.0f) return sound->length;
    if (sound->IsOgg())
    {
        Ogg_ReadSoundInfo(sound);
        return sound->length;
    }
    // Nothing is stored here, so a later call can still find the length once the buffer exists.
    if (sound->alBuffer == kNoBufferYet) return sound->length;
    // OpenAL holds an error until it is read. This clears an older one, so that the check below
    // speaks only of the buffer query.
    al::GetError();
    const al::BufferInfo info = al::GetBufferInfo(static_cast<uint32_t>(sound->alBuffer));
    if (al::GetError() != 0 || info.channels <= 0 || info.bits < 8 || info.frequency <= 0) return -1.0f;
    // 176400 bytes of 16-bit stereo give 176400 / 2 / 2 = 44100 samples, which last 1 second at
    // 44100 Hz. The test for at least 8 bits keeps the divisor from being 0.
    const int samples = info.size / info.channels / (info.bits / 8);
    sound->length = static_cast<float>(samples) / static_cast<float>(info.frequency);
    return sound->length;
}

void Audio_SetTrackPos(int id, float seconds)
{
    seconds = std::max(seconds, 0.0f);
    if (IsInstanceId(id))
    {
        CAudioVoice* voice = Audio_FindVoice(id);
        if (voice == nullptr) return;
        const CAudioSound* sound = Audio_GetSound(voice->soundId);
        if (sound != nullptr && sound->IsOgg())
        {
            g_OggAudio.SetSoundPosition(voice->sourceIndex, seconds);
        }
        else if (Audio_VoiceIsPlaying(voice) && Audio_VoiceHasSource(voice))
        {
            al::SetSourceSecOffset(Audio_VoiceSource(voice), seconds);
            Audio_CheckALError("Set track position failed");
        }
        return;
    }
    if (IsQueueId(id))
    {
        g_RunnerLog->Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
        return;
    }
    CAudioSound* sound = Audio_GetSound(id);
    // For a sound id only the start offset changes; playing voices aren't touched. The offset must
    // lie before the end: 10.0 is ignored for a sound of 10 seconds, and any offset is ignored
    // while the length is unknown, since -1 is below them all.
    if (sound != nullptr && seconds < Audio_GetSoundLength(id)) sound->startOffset = seconds;
}

float Audio_GetTrackPos(int id)
{
    const CAudioVoice* voice = nullptr;
    if (IsInstanceId(id))
    {
        voice = Audio_FindVoice(id);
    }
    else if (IsQueueId(id))
    {
        // A queue's position can be read although it can't be set.
        voice = Audio_FindQueueVoice(id);
    }
    else
    {
        // A sound id has no single position, so this gives back the start offset that
        // Audio_SetTrackPos stored.
        const CAudioSound* sound = Audio_GetSound(id);
        return sound != nullptr ? sound->startOffset : 0.0f;
    }
    if (voice == nullptr) return 0.0f;
    CAudioSound* sound = Audio_GetSound(voice->soundId);
    if (sound == nullptr) return 0.0f;
    // A source that plays one whole buffer knows its own position; a stream needs the sum made in
    // StreamTrackPos.
    if (!sound->IsOgg())
        return Audio_VoiceHasSource(voice) ? al::GetSourceSecOffset(Audio_VoiceSource(voice)) : 0.0f;
    return StreamTrackPos(voice, sound);
}
