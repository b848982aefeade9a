// The back end of the legacy sound system: WAV images read by freealut into
// one buffer each, played on four sources per sound in turn (a fifth play
// restarts the oldest), with volume fades stepped once a frame; and the one
// music file of the moment, played through the media control interface.
//
// Sounds reach it through the sound-instance table: a record per load, never
// reused, that holds the back end's data for an effect sound and nothing for
// music. Everything does nothing, and every query answers false, under -noaudio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int kHardwareSources = 4;

struct SoundHardwareSound
{
    uint32_t buffer = 0;
    uint32_t sources[kHardwareSources] = {};
    int nextSource = 0;
    float gain = 1.0f;
    float fadeStep = 0.0f;
    int fadeFrames = 0;
};

struct SoundInstance
{
    bool inUse = false;
    int kind = 0; // 1 for music (kinds 1 and 3)
    std::unique_ptr<SoundHardwareSound> hardware;
};

struct SoundHardware
{
    bool initialised = false;
    float masterVolume = 1.0f;
    // The whole name of the music that plays; empty when none does.
    std::string currentMusic;
    float musicFadeStep = 0.0f;
    int musicFadeFrames = 0;
    std::vector<SoundInstance> instances;

    void Init();
    void Quit();
    // A record holding the image's buffer on four sources; null when
    // freealut cannot read the image (logged).
    std::unique_ptr<SoundHardwareSound> Load(const uint8_t* bytes, size_t length);
    // Deletes the record's sources and buffer.
    void Release(SoundHardwareSound& sound);
    void Play(SoundHardwareSound& sound, bool loop);
    void Stop(SoundHardwareSound& sound);
    bool Playing(const SoundHardwareSound& sound);
    // Fades toward the volume over the steps of the time at the room's speed.
    void SetVolume(SoundHardwareSound& sound, float volume, int milliseconds);
    void Tick();
    void SetMasterVolume(float volume);
    void PlayMP3(const std::string& file, bool loop);
    // MIDI music plays from the MP3 file of the same name.
    void PlayMIDI(const std::string& file, bool loop);
    void StopMusic();
};
extern SoundHardware g_SoundHardware;

// ---- the sound-instance table ----
int SoundInstance_New(int kind);
// A new instance of the kind; an effect sound gets the image loaded.
int SoundInstance_FromImage(const uint8_t* bytes, size_t length, int kind);
// The record of an index; null for any index the table does not hold.
SoundInstance* SoundInstance_Get(int index);

// ---- what the sound built-ins call ----
void Sound_PlaySample(const std::string& file, int instance, bool loop);
void Sound_StopSample(const std::string& file, int instance);
bool Sound_SampleIsPlaying(const std::string& file, int instance);
void Sound_StopAll();
void Sound_SetVolume(int instance, double volume, int milliseconds);
