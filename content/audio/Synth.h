#pragma once
// The sound generators: small synthesisers that write samples in -1..1 for
// one effect or track, seeded from the sound's name so that every build makes
// the same sound. Effects are mono one-shots or loops of a few seconds;
// tracks are slow stereo ambient pieces that fade out at their end or loop.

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

// A sound's samples, one vector per channel: one for an effect, left then
// right for a track.
using Channels = std::vector<std::vector<float>>;

using Synthesise = Channels (*)(const SoundJob& job);

struct SoundGenerator
{
    const char* name;
    const char* family; // the source file in content/audio/ that holds it
    bool music;         // stereo, encoded as a compressed track at the music rate
    Synthesise synthesise;
};

std::span<const SoundGenerator> SoundGenerators();
const SoundGenerator* FindSoundGenerator(std::string_view name);

// Makes the end of `samples` flow into its start: the last `overlap`
// frames past the wanted length are folded over the beginning, so a player
// that loops the sound hears no step at the join. Answers `length` frames.
std::vector<float> FoldLoop(std::vector<float> samples, int64_t length, int64_t overlap);

// Scales every channel alike so that the loudest sample reaches `peak`.
void Normalise(Channels& sound, double peak);

// The generators of each family.
Channels SynthTone(const SoundJob& job);
Channels SynthTap(const SoundJob& job);
Channels SynthNoise(const SoundJob& job);
Channels SynthShot(const SoundJob& job);
Channels SynthLoop(const SoundJob& job);
Channels SynthTrack(const SoundJob& job);

} // namespace audio
