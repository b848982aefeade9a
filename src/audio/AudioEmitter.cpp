/*
 * Keeps the emitters in a table whose index is the script's id, and plays sounds on them or at a
 * fixed point. A play gets its voice from VoiceForPlay, sets the source's gain, pitch, falloff and
 * place, and then starts it. Position and velocity setters only store, and Audio_EmitterStep sends
 * the values on; falloff and pitch go straight to the voices, because the step does not send them.
 * Emitters point to voices they do not own, so an entry must be emptied before its voice goes
 * away.
 */
#include "audio/AudioEmitter.h"

#include <algorithm>
#include <memory>

#include "audio/Audio.h"
#include "audio/AudioGroup.h"
#include "audio/AudioQueries.h"
#include "audio/backend/AudioLibrary.h"
#include "core/Console.h"
#include "data/DsMap.h"

namespace
{

// The table grows by eight slots at a time. The first create on an empty table answers 0 and
// leaves slots 1 to 7 null, and later creates fill those before the table grows again.
constexpr size_t kEmitterGrowth = 8;

// Models 0 to 6 of the scripts, in their order.
constexpr al::DistanceModel kFalloffModels[] = {
    al::DistanceModel::None,
    al::DistanceModel::Inverse,
    al::DistanceModel::InverseClamped,
    al::DistanceModel::Linear,
    al::DistanceModel::LinearClamped,
    al::DistanceModel::Exponent,
    al::DistanceModel::ExponentClamped,
};

// The mask is copied from the global one at this moment, so a later Audio_SetListenerMask does not
// reach emitters that already exist.
std::unique_ptr<CAudioEmitter> NewEmitter()
{
    auto emitter = std::make_unique<CAudioEmitter>();
    emitter->listenerMask = g_Audio.listenerMask;
    return emitter;
}

// The emitter a setter or getter works on: none with -noaudio, when this
// system is not selected, or for an id outside the table or an empty slot.
CAudioEmitter* EmitterOf(int id)
{
    // The active flag is not tested here, so the settings of a freed emitter can still be read and
    // written through its id.
    if (Audio_NoAudio() || !Audio_Selected()) return nullptr;
    if (id < 0 || static_cast<size_t>(id) >= g_Audio.emitters.size()) return nullptr;
    return g_Audio.emitters[static_cast<size_t>(id)].get();
}

// A voice whose stopCounter is not 0 does not count as live, so freeing an emitter does not stop
// it a second time and a pitch change passes it by.
bool VoiceIsLive(const CAudioVoice* voice)
{
    return voice->active && voice->stopCounter == 0 && Audio_VoiceHasSource(voice);
}

void LogErrorAs(const char* line)
{
    if (al::GetError() != 0) g_RunnerLog->Output("%s", line);
}

// The common opening of the two positioned plays: the sound, its group, a
// voice. Answers the voice, or null with `answer` set.
CAudioVoice* VoiceForPlay(int soundId, int loop, double priority, int& answer)
{
    CAudioSound* sound = Audio_GetSound(soundId);
    // The answer is 0 while the sound or its group is what fails, and becomes -1 below once only
    // the voice can fail. Both plays return it unchanged.
    answer = 0;
    if (sound == nullptr)
    {
        g_RunnerLog->Output("Error: no sound exists for soundid %d\n", soundId);
        return nullptr;
    }
    if (!AudioGroup_IsLoaded(sound->group))
    {
        g_RunnerLog->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId).c_str(),
                            sound->group);
        return nullptr;
    }
    answer = -1;
    CAudioVoice* voice = Audio_AllocVoice(soundId, static_cast<float>(priority));
    if (voice == nullptr || !Audio_VoiceHasSource(voice)) return nullptr;
    // The id is taken only after a voice with a source has been found, so a failed play uses up no
    // number.
    voice->instanceId = g_Audio.instanceCounter++;
    voice->soundId = soundId;
    voice->loop = loop > 0;
    voice->priority = static_cast<float>(priority);
    // Full gain with no gain steps left keeps values from an earlier use of the voice out of this
    // play.
    voice->gain = 1.0f;
    voice->gainStepsLeft = 0;
    return voice;
}

void SetFalloff(uint32_t source, float reference, float maximum, float factor)
{
    al::SetSourceMaxDistance(source, maximum);
    al::SetSourceReferenceDistance(source, reference);
    al::SetSourceRolloffFactor(source, factor);
}

} // namespace

// ---- CAudioEmitter ----

void CAudioEmitter::AddVoice(CAudioVoice* voice)
{
    voice->emitter = this;
    voice->listenerMask = listenerMask;
    auto free = std::find_if(voices.begin(), voices.end(),
                             [](const CAudioVoice* entry) { return entry == nullptr || !entry->active; });
    // The list grows only when every entry holds an active voice; otherwise the new voice
    // overwrites a spent entry.
    if (free != voices.end())
        *free = voice;
    else
        voices.push_back(voice);
}

void CAudioEmitter::RemoveVoice(CAudioVoice* voice)
{
    auto entry = std::find(voices.begin(), voices.end(), voice);
    // The entry is emptied, not erased, so the other entries keep their places. Loops over the
    // list must therefore expect null.
    if (entry != voices.end()) *entry = nullptr;
    voice->emitter = nullptr;
}

void CAudioEmitter::Reset()
{
    *this = CAudioEmitter{};
    // The assignment above put the mask back to the struct's own default, so the global mask has
    // to be copied in again. It also cleared the active flag, which a caller must set afterwards.
    listenerMask = g_Audio.listenerMask;
}

// ---- CAudioListener ----

void CAudioListener::Apply() const
{
    if (!al::HasCurrentContext()) return;
    al::SetListenerPosition(position.x, position.y, position.z);
    if (const int error = al::GetError()) g_RunnerLog->Output("Error setting listener position %d\n", error);
    al::SetListenerVelocity(velocity.x, velocity.y, velocity.z);
    if (const int error = al::GetError()) g_RunnerLog->Output("Error setting listener velocity %d\n", error);
    // The library takes one array of six floats, the looking direction first and the up vector
    // second.
    const float orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
    al::SetListenerOrientation(orientation);
    if (const int error = al::GetError())
        g_RunnerLog->Output("Error setting listener orientation %d\n", error);
}

// ---- emitters ----

int Audio_CreateEmitter()
{
    if (!Audio_Selected()) return -1;
    auto& table = g_Audio.emitters;
    // The lowest inactive slot wins, so ids are reused. A slot still null gets its emitter here,
    // and since a new emitter is inactive it is taken at once.
    for (size_t i = 0; i < table.size(); ++i)
    {
        if (!table[i]) table[i] = NewEmitter();
        if (table[i]->active) continue;
        // A reused emitter keeps the settings it had when it was freed.
        table[i]->active = true;
        return static_cast<int>(i);
    }
    const size_t id = table.size();
    // Growing moves only the owning pointers; the emitters stay where they are, so the emitter
    // pointers held by voices remain good.
    table.resize(id + kEmitterGrowth);
    table[id] = NewEmitter();
    table[id]->Reset();
    table[id]->active = true;
    return static_cast<int>(id);
}

void Audio_FreeEmitter(int id)
{
    CAudioEmitter* emitter = EmitterOf(id);
    if (emitter == nullptr) return;
    // Its voices stay in its list until the emitter step sees them end.
    for (CAudioVoice* voice : emitter->voices)
        if (voice != nullptr && VoiceIsLive(voice)) Audio_StopSound(voice->instanceId);
    // The object stays in the table, which lets a later create hand out the same id again.
    emitter->active = false;
}

bool Audio_EmitterExists(int id)
{
    // Unlike EmitterOf, this asks for the active flag, so a freed emitter no longer exists for
    // scripts although its slot is still filled.
    if (Audio_NoAudio() || id < 0 || static_cast<size_t>(id) >= g_Audio.emitters.size()) return false;
    const CAudioEmitter* emitter = g_Audio.emitters[static_cast<size_t>(id)].get();
    return emitter != nullptr && emitter->active;
}

void Audio_SetEmitterPosition(int id, float x, float y, float z)
{
    if (CAudioEmitter* emitter = EmitterOf(id)) emitter->position = {x, y, z};
}

AudioVector Audio_GetEmitterPosition(int id)
{
    const CAudioEmitter* emitter = EmitterOf(id);
    return emitter != nullptr ? emitter->position : AudioVector{};
}

void Audio_SetEmitterVelocity(int id, float x, float y, float z)
{
    if (CAudioEmitter* emitter = EmitterOf(id)) emitter->velocity = {x, y, z};
}

AudioVector Audio_GetEmitterVelocity(int id)
{
    const CAudioEmitter* emitter = EmitterOf(id);
    return emitter != nullptr ? emitter->velocity : AudioVector{};
}

void Audio_SetEmitterFalloff(int id, float reference, float maximum, float factor)
{
    CAudioEmitter* emitter = EmitterOf(id);
    if (emitter == nullptr) return;
    emitter->falloffReference = reference;
    emitter->falloffMax = maximum;
    emitter->falloffFactor = factor;
    // Voices already playing are updated here because the emitter step sends only position and
    // velocity.
    for (CAudioVoice* voice : emitter->voices)
    {
        if (voice == nullptr || !Audio_VoiceIsPlaying(voice) || !Audio_VoiceHasSource(voice)) continue;
        SetFalloff(Audio_VoiceSource(voice), reference, maximum, factor);
        LogErrorAs("Error updating emitter\n");
    }
}

void Audio_SetEmitterGain(int id, float gain)
{
    // The tick sends every voice's gain, this one's share with it.
    CAudioEmitter* emitter = EmitterOf(id);
    // A negative gain, or one that is not a number, is ignored and the old gain stays.
    if (emitter != nullptr && gain >= 0.0f) emitter->gain = gain;
}

float Audio_GetEmitterGain(int id)
{
    const CAudioEmitter* emitter = EmitterOf(id);
    return emitter != nullptr ? emitter->gain : 0.0f;
}

void Audio_SetEmitterPitch(int id, float pitch)
{
    CAudioEmitter* emitter = EmitterOf(id);
    if (emitter == nullptr || pitch < 0.0f) return;
    emitter->pitch = pitch;
    for (CAudioVoice* voice : emitter->voices)
    {
        // The source gets the product of both pitches: an emitter pitch of 2 on a sound of pitch
        // 0.5 plays at 1. A voice whose sound can no longer be found keeps its pitch.
        if (voice == nullptr || !VoiceIsLive(voice)) continue;
        if (const CAudioSound* sound = Audio_GetSound(voice->soundId))
            al::SetSourcePitch(Audio_VoiceSource(voice), pitch * sound->pitch);
    }
}

float Audio_GetEmitterPitch(int id)
{
    const CAudioEmitter* emitter = EmitterOf(id);
    return emitter != nullptr ? emitter->pitch : 1.0f;
}

void Audio_SetEmitterListenerMask(int id, uint32_t mask)
{
    // Voices already playing keep the mask they took.
    if (CAudioEmitter* emitter = EmitterOf(id)) emitter->listenerMask = mask;
}

uint32_t Audio_GetEmitterListenerMask(int id)
{
    const CAudioEmitter* emitter = EmitterOf(id);
    return emitter != nullptr ? emitter->listenerMask : 1u;
}

// ---- plays ----

int Audio_PlaySound(int emitterId, int soundId, int loop, double priority)
{
    if (Audio_NoAudio() || !Audio_Selected()) return -1;
    // Asking for the error before anything else logs a failure of earlier calls under its own
    // text, apart from those of this play.
    if (const int error = al::GetError()) g_RunnerLog->Output("Error prior to playing sample 2 %d\n", error);
    if (emitterId < 0 || static_cast<size_t>(emitterId) >= g_Audio.emitters.size()) return -1;
    CAudioEmitter* emitter = g_Audio.emitters[static_cast<size_t>(emitterId)].get();
    if (emitter == nullptr || !emitter->active)
    {
        g_RunnerLog->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitterId);
        return -1;
    }
    int answer = 0;
    CAudioVoice* voice = VoiceForPlay(soundId, loop, priority, answer);
    if (voice == nullptr) return answer;
    CAudioSound* sound = Audio_GetSound(soundId);
    // The voice joins the emitter only once VoiceForPlay has succeeded, so a failed play leaves
    // nothing in the list.
    emitter->AddVoice(voice);
    if (const int error = al::GetError()) g_RunnerLog->Output("Error prior to playing sample %d\n", error);

    const uint32_t source = Audio_VoiceSource(voice);
    // Not relative means that the position below is a place in the world, not an offset from the
    // listener.
    al::SetSourceRelative(source, false);
    al::SetSourceGain(source, sound->gain * emitter->gain);
    al::SetSourcePitch(source, emitter->pitch * sound->pitch);
    SetFalloff(source, emitter->falloffReference, emitter->falloffMax, emitter->falloffFactor);
    // Position and velocity are sent before the start, since the stored values would otherwise
    // reach the source only at the next emitter step.
    al::SetSourcePosition(source, emitter->position.x, emitter->position.y, emitter->position.z);
    al::SetSourceVelocity(source, emitter->velocity.x, emitter->velocity.y, emitter->velocity.z);
    Audio_StartVoice(sound, voice);
    if (const int error = al::GetError()) g_RunnerLog->Output("Error playing sample %d\n", error);
    return voice->instanceId;
}

// Plays without an emitter: the voice enters no emitter's list, so Audio_EmitterStep neither moves
// it nor ends it, and the falloff given here is not changed by any emitter's settings.
int Audio_PlaySoundAt(int soundId, float x, float y, float z, float reference, float maximum, float factor,
                      int loop, double priority)
{
    if (Audio_NoAudio() || !Audio_Selected()) return -1;
    int answer = 0;
    CAudioVoice* voice = VoiceForPlay(soundId, loop, priority, answer);
    if (voice == nullptr) return answer;
    CAudioSound* sound = Audio_GetSound(soundId);
    LogErrorAs("Error prior to playing sample\n");

    const uint32_t source = Audio_VoiceSource(voice);
    al::SetSourceRelative(source, false);
    al::SetSourceGain(source, sound->gain);
    al::SetSourcePitch(source, sound->pitch);
    LogErrorAs("Error setting sample buffer\n");
    al::SetSourceMaxDistance(source, maximum);
    LogErrorAs("Error playing sample\n");
    al::SetSourceReferenceDistance(source, reference);
    al::SetSourceRolloffFactor(source, factor);
    al::SetSourcePosition(source, x, y, z);
    // The source may have carried a moving emitter's sound before, so its velocity is set to zero
    // explicitly.
    al::SetSourceVelocity(source, 0.0f, 0.0f, 0.0f);
    LogErrorAs("Error updating sample position\n");
    Audio_StartVoice(sound, voice);
    return voice->instanceId;
}

// ---- the listener ----

void Audio_SetListenerPosition(int index, float x, float y, float z)
{
    if (index == 0 && g_Audio.listenerExists) g_Audio.listener.position = {x, y, z};
}

void Audio_SetListenerVelocity(int index, float x, float y, float z)
{
    if (index == 0 && g_Audio.listenerExists) g_Audio.listener.velocity = {x, y, z};
}

void Audio_SetListenerOrientation(int index, float atX, float atY, float atZ, float upX, float upY, float upZ)
{
    if (index != 0 || !g_Audio.listenerExists) return;
    g_Audio.listener.at = {atX, atY, atZ};
    g_Audio.listener.up = {upX, upY, upZ};
}

int Audio_GetListenerData(int index)
{
    if (index != 0 || !g_Audio.listenerExists) return -1;
    const CAudioListener& l = g_Audio.listener;
    // Each pair is passed as key, number and text, and a null text goes with a numeric value. The
    // leading 12 must match the number of triples that follow.
    const char* const number = nullptr;
    return DsMap_CreateFromPairs(12, "x", double{l.position.x}, number, "y", double{l.position.y}, number,
                                 "z", double{l.position.z}, number, "vx", double{l.velocity.x}, number, "vy",
                                 double{l.velocity.y}, number, "vz", double{l.velocity.z}, number, "lookat_x",
                                 double{l.at.x}, number, "lookat_y", double{l.at.y}, number, "lookat_z",
                                 double{l.at.z}, number, "up_x", double{l.up.x}, number, "up_y",
                                 double{l.up.y}, number, "up_z", double{l.up.z}, number);
}

int Audio_GetListenerInfo(int index)
{
    if (index != 0) return -1;
    const char* const number = nullptr;
    // The mask is the bit of the index, so index 0 gives 1, whatever Audio_SetListenerMask has
    // stored. The name is the one text value, with 0.0 in its unused number place.
    return DsMap_CreateFromPairs(3, "name", 0.0, "default", "mask", double(1u << index), number, "index",
                                 double(index), number);
}

int Audio_GetListenerCount()
{
    return 1;
}

uint32_t Audio_GetListenerMask()
{
    return g_Audio.listenerMask;
}

void Audio_SetListenerMask(uint32_t mask)
{
    // Only NewEmitter and Reset copy this value; an emitter that is reused after being freed keeps
    // its old mask.
    g_Audio.listenerMask = mask;
}

uint32_t Audio_GetSoundListenerMask(int instanceId)
{
    if (Audio_NoAudio() || !Audio_Selected()) return 1;
    // A sound id is turned away before the search, because only a single playing instance has a
    // mask here; the answer is then 1.
    const CAudioVoice* voice = IsInstanceId(instanceId) ? Audio_FindVoice(instanceId) : nullptr;
    return voice != nullptr ? voice->listenerMask : 1u;
}

void Audio_SetSoundListenerMask(int instanceId, uint32_t mask)
{
    if (Audio_NoAudio() || !Audio_Selected() || !IsInstanceId(instanceId)) return;
    if (CAudioVoice* voice = Audio_FindVoice(instanceId)) voice->listenerMask = mask;
}

void Audio_SetFalloffModel(int model)
{
    if (Audio_NoAudio()) return;
    // The range is checked before the table is indexed: 2 picks InverseClamped, while -1 and 7 are
    // logged and leave the current model in place.
    if (model < 0 || static_cast<size_t>(model) >= std::size(kFalloffModels))
    {
        g_RunnerLog->Output("Attempting to set audio falloff to unknown model\n");
        return;
    }
    al::SetDistanceModel(kFalloffModels[model]);
}

// ---- the tick and shutdown ----

namespace
{

// An in-memory sound that no longer sounds ends its voice here; an Ogg
// voice ends through its stream.
bool VoiceHasEnded(const CAudioVoice* voice)
{
    if (!voice->active) return true;
    const CAudioSound* sound = Audio_GetSound(voice->soundId);
    if (sound != nullptr && sound->IsOgg()) return false;
    // A voice without a source is treated as stopped and so has ended. Paused does not count as
    // ended, which keeps a paused voice on its emitter until it resumes.
    const al::SourceState state =
        Audio_VoiceHasSource(voice) ? al::GetSourceState(Audio_VoiceSource(voice)) : al::SourceState::Stopped;
    return state != al::SourceState::Playing && state != al::SourceState::Paused;
}

} // namespace

void Audio_EmitterStep()
{
    for (auto& emitter : g_Audio.emitters)
    {
        if (!emitter || !emitter->active) continue;
        // The loop variable is a reference to the list entry, so setting it to null below empties
        // the entry itself.
        for (CAudioVoice*& voice : emitter->voices)
        {
            if (voice == nullptr) continue;
            if (VoiceHasEnded(voice))
            {
                // The voice's fields are cleared while the entry still points to it; after that
                // the emitter no longer knows the voice.
                voice->active = false;
                voice->stopCounter = 0;
                voice->stopped = false;
                voice->emitter = nullptr;
                voice = nullptr;
                continue;
            }
            // An in-memory voice without a source has already been ended above, so this passes
            // over an active Ogg voice that has none.
            if (!Audio_VoiceHasSource(voice)) continue;
            const uint32_t source = Audio_VoiceSource(voice);
            al::SetSourcePosition(source, emitter->position.x, emitter->position.y, emitter->position.z);
            al::SetSourceVelocity(source, emitter->velocity.x, emitter->velocity.y, emitter->velocity.z);
            LogErrorAs("Error updating emitter\n");
        }
    }
}

void Audio_ClearEmitterVoices()
{
    // Inactive emitters are cleared as well, since their lists can still hold voices. The lists
    // keep their length, and AddVoice fills the null entries again.
    for (auto& emitter : g_Audio.emitters)
        if (emitter) std::fill(emitter->voices.begin(), emitter->voices.end(), nullptr);
}
