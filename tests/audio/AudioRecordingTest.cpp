// Recording through a scripted set of capture devices: the device list and
// its maps, starts and stops, and the capture step that hands a tenth of a
// second or more of samples over as an "Audio Recording" event.

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "audio/Audio.h"
#include "audio/AudioFunctions.h"
#include "audio/AudioRecording.h"
#include "core/BuiltInFunction.h"
#include "data/AsyncEvents.h"
#include "data/BufferTable.h"
#include "platform/audio/AudioCapture.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/MapValue.h"
#include "tests/support/PostedEvents.h"

namespace
{

// Devices of given names whose samples the test puts in waiting.
class ScriptedCapture final : public AudioCaptureDevices
{
  public:
    // What one open device was asked for, whether it runs, and the samples it has yet to hand
    // over.
    struct Device
    {
        std::string name;
        int rate = 0, format = 0, bufferSamples = 0;
        bool started = false;
        // Oldest sample first: a test pushes at the back and `Read` takes from the front.
        std::deque<int16_t> waiting;
    };

    explicit ScriptedCapture(std::vector<std::string> names) : names_(std::move(names)) {}

    std::vector<std::string> DeviceNames() override { return names_; }
    // Opens a device under the given settings without starting it. The name "broken" answers null,
    // which lets a test follow the path of a device that can't be opened.
    CaptureHandle Open(const char* name, int rate, int format, int bufferSamples) override
    {
        if (std::string(name) == "broken") return nullptr;
        auto device = std::make_unique<Device>(Device{name, rate, format, bufferSamples, false, {}});
        // The handle is the address of the `Device` itself; moving the owning pointer into the map
        // below does not change it.
        CaptureHandle handle = device.get();
        open[handle] = std::move(device);
        return handle;
    }
    // `at` throws for a handle that is not open, so a call on a closed device fails the test
    // instead of passing unnoticed.
    void Start(CaptureHandle device) override { open.at(device)->started = true; }
    void Stop(CaptureHandle device) override { open.at(device)->started = false; }
    int SamplesWaiting(CaptureHandle device) override
    {
        return static_cast<int>(open.at(device)->waiting.size());
    }
    // Hands over the oldest `count` samples and removes them, so what is left is what the next
    // `SamplesWaiting` counts.
    void Read(CaptureHandle device, int16_t* samples, int count) override
    {
        auto& waiting = open.at(device)->waiting;
        // Asking for more than is waiting fails the test and returns before the empty queue is
        // read.
        ASSERT_LE(static_cast<size_t>(count), waiting.size());
        for (int i = 0; i < count; ++i, waiting.pop_front())
            samples[i] = waiting.front();
    }
    // Destroys the `Device`, so references from `Only` and to its `waiting` queue end here.
    void Close(CaptureHandle device) override { open.erase(device); }

    // The one open device.
    Device& Only()
    {
        EXPECT_EQ(open.size(), 1u);
        return *open.begin()->second;
    }

    // Owns the open devices, keyed by handle. Tests read it directly to see whether a recording
    // was closed.
    std::map<CaptureHandle, std::unique_ptr<Device>> open;

  private:
    std::vector<std::string> names_;
};

class AudioRecordingTest : public audiotest::AudioTest
{
  protected:
    // The base fixture starts the audio system first; then old requests are cleared and the
    // function table is emptied and filled with the sound built-ins that `CallBuiltIn` looks up.
    void SetUp() override
    {
        AudioTest::SetUp();
        Async_ClearRequests();
        Function_Free();
        InitFunctions_Sound();
    }
    // The base teardown comes first because its `Audio_Quit` closes recordings that are still
    // running, and that needs the scripted devices to be installed. Only afterwards are they taken
    // out and the recording state set back.
    void TearDown() override
    {
        AudioTest::TearDown();
        Function_Free();
        Async_ClearRequests();
        Buffer_ResetAll();
        AudioCapture_Install(nullptr);
        g_AudioRecording = AudioRecordingContext{};
    }

    // Hands the scripted devices to the capture layer, which owns them from then on. The reference
    // answered stays usable until other devices, or none, are installed.
    ScriptedCapture& Install(std::vector<std::string> names)
    {
        auto capture = std::make_unique<ScriptedCapture>(std::move(names));
        ScriptedCapture& kept = *capture;
        AudioCapture_Install(std::move(capture));
        return kept;
    }

    ConsoleCapture log_{g_RunnerLog};
};

TEST_F(AudioRecordingTest, DevicesAreListedAndDescribedByIndex)
{
    Install({"first mic", "second mic"});
    EXPECT_EQ(CallBuiltIn("audio_get_recorder_count", {}).Real(), 2);
    // Indexes count from 0, so 1 names the second device.
    const int map = static_cast<int>(CallBuiltIn("audio_get_recorder_info", {1}).Real());
    ASSERT_NE(DsMap_Get(map), nullptr);
    EXPECT_STREQ(MapValue(map, "name")->GetText(), "second mic");
    EXPECT_EQ(MapValue(map, "index")->real, 1);
    EXPECT_EQ(MapValue(map, "data_format")->real, 4);
    EXPECT_EQ(MapValue(map, "sample_rate")->real, 16000);
    EXPECT_EQ(MapValue(map, "channels")->real, 0);
    // The built-in made the map for its caller, so the test destroys it.
    DsMap_Destroy(map);
    // 2 is the first index past the two devices and -1 lies below the range; both are refused with
    // the same message.
    for (int index : {2, -1})
    {
        log_.Clear();
        EXPECT_EQ(CallBuiltIn("audio_get_recorder_info", {index}).Real(), -1);
        EXPECT_EQ(log_.text, "audio_get_recorder_info: device " + std::to_string(index) + " not available\n");
    }
}

TEST_F(AudioRecordingTest, WithoutCaptureDevicesEveryRecordingBuiltInFails)
{
    Install({});
    EXPECT_EQ(CallBuiltIn("audio_get_recorder_count", {}).Real(), 0);
    EXPECT_EQ(CallBuiltIn("audio_get_recorder_info", {0}).Real(), -1);
    EXPECT_EQ(CallBuiltIn("audio_start_recording", {0}).Real(), -1);
    EXPECT_EQ(CallBuiltIn("audio_stop_recording", {0}).Real(), -1);
    // The whole log is compared, so the count must add no line. A start checks the device range,
    // while a stop only reports that the recorder is not recording.
    EXPECT_EQ(log_.text, "audio_get_recorder_info: device 0 not available\n"
                         "audio_start_recording: device 0 out of range\n"
                         "audio_stop_recording : recorder 0 is not currently recording\n");
}

TEST_F(AudioRecordingTest, OneDeviceRecordsOnceUntilStopped)
{
    ScriptedCapture& capture = Install({"mic", "broken"});
    Audio_GetRecorderCount();
    EXPECT_EQ(Audio_StartRecording(0), 0);
    // Refers to the entry in `capture.open`, so it must not be used after the stop below has
    // closed the device.
    const ScriptedCapture::Device& device = capture.Only();
    EXPECT_EQ(device.name, "mic");
    EXPECT_EQ(device.rate, 16000);
    EXPECT_EQ(device.format, kCaptureFormatMono16);
    // Room for two seconds at 16000 samples a second.
    EXPECT_EQ(device.bufferSamples, 32000);
    EXPECT_TRUE(device.started);
    EXPECT_EQ(Audio_StartRecording(0), -1);
    EXPECT_NE(log_.text.find("audio_start_recording: device 0 already recording\n"), std::string::npos);
    // A device that fails to open leaves the recording on device 0 running, as the successful stop
    // below shows.
    EXPECT_EQ(Audio_StartRecording(1), -1);
    EXPECT_NE(log_.text.find("Unable to open recording device 'broken'"), std::string::npos);
    EXPECT_EQ(Audio_StopRecording(0), 0);
    EXPECT_TRUE(capture.open.empty());
    EXPECT_EQ(Audio_StopRecording(0), -1);
    EXPECT_EQ(Audio_StartRecording(0), 0) << "the freed slot is taken again";
    // The audio system's shutdown closes what still records.
    Audio_Quit();
    EXPECT_TRUE(capture.open.empty());
    // Started again so that the `Audio_Quit` in the teardown has a running system to end.
    Audio_Init();
}

TEST_F(AudioRecordingTest, MoreThanATenthOfASecondIsSentAsOneBuffer)
{
    ScriptedCapture& capture = Install({"mic"});
    Audio_GetRecorderCount();
    ASSERT_EQ(Audio_StartRecording(0), 0);
    auto& waiting = capture.Only().waiting;
    // 1600 samples are exactly a tenth of a second at 16000 a second. The limit has to be passed,
    // not just reached, so the first tick posts nothing and keeps them waiting.
    for (int i = 0; i < 1600; ++i)
        waiting.push_back(static_cast<int16_t>(i - 800));
    Audio_Tick();
    EXPECT_TRUE(PostedEvents().empty());
    // Sample 1601 passes the limit. The lowest 16-bit value also shows that the sign survives the
    // way into the buffer.
    waiting.push_back(-32768);
    Audio_Tick();
    const auto events = PostedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].subType, 73);
    // In bytes: 1601 samples of 2 bytes each.
    EXPECT_EQ(MapValue(events[0].map, "data_len")->real, 3202);
    EXPECT_EQ(MapValue(events[0].map, "channel_index")->real, 0);
    EXPECT_EQ(MapValue(events[0].map, "buffer_id")->real, events[0].buffer);
    IBuffer* buffer = GetIBuffer(events[0].buffer);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetUsedSize(), 3202);
    const auto* samples = reinterpret_cast<const int16_t*>(buffer->GetData());
    // The samples run from -800 to 799 in the order they were queued, with the late one last.
    EXPECT_EQ(samples[0], -800);
    EXPECT_EQ(samples[1599], 799);
    EXPECT_EQ(samples[1600], -32768);
    // One tick takes everything that waits, not just a tenth of a second.
    EXPECT_TRUE(waiting.empty());
}

} // namespace
