// The capture devices of the audio library: the names of the devices it
// offers and the calls on one opened device, whose own capture thread keeps
// its samples until they are read. Tests install a scripted set of devices
// instead, since neither the null output nor a loopback device captures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The library's format code of mono 16-bit samples (AL_FORMAT_MONO16).
constexpr int kCaptureFormatMono16 = 0x1101;

// An opened capture device; null for none.
using CaptureHandle = void*;

class AudioCaptureDevices
{
  public:
    virtual ~AudioCaptureDevices() = default;
    // The devices' names in the library's order (empty when there are none).
    virtual std::vector<std::string> DeviceNames() = 0;
    // Opens the named device for the rate and format, keeping up to
    // bufferSamples samples; null when it does not open.
    virtual CaptureHandle Open(const char* name, int rate, int format, int bufferSamples) = 0;
    virtual void Start(CaptureHandle device) = 0;
    virtual void Stop(CaptureHandle device) = 0;
    // Samples waiting to be read; -1 when the device answers nothing.
    virtual int SamplesWaiting(CaptureHandle device) = 0;
    // Moves count waiting samples into samples.
    virtual void Read(CaptureHandle device, int16_t* samples, int count) = 0;
    virtual void Close(CaptureHandle device) = 0;
};

// The installed devices: the library's unless a stand-in was installed.
AudioCaptureDevices& AudioCapture();
// Installs a stand-in; null brings the library's devices back.
void AudioCapture_Install(std::unique_ptr<AudioCaptureDevices> devices);
