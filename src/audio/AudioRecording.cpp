/*
 * Turns the samples waiting in the capture devices into script buffers. g_AudioRecording holds
 * both halves of the state: the device list, filled by an enumeration, and the recorders, made
 * from an entry of that list. An enumeration has to come first, because starting or describing a
 * device only looks at the list as it stands. The tick then drains the running recorders into new
 * buffers and posts them as events, until a stop or the shutdown closes the device and drops its
 * recorder.
 */
#include "audio/AudioRecording.h"

#include <algorithm>

#include "audio/Audio.h"
#include "audio/AudioBufferSound.h"
#include "core/Console.h"
#include "data/AsyncEvents.h"
#include "data/BufferTable.h"
#include "data/DsMap.h"

AudioRecordingContext g_AudioRecording;

namespace
{

constexpr int kAudioRecordingEvent = 73;
constexpr int kFastBuffer = 3;
// A tenth of a second of samples is the least worth a buffer.
constexpr double kLeastSeconds = 0.1;

const CAudioRecordDevice* DeviceEntry(int device)
{
    return g_AudioRecording.devices[static_cast<size_t>(device)].get();
}

bool DeviceInRange(int device)
{
    return device >= 0 && static_cast<size_t>(device) < g_AudioRecording.devices.size();
}

// Stops a running capture before closing its device. The handle is left in the record, so the
// caller has to drop the recorder afterwards, as both callers do.
void CloseRecorder(CAudioRecorder& recorder)
{
    AudioCaptureDevices& capture = AudioCapture();
    if (recorder.recording) capture.Stop(recorder.captureDevice);
    capture.Close(recorder.captureDevice);
    recorder.recording = false;
}

void SendSamples(CAudioRecorder& recorder, int recorderIndex)
{
    AudioCaptureDevices& capture = AudioCapture();
    const int waiting = capture.SamplesWaiting(recorder.captureDevice);
    // At 16000 samples a second the limit is 1600: exactly 1600 waiting samples give 0.1 and are
    // left for a later tick, 1601 are sent.
    if (static_cast<double>(waiting) / recorder.sampleRate <= kLeastSeconds) return;
    // The device never holds more than it was opened for; a count above
    // that cannot be read into the space held.
    const int samples = std::min(waiting, kCaptureBufferSamples);
    // Two bytes for each 16-bit mono sample, so a full read of 32000 samples makes 64000 bytes.
    const int bytes = samples * 2;
    const int buffer = CreateBuffer(bytes, kFastBuffer, 0);
    IBuffer* target = GetIBuffer(buffer);
    capture.Read(recorder.captureDevice, reinterpret_cast<int16_t*>(target->GetData()), samples);
    target->MarkUsed(bytes);
    // Each entry is a key, a number and a text; the null texts go with the numeric entries.
    // channel_index is the value that stops this recorder again.
    const int map = DsMap_CreateFromPairs(3, "buffer_id", double(buffer), nullptr, "channel_index",
                                          double(recorderIndex), nullptr, "data_len", double(bytes), nullptr);
    Async_PostMapEventWithBuffer(map, buffer, kAudioRecordingEvent);
}

} // namespace

void Audio_ClearRecordDevices()
{
    g_AudioRecording.devices.clear();
}

int Audio_EnumRecordDevices()
{
    // The old list goes first, so repeated requests do not append duplicates. Device indices
    // handed out earlier may name other devices afterwards.
    Audio_ClearRecordDevices();
    for (std::string& name : AudioCapture().DeviceNames())
        g_AudioRecording.devices.push_back(std::make_unique<CAudioRecordDevice>(CAudioRecordDevice{name}));
    return static_cast<int>(g_AudioRecording.devices.size());
}

int Audio_GetRecorderCount()
{
    return Audio_EnumRecordDevices();
}

// Reads the list of the last enumeration without refreshing it; before the first one, each index
// is out of range and answers -1.
int Audio_GetRecorderInfo(int device)
{
    if (!DeviceInRange(device))
    {
        g_RunnerLog->Output("audio_get_recorder_info: device %d not available\n", device);
        return -1;
    }
    const CAudioRecordDevice* entry = DeviceEntry(device);
    if (entry == nullptr)
    {
        g_RunnerLog->Output("audio_get_recorder_info: device %d no longer attached\n", device);
        return -1;
    }
    return DsMap_CreateFromPairs(5, "name", 0.0, entry->name.c_str(), "index", double(device), nullptr,
                                 "data_format", double(kBufferS16), nullptr, "sample_rate",
                                 double(kRecordingRate), nullptr, "channels", double(kAudioMono), nullptr);
}

CAudioRecorder* Audio_GetRecorder(int recorder)
{
    if (recorder < 0 || static_cast<size_t>(recorder) >= g_AudioRecording.recorders.size()) return nullptr;
    return g_AudioRecording.recorders[static_cast<size_t>(recorder)].get();
}

// Matches by device name rather than by index, because a new enumeration can move a device while
// its recorder keeps running.
CAudioRecorder* Audio_FindRecorder(int device)
{
    if (!DeviceInRange(device) || DeviceEntry(device) == nullptr) return nullptr;
    for (auto& recorder : g_AudioRecording.recorders)
        if (recorder && recorder->deviceName == DeviceEntry(device)->name) return recorder.get();
    return nullptr;
}

int Audio_StartRecording(int device)
{
    if (!DeviceInRange(device))
    {
        g_RunnerLog->Output("audio_start_recording: device %d out of range\n", device);
        return -1;
    }
    const CAudioRecordDevice* entry = DeviceEntry(device);
    if (entry == nullptr)
    {
        g_RunnerLog->Output("audio_start_recording: device %d not available\n", device);
        return -1;
    }
    AudioCaptureDevices& capture = AudioCapture();
    CAudioRecorder* recorder = Audio_FindRecorder(device);
    if (recorder != nullptr && recorder->recording)
    {
        g_RunnerLog->Output("audio_start_recording: device %d already recording\n", device);
        return -1;
    }
    if (recorder == nullptr)
    {
        const size_t slot = Audio_TakeSlot(g_AudioRecording.recorders, 1);
        auto made = std::make_unique<CAudioRecorder>();
        made->captureDevice =
            capture.Open(entry->name.c_str(), kRecordingRate, kCaptureFormatMono16, kCaptureBufferSamples);
        Audio_CheckALError("alcCaptureOpenDevice");
        // Returning here destroys the new record and leaves the slot without a recorder, as
        // nothing is stored before the device has opened.
        if (made->captureDevice == nullptr)
        {
            g_RunnerLog->Output("audio_start_recording : Unable to open recording device '%s'\n",
                                entry->name.c_str());
            return -1;
        }
        made->sampleRate = kRecordingRate;
        made->format = kCaptureFormatMono16;
        made->deviceName = entry->name;
        recorder = made.get();
        // The move passes on ownership only; the object stays where it is, so the raw pointer
        // taken above remains good.
        g_AudioRecording.recorders[slot] = std::move(made);
    }
    capture.Start(recorder->captureDevice);
    Audio_CheckALError("alcCaptureStart");
    recorder->recording = true;
    const auto& recorders = g_AudioRecording.recorders;
    for (size_t i = 0; i < recorders.size(); ++i)
        if (recorders[i].get() == recorder) return static_cast<int>(i);
    g_RunnerLog->Output("audio_start_recording: error finding recording device\n");
    return -1;
}

int Audio_StopRecording(int recorderIndex)
{
    CAudioRecorder* recorder = Audio_GetRecorder(recorderIndex);
    if (recorder == nullptr || !recorder->recording)
    {
        g_RunnerLog->Output("audio_stop_recording : recorder %d is not currently recording\n", recorderIndex);
        return -1;
    }
    CloseRecorder(*recorder);
    // The slot is emptied, not erased, so the channel indices of the other recorders do not shift.
    g_AudioRecording.recorders[static_cast<size_t>(recorderIndex)].reset();
    return 0;
}

void Audio_CaptureTick()
{
    auto& recorders = g_AudioRecording.recorders;
    for (size_t i = 0; i < recorders.size(); ++i)
        if (recorders[i] && recorders[i]->recording) SendSamples(*recorders[i], static_cast<int>(i));
}

void Audio_CloseRecorders()
{
    for (auto& recorder : g_AudioRecording.recorders)
        if (recorder) CloseRecorder(*recorder);
    g_AudioRecording.recorders.clear();
}
