// The levels the content build sets: a track reaches its loudness even when
// that would lift a peak past the ceiling, with its true peak under -1 dBFS;
// an effect stands at the peak asked of it; and silence stays silence
// instead of turning into invalid samples.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/contentc/Loudness.h"

namespace
{

constexpr int kLevelsTestRate = 11025;

// Two channels of a quiet tone, each with the phase its own, and a short
// loud burst every `burstEvery` seconds (none for 0).
audio::Channels QuietToneWithBursts(double seconds, double burstEvery)
{
    const auto frames = size_t(seconds * kLevelsTestRate);
    audio::Channels sound(2, std::vector<float>(frames));
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = double(i) / kLevelsTestRate;
        const bool burst = burstEvery > 0 && std::fmod(t, burstEvery) < 0.01;
        for (size_t c = 0; c < 2; ++c)
            sound[c][i] = float((burst ? 0.9 : 0.02) * std::sin(2 * std::numbers::pi * 220 * t + double(c)));
    }
    return sound;
}

// Samples that are not exactly zero (invalid ones count).
size_t Unsilent(const audio::Channels& sound)
{
    size_t count = 0;
    for (const std::vector<float>& channel : sound)
        count += size_t(std::count_if(channel.begin(), channel.end(), [](float s) { return !(s == 0.0f); }));
    return count;
}

double HighestSample(const audio::Channels& sound)
{
    float highest = 0;
    for (const std::vector<float>& channel : sound)
        for (float s : channel)
            highest = std::max(highest, std::fabs(s));
    return highest;
}

TEST(SoundLevelsTest, TracksReachTheirLoudnessAndKeepBelowTheCeiling)
{
    const double ceiling = std::pow(10.0, contentc::kMusicCeiling / 20);
    for (double burstEvery : {0.0, 2.0})
    {
        SCOPED_TRACE(burstEvery);
        audio::Channels sound = QuietToneWithBursts(20, burstEvery);
        const contentc::MusicLevel level = contentc::LevelMusic(sound, kLevelsTestRate);
        EXPECT_NEAR(level.loudness, contentc::kMusicLoudness, 0.5);
        EXPECT_NEAR(contentc::IntegratedLoudness(sound, kLevelsTestRate), contentc::kMusicLoudness, 0.5);
        EXPECT_LE(HighestSample(sound), ceiling * 1.0001);
        EXPECT_NEAR(level.peak, contentc::TruePeak(sound, kLevelsTestRate), 0.01);
        EXPECT_LE(level.peak, -1.0);
    }
}

TEST(SoundLevelsTest, EffectsStandAtThePeakAskedOfThem)
{
    for (double peak : {contentc::kEffectPeak, -20.0})
    {
        SCOPED_TRACE(peak);
        audio::Channels effect = QuietToneWithBursts(0.5, 0.2);
        effect.resize(1);
        EXPECT_NEAR(contentc::LevelEffect(effect, kLevelsTestRate, peak), peak, 0.05);
        EXPECT_NEAR(contentc::TruePeak(effect, kLevelsTestRate), peak, 0.05);
    }
}

TEST(SoundLevelsTest, SilenceStaysSilent)
{
    audio::Channels track(2, std::vector<float>(size_t(5 * kLevelsTestRate), 0.0f));
    const contentc::MusicLevel level = contentc::LevelMusic(track, kLevelsTestRate);
    EXPECT_TRUE(std::isinf(level.loudness) && level.loudness < 0);
    EXPECT_EQ(Unsilent(track), 0u);
    audio::Channels effect(1, std::vector<float>(size_t(kLevelsTestRate / 2), 0.0f));
    EXPECT_TRUE(std::isinf(contentc::LevelEffect(effect, kLevelsTestRate)));
    EXPECT_EQ(Unsilent(effect), 0u);
}

} // namespace
