#pragma once
// Fixture of the audio tests: the audio system selected and started on a
// loopback device whose samples the test renders itself, with the decoder
// ticks run by the test between renders (no decoder thread runs), so every
// play is heard in the samples and nothing depends on timing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "audio/AudioGroup.h"
#include "audio/OggAudio.h"
#include "core/RunnerOptions.h"
#include "platform/audio/AudioDevice.h"
#include "tools/pack/SoundImages.h"

namespace audiotest
{

// An Ogg sound encoded by the build (cmake/TestSounds.cmake).
inline std::vector<uint8_t> TestSound(const std::string& name)
{
    std::ifstream file(std::string(QB_TEST_SOUNDS_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
inline std::string TestSoundPath(const std::string& name)
{
    return std::string(QB_TEST_SOUNDS_DIR) + "/" + name;
}

// The loudest sample of a stretch of rendered frames.
inline int Peak(const std::vector<int16_t>& samples, size_t fromFrame = 0, size_t toFrame = SIZE_MAX)
{
    int peak = 0;
    const size_t end = std::min(samples.size(), toFrame == SIZE_MAX ? samples.size() : toFrame * 2);
    for (size_t i = fromFrame * 2; i < end; ++i)
        peak = std::max(peak, std::abs(int{samples[i]}));
    return peak;
}

// The longest run of frames whose samples all stay below `quiet`.
inline size_t LongestQuietRun(const std::vector<int16_t>& samples, int quiet)
{
    size_t longest = 0, run = 0;
    for (size_t frame = 0; frame + 1 < samples.size(); frame += 2)
    {
        const bool silent =
            std::abs(int{samples[frame]}) < quiet && std::abs(int{samples[frame + 1]}) < quiet;
        run = silent ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The loudest sample of silence: the device dithers its 16-bit output.
constexpr int kSilence = 2;
// Frames that a source still sounds after a pause or stop (the mixer's history).
constexpr size_t kStopFrames = 64;

// The frames from the first one louder than `loud` on.
inline std::vector<int16_t> FromFirstLoud(const std::vector<int16_t>& samples, int loud)
{
    size_t first = 0;
    while (first < samples.size() && std::abs(int{samples[first]}) <= loud)
        ++first;
    return std::vector<int16_t>(samples.begin() + static_cast<std::ptrdiff_t>(first & ~size_t{1}),
                                samples.end());
}

// Frames a tick covers: about a 43rd of a second.
constexpr int kFramesPerTick = 1024;

// Renders the frames tick by tick: after each tick's frames the decoder
// threads' work and the given tick run, as the runner's frames do.
inline std::vector<int16_t> RenderTicks(int64_t frames, void (*tick)())
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    for (int64_t done = 0; done < frames; done += kFramesPerTick)
    {
        const int now = static_cast<int>(std::min<int64_t>(kFramesPerTick, frames - done));
        AudioDevice_Render(samples.data() + done * 2, now);
        g_OggAudio.RunThreadTicks();
        tick();
    }
    return samples;
}

class AudioTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Options_Reset();
        g_RunnerOptions.newAudio = true;
        ASSERT_TRUE(AudioDevice_OpenLoopback());
        g_OggAudio.startThreads = false;
        Audio_Init();
    }
    void TearDown() override
    {
        Audio_Quit();
        AudioDevice_Close();
        g_Audio = AudioContext{};
        g_OggAudio.startThreads = true;
        Options_Reset();
    }

    // A SOND sound of the kind over the bytes (kept by the fixture), prepared; answers its id.
    int AddSound(int kind, std::vector<uint8_t> bytes, const std::string& name = "snd",
                 const std::string& file = "")
    {
        images_.push_back(std::make_unique<std::vector<uint8_t>>(std::move(bytes)));
        auto sound = std::make_unique<CAudioSound>();
        sound->Load(file, kind, 1.0f, 0, static_cast<int>(g_Audio.sounds.size()));
        sound->audioEntry = images_.back()->data();
        sound->audioEntryLength = static_cast<uint32_t>(images_.back()->size());
        Audio_PrepareSound(sound.get(), 0);
        g_Audio.sounds.push_back(std::move(sound));
        g_Audio.soundNames.push_back(name);
        return static_cast<int>(g_Audio.sounds.size()) - 1;
    }
    int AddWav(double seconds, int channels = 2, const std::string& name = "wav")
    {
        return AddSound(
            101, pack::ToneWav(kLoopbackRate, channels, static_cast<int64_t>(seconds * kLoopbackRate)), name);
    }

    // The source of a playing instance; 0 when none plays.
    uint32_t SourceOfInstance(int instance)
    {
        CAudioVoice* voice = Audio_FindVoice(instance);
        return voice != nullptr ? g_Audio.sources[static_cast<size_t>(voice->sourceIndex)] : 0;
    }

    // A group table of `count` groups, every one loaded, that holds the sounds added so far.
    void UseLoadedGroups(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            g_AudioGroups.groups.push_back(std::make_unique<CAudioGroup>(i));
            g_AudioGroups.groups.back()->state = kAudioGroupLoaded;
        }
        AudioGroup_AssignSounds();
    }

    std::vector<int16_t> Render(int64_t frames) { return RenderTicks(frames, Audio_Tick); }
    std::vector<int16_t> RenderSeconds(double seconds)
    {
        return Render(static_cast<int64_t>(seconds * kLoopbackRate));
    }

    std::vector<std::unique_ptr<std::vector<uint8_t>>> images_;
};

} // namespace audiotest
