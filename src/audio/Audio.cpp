/*
 * Plays sounds through OpenAL sources and keeps the voices that stand for running plays, all in
 * the shared g_Audio. A play goes from Audio_PlaySimpleSound to Audio_AllocVoice, which finds,
 * makes or takes over a voice, and then to Audio_StartVoice; Ogg sounds are handed to g_OggAudio,
 * the others drive the source directly. Stops are soft by default: the voice falls silent at once
 * and Audio_Tick ends it on its next run. Audio_Tick also advances the fades, so it must run once
 * per step. Ids below kFirstSoundInstanceId name sounds, and instance ids name single plays, which
 * is why many functions branch on IsInstanceId.
 */
#include "audio/Audio.h"

#include <algorithm>

#include "audio/AudioBufferSound.h"
#include "audio/AudioGroup.h"
#include "audio/AudioQueries.h"
#include "audio/AudioRecording.h"
#include "audio/OggAudio.h"
#include "audio/SoundImage.h"
#include "audio/backend/AudioLibrary.h"
#include "core/Console.h"
#include "core/RunnerOptions.h"
#include "world/Room.h"

// Voices refer to their sources by index and to their sounds by id, so the tables in here must be
// emptied in the order that Audio_Quit and Audio_SetChannelCount follow.
AudioContext g_Audio;

namespace
{

constexpr int kDecoderThreads = 4;
// Puts a softly stopped voice below ordinary priorities, so Audio_AllocVoice takes it over before
// one that is still heard.
constexpr float kSoftStoppedPriority = -1e9f;
constexpr float kLowestPitch = 0.0039f;
constexpr float kHighestPitch = 256.0f;

// Null for an index outside the table and also for an empty slot within it, so callers need one
// test for both.
CAudioSound* SlotOf(std::vector<std::unique_ptr<CAudioSound>>& table, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return nullptr;
    return table[static_cast<size_t>(index)].get();
}

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// One tick of a fade: the step, then the clamp.
void StepFade(float& gain, float step, int& stepsLeft)
{
    gain = Clamp01(gain + step);
    --stepsLeft;
}

// The equal step that reaches the target in the given time. From 0 to 0.9 in 100 ms at room speed
// 30, a step lasts 33 ms, so 3 steps of 0.3 each. Audio_FadeSteps is at least 1, so the division
// is never by zero.
float FadeStep(float target, float current, int milliseconds)
{
    return static_cast<float>((double{target} - current) / Audio_FadeSteps(milliseconds));
}

// Changes only the stored gain. The voices hear it when Audio_Tick sets their source gains
// afterwards, so this has to run before that loop.
void FadeSounds(std::vector<std::unique_ptr<CAudioSound>>& table)
{
    for (auto& sound : table)
        if (sound && sound->gainStepsLeft > 0) StepFade(sound->gain, sound->gainStep, sound->gainStepsLeft);
}

// The voices of a sound id, or the one voice of an instance id.
template <typename Action> void ForVoicesOf(int id, Action action)
{
    if (IsInstanceId(id))
    {
        // A voice in a soft stop is not found, so an action on its instance id does nothing.
        if (CAudioVoice* voice = Audio_FindVoice(id)) action(voice);
        return;
    }
    // Idle voices keep their last sound id and are passed on too; the action has to test `active`
    // itself, as Audio_PauseVoice and Audio_ResumeVoice do.
    for (auto& voice : g_Audio.voices)
        if (voice->soundId == id) action(voice.get());
}

void DeleteSources()
{
    for (uint32_t source : g_Audio.sources)
        al::SetSourceBuffer(source, 0);
    if (!g_Audio.sources.empty())
        al::DeleteSources(static_cast<int>(g_Audio.sources.size()), g_Audio.sources.data());
    // With the table empty, Audio_VoiceHasSource is false for any voice left over, which keeps
    // later calls away from deleted sources.
    g_Audio.sources.clear();
}

void SetVoiceSourceGain(CAudioVoice* voice)
{
    // The heard gain is a product: voice 0.5, sound 0.8 and emitter 0.5 give 0.2. Callers make
    // sure that the voice has a source.
    const float emitterGain = voice->emitter != nullptr ? voice->emitter->gain : 1.0f;
    al::SetSourceGain(Audio_VoiceSource(voice),
                      voice->gain * Audio_GetSoundGain(voice->soundId) * emitterGain);
}

// A voice handed to a new play leaves the emitter it played on, whose step
// would otherwise move it, lend it its gain and stop it when freed.
CAudioVoice* Detached(CAudioVoice* voice)
{
    if (voice->emitter != nullptr) voice->emitter->RemoveVoice(voice);
    return voice;
}

// The bundle file of a streamed sound, found once.
void ResolveStreamPath(CAudioSound* sound)
{
    // The path is looked up at the first play and then reused; Audio_PrepareSound clears it, so
    // the next play looks again.
    if (!sound->streamed || !sound->resolvedPath.empty()) return;
    Ogg_ResolveSoundPath(sound);
}

} // namespace

// False for voices left after the sources were deleted or could not be made. Test this before
// calling Audio_VoiceSource, which indexes the table unchecked.
bool Audio_VoiceHasSource(const CAudioVoice* voice)
{
    return voice->sourceIndex >= 0 && static_cast<size_t>(voice->sourceIndex) < g_Audio.sources.size();
}

uint32_t Audio_VoiceSource(const CAudioVoice* voice)
{
    return g_Audio.sources[static_cast<size_t>(voice->sourceIndex)];
}

bool Audio_NoAudio()
{
    return g_RunnerOptions.noAudio;
}

bool Audio_Selected()
{
    return g_RunnerOptions.newAudio;
}

// Reading OpenAL's error state also resets it, so an error is reported once, by the first check
// after it. That check may come well after the call that failed.
bool Audio_CheckALError(const char* label)
{
    const int error = al::GetError();
    if (error == 0) return false;
    if (label != nullptr)
        g_RunnerLog->Output("OpenAL error: %d (%s)\n", error, label);
    else
        g_RunnerLog->Output("OpenAL error: %d\n", error);
    return true;
}

// ---- start-up and shutdown ----

void Audio_Init()
{
    if (Audio_NoAudio())
    {
        // Clearing the selection as well silences the functions that test Audio_Selected alone,
        // such as Audio_Tick and Audio_Quit.
        g_RunnerOptions.newAudio = false;
        return;
    }
    if (!Audio_Selected()) return;
    g_Audio.listenerExists = true;
    // Audio_CreateSources stores the count back into channelSetting, so a second start asks for
    // one source more unless Audio_Quit has reset the setting in between.
    Audio_CreateSources(g_Audio.channelSetting + 1);
    al::SetDistanceModel(al::DistanceModel::Inverse);
    al::SetListenerDefaultFrame();
    // The listener outlives a shutdown; the new context must hear its gain too.
    al::SetListenerGain(g_Audio.listenerGain);
    Audio_CheckALError("Audio_Init");
}

void Audio_CreateSources(int count)
{
    g_Audio.sources.assign(static_cast<size_t>(count), 0);
    if (!al::GenSources(count, g_Audio.sources.data()))
    {
        g_RunnerLog->Output("Error creating audio sources %d\n", al::GetError());
        // Voices play only on sources the library really made.
        g_Audio.sources.clear();
    }
    // After a failure the decoder is started for 0 sources. channelSetting still takes the
    // requested count, but Audio_AllocVoice limits itself to the sources that exist and so makes
    // no voice.
    g_OggAudio.Init(kDecoderThreads, static_cast<int>(g_Audio.sources.size()));
    g_Audio.channelSetting = count;
    Audio_CheckALError("Audio_CreateSources");
}

void Audio_SetChannelCount(int count)
{
    if (!Audio_Selected()) return;
    count = std::max(count, 2);
    // Compared with the sources that exist, not with channelSetting, so asking for the same count
    // again after a failed creation tries once more.
    if (static_cast<size_t>(count) == g_Audio.sources.size()) return;
    g_RunnerLog->Output("Audio setting channel count to %d\n", count);
    Audio_StopAll(true);
    // The decoder threads end before the voices and sources they drive go.
    g_OggAudio.Quit();
    DeleteSources();
    // A stream's voice, or one that never started, is still in its emitter's list.
    Audio_ClearEmitterVoices();
    // A voice's source index is its place in this table, so the voices go together with the old
    // sources and are numbered from 0 again. The sounds are kept.
    g_Audio.voices.clear();
    Audio_CreateSources(count);
}

void Audio_Quit()
{
    if (!Audio_Selected()) return;
    Audio_StopAll(true);
    // The decoder threads read the sound records they stream until they
    // stop; they are gone before any record is freed.
    g_OggAudio.Quit();
    Audio_FreeRetiredStreams(true);
    Audio_CloseRecorders();
    AudioGroup_Clear();
    Audio_ClearEmitterVoices();
    DeleteSources();
    // A later start (the next game in this process) makes the first source count again.
    g_Audio.channelSetting = kStartChannelSetting;
    // By now the decoder threads have ended and the sources are deleted, so nothing is still
    // playing from a sound when it is freed.
    for (auto* table : {&g_Audio.sounds, &g_Audio.bufferSounds, &g_Audio.queues, &g_Audio.streams})
    {
        for (auto& sound : *table)
            if (sound) sound->Free();
        table->clear();
    }
    g_Audio.voices.clear();
    g_Audio.soundNames.clear();
}

// ---- preparation ----

void Audio_PrepareSounds()
{
    if (Audio_NoAudio() || !Audio_Selected()) return;
    // Must come before the loop, because Audio_PrepareSound compares each sound's group with the
    // one asked for. Only group 0 is prepared here; sounds of other groups are passed over.
    AudioGroup_AssignSounds();
    for (auto& sound : g_Audio.sounds)
        if (sound) Audio_PrepareSound(sound.get(), 0);
}

void Audio_PrepareSound(CAudioSound* sound, int group)
{
    if (Audio_NoAudio() || sound->audioEntry == nullptr) return;
    // Without any groups each sound is put in group 0 and prepared, whatever group was asked for.
    if (AudioGroup_Count() == 0)
        sound->group = 0;
    else if (sound->group != group)
        return;
    if (sound->streamed)
    {
        sound->resolvedPath.clear();
    }
    else if (sound->decodeAtLoad)
    {
        // DecompressOgg receives nothing but the sound, so the data and length are set before the
        // call. Sounds that are merely `compressed` take the same two fields but get no buffer
        // here.
        sound->compressedData = sound->audioEntry;
        sound->compressedLength = sound->audioEntryLength;
        sound->alBuffer = DecompressOgg(sound);
    }
    else if (sound->compressed)
    {
        sound->compressedData = sound->audioEntry;
        sound->compressedLength = sound->audioEntryLength;
    }
    else if (SoundImage_Fits(sound->audioEntry, sound->audioEntryLength))
    {
        int alutError = 0;
        const uint32_t buffer =
            al::CreateBufferFromWavImage(sound->audioEntry, sound->audioEntryLength, &alutError);
        // The buffer is kept only when both error checks pass. Otherwise alBuffer stays as it was,
        // and Audio_StartVoice starts no plain sound whose alBuffer is below 1.
        if (alutError == 0 && al::GetError() == 0) sound->alBuffer = buffer;
    }
}

// ---- sounds and voices ----

CAudioSound* Audio_GetSound(int id)
{
    // Ids are split into rising bands, one per table, and the base of the band is subtracted:
    // kQueueIdBase + 2 is entry 2 of the queues. The tests rely on the bands being checked from
    // low to high. Instance ids lie above them all and give null.
    if (id < 0) return nullptr;
    if (id < kBufferSoundIdBase) return SlotOf(g_Audio.sounds, id);
    if (id < kQueueIdBase) return SlotOf(g_Audio.bufferSounds, id - kBufferSoundIdBase);
    if (id < kStreamIdBase) return SlotOf(g_Audio.queues, id - kQueueIdBase);
    if (id < kFirstSoundInstanceId) return SlotOf(g_Audio.streams, id - kStreamIdBase);
    return nullptr;
}

CAudioVoice* Audio_FindVoice(int instanceId)
{
    // Inactive voices are skipped because they keep the instance id of their last play. A softly
    // stopped one is skipped too, so for callers the play has ended as soon as the stop is asked
    // for.
    for (auto& voice : g_Audio.voices)
        if (voice->active && voice->stopCounter == 0 && voice->instanceId == instanceId) return voice.get();
    return nullptr;
}

CAudioVoice* Audio_FindQueueVoice(int queueId)
{
    // Does not ask for `active`, unlike Audio_FindVoice: a queue may own a voice before it has
    // started to play.
    for (auto& voice : g_Audio.voices)
        if (voice->stopCounter == 0 && voice->soundId == queueId) return voice.get();
    return nullptr;
}

CAudioVoice* Audio_AllocVoice(int soundId, float priority)
{
    if (Audio_NoAudio()) return nullptr;
    const CAudioSound* sound = Audio_GetSound(soundId);
    const bool newIsOgg = sound != nullptr && sound->IsOgg();
    // A queue keeps the one voice it has, so that its queued buffers stay on the same source.
    if (IsQueueId(soundId))
        if (CAudioVoice* voice = Audio_FindQueueVoice(soundId)) return voice;

    for (auto& owned : g_Audio.voices)
    {
        CAudioVoice* voice = owned.get();
        // The source of a queue can have stopped while buffers are still on it; giving the voice
        // away would lose them.
        if (IsQueueId(voice->soundId) && Audio_VoiceHasSource(voice) &&
            al::GetBuffersQueued(Audio_VoiceSource(voice)) > 0)
            continue;
        if (!voice->active) return Detached(voice);
        if (!voice->isOggVoice)
        {
            // A plain voice does not notice its own end, so the source is asked. A voice without a
            // source counts as ended.
            const al::SourceState state = Audio_VoiceHasSource(voice)
                                              ? al::GetSourceState(Audio_VoiceSource(voice))
                                              : al::SourceState::Stopped;
            if (state == al::SourceState::Stopped || state == al::SourceState::Initial)
            {
                // Leaves the emitter and notifies the queue, so this path needs no Detached.
                Audio_ReleaseVoice(voice);
                return voice;
            }
        }
        else if (voice->stopped && newIsOgg && voice->stopCounter == 0)
            return Detached(voice);
    }

    // A voice needs a source of its own.
    const size_t limit =
        std::min(static_cast<size_t>(std::max(g_Audio.channelSetting, 0)), g_Audio.sources.size());
    if (g_Audio.voices.size() < limit)
    {
        auto voice = std::make_unique<CAudioVoice>();
        // Voice n owns source n. Voices are added at the end and removed only all at once, so no
        // two share a source; erasing a single voice would break this.
        voice->sourceIndex = static_cast<int>(g_Audio.voices.size());
        voice->listenerMask = g_Audio.listenerMask;
        g_Audio.voices.push_back(std::move(voice));
        return g_Audio.voices.back().get();
    }

    CAudioVoice* lowest = nullptr;
    for (auto& owned : g_Audio.voices)
    {
        CAudioVoice* voice = owned.get();
        // Only a strictly lower priority gives way, and a plain sound never takes a stream's
        // voice. With plain voices at 5, 3 and 3, a request at 4 gets the first 3, while a request
        // at 3 gets none.
        if (voice->priority >= priority || (!newIsOgg && voice->isOggVoice)) continue;
        if (lowest == nullptr || voice->priority < lowest->priority) lowest = voice;
    }
    if (lowest == nullptr) return nullptr;
    Audio_StopVoice(lowest, true);
    // A stream voice is not released by its hard stop, so a soft stop it was
    // under would still run out on the new play at the next tick.
    lowest->stopCounter = 0;
    return Detached(lowest);
}

bool Audio_StartVoice(CAudioSound* sound, CAudioVoice* voice)
{
    if (Audio_NoAudio() || !Audio_VoiceHasSource(voice)) return false;
    const uint32_t source = Audio_VoiceSource(voice);
    bool started = false;
    if (sound->isPlayQueue)
    {
        // The buffers of a queue are already on its source, so there is nothing to attach.
        al::SourcePlay(source);
        started = true;
    }
    else if (sound->IsOgg())
    {
        ResolveStreamPath(sound);
        started = g_OggAudio.PlaySound(voice->sourceIndex, sound, voice->loop, sound->startOffset) != -1;
    }
    else if (sound->alBuffer >= 1)
    {
        al::SetSourceBuffer(source, static_cast<uint32_t>(sound->alBuffer));
        if (al::GetError() != 0) g_RunnerLog->Output("Error setting sample buffer\n");
        al::SetSourceLooping(source, voice->loop);
        if (sound->startOffset > 0.0f)
        {
            // The offset refers to the buffer on the source, so the buffer is attached first.
            al::SetSourceSecOffset(source, sound->startOffset);
            Audio_CheckALError("set track position offset failed");
        }
        al::SourcePlay(source);
        started = true;
    }
    // A failed start leaves the flags as they were, so a voice that was idle remains free for the
    // next Audio_AllocVoice.
    if (started)
    {
        voice->stopped = false;
        voice->isOggVoice = sound->IsOgg();
        voice->active = true;
    }
    return started;
}

// Answers the new instance id; 0 when no such sound exists; -1 when audio is off, the group is not
// loaded, no voice is free or the queue is already playing.
int Audio_PlaySimpleSound(int soundId, double priority, int loop)
{
    if (Audio_NoAudio() || !Audio_Selected()) return -1;
    CAudioSound* sound = Audio_GetSound(soundId);
    if (sound == nullptr)
    {
        g_RunnerLog->Output("Error: no sound exists for soundid %d\n", soundId);
        return 0;
    }
    if (!AudioGroup_IsLoaded(sound->group))
    {
        g_RunnerLog->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId).c_str(),
                            sound->group);
        return -1;
    }
    CAudioVoice* voice = Audio_AllocVoice(soundId, static_cast<float>(priority));
    if (voice == nullptr) return -1;
    const uint32_t source = Audio_VoiceSource(voice);
    if (sound->isPlayQueue && al::GetSourceState(source) == al::SourceState::Playing) return -1;
    if (const int error = al::GetError()) g_RunnerLog->Output("Error before playing sample %d\n", error);

    // Each play gets a fresh id, so an id kept from an earlier play on this voice no longer
    // matches anything.
    voice->instanceId = g_Audio.instanceCounter++;
    voice->soundId = soundId;
    voice->gain = 1.0f;
    voice->gainStepsLeft = 0;
    voice->listenerMask = g_Audio.listenerMask;
    voice->loop = loop > 0;
    voice->priority = static_cast<float>(priority);

    // The voice's own gain was just set to 1, so the sound's gain stands alone here; the next
    // Audio_Tick sets the full product.
    al::SetSourceGain(source, sound->gain);
    al::SetSourcePitch(source, sound->pitch);
    al::SetSourcePlain(source, kPlainMaxDistance);
    Audio_StartVoice(sound, voice);
    if (const int error = al::GetError()) g_RunnerLog->Output("Error playing simple sound %d\n", error);
    return voice->instanceId;
}

void Audio_StopVoice(CAudioVoice* voice, bool now)
{
    if (Audio_NoAudio() || voice == nullptr) return;
    // An inactive queue voice is let through, because its release has to notify the queue even if
    // it never played.
    if (!voice->active && !IsQueueId(voice->soundId)) return;
    if (now)
    {
        // For a stream this flag is what lets Audio_AllocVoice hand the voice to another stream
        // before the poll has released it. For other sounds Audio_ReleaseVoice clears it again
        // below.
        voice->stopped = true;
        const CAudioSound* sound = Audio_GetSound(voice->soundId);
        if (sound != nullptr && sound->IsOgg())
        {
            // The stream poll releases the voice once its channel has closed.
            g_OggAudio.StopSound(voice->sourceIndex);
            return;
        }
        if (Audio_VoiceHasSource(voice))
        {
            al::SourceStop(Audio_VoiceSource(voice));
            if (const int error = al::GetError())
                g_RunnerLog->Output("Error stopping sound %d error code %d\n", voice->soundId, error);
        }
        Audio_ReleaseVoice(voice);
        return;
    }
    if (voice->stopCounter != 0) return;
    // The first half of a soft stop: the voice is silent from now on and Audio_Tick does the hard
    // stop. Repeated soft stops return above, so they cannot delay it.
    voice->stopCounter = 1;
    voice->gain = 0.0f;
    voice->priority = kSoftStoppedPriority;
    if (Audio_VoiceHasSource(voice)) al::SetSourceGain(Audio_VoiceSource(voice), 0.0f);
}

void Audio_ReleaseVoice(CAudioVoice* voice)
{
    // The voice stays in the table and keeps its source index for the next play; only its ties to
    // the emitter, the queue and the buffer are cut. The queue is notified before the buffer is
    // taken off the source.
    voice->active = false;
    voice->stopCounter = 0;
    voice->stopped = false;
    if (voice->emitter != nullptr) voice->emitter->RemoveVoice(voice);
    if (IsQueueId(voice->soundId)) Audio_QueueNotify(voice, voice->soundId, true);
    if (Audio_VoiceHasSource(voice)) al::SetSourceBuffer(Audio_VoiceSource(voice), 0);
}

void Audio_StopSound(int id)
{
    if (IsInstanceId(id))
    {
        Audio_StopVoice(Audio_FindVoice(id), false);
        return;
    }
    // Voices already stopped hard are left alone; streams can stay in that state until the poll
    // releases them.
    for (auto& voice : g_Audio.voices)
        if (voice->soundId == id && !voice->stopped) Audio_StopVoice(voice.get(), false);
}

void Audio_StopAll(bool now)
{
    for (auto& voice : g_Audio.voices)
        Audio_StopVoice(voice.get(), now);
}

// The stops are soft, so Audio_GroupIsSilent does not turn true in the same call; the voices stay
// active until a later tick has ended them.
void Audio_StopGroup(int group)
{
    for (auto& voice : g_Audio.voices)
    {
        const CAudioSound* sound = Audio_GetSound(voice->soundId);
        if (voice->active && sound != nullptr && sound->group == group) Audio_StopVoice(voice.get(), false);
    }
}

void Audio_PauseVoice(CAudioVoice* voice)
{
    if (voice == nullptr || !voice->active || !Audio_VoiceHasSource(voice)) return;
    const CAudioSound* sound = Audio_GetSound(voice->soundId);
    if (sound == nullptr) return;
    // Streams are paused through the decoder, by source index, and not on the source behind its
    // back.
    if (sound->IsOgg())
    {
        g_OggAudio.PauseSound(voice->sourceIndex);
        return;
    }
    if (al::GetSourceState(Audio_VoiceSource(voice)) != al::SourceState::Playing) return;
    al::SourcePause(Audio_VoiceSource(voice));
    if (const int error = al::GetError())
        g_RunnerLog->Output("Error pausing sound %d error code %d\n", voice->soundId, error);
}

void Audio_ResumeVoice(CAudioVoice* voice)
{
    if (voice == nullptr || !voice->active || !Audio_VoiceHasSource(voice)) return;
    const CAudioSound* sound = Audio_GetSound(voice->soundId);
    if (sound == nullptr) return;
    if (sound->IsOgg())
    {
        g_OggAudio.ResumeSound(voice->sourceIndex);
        return;
    }
    // Playing a source that is already playing starts it over in OpenAL, so only a paused one is
    // resumed.
    if (al::GetSourceState(Audio_VoiceSource(voice)) != al::SourceState::Paused) return;
    al::SourcePlay(Audio_VoiceSource(voice));
    if (const int error = al::GetError())
        g_RunnerLog->Output("Error resuming sound %d error code %d\n", voice->soundId, error);
}

void Audio_PauseSound(int id)
{
    ForVoicesOf(id, Audio_PauseVoice);
}

void Audio_ResumeSound(int id)
{
    ForVoicesOf(id, Audio_ResumeVoice);
}

void Audio_PauseAll()
{
    for (auto& voice : g_Audio.voices)
        if (voice->active) Audio_PauseVoice(voice.get());
}

void Audio_ResumeAll()
{
    for (auto& voice : g_Audio.voices)
        if (voice->active) Audio_ResumeVoice(voice.get());
}

// ---- gain and pitch ----

int Audio_FadeSteps(int milliseconds)
{
    // A room of speed 0 fades like no room at all.
    int speed = g_RunRoom != nullptr ? g_RunRoom->GetSpeed() : 30;
    if (speed == 0) speed = 30;
    // Whole milliseconds: at speed 60 a step is 16 ms, so a fade of 500 ms takes 31 steps. Speeds
    // above 1000 would give 0 and a division by zero, hence the lower bound of 1. A fade shorter
    // than one step still takes one.
    const int msPerStep = std::max(1, 1000 / speed);
    return std::max(1, milliseconds / msPerStep);
}

void Audio_SetGain(int id, float gain, int milliseconds)
{
    if (Audio_NoAudio() || !Audio_Selected()) return;
    if (IsInstanceId(id))
    {
        Audio_SetVoiceGain(Audio_FindVoice(id), gain, milliseconds);
        return;
    }
    CAudioSound* sound = Audio_GetSound(id);
    if (sound == nullptr) return;
    if (milliseconds != 0)
    {
        // Measured from the present gain, so a new fade takes over smoothly from one that is still
        // running.
        sound->gainStep = FadeStep(gain, sound->gain, milliseconds);
        sound->gainStepsLeft = Audio_FadeSteps(milliseconds);
        return;
    }
    // Setting the gain it already has still goes on while a fade is running, because that fade
    // must be cancelled.
    if (sound->gain == gain && sound->gainStepsLeft == 0) return;
    sound->gain = gain;
    sound->gainStepsLeft = 0;
    Audio_ApplySoundGain(id);
}

void Audio_SetVoiceGain(CAudioVoice* voice, float gain, int milliseconds)
{
    if (voice == nullptr) return;
    if (milliseconds != 0)
    {
        voice->gainStep = FadeStep(gain, voice->gain, milliseconds);
        voice->gainStepsLeft = Audio_FadeSteps(milliseconds);
        return;
    }
    if (voice->gain == gain && voice->gainStepsLeft == 0) return;
    voice->gain = gain;
    voice->gainStepsLeft = 0;
    Audio_ApplyVoiceGain(voice);
}

void Audio_ApplyVoiceGain(CAudioVoice* voice)
{
    // A softly stopped voice is passed over: setting its gain could make it heard again before the
    // tick ends it.
    if (voice->active && voice->stopCounter == 0 && Audio_VoiceHasSource(voice)) SetVoiceSourceGain(voice);
}

void Audio_ApplySoundGain(int soundId)
{
    for (auto& voice : g_Audio.voices)
        if (voice->soundId == soundId) Audio_ApplyVoiceGain(voice.get());
}

float Audio_GetSoundGain(int id)
{
    const CAudioSound* sound = Audio_NoAudio() ? nullptr : Audio_GetSound(id);
    // Falls back to 1, the neutral factor in SetVoiceSourceGain, while Audio_GetGain reports 0 for
    // an id it does not find.
    return sound != nullptr ? sound->gain : 1.0f;
}

float Audio_GetGain(int id)
{
    if (Audio_NoAudio() || !Audio_Selected()) return 0.0f;
    if (IsInstanceId(id))
    {
        const CAudioVoice* voice = Audio_FindVoice(id);
        return voice != nullptr ? voice->gain : 0.0f;
    }
    const CAudioSound* sound = Audio_GetSound(id);
    return sound != nullptr ? sound->gain : 0.0f;
}

void Audio_SetPitch(int id, float pitch)
{
    if (Audio_NoAudio() || !Audio_Selected()) return;
    pitch = std::clamp(pitch, kLowestPitch, kHighestPitch);
    if (IsInstanceId(id))
    {
        CAudioVoice* voice = Audio_FindVoice(id);
        if (voice == nullptr) return;
        voice->pitch = pitch;
        if (Audio_VoiceHasSource(voice)) al::SetSourcePitch(Audio_VoiceSource(voice), pitch);
        return;
    }
    // The stored pitch serves later plays; the loop updates those now running. On an emitter the
    // two pitches multiply: 1.5 on an emitter at 2 plays at 3.
    if (CAudioSound* sound = Audio_GetSound(id)) sound->pitch = pitch;
    for (auto& voice : g_Audio.voices)
        if (voice->active && voice->stopCounter == 0 && voice->soundId == id &&
            Audio_VoiceHasSource(voice.get()))
            al::SetSourcePitch(Audio_VoiceSource(voice.get()),
                               voice->emitter != nullptr ? pitch * voice->emitter->pitch : pitch);
}

float Audio_GetPitch(int id)
{
    if (Audio_NoAudio() || !Audio_Selected()) return 1.0f;
    if (IsInstanceId(id))
    {
        const CAudioVoice* voice = Audio_FindVoice(id);
        return voice != nullptr ? voice->pitch : 1.0f;
    }
    const CAudioSound* sound = Audio_GetSound(id);
    return sound != nullptr ? sound->pitch : 1.0f;
}

void Audio_SetMasterGain(int listener, double gain)
{
    if (Audio_NoAudio() || !Audio_Selected() || listener != 0) return;
    // Kept as well as sent, so that Audio_Init can give it to a new context. Negative gains become
    // 0; there is no upper limit.
    g_Audio.listenerGain = static_cast<float>(std::max(gain, 0.0));
    al::SetListenerGain(g_Audio.listenerGain);
}

double Audio_GetMasterGain(int listener)
{
    return listener == 0 && g_Audio.listenerExists ? g_Audio.listenerGain : 0.0;
}

void Audio_SetGroupGain(int group, float gain, int milliseconds)
{
    // The index can be used as the id because the ids of this table start at 0. Buffer sounds,
    // queues and streams are not touched.
    for (size_t i = 0; i < g_Audio.sounds.size(); ++i)
        if (g_Audio.sounds[i] && g_Audio.sounds[i]->group == group)
            Audio_SetGain(static_cast<int>(i), gain, milliseconds);
}

bool Audio_GroupIsSilent(int group)
{
    for (auto& voice : g_Audio.voices)
    {
        const CAudioSound* sound = Audio_GetSound(voice->soundId);
        // Voices that are paused or in a soft stop are still active, so they keep the group from
        // being silent.
        if (voice->active && sound != nullptr && sound->group == group) return false;
    }
    return true;
}

void Audio_UnbindGroup(int group)
{
    for (auto& voice : g_Audio.voices)
    {
        const CAudioSound* sound = Audio_GetSound(voice->soundId);
        // OpenAL will not delete a buffer that a source still holds, and idle voices can still
        // hold one. Active voices are skipped, so the group is fully unbound only once
        // Audio_GroupIsSilent is true.
        if (!voice->active && sound != nullptr && sound->group == group && Audio_VoiceHasSource(voice.get()))
            al::SetSourceBuffer(Audio_VoiceSource(voice.get()), 0);
    }
}

// ---- the tick ----

void Audio_Tick()
{
    if (!Audio_Selected()) return;
    AudioGroup_Tick();
    if (g_Audio.listenerExists) g_Audio.listener.Apply();
    Audio_CheckALError("Audio_Tick Start");
    // Streams are polled before the voice loop, so voices whose channel has closed can be released
    // before their gains are set.
    g_OggAudio.Tick(g_Audio.voices);
    Audio_FreeRetiredStreams(false);
    FadeSounds(g_Audio.sounds);
    FadeSounds(g_Audio.bufferSounds);
    FadeSounds(g_Audio.queues);
    for (auto& owned : g_Audio.voices)
    {
        CAudioVoice* voice = owned.get();
        if (!voice->active) continue;
        if (voice->stopCounter > 0)
        {
            // A soft stop set the counter to 1, so it becomes 2 here and the hard stop follows. A
            // plain voice is then released with the counter at 0. A stream may stay active at 2
            // until its channel closes; if it is still there at the next tick, the counter reaches
            // 3 and is cleared.
            ++voice->stopCounter;
            if (voice->stopCounter == 2)
                Audio_StopVoice(voice, true);
            else if (voice->stopCounter > 2)
                voice->stopCounter = 0;
            continue;
        }
        if (voice->gainStepsLeft > 0) StepFade(voice->gain, voice->gainStep, voice->gainStepsLeft);
        // Set on each tick even without a fade of the voice's own, as the sound's or the emitter's
        // gain may have changed since the last one.
        if (Audio_VoiceHasSource(voice)) SetVoiceSourceGain(voice);
    }
    Audio_EmitterStep();
    Audio_CaptureTick();
    Audio_NotifyQueues();
    if (const int error = al::GetError())
        g_RunnerLog->Output("OpenAL error: %d (%s)\n", error, "Audio_Tick End");
}
