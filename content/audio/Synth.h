#pragma once
// The sound generators: small synthesisers that write mono samples in -1..1
// for one effect or track, seeded from the sound's name so that every build
// makes the same sound. Effects are one-shots or loops of a few seconds;
// tracks are slow ambient pieces that fade out at their end or loop.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/art/ArtKit.h"

namespace audio
{

// What a generator is asked for.
struct SoundJob
{
    std::string_view name;
    int rate = 22050;
    int64_t frames = 0;
    const art::Params& params;
    uint32_t seed = 0;
};

using Synthesise = std::vector<float> (*)(const SoundJob& job);

struct SoundGenerator
{
    const char* name;
    const char* family; // the source file in content/audio/ that holds it
    bool music;         // encoded as a compressed track at the music rate
    Synthesise synthesise;
};

std::span<const SoundGenerator> SoundGenerators();
const SoundGenerator* FindSoundGenerator(std::string_view name);

// Makes the end of `samples` flow into its start: the last `overlap`
// frames past the wanted length are folded over the beginning, so a player
// that loops the sound hears no step at the join. Answers `length` frames.
std::vector<float> FoldLoop(std::vector<float> samples, int64_t length, int64_t overlap);

// Scales so that the loudest sample reaches `peak`.
void Normalise(std::vector<float>& samples, double peak);

// The generators of each family.
std::vector<float> SynthTone(const SoundJob& job);
std::vector<float> SynthNoise(const SoundJob& job);
std::vector<float> SynthShot(const SoundJob& job);
std::vector<float> SynthLoop(const SoundJob& job);
std::vector<float> SynthTrack(const SoundJob& job);

} // namespace audio
