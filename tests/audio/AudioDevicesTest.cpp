// The same plays and queries on the three kinds of device: the loopback
// device the tests render, the library's null output, and no output at all,
// where a loopback device renders and drops the time that passes at each
// audio tick. Every answer is the same.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/Audio.h"
#include "audio/AudioQueries.h"
#include "audio/AudioSystem.h"
#include "core/RunnerOptions.h"
#include "platform/Clock.h"
#include "platform/audio/AudioDevice.h"
#include "tests/support/ProfiledFrame.h"
#include "tools/pack/SoundImages.h"

namespace
{

struct Answers
{
    std::vector<int> ids;
    std::vector<bool> playing; // after the plays, after a pause, after the short sound ended, after a stop
    bool paused = false;
    float length = 0.0f;
    float startOffset = 0.0f;

    bool operator==(const Answers&) const = default;
};

// Lets the short sound end: rendered by the test, by the null output in real
// time, or dropped by the tick as the (fake) clock moves on.
void LetTimePass(AudioDeviceKind kind, ScopedFakeClock& clock)
{
    if (kind == AudioDeviceKind::Loopback)
    {
        std::vector<int16_t> samples(size_t{kLoopbackRate} * 2);
        AudioDevice_Render(samples.data(), kLoopbackRate / 2);
    }
    else if (kind == AudioDeviceKind::Output)
    {
        // The null output mixes on its own thread; wait until the sound has ended.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Audio_IsPlaying(0) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    clock.Advance(500000);
    Sound_Update();
}

Answers Scenario(AudioDeviceKind kind, ScopedFakeClock& clock)
{
    Answers answers;
    const std::vector<uint8_t> shortTone = pack::ToneWav(kLoopbackRate, 1, kLoopbackRate / 10);
    const std::vector<uint8_t> longTone = pack::ToneWav(kLoopbackRate, 2, kLoopbackRate * 2);
    for (const auto* image : {&shortTone, &longTone})
    {
        auto sound = std::make_unique<CAudioSound>();
        sound->Load("", 101, 1.0f, 0, 0);
        sound->audioEntry = image->data();
        sound->audioEntryLength = static_cast<uint32_t>(image->size());
        Audio_PrepareSound(sound.get(), 0);
        g_Audio.sounds.push_back(std::move(sound));
        g_Audio.soundNames.push_back("tone");
    }
    answers.ids.push_back(Audio_PlaySimpleSound(0, 1.0, 0));
    answers.ids.push_back(Audio_PlaySimpleSound(1, 1.0, 1));
    answers.ids.push_back(Audio_PlaySimpleSound(7, 1.0, 0));
    answers.playing.push_back(Audio_IsPlaying(0));
    Audio_PauseSound(answers.ids[1]);
    answers.paused = Audio_IsPaused(answers.ids[1]);
    answers.playing.push_back(Audio_IsPlaying(answers.ids[1]));
    Audio_ResumeSound(answers.ids[1]);
    LetTimePass(kind, clock);
    answers.playing.push_back(Audio_IsPlaying(0));
    answers.length = Audio_GetSoundLength(1);
    Audio_SetTrackPos(1, 0.5f);
    answers.startOffset = Audio_GetTrackPos(1);
    Audio_StopSound(answers.ids[1]);
    Sound_Update();
    Sound_Update();
    answers.playing.push_back(Audio_IsPlaying(1));
    return answers;
}

class AudioDevicesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Options_Reset();
        g_RunnerOptions.newAudio = true;
    }
    void TearDown() override
    {
        Sound_End();
        g_Audio = AudioContext{};
        Options_Reset();
    }

    // The discarding device measures the passing time on the runner's clock.
    ScopedFakeClock clock_;
};

TEST_F(AudioDevicesTest, EveryDeviceAnswersAsTheLoopbackDevice)
{
    ASSERT_TRUE(AudioDevice_OpenLoopback());
    SoundSystem_Init();
    const Answers loopback = Scenario(AudioDeviceKind::Loopback, clock_);
    EXPECT_EQ(loopback.ids, (std::vector<int>{400001, 400002, 0}));
    EXPECT_EQ(loopback.playing, (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(loopback.paused);
    EXPECT_FLOAT_EQ(loopback.length, 2.0f);
    EXPECT_FLOAT_EQ(loopback.startOffset, 0.5f);
    Sound_End();
    g_Audio = AudioContext{};

    // The tests' environment names the null output (ALSOFT_DRIVERS=null).
    SoundSystem_Init();
    ASSERT_EQ(AudioDevice_Kind(), AudioDeviceKind::Output);
    EXPECT_EQ(Scenario(AudioDeviceKind::Output, clock_), loopback);
    Sound_End();
    g_Audio = AudioContext{};

    ASSERT_TRUE(AudioDevice_Open("no such output device"));
    ASSERT_EQ(AudioDevice_Kind(), AudioDeviceKind::Discarding);
    SoundSystem_Init();
    EXPECT_EQ(Scenario(AudioDeviceKind::Discarding, clock_), loopback);
}

TEST_F(AudioDevicesTest, NoAudioOpensNothingAndDeselectsTheSystem)
{
    g_RunnerOptions.noAudio = true;
    SoundSystem_Init();
    EXPECT_EQ(AudioDevice_Kind(), AudioDeviceKind::None);
    EXPECT_FALSE(g_RunnerOptions.newAudio);
    EXPECT_TRUE(g_Audio.sources.empty());
    Sound_Update();
    EXPECT_TRUE(Sound_End());
}

TEST_F(AudioDevicesTest, TheAudioTickIsTimedOnlyWithAudioOn)
{
    for (bool noAudio : {true, false})
    {
        g_RunnerOptions.noAudio = noAudio;
        if (!noAudio)
        {
            ASSERT_TRUE(AudioDevice_OpenLoopback());
        }
        SoundSystem_Init();
        const ProfiledFrame frame;
        Sound_Update();
        EXPECT_EQ(frame.Calls(PROFILE_SOUND_TICK), noAudio ? 0u : 1u) << noAudio;
    }
}

} // namespace
