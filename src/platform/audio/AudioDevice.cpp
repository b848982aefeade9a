/*
 * Keeps the program's one audio device in g_Device. AudioDevice_Open tries a real output and falls
 * back to a loopback device, while AudioDevice_OpenLoopback goes straight to one; each closes the
 * old device first and starts freealut last, once a context is current. A loopback device moves on
 * only as samples are rendered from it, by AudioDevice_Render at a caller's request or by
 * AudioDevice_Tick as time passes.
 */
#include "platform/audio/AudioDevice.h"

#include <vector>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/alut.h>

#include "platform/Clock.h"

namespace
{

struct AudioDeviceState
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    AudioDeviceKind kind = AudioDeviceKind::None;
    bool alutStarted = false;
    int64_t lastTick = 0;         // clock of the last discarding render
    int64_t framesOwedMicros = 0; // the part of a frame not rendered yet, in microsecond-frames
    std::vector<int16_t> discard;
};
AudioDeviceState g_Device;

// Records the context only once it is current. On failure the context is destroyed, but the device
// is still the caller's to close.
bool MakeContext(ALCdevice* device, const ALCint* attributes)
{
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) return false;
    if (alcMakeContextCurrent(context) == ALC_FALSE)
    {
        alcDestroyContext(context);
        return false;
    }
    g_Device.context = context;
    return true;
}

bool OpenLoopback(AudioDeviceKind kind)
{
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (device == nullptr) return false;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 kLoopbackRate,
                                 0};
    if (!MakeContext(device, attributes))
    {
        alcCloseDevice(device);
        return false;
    }
    // Filled in only after the context is made, so a failed open leaves the kind at None.
    g_Device.device = device;
    g_Device.kind = kind;
    g_Device.lastTick = Platform_ClockMicroseconds();
    g_Device.framesOwedMicros = 0;
    return true;
}

// freealut only reads WAV images into buffers here: the context is ours.
void StartAlut()
{
    g_Device.alutStarted = alutInitWithoutContext(nullptr, nullptr) == AL_TRUE;
}

} // namespace

bool AudioDevice_Open(const char* deviceName)
{
    AudioDevice_Close();
    ALCdevice* device = alcOpenDevice(deviceName);
    if (device != nullptr)
    {
        if (MakeContext(device, nullptr))
        {
            g_Device.device = device;
            g_Device.kind = AudioDeviceKind::Output;
        }
        else
        {
            alcCloseDevice(device);
        }
    }
    // The kind is still None when the device did not open or its context failed; both cases lead
    // to the loopback device.
    if (g_Device.kind == AudioDeviceKind::None && !OpenLoopback(AudioDeviceKind::Discarding)) return false;
    StartAlut();
    return true;
}

bool AudioDevice_OpenLoopback()
{
    AudioDevice_Close();
    if (!OpenLoopback(AudioDeviceKind::Loopback)) return false;
    StartAlut();
    return true;
}

void AudioDevice_Close()
{
    // The order matters: freealut ends while the context is still current, the context is released
    // before it is destroyed, and the device closes last.
    if (g_Device.alutStarted) alutExit();
    if (g_Device.context != nullptr)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(g_Device.context);
    }
    if (g_Device.device != nullptr) alcCloseDevice(g_Device.device);
    // Null pointers and the kind None make a second close do nothing.
    g_Device = AudioDeviceState{};
}

AudioDeviceKind AudioDevice_Kind()
{
    return g_Device.kind;
}

bool AudioDevice_Render(int16_t* samples, int frames)
{
    if (g_Device.kind != AudioDeviceKind::Loopback && g_Device.kind != AudioDeviceKind::Discarding)
        return false;
    if (frames > 0) alcRenderSamplesSOFT(g_Device.device, samples, frames);
    return true;
}

void AudioDevice_Tick()
{
    if (g_Device.kind != AudioDeviceKind::Discarding) return;
    const int64_t now = Platform_ClockMicroseconds();
    // A clock that stands still or steps back counts as no time, so the frame count cannot go
    // negative.
    const int64_t elapsed = now > g_Device.lastTick ? now - g_Device.lastTick : 0;
    g_Device.lastTick = now;
    // Whole frames only; the remainder waits for the next tick.
    const int64_t owed = g_Device.framesOwedMicros + elapsed * kLoopbackRate;
    // A tick after 16667 microseconds with nothing owed gives 735014700: 735 frames now, and 14700
    // kept so that rounding never adds up to a drift.
    int64_t frames = owed / 1000000;
    g_Device.framesOwedMicros = owed % 1000000;
    constexpr int64_t kChunk = 4096;
    g_Device.discard.resize(size_t{kChunk} * 2);
    // A long gap is rendered in pieces that fit the buffer: one second, 44100 frames, takes ten
    // batches of 4096 and one of 3140.
    while (frames > 0)
    {
        const int64_t batch = frames < kChunk ? frames : kChunk;
        alcRenderSamplesSOFT(g_Device.device, g_Device.discard.data(), static_cast<ALCsizei>(batch));
        frames -= batch;
    }
}
