#pragma once
// Placeholder sounds: a sine tone of each sound's length. Effects are WAV
// images; music for the audio system is Ogg Vorbis, which it decodes as it
// plays, so that minutes of music stay small in the container.

#include <vector>

#include "tools/contentc/Manifest.h"
#include "tools/pack/GameData.h"

namespace contentc
{

// The SOND records and AUDO entries of every sound, entry i for sound i.
// Sounds are encoded side by side on the machine's cores.
void BuildSounds(const std::vector<SoundEntry>& sounds, bool openal, pack::Game& game);

} // namespace contentc
