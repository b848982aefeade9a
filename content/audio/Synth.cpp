/*
 * Finds a sound's synthesis function by name in a constant table and holds the finishing steps
 * those functions share. Looping sounds render past their end, fold that tail over their start,
 * then scale to a peak.
 */
#include "content/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace audio
{
namespace
{

constexpr SoundGenerator kSoundGenerators[] = {
    {"tone", "Effects.cpp", false, SynthTone},   {"tap", "Effects.cpp", false, SynthTap},
    {"noise", "Effects.cpp", false, SynthNoise}, {"shot", "Effects.cpp", false, SynthShot},
    {"loop", "Effects.cpp", false, SynthLoop},   {"track", "Music.cpp", true, SynthTrack},
};

} // namespace

std::span<const SoundGenerator> SoundGenerators()
{
    return kSoundGenerators;
}

// The match is exact; an unknown name gives null, and a found entry stays valid for the whole run.
const SoundGenerator* FindSoundGenerator(std::string_view name)
{
    for (const SoundGenerator& generator : kSoundGenerators)
        if (name == generator.name) return &generator;
    return nullptr;
}

std::vector<float> FoldLoop(std::vector<float> samples, int64_t length, int64_t overlap)
{
    // Keeps both reads in bounds: 1000 samples with length 900 cut an overlap of 250 to 100.
    overlap = std::min<int64_t>(overlap, std::min<int64_t>(length, int64_t(samples.size()) - length));
    for (int64_t i = 0; i < overlap; ++i)
    {
        // The start fades in while the material past the end fades out over
        // it; at frame 0 only the frame that follows the end sounds.
        const double in = double(i) / double(overlap);
        samples[size_t(i)] = float(samples[size_t(i)] * in + samples[size_t(length + i)] * (1 - in));
    }
    samples.resize(size_t(length));
    return samples;
}

// One gain serves all channels, so the stereo balance survives.
void Normalise(Channels& sound, double peak)
{
    float loudest = 0;
    for (const std::vector<float>& channel : sound)
        for (float s : channel)
            loudest = std::max(loudest, std::fabs(s));
    // Silence would otherwise divide by zero and turn samples into NaN.
    if (loudest <= 0) return;
    const auto gain = float(peak / loudest);
    for (std::vector<float>& channel : sound)
        for (float& s : channel)
            s *= gain;
}

} // namespace audio
