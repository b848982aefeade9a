// The SOND and AUDO chunks through the runner's chunk walk, read by the audio
// system or by the legacy one, and packed games whose sounds load, prepare
// and play: refused chunks fail the load with the walk's log line under
// either system, and nothing reads past the container.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "audio/Audio.h"
#include "audio/AudioQueries.h"
#include "audio/AudioSystem.h"
#include "audio/LegacySound.h"
#include "core/RunnerOptions.h"
#include "lib/SaveArea.h"
#include "platform/audio/AudioDevice.h"
#include "runner/GameData.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/PackedGameTest.h"
#include "tools/pack/GameData.h"

namespace
{

// Six slots with number 2 empty. The audioIndex values pick from the three entries of game.audio:
// beep takes 0, wind 1 and boom 2. snd_music names no entry and depends on its file, and snd_lost
// asks for entry 9, which does not exist.
pack::Game SoundGame()
{
    pack::Game game;
    game.options.newAudio = true;
    game.sounds = {
        pack::Sound{
            .name = "snd_music", .kind = 100, .type = ".ogg", .fileName = "music.ogg", .volume = 0.5f},
        pack::Sound{.name = "snd_beep", .kind = 101, .fileName = "beep.wav", .audioIndex = 0},
        std::nullopt,
        pack::Sound{.name = "snd_wind", .kind = 102, .type = ".ogg", .fileName = "wind.ogg", .audioIndex = 1},
        pack::Sound{.name = "snd_boom", .kind = 103, .type = ".ogg", .fileName = "boom.ogg", .audioIndex = 2},
        pack::Sound{.name = "snd_lost", .kind = 101, .audioIndex = 9},
    };
    game.audio = {pack::ToneWav(44100, 2, 44100), audiotest::TestSound("stereo_1s.ogg"),
                  audiotest::TestSound("stereo_1s.ogg")};
    return game;
}

class AudioChunksTest : public packedtest::PackedGameTest
{
  protected:
    void SetUp() override
    {
        PackedGameTest::SetUp();
        // The loopback device is opened before any game loads, so the sound system started later
        // works on it and the output can be rendered. The first test confirms the kind after
        // preparation.
        ASSERT_TRUE(AudioDevice_OpenLoopback());
        g_OggAudio.startThreads = false;
    }
    void TearDown() override
    {
        PackedGameTest::TearDown();
        // The context and the thread switch are globals that outlive the test, so both are put
        // back for whatever runs next.
        g_Audio = AudioContext{};
        g_OggAudio.startThreads = true;
        SaveArea_Reset();
    }

    bool Load(const std::vector<uint8_t>& container)
    {
        Write(container);
        SaveArea_Reset();
        // The order matters: Code_Load needs the base and size that RunnerLoadGame sets, and the
        // game data comes last. The first step to fail ends the chain, so a damaged container
        // makes Load answer false without running the later steps.
        return RunnerLoadGame() && Code_Load(g_GameData.base, g_GameData.size) && LoadGameData();
    }

    // The runner's per-frame sound update as the tick.
    std::vector<int16_t> Render(int frames) { return audiotest::RenderTicks(frames, Sound_Update); }

    ConsoleCapture log_{g_RunnerLog};
};

TEST_F(AudioChunksTest, TheFourKindsLoadPrepareAndPlay)
{
    ASSERT_TRUE(Load(pack::PackGame(SoundGame())));
    // snd_music has no entry in the container, so its audio has to lie as a file in the game's
    // folder before it is played.
    std::filesystem::copy_file(audiotest::TestSoundPath("stereo_1s.ogg"), dir_ / "music.ogg");
    ASSERT_TRUE(PrepareGame());
    EXPECT_EQ(AudioDevice_Kind(), AudioDeviceKind::Loopback);
    ASSERT_EQ(g_Audio.sounds.size(), 6u);
    EXPECT_EQ(g_Audio.sources.size(), 128u);
    EXPECT_EQ(g_Audio.sounds[2], nullptr);
    EXPECT_EQ(Audio_GetName(2), "<undefined>");
    EXPECT_EQ(Audio_GetName(4), "snd_boom");
    EXPECT_FLOAT_EQ(Audio_GetSoundGain(0), 0.5f);
    // The kinds differ in what preparation leaves behind. Beep (101) and boom (103) have a library
    // buffer, wind (102) keeps its compressed data and no buffer, and music (100) has no buffer
    // because it is read from its file.
    EXPECT_GE(g_Audio.sounds[1]->alBuffer, 1);
    EXPECT_EQ(g_Audio.sounds[3]->alBuffer, 0);
    EXPECT_NE(g_Audio.sounds[3]->compressedData, nullptr);
    EXPECT_GE(g_Audio.sounds[4]->alBuffer, 1);
    EXPECT_EQ(g_Audio.sounds[0]->alBuffer, 0);
    // An index outside the AUDO table leaves the sound without audio.
    EXPECT_EQ(g_Audio.sounds[5]->audioEntry, nullptr);

    // Leaves out 2, the empty slot, and 5, the sound without audio.
    for (int sound : {0, 1, 3, 4})
    {
        SCOPED_TRACE(sound);
        const int id = Audio_PlaySimpleSound(sound, 1.0, 1);
        // The first 2048 frames are not measured, which gives a streamed sound time to get going.
        EXPECT_GT(audiotest::Peak(Render(8192), 2048), 4000);
        Audio_PauseSound(id);
        EXPECT_LE(audiotest::Peak(Render(4096), audiotest::kStopFrames), audiotest::kSilence);
        Audio_ResumeSound(id);
        EXPECT_GT(audiotest::Peak(Render(4096)), 4000);
        Audio_StopSound(id);
        // These frames are thrown away so that the stop can take effect before silence is
        // measured.
        Render(4096);
        EXPECT_LE(audiotest::Peak(Render(4096)), audiotest::kSilence);
        // Asked by sound id, not by instance id: no voice may be playing this sound any more.
        EXPECT_FALSE(Audio_IsPlaying(sound));
    }
}

TEST_F(AudioChunksTest, TheLegacyChoiceLeavesTheChunksToTheLegacySystem)
{
    pack::Game game = SoundGame();
    game.options.newAudio = false;
    // Set on beep alone, so the preload checks below can tell it from music, whose word was left
    // as it was.
    game.sounds[1]->group = 1; // the preload word of the legacy reading
    game.sounds[1]->pan = -0.5f;
    ASSERT_TRUE(Load(pack::PackGame(game)));
    EXPECT_TRUE(g_Audio.sounds.empty());
    // The load and start messages show which system took the chunks: none from the newer one, and
    // the legacy one started before processing began.
    EXPECT_EQ(log_.text.find("Audio_Load()"), std::string::npos);
    EXPECT_NE(log_.text.find("Sound_Init()\nProcess"), std::string::npos);
    EXPECT_NE(log_.text.find("Wave_Init()"), std::string::npos);

    ASSERT_EQ(Sound_Number(), 6);
    EXPECT_FALSE(Sound_Exists(2));
    EXPECT_EQ(Sound_GetName(2), "<undefined>");
    EXPECT_EQ(Sound_Find("snd_boom"), 4);
    const CSound* music = Sound_Data(0);
    EXPECT_EQ(music->kind, 100);
    EXPECT_EQ(music->type, ".ogg");
    EXPECT_EQ(music->fileName, "music.ogg");
    EXPECT_DOUBLE_EQ(music->volume, 0.5);
    EXPECT_FALSE(music->preload);
    const CSound* beep = Sound_Data(1);
    EXPECT_TRUE(beep->preload);
    EXPECT_DOUBLE_EQ(beep->pan, -0.5);
    EXPECT_EQ(beep->audioEntryLength, game.audio[0]->size());
    ASSERT_NE(beep->audioEntry, nullptr);
    // The first four bytes are enough to show that the pointer stands at the entry's data and not
    // at the length word in front of it.
    EXPECT_EQ(std::memcmp(beep->audioEntry, game.audio[0]->data(), 4), 0);
    EXPECT_EQ(Sound_Data(5)->audioEntry, nullptr); // its index lies outside the table

    // The preloaded sound is ready at preparation and plays at the next frames.
    ASSERT_TRUE(PrepareGame());
    // Instance numbers from 0 up mean loaded. Beep asked to be preloaded and has one; boom did not
    // and stays below 0.
    EXPECT_GE(beep->instance, 0);
    EXPECT_LT(Sound_Data(4)->instance, 0);
    Sound_Play(1);
    EXPECT_GT(audiotest::Peak(Render(8192), 2048), 4000);
}

// Damage done to a packed container: a word written into a chunk, into its
// first record or first entry, or a chunk word pointing that many bytes
// before the container's end.
enum class Place
{
    // The value is written as it stands, at an offset from the start of the chunk's data.
    ChunkWord,
    ChunkWordFromEnd,
    // The record is found through the chunk's second word, so the damage lands in the record and
    // leaves the chunk's own table whole.
    FirstRecordWord,
};
struct Damage
{
    const char* label;
    const char* tag;
    Place place;
    size_t at;
    uint32_t value;
};

TEST_F(AudioChunksTest, ChunksThatDoNotFitTheContainerFailTheLoad)
{
    // Several values are chosen to wrap in 32 bits: 0x40000000 entries of 4 bytes come to 0, as
    // does 0xFFFFFFFC + 4. A check that adds or multiplies before comparing would let them
    // through. The value 8 lies inside the container and has to be refused for what stands there.
    // An entry 2 bytes before the end cuts its own length word in half.
    const Damage cases[] = {
        {"sound count past the chunk", "SOND", Place::ChunkWord, 0, 1000},
        {"sound record past the container", "SOND", Place::ChunkWord, 4, 0xFFFFFFF0u},
        {"sound record over the container's end", "SOND", Place::ChunkWordFromEnd, 4, 20},
        {"name outside the container", "SOND", Place::FirstRecordWord, 0, 0x7FFFFFFFu},
        {"type that is no text", "SOND", Place::FirstRecordWord, 8, 8},
        {"file name that is no text", "SOND", Place::FirstRecordWord, 12, 8},
        {"audio count past the chunk", "AUDO", Place::ChunkWord, 0, 0x40000000u},
        {"audio entry past the container", "AUDO", Place::ChunkWord, 4, 0xFFFFFFFCu},
        {"audio entry over the container's end", "AUDO", Place::ChunkWordFromEnd, 4, 2},
        {"audio entry longer than the container", "AUDO", Place::FirstRecordWord, 0, 0x7FFFFFFFu},
    };
    // Both systems read the same chunks, so each kind of damage is tried on both.
    for (const bool newAudio : {true, false})
    {
        pack::Game game = SoundGame();
        game.options.newAudio = newAudio;
        const std::vector<uint8_t> good = pack::PackGame(game);
        for (const Damage& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.label << (newAudio ? "" : ", legacy"));
            // A fresh copy for each case, so that damage does not add up.
            std::vector<uint8_t> bad = good;
            const auto chunk = pack::FindChunk(bad, c.tag);
            ASSERT_TRUE(chunk);
            switch (c.place)
            {
            case Place::ChunkWord:
                pack::PutU32At(bad, chunk->offset + c.at, c.value);
                break;
            case Place::ChunkWordFromEnd:
                // Counted back from the end: with a value of 20 the word points at the last 20
                // bytes, a position that is valid but leaves too little room behind it.
                pack::PutU32At(bad, chunk->offset + c.at, static_cast<uint32_t>(bad.size() - c.value));
                break;
            case Place::FirstRecordWord:
                // Word 0 of the chunk is the count and the word at 4 the container offset of the
                // first record, to which the place in the record is added.
                pack::PutU32At(bad, pack::GetU32At(bad, chunk->offset + 4) + c.at, c.value);
                break;
            }
            // The line looked for is the same for every case with this tag, so an older one must
            // not be left in the log.
            log_.Clear();
            EXPECT_FALSE(Load(bad));
            EXPECT_NE(log_.text.find(std::string("Failed to read chunk ") + c.tag), std::string::npos);
            // Frees what the failed load had already taken in before the next container is loaded.
            RunnerFreeGame();
        }
    }
}

} // namespace
