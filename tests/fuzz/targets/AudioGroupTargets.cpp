// The audio groups' readers of outside input: the AGRP chunk of a container,
// and a group file's image as the group loader takes it, binding the sounds
// of the group to its entries. The starting inputs are a packed game with
// three groups and group files of the pack library.

#include <cstring>

#include "audio/Audio.h"
#include "audio/AudioGroup.h"
#include "core/MemoryManager.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tools/pack/GameData.h"
#include "tools/pack/SoundImages.h"

namespace
{

using fuzz::Bytes;
using fuzz::Check;

Bytes Tone()
{
    return pack::ToneWav(22050, 1, 220);
}

std::vector<Bytes> Containers()
{
    pack::Game game;
    game.options.newAudio = true;
    game.audioGroups = {"audiogroup_default", std::nullopt, "voices"};
    return {pack::PackGame(game)};
}

bool ReadAgrpChunk(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto exact = fuzz::ExactCopy(data, size);
            const auto agrp = fuzz::FindChunk(exact.get(), size, "AGRP");
            const bool read = agrp && AudioGroup_Load(*agrp);
            // One group per entry, numbered by its entry.
            for (int i = 0; i < AudioGroup_Count(); ++i)
                Check(g_AudioGroups.groups[static_cast<size_t>(i)]->index == i);
            AudioGroup_Clear();
            return read;
        });
}

std::vector<Bytes> GroupFiles()
{
    return {pack::PackAudioGroupFile({Tone(), std::nullopt, Bytes{'O', 'g', 'g', 'S'}}),
            pack::PackAudioGroupFile({Tone()})};
}

// Four sounds of group 1, whose audio indices reach past the starting inputs' tables.
void MakeGroupOneSounds()
{
    g_Audio = AudioContext{};
    for (int audio = 0; audio < 4; ++audio)
    {
        g_Audio.sounds.push_back(std::make_unique<CAudioSound>());
        g_Audio.sounds.back()->Load("fuzz.wav", audio == 2 ? 102 : 101, 1.0f, 1, audio);
    }
    for (int group = 0; group < 2; ++group)
        g_AudioGroups.groups.push_back(std::make_unique<CAudioGroup>(group));
    AudioGroup_AssignSounds();
}

bool LoadGroupFile(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            MakeGroupOneSounds();
            // Nothing is prepared: the sounds are only bound to the image.
            g_AudioGroups.startLoaderThreads = false;
            AudioGroupImage image(static_cast<uint8_t*>(MemoryManager::Alloc(
                static_cast<uint32_t>(size == 0 ? 1 : size), __FILE__, __LINE__, false)));
            if (size != 0) std::memcpy(image.get(), data, size);
            const uint8_t* first = image.get();
            const bool loaded =
                AudioGroup_LoadImage(1, std::move(image), static_cast<uint32_t>(size), "fuzz.dat");
            Check(loaded == (g_AudioGroups.groups[1]->State() == kAudioGroupLoading));
            // Every entry a sound takes lies inside the image.
            for (const auto& sound : g_Audio.sounds)
                if (sound->audioEntry != nullptr)
                    Check(loaded && sound->audioEntry >= first &&
                          sound->audioEntryLength <= size_t(first + size - sound->audioEntry));
            AudioGroup_Clear();
            g_AudioGroups.startLoaderThreads = true;
            g_Audio = AudioContext{};
            return loaded;
        });
}

const fuzz::Registration kTargets{
    {"audio_groups", ReadAgrpChunk, Containers},
    {"audio_group_file", LoadGroupFile, GroupFiles},
};

} // namespace
