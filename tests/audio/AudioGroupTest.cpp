// Audio groups through a packed game: the AGRP table, group files loaded on
// the loader thread or, when no thread starts, a sound a frame on the main
// thread, the progress and the completion event, unloading while a voice of
// the group plays, and group files and AGRP chunks that do not hold what
// they claim.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "audio/Audio.h"
#include "audio/AudioEmitter.h"
#include "audio/AudioGroup.h"
#include "audio/AudioQueries.h"
#include "audio/AudioSystem.h"
#include "audio/SyncGroupFunctions.h"
#include "audio/backend/AudioLibrary.h"
#include "core/Thread.h"
#include "data/AsyncEvents.h"
#include "lib/SaveArea.h"
#include "platform/audio/AudioDevice.h"
#include "runner/GameData.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/MapValue.h"
#include "tests/support/PackedGameTest.h"
#include "tests/support/PostedEvents.h"
#include "tools/pack/GameData.h"

namespace
{

// Packs a small game, loads it through the runner and takes its audio groups through loading,
// loaded, unloading and unloaded. The audio of group 0 lies in the game itself, that of group 1 in
// audiogroup1.dat, which Start writes beside it, and group 2 has no file. AudioGroup_LoadFile and
// AudioGroup_Unload only begin a change; Audio_Tick completes it, and a finished load posts an
// event that TakeGroupEvents collects. The device, the group table and the event queue are global,
// so SetUp and TearDown put them in a known state, and tests that load several games close and
// reopen them between cases.
constexpr int kTone = 0;          // group 0
// Sound ids are places in the list GroupGame builds, so group 1 owns ids 1 to 4. Changing that
// list means changing these constants.
constexpr int kFirstOfGroup1 = 1; // four sounds
constexpr int kOfGroup2 = 5;

std::vector<uint8_t> Tone()
{
    // As many frames as the rate, so the tone lasts one second; the emitter test relies on that
    // length.
    return pack::ToneWav(kLoopbackRate, 1, kLoopbackRate);
}

pack::Game GroupGame()
{
    pack::Game game;
    game.options.newAudio = true;
    // audioIndex counts within the audio of the sound's own group, which is why snd_tone, snd_a
    // and snd_far can all have 0.
    game.sounds = {
        pack::Sound{.name = "snd_tone", .audioIndex = 0},
        pack::Sound{.name = "snd_a", .group = 1, .audioIndex = 0},
        pack::Sound{.name = "snd_b", .group = 1, .audioIndex = 1},
        pack::Sound{.name = "snd_c", .group = 1, .audioIndex = 2},
        pack::Sound{.name = "snd_d", .group = 1, .audioIndex = 3},
        pack::Sound{.name = "snd_far", .group = 2, .audioIndex = 0},
    };
    game.audio = {Tone()};
    // A name's place in this list is its group id.
    game.audioGroups = {"audiogroup_default", "music", "voices"};
    return game;
}

std::vector<uint8_t> GroupFile()
{
    // One entry for each audioIndex 0 to 3 that the sounds of group 1 use.
    return pack::PackAudioGroupFile({Tone(), Tone(), Tone(), Tone()});
}

class AudioGroupTest : public packedtest::PackedGameTest
{
  protected:
    void SetUp() override
    {
        PackedGameTest::SetUp();
        ASSERT_TRUE(AudioDevice_OpenLoopback());
        // With both kinds of thread off, work advances only with the ticks, so tests can count
        // them exactly. A test that wants the loader thread turns it on after this.
        g_OggAudio.startThreads = false;
        g_AudioGroups.startLoaderThreads = false;
        // Requests left by an earlier test would otherwise be counted as events of this one.
        Async_ClearRequests();
    }
    void TearDown() override
    {
        PackedGameTest::TearDown();
        g_Audio = AudioContext{};
        g_OggAudio.startThreads = true;
        g_AudioGroups.startLoaderThreads = true;
        // Used here to empty the queue, though it also checks the form of whatever events were
        // left.
        TakeGroupEvents();
        SaveArea_Reset();
    }

    // Loads and prepares the game, with group 1's file beside it.
    bool Start(const pack::Game& game, const std::vector<uint8_t>& groupFile = GroupFile())
    {
        Write(pack::PackGame(game));
        // An empty vector writes nothing, but it does not delete a file from an earlier call; the
        // caller has to remove that.
        if (!groupFile.empty()) WriteFile("audiogroup1.dat", groupFile);
        SaveArea_Reset();
        // The order matters: Code_Load reads the g_GameData that RunnerLoadGame fills, and the
        // first step that fails ends the chain.
        return RunnerLoadGame() && Code_Load(g_GameData.base, g_GameData.size) && LoadGameData() &&
               PrepareGame();
    }
    void WriteFile(const char* name, const std::vector<uint8_t>& bytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a load opens the file.
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The group ids of the completion events posted so far, which are taken.
    std::vector<int> TakeGroupEvents()
    {
        std::vector<int> groups;
        for (const AsyncPostedEvent& posted : PostedEvents())
        {
            EXPECT_EQ(posted.subType, 72);
            const ScriptValue* type = MapValue(posted.map, "type");
            const ScriptValue* group = MapValue(posted.map, "group_id");
            EXPECT_TRUE(type != nullptr && group != nullptr);
            // EXPECT_TRUE records a failure but carries on, so this keeps a null pointer from
            // being read below.
            if (type == nullptr || group == nullptr) continue;
            EXPECT_STREQ(type->GetText(), "audiogroup_load");
            groups.push_back(static_cast<int>(group->real));
        }
        // Each event is therefore reported once, and a second call without a new event gives an
        // empty list.
        Async_ClearRequests();
        return groups;
    }

    // Neither accessor checks its range; both need a started game, and Group needs one with an
    // AGRP table.
    CAudioGroup& Group(int index) { return *g_AudioGroups.groups[static_cast<size_t>(index)]; }
    CAudioSound& Sound(int id) { return *g_Audio.sounds[static_cast<size_t>(id)]; }

    // Ticks until group 1 is loaded or the ticks run out; answers the ticks taken.
    int TickUntilLoaded(int ticks)
    {
        for (int tick = 1; tick <= ticks; ++tick)
        {
            Audio_Tick();
            if (AudioGroup_IsLoaded(1)) return tick;
            // Gives the loader thread time to run between ticks. Without a thread the ticks do the
            // work themselves and no wait is needed.
            if (g_AudioGroups.startLoaderThreads) Thread_Sleep(1);
        }
        return -1;
    }

    std::vector<int16_t> Render(int frames) { return audiotest::RenderTicks(frames, Audio_Tick); }

    ConsoleCapture log_{g_RunnerLog};
};

TEST_F(AudioGroupTest, GroupZeroIsLoadedWithOrWithoutTheTable)
{
    pack::Game withoutTable = GroupGame();
    // The sounds still name groups 1 and 2, though no table describes them.
    withoutTable.audioGroups.clear();
    pack::Game legacy = GroupGame();
    legacy.options.newAudio = false;
    struct Case
    {
        const char* label;
        pack::Game game;
        int groups;
    };
    const Case cases[] = {
        {"a table of three groups", GroupGame(), 3},
        {"no AGRP entries", withoutTable, 0},
        {"the legacy system's game", legacy, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(Start(c.game));
        EXPECT_EQ(AudioGroup_Count(), c.groups);
        // Group 0 counts as loaded even where the table is empty and AudioGroup_Count() is 0, and
        // it can be neither loaded nor unloaded.
        EXPECT_TRUE(AudioGroup_IsLoaded(0));
        EXPECT_EQ(AudioGroup_GetProgress(0), 100.0);
        EXPECT_FALSE(AudioGroup_LoadFile(0));
        EXPECT_FALSE(AudioGroup_Unload(0));
        // Group 7 is past every table here, and the queries answer with defaults.
        EXPECT_FALSE(AudioGroup_IsLoaded(7));
        EXPECT_EQ(AudioGroup_GetProgress(7), 0.0);
        EXPECT_EQ(AudioGroup_GetName(7), "<undefined>");
        Sound_End();
        RunnerFreeGame();
        // SetUp opened the device once only, so after Sound_End the next case needs it opened
        // again.
        ASSERT_TRUE(AudioDevice_OpenLoopback());
    }
}

TEST_F(AudioGroupTest, TheTableNamesItsGroupsAndRefusesPlaysOfUnloadedOnes)
{
    ASSERT_TRUE(Start(GroupGame()));
    EXPECT_EQ(AudioGroup_GetName(0), "audiogroup_default");
    EXPECT_EQ(AudioGroup_GetName(1), "music");
    EXPECT_EQ(Group(1).soundCount, 4);
    EXPECT_EQ(Group(2).soundCount, 1);
    // Group 0 has its buffer as soon as the game is prepared, while the sounds of group 1 have no
    // audio entry until their file is loaded.
    EXPECT_GE(Sound(kTone).alBuffer, 1);
    EXPECT_EQ(Sound(kFirstOfGroup1).audioEntry, nullptr);
    EXPECT_FALSE(AudioGroup_IsLoaded(1));
    EXPECT_EQ(AudioGroup_GetProgress(1), 0.0);
    log_.Clear();
    EXPECT_EQ(Audio_PlaySimpleSound(kFirstOfGroup1, 1.0, 0), -1);
    EXPECT_EQ(log_.text, "snd_a: Audio Group 1 is not loaded\n");
    log_.Clear();
    // No test writes a file for group 2, so the request fails at once.
    EXPECT_FALSE(AudioGroup_LoadFile(2));
    EXPECT_EQ(log_.text, "Failed to load audiogroup2.dat\n");
}

// When no loader thread starts, the main thread prepares a sound a frame
// and the load completes in a later frame as it would on the thread.
TEST_F(AudioGroupTest, WithoutALoaderThreadTheSoundsArePreparedAFrameAtATime)
{
    ASSERT_TRUE(Start(GroupGame()));
    ASSERT_TRUE(AudioGroup_LoadFile(1));
    EXPECT_EQ(Group(1).State(), kAudioGroupLoading);
    // A group that is loading accepts neither a second load nor an unload.
    EXPECT_FALSE(AudioGroup_LoadFile(1));
    EXPECT_FALSE(AudioGroup_Unload(1));
    std::vector<double> progress = {AudioGroup_GetProgress(1)};
    for (int tick = 0; tick < 4; ++tick)
    {
        Audio_Tick();
        progress.push_back(AudioGroup_GetProgress(1));
        // Holds on the fourth tick too, when progress is already 100: prepared sounds alone do not
        // make the group loaded.
        EXPECT_FALSE(AudioGroup_IsLoaded(1));
    }
    // Four sounds at one a tick give steps of 100 / 4 = 25, from 0 before the first tick.
    EXPECT_EQ(progress, (std::vector<double>{0, 25, 50, 75, 100}));
    EXPECT_TRUE(TakeGroupEvents().empty());
    // The fifth tick finds every sound prepared, marks the group loaded and posts the event.
    Audio_Tick();
    EXPECT_TRUE(AudioGroup_IsLoaded(1));
    EXPECT_EQ(AudioGroup_GetProgress(1), 100.0);
    EXPECT_EQ(TakeGroupEvents(), std::vector<int>{1});
    Audio_Tick();
    EXPECT_TRUE(TakeGroupEvents().empty());
    EXPECT_NE(log_.text.find("Audio group 1 -> Loading...\n"), std::string::npos);
    EXPECT_NE(log_.text.find("Audio group 1 -> Loaded\n"), std::string::npos);

    for (int sound = kFirstOfGroup1; sound < kFirstOfGroup1 + 4; ++sound)
        EXPECT_GE(Sound(sound).alBuffer, 1) << sound;
    EXPECT_GT(Audio_PlaySimpleSound(kFirstOfGroup1 + 3, 1.0, 1), 400000);
    // A valid buffer id could still hold silence, so the rendered output is checked as well.
    EXPECT_GT(audiotest::Peak(Render(4096), 1024), 4000);
}

TEST_F(AudioGroupTest, TheLoaderThreadPreparesTheGroupAndIsUsedAgain)
{
    // Has to follow SetUp, which turned it off, and come before AudioGroup_LoadFile, which starts
    // the thread.
    g_AudioGroups.startLoaderThreads = true;
    ASSERT_TRUE(Start(GroupGame()));
    ASSERT_TRUE(AudioGroup_LoadFile(1));
    // Kept only to compare addresses after the second load; the group owns the thread.
    const CThread* loader = Group(1).loader.get();
    ASSERT_NE(loader, nullptr);
    // How many ticks this takes depends on the thread, so the test asks only that it finishes
    // within the limit.
    EXPECT_GE(TickUntilLoaded(5000), 1);
    EXPECT_EQ(AudioGroup_GetProgress(1), 100.0);
    EXPECT_EQ(TakeGroupEvents(), std::vector<int>{1});
    for (int sound = kFirstOfGroup1; sound < kFirstOfGroup1 + 4; ++sound)
        EXPECT_GE(Sound(sound).alBuffer, 1) << sound;

    ASSERT_TRUE(AudioGroup_Unload(1));
    // No voice of the group is playing, so a single tick completes the unload.
    Audio_Tick();
    EXPECT_EQ(Group(1).State(), kAudioGroupUnloaded);
    ASSERT_TRUE(AudioGroup_LoadFile(1));
    EXPECT_GE(TickUntilLoaded(5000), 1);
    // The second load ran on the same thread object and did not create another.
    EXPECT_EQ(Group(1).loader.get(), loader);
    EXPECT_EQ(TakeGroupEvents(), std::vector<int>{1});
    EXPECT_GT(Audio_PlaySimpleSound(kFirstOfGroup1, 1.0, 1), 400000);
    EXPECT_GT(audiotest::Peak(Render(4096), 1024), 4000);
}

TEST_F(AudioGroupTest, UnloadingStopsTheGroupsVoicesAndFreesItsAudioOnceNoneIsInUse)
{
    ASSERT_TRUE(Start(GroupGame()));
    ASSERT_TRUE(AudioGroup_LoadFile(1));
    // Four ticks prepare the four sounds and the fifth completes the load.
    ASSERT_EQ(TickUntilLoaded(10), 5);
    // Takes the event of the load, so the later check that unloading posts none sees only what
    // came after.
    TakeGroupEvents();
    // Both loop, one in the group and one outside it, so the test can tell a stop of the group's
    // voices from a stop of everything.
    const int playing = Audio_PlaySimpleSound(kFirstOfGroup1, 1.0, 1);
    const int other = Audio_PlaySimpleSound(kTone, 1.0, 1);
    EXPECT_GT(audiotest::Peak(Render(4096), 1024), 4000);

    ASSERT_TRUE(AudioGroup_Unload(1));
    // While the unload is under way the group refuses another unload, a load and new plays.
    EXPECT_FALSE(AudioGroup_Unload(1));
    EXPECT_FALSE(AudioGroup_LoadFile(1));
    EXPECT_FALSE(AudioGroup_IsLoaded(1));
    EXPECT_EQ(Audio_PlaySimpleSound(kFirstOfGroup1 + 1, 1.0, 0), -1);
    // The voice still counted at the group step of this frame; it stops later in it.
    Audio_Tick();
    EXPECT_EQ(Group(1).State(), kAudioGroupUnloading);
    EXPECT_FALSE(Audio_IsPlaying(playing));
    // The buffer outlives the voice by a frame, since it may not be deleted while a voice counts
    // as using it.
    EXPECT_GE(Sound(kFirstOfGroup1).alBuffer, 1);
    // Now no voice counts any more, so the buffers are deleted and the group becomes unloaded.
    Audio_Tick();
    EXPECT_EQ(Group(1).State(), kAudioGroupUnloaded);
    EXPECT_NE(log_.text.find("Audio group 1 -> Unloading...\n"), std::string::npos);
    EXPECT_NE(log_.text.find("Audio group 1 -> Unloaded\n"), std::string::npos);
    for (int sound = kFirstOfGroup1; sound < kFirstOfGroup1 + 4; ++sound)
    {
        // Nothing points into the freed file any more.
        EXPECT_EQ(Sound(sound).alBuffer, -1) << sound;
        EXPECT_EQ(Sound(sound).audioEntry, nullptr) << sound;
    }
    EXPECT_TRUE(Audio_IsPlaying(other));
    EXPECT_TRUE(TakeGroupEvents().empty());

    // An unloaded group can be loaded again, with the same five ticks and one new event.
    ASSERT_TRUE(AudioGroup_LoadFile(1));
    EXPECT_EQ(TickUntilLoaded(10), 5);
    EXPECT_EQ(TakeGroupEvents(), std::vector<int>{1});
}

TEST_F(AudioGroupTest, AnUnloadWaitsForTheSyncGroupThatDecodesASoundOfTheGroup)
{
    pack::Game game = GroupGame();
    // Only the first sound becomes an Ogg file, matching the first entry of the group file packed
    // below.
    game.sounds[kFirstOfGroup1]->kind = 102;
    game.sounds[kFirstOfGroup1]->type = ".ogg";
    ASSERT_TRUE(Start(
        game, pack::PackAudioGroupFile({audiotest::TestSound("stereo_10s.ogg"), Tone(), Tone(), Tone()})));
    ASSERT_TRUE(AudioGroup_LoadFile(1));
    ASSERT_GE(TickUntilLoaded(10), 1);
    const int group = g_OggAudio.CreateSyncGroup(true);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, kFirstOfGroup1), 0);
    g_OggAudio.StartSyncGroup(group);
    EXPECT_GT(audiotest::Peak(Render(8192), 1024), 4000);

    // The group's thread reads the sound's image while the group lives.
    ASSERT_TRUE(AudioGroup_Unload(1));
    // Six seconds of ticks go by and the sync group is still heard, so the unload has neither
    // stopped it nor taken its data away.
    EXPECT_GT(audiotest::Peak(Render(6 * kLoopbackRate)), 4000);
    EXPECT_EQ(Group(1).State(), kAudioGroupUnloading);
    // Removes the last user of the sound, and the next tick can finish the unload.
    g_OggAudio.DestroySyncGroup(group);
    Audio_Tick();
    EXPECT_EQ(Group(1).State(), kAudioGroupUnloaded);
}

// A sound that ended on an emitter leaves its voice idle with the buffer
// still on its source; the unload must still delete that buffer.
TEST_F(AudioGroupTest, UnloadingDeletesTheBufferOfASoundThatEndedOnAnEmitter)
{
    ASSERT_TRUE(Start(GroupGame()));
    ASSERT_TRUE(AudioGroup_LoadFile(1));
    ASSERT_EQ(TickUntilLoaded(10), 5);
    const int emitter = Audio_CreateEmitter();
    const int played = Audio_PlaySound(emitter, kFirstOfGroup1, 0, 1.0);
    ASSERT_GT(played, 400000);
    // One and a half seconds outlast the one-second tone, so it ends by itself. Multiplying first
    // matters: 3 / 2 alone would be 1 in integers.
    Render(kLoopbackRate * 3 / 2);
    EXPECT_FALSE(Audio_IsPlaying(played));
    // Noted before the unload, which resets alBuffer to -1 and would leave nothing to ask about.
    const auto buffer = static_cast<uint32_t>(Sound(kFirstOfGroup1).alBuffer);

    ASSERT_TRUE(AudioGroup_Unload(1));
    // The voice is already idle, so one tick is enough, where a playing voice needs two.
    Audio_Tick();
    EXPECT_EQ(Group(1).State(), kAudioGroupUnloaded);
    EXPECT_FALSE(al::IsBuffer(buffer));
}

// Damage done to a group file: a word written at a place, or the file cut short.
struct FileDamage
{
    const char* label;
    // Changes a whole, good group file in place.
    std::function<void(std::vector<uint8_t>&)> damage;
    // Only has to occur somewhere in the log.
    const char* logged;
};

TEST_F(AudioGroupTest, AGroupFileThatDoesNotHoldWhatItClaimsLeavesTheGroupUnloaded)
{
    const char* const format = "Format error loading audiogroup1.dat\n";
    // Captures by copy, because the returned function runs long after the arguments of put are
    // gone.
    auto put = [](size_t at, uint32_t value)
    { return [=](std::vector<uint8_t>& f) { pack::PutU32At(f, at, value); }; };
    // The offsets follow the file's layout: the first chunk's name is at 8, its length at 12, the
    // entry count at 16 and the place of the first entry at 20, whose own first word is its
    // length. Cutting at 14 therefore ends inside the chunk header. A chunk as long as the whole
    // file, starting at 16, runs 16 bytes past its end. An entry at 0xFFFFFFF0 is so near the
    // 32-bit limit that adding 16 to it wraps to 0.
    const FileDamage cases[] = {
        {"no file", [](std::vector<uint8_t>& f) { f.clear(); }, "Failed to load audiogroup1.dat\n"},
        {"shorter than its chunk header", [](std::vector<uint8_t>& f) { f.resize(14); }, format},
        {"a first chunk that is no AUDO",
         [](std::vector<uint8_t>& f) { std::memcpy(f.data() + 8, "SOND", 4); }, format},
        {"an empty first chunk", put(12, 0), format},
        {"a chunk longer than the file",
         [](std::vector<uint8_t>& f) { pack::PutU32At(f, 12, static_cast<uint32_t>(f.size())); }, format},
        {"more entries than the chunk holds", put(16, 1000), format},
        {"an entry past the file", put(20, 0xFFFFFFF0u), format},
        {"an entry longer than the file",
         [](std::vector<uint8_t>& f) { pack::PutU32At(f, pack::GetU32At(f, 20), 0x7FFFFFFFu); }, format},
    };
    for (const FileDamage& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> file = GroupFile();
        c.damage(file);
        // Start leaves an existing file alone when given no bytes, so the one from the case before
        // has to go first.
        std::filesystem::remove(dir_ / "audiogroup1.dat");
        ASSERT_TRUE(Start(GroupGame(), file));
        // Drops what loading the game logged, leaving only the group's message to search.
        log_.Clear();
        EXPECT_FALSE(AudioGroup_LoadFile(1));
        EXPECT_NE(log_.text.find(c.logged), std::string::npos) << log_.text;
        EXPECT_EQ(Group(1).State(), kAudioGroupUnloaded);
        EXPECT_EQ(Sound(kFirstOfGroup1).audioEntry, nullptr);
        // A failed load must leave nothing pending that a later tick could complete or report.
        Audio_Tick();
        EXPECT_FALSE(AudioGroup_IsLoaded(1));
        EXPECT_TRUE(TakeGroupEvents().empty());
        Sound_End();
        RunnerFreeGame();
        ASSERT_TRUE(AudioDevice_OpenLoopback());
    }
}

TEST_F(AudioGroupTest, AnAgrpChunkThatDoesNotFitFailsTheLoad)
{
    struct Damage
    {
        const char* label;
        // Says what the offset counts from: the first group's entry when true, the start of the
        // chunk's data when false.
        bool inFirstEntry;
        size_t at;
        uint32_t value;
    };
    // The chunk's data begins with the count, followed at 4 by the place of the first entry, and
    // an entry begins with the place of its name. The table holds three groups, so a count of 1000
    // would need 4000 bytes of places.
    const Damage cases[] = {
        {"a count past the chunk", false, 0, 1000},
        {"an entry past the container", false, 4, 0xFFFFFFF0u},
        {"a name that is no text", true, 0, 8},
        {"a name outside the container", true, 0, 0x7FFFFFFFu},
    };
    // Packed once; each case damages its own copy, so the damage does not add up.
    const std::vector<uint8_t> good = pack::PackGame(GroupGame());
    for (const Damage& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> bad = good;
        const auto chunk = pack::FindChunk(bad, "AGRP");
        ASSERT_TRUE(chunk);
        // The word at offset + 4 is counted from the start of the container, so it is used as it
        // stands and not added to the chunk's offset.
        const size_t at = c.inFirstEntry ? pack::GetU32At(bad, chunk->offset + 4) : chunk->offset;
        pack::PutU32At(bad, at + c.at, c.value);
        Write(bad);
        SaveArea_Reset();
        log_.Clear();
        // Start is not used here because the load itself has to fail, before PrepareGame would
        // run.
        EXPECT_FALSE(RunnerLoadGame() && Code_Load(g_GameData.base, g_GameData.size) && LoadGameData());
        EXPECT_NE(log_.text.find("Failed to read chunk AGRP"), std::string::npos);
        // The failure leaves no partly filled table, even where some entries were good.
        EXPECT_EQ(AudioGroup_Count(), 0);
        RunnerFreeGame();
    }
}

} // namespace
