/*
 * Wraps the OpenAL capture calls behind an interface that a test can replace. AudioCapture returns
 * the installed set when there is one and the library's otherwise, so callers reach either through
 * the same calls. A handle is the ALCdevice pointer itself, passed from Open to the other calls
 * until Close.
 */
#include "platform/audio/AudioCapture.h"

#include <cstring>

#include <AL/al.h>
#include <AL/alc.h>

namespace
{

ALCdevice* DeviceOf(CaptureHandle device)
{
    return static_cast<ALCdevice*>(device);
}

class LibraryCaptureDevices final : public AudioCaptureDevices
{
  public:
    std::vector<std::string> DeviceNames() override
    {
        std::vector<std::string> names;
        // A run of NUL-terminated names ended by an empty one.
        const ALCchar* name = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
        while (name != nullptr && *name != '\0')
        {
            names.emplace_back(name);
            // Steps over the name and its NUL: after "Mic" the next name starts 4 characters on.
            name += std::strlen(name) + 1;
        }
        return names;
    }
    CaptureHandle Open(const char* name, int rate, int format, int bufferSamples) override
    {
        return alcCaptureOpenDevice(name, static_cast<ALCuint>(rate), format, bufferSamples);
    }
    void Start(CaptureHandle device) override { alcCaptureStart(DeviceOf(device)); }
    void Stop(CaptureHandle device) override { alcCaptureStop(DeviceOf(device)); }
    int SamplesWaiting(CaptureHandle device) override
    {
        // Stays -1 when the query writes nothing, which tells that case from 0 waiting samples.
        ALCint samples = -1;
        alcGetIntegerv(DeviceOf(device), ALC_CAPTURE_SAMPLES, 1, &samples);
        return samples;
    }
    void Read(CaptureHandle device, int16_t* samples, int count) override
    {
        alcCaptureSamples(DeviceOf(device), samples, count);
    }
    void Close(CaptureHandle device) override { alcCaptureCloseDevice(DeviceOf(device)); }
};

std::unique_ptr<AudioCaptureDevices> g_Installed;

} // namespace

AudioCaptureDevices& AudioCapture()
{
    static LibraryCaptureDevices library;
    if (g_Installed) return *g_Installed;
    return library;
}

void AudioCapture_Install(std::unique_ptr<AudioCaptureDevices> devices)
{
    // Destroys the set installed before, so a reference AudioCapture gave to it must not be used
    // afterwards.
    g_Installed = std::move(devices);
}
