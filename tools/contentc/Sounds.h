#pragma once
// The game's sounds: each synthesised by its generator (content/audio/) and
// set to its level, or a sine tone of its length where it names none.
// Effects are WAV images; music for the audio system is Ogg Vorbis, which it
// decodes as it plays, so that minutes of music stay small in the container.

#include <filesystem>
#include <vector>

#include "tools/contentc/Manifest.h"
#include "tools/pack/GameData.h"

namespace contentc
{

// Effects are kept at this rate, mono; music is synthesised and encoded in
// stereo at a rate that carries the tracks' air up to 16 kHz while keeping
// the build and the game smaller than a full 44.1 kHz would.
inline constexpr int kEffectRate = 22050;
inline constexpr int kMusicRate = 32000;

// The SOND records and AUDO entries of every sound, entry i for sound i.
// Sounds are encoded side by side on the machine's cores; generated sounds
// are kept encoded under `cacheFolder` by a key of their generator's source
// and parameters. One line per generated sound on the standard output says
// the level it came out at.
void BuildSounds(const std::vector<SoundEntry>& sounds, bool openal, pack::Game& game,
                 const std::filesystem::path& cacheFolder);

} // namespace contentc
