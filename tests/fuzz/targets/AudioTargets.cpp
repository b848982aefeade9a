// The audio system's readers of outside input: the SOND and AUDO chunks of a
// container, and a sound's image as the Ogg decoder (whole decoding and the
// probe) and freealut's WAV reader take it. The starting inputs are packed
// containers with sounds of every kind, and the build's Ogg sounds and a WAV
// tone.

#include <fstream>
#include <iterator>

#include "audio/Audio.h"
#include "audio/OggAudio.h"
#include "audio/backend/AudioLibrary.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/SoundFuzz.h"
#include "tools/pack/GameData.h"

namespace
{

using fuzz::Bytes;
using fuzz::Check;
using fuzz::ToneWav;

std::vector<Bytes> Containers()
{
    pack::Game game;
    game.options.newAudio = true;
    game.sounds = {
        pack::Sound{.name = "music", .kind = 100, .type = ".ogg", .fileName = "music.ogg"},
        pack::Sound{.name = "beep", .kind = 101, .fileName = "beep.wav", .audioIndex = 0},
        std::nullopt,
        pack::Sound{.name = "wind", .kind = 102, .audioIndex = 1},
        pack::Sound{.name = "boom", .kind = 103, .audioIndex = 7},
    };
    game.audio = {ToneWav(), Bytes{'O', 'g', 'g', 'S'}, std::nullopt};
    return {pack::PackGame(game)};
}

bool ReadAudioChunks(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto exact = fuzz::ExactCopy(data, size);
            g_Audio = AudioContext{};
            const auto sond = fuzz::FindChunk(exact.get(), size, "SOND");
            const auto audo = fuzz::FindChunk(exact.get(), size, "AUDO");
            const bool read = sond && audo && Audio_Load(*sond) && Audio_WAVs(*audo, 0, 0);
            fuzz::CheckEntriesInside(g_Audio.sounds, exact.get(), size);
            g_Audio = AudioContext{};
            return read;
        });
}

std::vector<Bytes> SoundImages()
{
    std::vector<Bytes> images;
    for (const char* name : {"stereo_1s.ogg", "mono_short.ogg"})
    {
        std::ifstream file(std::string(QB_TEST_SOUNDS_DIR) + "/" + name, std::ios::binary);
        images.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    images.push_back(ToneWav());
    return images;
}

// The buffer a preparation made, deleted again.
bool KeepsBuffer(CAudioSound& sound)
{
    const bool made = sound.alBuffer >= 1;
    sound.FreeBuffer();
    return made;
}

bool DecodeSoundImage(const uint8_t* data, size_t size)
{
    static const fuzz::LoopbackDevice device; // open while the process runs
    return fuzz::Quietly(
        [&]
        {
            auto exact = fuzz::ExactCopy(data, size);
            CAudioSound ogg;
            ogg.Load("fuzz.ogg", 103, 1.0f, 0, 0);
            ogg.audioEntry = exact.get();
            ogg.audioEntryLength = static_cast<uint32_t>(size);
            Audio_PrepareSound(&ogg, 0);
            const bool decoded = KeepsBuffer(ogg);
            Ogg_ReadSoundInfo(&ogg);

            CAudioSound wav;
            wav.Load("fuzz.wav", 101, 1.0f, 0, 0);
            wav.audioEntry = exact.get();
            wav.audioEntryLength = static_cast<uint32_t>(size);
            Audio_PrepareSound(&wav, 0);
            const bool read = KeepsBuffer(wav);
            al::GetError();
            return decoded || read;
        });
}

const fuzz::Registration kTargets{
    {"audio_chunks", ReadAudioChunks, Containers},
    {"ogg_decode", DecodeSoundImage, SoundImages},
};

} // namespace
