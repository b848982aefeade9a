// Recording from the machine's capture devices: the device list, one
// recorder per opened device, and the capture step of the audio tick that
// hands every tenth of a second or more of samples to the script as a new
// buffer in an "Audio Recording" event. Main thread only; the library's own
// capture thread fills the device's buffer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioCapture.h"

struct CAudioRecordDevice
{
    std::string name;
};

struct CAudioRecorder
{
    int sampleRate = 0;
    int format = 0;
    std::string deviceName;
    bool recording = false;
    CaptureHandle captureDevice = nullptr;
};

struct AudioRecordingContext
{
    // Rebuilt on every count request; an entry's index is the device index.
    std::vector<std::unique_ptr<CAudioRecordDevice>> devices;
    // A recorder's slot is its channel index.
    std::vector<std::unique_ptr<CAudioRecorder>> recorders;
};
extern AudioRecordingContext g_AudioRecording;

constexpr int kRecordingRate = 16000;
// Samples the capture device keeps for us between two reads.
constexpr int kCaptureBufferSamples = 32000;

int Audio_GetRecorderCount();
int Audio_EnumRecordDevices();
void Audio_ClearRecordDevices();
// A ds_map describing the device, or -1.
int Audio_GetRecorderInfo(int device);
// The recorder index, or -1.
int Audio_StartRecording(int device);
// 0 once stopped, -1 for a recorder that does not record.
int Audio_StopRecording(int recorder);
CAudioRecorder* Audio_GetRecorder(int recorder);
CAudioRecorder* Audio_FindRecorder(int device);
// The capture step of the audio tick.
void Audio_CaptureTick();
// Stops and closes every recorder (audio shutdown).
void Audio_CloseRecorders();
