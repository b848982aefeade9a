// The audio device: the output device and its context, or a loopback device
// whose samples the caller renders itself, and freealut, which the audio
// system uses only to turn WAV images into buffers.
//
// Without any output device (no sound card, no sound server) the runner
// still plays: a loopback device takes the output's place and each audio
// tick renders and discards the samples of the time that passed, so sources
// end on time and every query answers as it would with a device.
#pragma once

#include <cstdint>

enum class AudioDeviceKind
{
    None,       // nothing open
    Output,     // a real output device (or the library's null output)
    Discarding, // a loopback device standing in for a missing output
    Loopback,   // a loopback device whose samples a caller renders
};

// The output rate of the loopback devices: stereo, 16-bit samples.
constexpr int kLoopbackRate = 44100;

// Opens the named output device (null: the default one), makes its context
// current and starts freealut; when no output device opens, a discarding
// loopback device takes its place. False only when not even that opens.
bool AudioDevice_Open(const char* deviceName = nullptr);
// Opens a loopback device whose samples AudioDevice_Render hands out.
bool AudioDevice_OpenLoopback();
// Stops freealut and closes the context and the device.
void AudioDevice_Close();
AudioDeviceKind AudioDevice_Kind();

// Mixes the next frames of the loopback device into `samples` (two 16-bit
// samples a frame); false when no loopback device is open.
bool AudioDevice_Render(int16_t* samples, int frames);
// A discarding device renders and drops the samples of the time since its
// last tick (the runner's clock); any other device does nothing.
void AudioDevice_Tick();
