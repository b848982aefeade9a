// Positional sound: emitters that scripts place in the world and that carry
// falloff settings, a gain, a pitch and a listener mask for the sounds they
// play; plays at a fixed position; the one listener; and the falloff model.
// Setters only store positions and velocities: the per-frame tick hands them
// to the audio library.
#pragma once

#include <cstdint>
#include <vector>

struct CAudioVoice;

struct AudioVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct CAudioEmitter
{
    AudioVector position;
    AudioVector velocity;
    bool active = false; // a script holds the slot
    float falloffReference = 100.0f;
    float falloffMax = 100000.0f;
    float falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
    // The voices it plays, not owned; an entry may be empty.
    std::vector<CAudioVoice*> voices;

    // The voice plays on this emitter: it takes the emitter and its mask and
    // goes into the first entry that is empty or holds an inactive voice.
    void AddVoice(CAudioVoice* voice);
    // Empties the voice's entry and clears the voice's emitter.
    void RemoveVoice(CAudioVoice* voice);
    // Every setting back to its default, the voice list emptied.
    void Reset();
};

// The one listener: where it stands, how it moves and where it looks. Its
// gain is the master gain (Audio_SetMasterGain).
struct CAudioListener
{
    AudioVector position;
    AudioVector velocity;
    AudioVector at{0.0f, 0.0f, 1.0f};
    AudioVector up{0.0f, 1.0f, 0.0f};

    // Hands position, velocity and orientation to the library, when a
    // context is current.
    void Apply() const;
};

// ---- emitters (ids are table indices) ----
// The first inactive slot, else a new one; -1 when this system is not selected.
int Audio_CreateEmitter();
// Soft-stops its playing voices and marks it inactive; it keeps its settings.
void Audio_FreeEmitter(int id);
bool Audio_EmitterExists(int id);
void Audio_SetEmitterPosition(int id, float x, float y, float z);
AudioVector Audio_GetEmitterPosition(int id);
void Audio_SetEmitterVelocity(int id, float x, float y, float z);
AudioVector Audio_GetEmitterVelocity(int id);
void Audio_SetEmitterFalloff(int id, float reference, float maximum, float factor);
void Audio_SetEmitterGain(int id, float gain);
float Audio_GetEmitterGain(int id);
void Audio_SetEmitterPitch(int id, float pitch);
float Audio_GetEmitterPitch(int id);
void Audio_SetEmitterListenerMask(int id, uint32_t mask);
uint32_t Audio_GetEmitterListenerMask(int id);

// The instance id; 0 for a missing sound or a group not loaded; -1 when
// nothing can play it or the emitter is not active.
int Audio_PlaySound(int emitterId, int soundId, int loop, double priority);
int Audio_PlaySoundAt(int soundId, float x, float y, float z, float reference, float maximum, float factor,
                      int loop, double priority);

// ---- the listener (index 0 only) ----
void Audio_SetListenerPosition(int index, float x, float y, float z);
void Audio_SetListenerVelocity(int index, float x, float y, float z);
void Audio_SetListenerOrientation(int index, float atX, float atY, float atZ, float upX, float upY,
                                  float upZ);
// A new ds_map of the listener's frame, or -1.
int Audio_GetListenerData(int index);
// A new ds_map naming the listener, or -1.
int Audio_GetListenerInfo(int index);
int Audio_GetListenerCount();
uint32_t Audio_GetListenerMask();
void Audio_SetListenerMask(uint32_t mask);
uint32_t Audio_GetSoundListenerMask(int instanceId);
void Audio_SetSoundListenerMask(int instanceId, uint32_t mask);

// Models 0 to 6: none, then inverse, linear and exponent, each plain and
// clamped; any other only logs.
void Audio_SetFalloffModel(int model);

// ---- the tick and shutdown ----
// Sends the emitters' positions and velocities to their playing voices and
// frees the voices whose in-memory sounds have ended.
void Audio_EmitterStep();
// Empties every emitter's voice list; the voices themselves are not touched.
void Audio_ClearEmitterVoices();
