#include "tools/contentc/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace contentc
{
namespace
{

constexpr double kSilenceDb = -std::numeric_limits<double>::infinity();

// Passes of measuring, gaining and limiting a track: limiting takes a little
// loudness away, which the next pass gives back.
constexpr int kMusicLevelPasses = 4;
// The limiter reaches its lowest gain over this time before a peak and
// comes back over the same time after it: slow enough that the drone's
// longest waves are not bent, quick enough not to be heard as pumping.
constexpr double kLimiterReachSeconds = 0.05;

double DecibelsOf(double linear)
{
    return linear > 0 ? 20 * std::log10(linear) : kSilenceDb;
}

double LinearOf(double decibels)
{
    return std::pow(10.0, decibels / 20);
}

struct MeterDeleter
{
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using LoudnessMeter = std::unique_ptr<ebur128_state, MeterDeleter>;

// A meter that has heard the whole sound.
LoudnessMeter MeterOf(const audio::Channels& sound, int rate, int mode)
{
    if (sound.empty()) throw std::runtime_error("loudness: a sound without channels");
    const size_t channels = sound.size(), frames = sound[0].size();
    LoudnessMeter meter(ebur128_init(unsigned(channels), static_cast<unsigned long>(rate), mode));
    if (!meter) throw std::runtime_error("loudness: the meter refused the sound's format");
    constexpr size_t kBlockFrames = 4096;
    std::vector<float> interleaved(kBlockFrames * channels);
    for (size_t at = 0; at < frames; at += kBlockFrames)
    {
        const size_t count = std::min(kBlockFrames, frames - at);
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < channels; ++c)
                interleaved[i * channels + c] = sound[c][at + i];
        if (ebur128_add_frames_float(meter.get(), interleaved.data(), count) != EBUR128_SUCCESS)
            throw std::runtime_error("loudness: the meter failed");
    }
    return meter;
}

void Scale(audio::Channels& sound, double gain)
{
    for (std::vector<float>& channel : sound)
        for (float& s : channel)
            s = float(s * gain);
}

// The gain each frame may have so that no channel passes `ceiling` (linear).
std::vector<float> AllowedGains(const audio::Channels& sound, double ceiling)
{
    std::vector<float> allowed(sound[0].size(), 1.0f);
    for (const std::vector<float>& channel : sound)
        for (size_t i = 0; i < channel.size(); ++i)
        {
            const float level = std::fabs(channel[i]);
            if (level > ceiling) allowed[i] = std::min(allowed[i], float(ceiling / level));
        }
    return allowed;
}

// The lowest of `values` within `reach` frames either side of each frame.
std::vector<float> LowestAround(const std::vector<float>& values, size_t reach)
{
    std::vector<float> lowest(values.size());
    std::deque<size_t> candidates; // indices whose values rise from front to back
    size_t next = 0;
    for (size_t i = 0; i < values.size(); ++i)
    {
        for (; next < values.size() && next <= i + reach; ++next)
        {
            while (!candidates.empty() && values[candidates.back()] >= values[next])
                candidates.pop_back();
            candidates.push_back(next);
        }
        while (candidates.front() + reach < i)
            candidates.pop_front();
        lowest[i] = values[candidates.front()];
    }
    return lowest;
}

// Applies to every channel the mean of `gains` within `reach` frames either
// side of each frame.
void ApplyMeanAround(audio::Channels& sound, const std::vector<float>& gains, size_t reach)
{
    const size_t frames = gains.size();
    double sum = 0;
    size_t from = 0, to = 0; // the window [from, to)
    for (size_t i = 0; i < frames; ++i)
    {
        for (; to < frames && to <= i + reach; ++to)
            sum += gains[to];
        for (; from + reach < i; ++from)
            sum -= gains[from];
        const double gain = std::min(1.0, sum / double(to - from));
        for (std::vector<float>& channel : sound)
            channel[i] = float(gain * channel[i]);
    }
}

// Holds every sample at or below `ceiling` (linear) with a gain that glides
// down before a peak and back after it. Each frame's gain is the mean of
// lowest-allowed gains over windows that all hold the frame itself, so it
// never exceeds what that frame allows. Answers whether anything changed.
bool LimitPeaks(audio::Channels& sound, int rate, double ceiling)
{
    if (SamplePeak(sound) <= DecibelsOf(ceiling)) return false;
    const auto reach = size_t(kLimiterReachSeconds * rate);
    ApplyMeanAround(sound, LowestAround(AllowedGains(sound, ceiling), reach), reach);
    return true;
}

} // namespace

double IntegratedLoudness(const audio::Channels& sound, int rate)
{
    const LoudnessMeter meter = MeterOf(sound, rate, EBUR128_MODE_I);
    double loudness = kSilenceDb;
    if (ebur128_loudness_global(meter.get(), &loudness) != EBUR128_SUCCESS)
        throw std::runtime_error("loudness: the meter failed");
    return loudness;
}

double TruePeak(const audio::Channels& sound, int rate)
{
    const LoudnessMeter meter = MeterOf(sound, rate, EBUR128_MODE_TRUE_PEAK);
    double highest = 0;
    for (unsigned c = 0; c < sound.size(); ++c)
    {
        double peak = 0;
        if (ebur128_true_peak(meter.get(), c, &peak) != EBUR128_SUCCESS)
            throw std::runtime_error("loudness: the meter failed");
        highest = std::max(highest, peak);
    }
    return DecibelsOf(highest);
}

double SamplePeak(const audio::Channels& sound)
{
    float highest = 0;
    for (const std::vector<float>& channel : sound)
        for (float s : channel)
            highest = std::max(highest, std::fabs(s));
    return DecibelsOf(highest);
}

MusicLevel LevelMusic(audio::Channels& sound, int rate)
{
    for (int pass = 0; pass < kMusicLevelPasses; ++pass)
    {
        const double loudness = IntegratedLoudness(sound, rate);
        if (!std::isfinite(loudness)) break;
        Scale(sound, LinearOf(kMusicLoudness - loudness));
        if (!LimitPeaks(sound, rate, LinearOf(kMusicCeiling))) break;
    }
    return MusicLevel{IntegratedLoudness(sound, rate), TruePeak(sound, rate)};
}

double LevelEffect(audio::Channels& sound, int rate, double peak)
{
    const double found = TruePeak(sound, rate);
    if (!std::isfinite(found)) return found;
    Scale(sound, LinearOf(peak - found));
    return TruePeak(sound, rate);
}

} // namespace contentc
