#pragma once
// The game's sounds: each synthesised by its generator (content/audio/), or a
// sine tone of its length where it names none. Effects are WAV images;
// music for the audio system is Ogg Vorbis, which it decodes as it plays, so
// that minutes of music stay small in the container.

#include <filesystem>
#include <vector>

#include "tools/contentc/Manifest.h"
#include "tools/pack/GameData.h"

namespace contentc
{

// Effects are kept at this rate; music is synthesised and encoded at a low
// rate, mono: the ambient tracks keep little above 5 kHz, and a low rate
// keeps the build and the game small.
inline constexpr int kEffectRate = 22050;
inline constexpr int kMusicRate = 11025;

// The SOND records and AUDO entries of every sound, entry i for sound i.
// Sounds are encoded side by side on the machine's cores; generated sounds
// are kept encoded under `cacheFolder` by a key of their generator's source
// and parameters.
void BuildSounds(const std::vector<SoundEntry>& sounds, bool openal, pack::Game& game,
                 const std::filesystem::path& cacheFolder);

} // namespace contentc
