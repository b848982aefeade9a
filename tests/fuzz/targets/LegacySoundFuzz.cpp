// The legacy sound system's readers of outside input: the SOND and AUDO
// chunks in the legacy reading, and a sound's WAV image as the back end
// hands it to freealut. The starting inputs are a packed container with
// sounds of every kind and empty slots, and a WAV tone.

#include "audio/LegacySound.h"
#include "audio/SoundHardware.h"
#include "audio/backend/AudioLibrary.h"
#include "core/RunnerOptions.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/SoundFuzz.h"
#include "tools/pack/GameData.h"
#include "tools/pack/SoundImages.h"

namespace
{

using fuzz::Bytes;
using fuzz::Check;
using fuzz::ToneWav;

std::vector<Bytes> Containers()
{
    pack::Game game;
    game.options.newAudio = false;
    game.sounds = {
        pack::Sound{.name = "theme", .kind = 1, .type = ".mid", .fileName = "theme.mid"},
        pack::Sound{.name = "beep", .kind = 0, .fileName = "beep.wav", .group = 1, .audioIndex = 0},
        std::nullopt,
        pack::Sound{.name = "loop", .kind = 3, .type = ".mp3", .fileName = "loop.mp3", .audioIndex = 1},
        pack::Sound{.name = "lost", .kind = 0, .audioIndex = 7},
    };
    game.audio = {ToneWav(), std::nullopt};
    return {pack::PackGame(game)};
}

bool ReadLegacyChunks(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto exact = fuzz::ExactCopy(data, size);
            Sound_Clear();
            const auto sond = fuzz::FindChunk(exact.get(), size, "SOND");
            const auto audo = fuzz::FindChunk(exact.get(), size, "AUDO");
            const bool read = sond && audo && Sound_Init(*sond) && Wave_Init(*audo);
            // Every entry a sound keeps lies inside the container, and every slot has its name slot.
            Check(g_LegacySounds.names.size() == g_LegacySounds.sounds.size());
            fuzz::CheckEntriesInside(g_LegacySounds.sounds, exact.get(), size);
            Sound_Clear();
            return read;
        });
}

std::vector<Bytes> WavImages()
{
    return {ToneWav(), pack::ToneWav(44100, 2, 441)};
}

bool LoadWavImage(const uint8_t* data, size_t size)
{
    static const fuzz::LoopbackDevice device; // open while the process runs
    return fuzz::Quietly(
        [&]
        {
            auto exact = fuzz::ExactCopy(data, size);
            auto sound = g_SoundHardware.Load(exact.get(), size);
            const bool loaded = sound != nullptr;
            if (sound) g_SoundHardware.Release(*sound);
            al::GetError();
            return loaded;
        });
}

const fuzz::Registration kTargets{
    {"legacy_sound_chunks", ReadLegacyChunks, Containers},
    {"legacy_wav_load", LoadWavImage, WavImages},
};

} // namespace
