// Voices: ids, the choice of a voice by priority, soft and hard stops,
// fades in room steps, pitch limits and the channel count.

#include <gtest/gtest.h>

#include "audio/Audio.h"
#include "audio/AudioQueries.h"
#include "audio/backend/AudioLibrary.h"
#include "tests/audio/AudioTestSupport.h"
#include "world/Room.h"

namespace
{

using audiotest::AudioTest;

using AudioVoicesTest = AudioTest;

// Plays are started with `Audio_PlaySimpleSound`, whose id leads through `Audio_FindVoice` to a
// voice and, by its `sourceIndex`, to a source in `g_Audio.sources`. Changes that take time, such
// as fades and soft stops, move on only when `Audio_Tick` runs, either called directly or from
// `Render` after each 1024 frames. Tests therefore look at the state both before and after a tick.
// `g_Audio` is reset by the fixture, but `g_RunRoom` is not, so a test that sets it clears it
// again.
TEST_F(AudioVoicesTest, InstanceIdsStartAt400001WhateverTheSound)
{
    const int first = AddWav(0.5);
    const int second = AddWav(0.5);
    EXPECT_EQ(Audio_PlaySimpleSound(first, 1.0, 0), 400001);
    EXPECT_EQ(Audio_PlaySimpleSound(second, 1.0, 0), 400002);
    EXPECT_EQ(Audio_PlaySimpleSound(first, 1.0, 0), 400003);
    EXPECT_EQ(g_Audio.sources.size(), 128u);
}

// Two failures with different answers: 0 when the index names no sound, -1 when the audio system
// is not the selected one.
TEST_F(AudioVoicesTest, MissingSoundAnswersZeroAndNoSelectionAnswersMinusOne)
{
    EXPECT_EQ(Audio_PlaySimpleSound(7, 1.0, 0), 0);
    EXPECT_EQ(Audio_PlaySimpleSound(100000, 1.0, 0), 0);
    const int sound = AddWav(0.1);
    g_RunnerOptions.newAudio = false;
    EXPECT_EQ(Audio_PlaySimpleSound(sound, 1.0, 0), -1);
    // Selected again before the teardown shuts the audio system down.
    g_RunnerOptions.newAudio = true;
}

TEST_F(AudioVoicesTest, AFullPoolRefusesEqualPriorityAndGivesTheFirstVoiceToAHigherOne)
{
    const int sound = AddWav(2.0);
    std::vector<int> ids;
    // Takes all 128 sources at priority 5.
    for (int i = 0; i < 128; ++i)
        ids.push_back(Audio_PlaySimpleSound(sound, 5.0, 1));
    EXPECT_EQ(g_Audio.voices.size(), 128u);
    EXPECT_EQ(Audio_PlaySimpleSound(sound, 5.0, 0), -1);

    const int stealer = Audio_PlaySimpleSound(sound, 6.0, 0);
    // The first 128 plays used ids 400001 to 400128. The refused play used none, so the next id is
    // 400129.
    EXPECT_EQ(stealer, 400001 + 128);
    CAudioVoice* voice = Audio_FindVoice(stealer);
    ASSERT_NE(voice, nullptr);
    // With equal priorities throughout the pool, the first voice is the one given up; its old id
    // is no longer found, while the second play goes on.
    EXPECT_EQ(voice->sourceIndex, 0);
    EXPECT_EQ(Audio_FindVoice(ids[0]), nullptr);
    EXPECT_NE(Audio_FindVoice(ids[1]), nullptr);
}

TEST_F(AudioVoicesTest, ASoftStoppedVoiceIsTheFirstToBeTaken)
{
    const int sound = AddWav(2.0);
    std::vector<int> ids;
    for (int i = 0; i < 128; ++i)
        ids.push_back(Audio_PlaySimpleSound(sound, 5.0, 1));
    // No tick runs between this stop and the next play, so the voice is still held and can only be
    // had by taking it over.
    Audio_StopSound(ids[40]);
    // Far below the priorities used in plays, so even a play at 0.0 ranks higher.
    EXPECT_EQ(g_Audio.voices[40]->priority, -1e9f);
    // Even a play below every other voice's priority takes it.
    const int taker = Audio_PlaySimpleSound(sound, 0.0, 0);
    ASSERT_NE(Audio_FindVoice(taker), nullptr);
    EXPECT_EQ(Audio_FindVoice(taker)->sourceIndex, 40);
}

TEST_F(AudioVoicesTest, AnInMemorySoundNeverTakesAStreamedVoice)
{
    // Kind 102 is compressed but not streamed, and its voices still count as streamed ones when
    // another sound wants to take them.
    const int stream = AddSound(102, audiotest::TestSound("stereo_1s.ogg"));
    const int wav = AddWav(2.0);
    for (int i = 0; i < 128; ++i)
        Audio_PlaySimpleSound(stream, 1.0, 1);
    // Priority 9 is above the 1 of every voice, so the refusal comes from the kind of sound and
    // not from its rank.
    EXPECT_EQ(Audio_PlaySimpleSound(wav, 9.0, 0), -1);
    // An Ogg sound may take any voice.
    EXPECT_GT(Audio_PlaySimpleSound(stream, 9.0, 0), 0);
}

TEST_F(AudioVoicesTest, AStreamTakingASoftStoppedStreamsVoicePlaysOn)
{
    // Set before the plays, because a changed count drops the voices. With two channels the two
    // plays below fill the pool.
    Audio_SetChannelCount(2);
    const int stream = AddSound(102, audiotest::TestSound("stereo_1s.ogg"));
    const int first = Audio_PlaySimpleSound(stream, 1.0, 1);
    Audio_PlaySimpleSound(stream, 1.0, 1);
    Render(audiotest::kFramesPerTick);
    Audio_StopSound(first);
    // Taken while the stop of `first` is still pending. That stop must not carry over to the new
    // play, or a later tick would end it.
    const int taker = Audio_PlaySimpleSound(stream, 1.0, 1);
    ASSERT_NE(Audio_FindVoice(taker), nullptr);
    EXPECT_EQ(Audio_FindVoice(taker)->sourceIndex, 0);
    Render(4 * audiotest::kFramesPerTick);
    EXPECT_NE(Audio_FindVoice(taker), nullptr);
    EXPECT_TRUE(Audio_IsPlaying(taker));
}

TEST_F(AudioVoicesTest, ASoftStopSilencesAtOnceAndStopsTheSourceTwoTicksLater)
{
    const int sound = AddWav(2.0);
    const int id = Audio_PlaySimpleSound(sound, 1.0, 0);
    // Kept now, so the source can still be asked about once the voice is no longer active.
    const uint32_t source = SourceOfInstance(id);
    Audio_StopSound(id);
    EXPECT_EQ(al::GetSourceGain(source), 0.0f);
    // The stop leaves a counter of 1, and the single tick below is enough to stop the source.
    EXPECT_EQ(g_Audio.voices[0]->stopCounter, 1);
    EXPECT_TRUE(Audio_IsPlaying(sound)); // until the tick stops it
    Audio_Tick();
    EXPECT_EQ(al::GetSourceState(source), al::SourceState::Stopped);
    EXPECT_FALSE(g_Audio.voices[0]->active);
    EXPECT_FALSE(Audio_IsPlaying(sound));
}

TEST_F(AudioVoicesTest, PlayStopPauseAndResumeAreHeardInTheRenderedSamples)
{
    const int sound = AddWav(3.0);
    const int id = Audio_PlaySimpleSound(sound, 1.0, 0);
    EXPECT_GT(audiotest::Peak(Render(4096)), 8000);
    Audio_PauseSound(id);
    EXPECT_TRUE(Audio_IsPaused(id));
    // The first 64 frames are skipped because the mixer still sounds them after a pause.
    EXPECT_LE(audiotest::Peak(Render(4096), audiotest::kStopFrames), audiotest::kSilence);
    Audio_ResumeSound(sound);
    EXPECT_FALSE(Audio_IsPaused(id));
    EXPECT_GT(audiotest::Peak(Render(4096)), 8000);
    Audio_StopSound(sound);
    // A soft stop ends the source at the first tick, after 1024 frames, so that stretch is skipped
    // along with the mixer's 64 frames.
    EXPECT_LE(audiotest::Peak(Render(4096), audiotest::kFramesPerTick + audiotest::kStopFrames),
              audiotest::kSilence);
    EXPECT_FALSE(Audio_IsPlaying(id));
}

// The expected counts follow from whole milliseconds per step. At speed 60 a step is 1000 / 60 =
// 16 ms, and 1000 / 16 gives 62 steps. Speeds 2000 and -5 come down to the shortest step of 1 ms.
// Without a room, or at speed 0, the rate is 30: 33 ms a step and 30 steps. A fade of 0 ms still
// takes one step.
TEST_F(AudioVoicesTest, FadeTimesBecomeStepsOfTheRunRoom)
{
    struct Case
    {
        bool room;
        int speed;
        int milliseconds;
        int steps;
    };
    const Case cases[] = {
        {true, 60, 1000, 62}, {true, 2000, 1000, 1000}, {false, 0, 1000, 30},
        {true, 0, 1000, 30},  {true, 30, 0, 1},         {true, -5, 40, 40},
    };
    CRoom room;
    for (const Case& c : cases)
    {
        room.speed = c.speed;
        g_RunRoom = c.room ? &room : nullptr;
        EXPECT_EQ(Audio_FadeSteps(c.milliseconds), c.steps) << c.speed << " " << c.milliseconds;
    }
    // `room` is local to the test, so the global must not point to it after the return.
    g_RunRoom = nullptr;
}

TEST_F(AudioVoicesTest, AFadeStepsEveryTickAndStopsAtOne)
{
    CRoom room;
    room.speed = 60;
    g_RunRoom = &room;
    const int sound = AddWav(2.0);
    Audio_SetGain(sound, 0.0f, 0);
    Audio_SetGain(sound, 2.0f, 1000);
    EXPECT_EQ(g_Audio.sounds[0]->gainStepsLeft, 62);
    // The step is worked out from the gain asked for, 2.0, and not from the limit of 1.
    EXPECT_FLOAT_EQ(g_Audio.sounds[0]->gainStep, 2.0f / 62);
    for (int tick = 0; tick < 62; ++tick)
        Audio_Tick();
    EXPECT_EQ(g_Audio.sounds[0]->gainStepsLeft, 0);
    // The gain reaches 1 after 31 of the 62 steps and is held there while the remaining steps
    // count down.
    EXPECT_EQ(Audio_GetGain(sound), 1.0f);

    // Set at once, a gain is not limited.
    Audio_SetGain(sound, 2.0f, 0);
    EXPECT_EQ(Audio_GetGain(sound), 2.0f);
    g_RunRoom = nullptr;
}

TEST_F(AudioVoicesTest, AVoiceFadeReachesTheSourceThroughTheTick)
{
    const int sound = AddWav(2.0);
    const int id = Audio_PlaySimpleSound(sound, 1.0, 0);
    Audio_SetGain(sound, 0.5f, 0);
    Audio_SetGain(id, 0.0f, 100); // 3 steps with no room
    for (int tick = 0; tick < 3; ++tick)
        Audio_Tick();
    EXPECT_FLOAT_EQ(Audio_GetGain(id), 0.0f);
    EXPECT_FLOAT_EQ(al::GetSourceGain(SourceOfInstance(id)), 0.0f);
    Audio_SetGain(id, 0.8f, 0);
    // A source's gain is the product of both: 0.8 of the voice times 0.5 of the sound.
    EXPECT_FLOAT_EQ(al::GetSourceGain(SourceOfInstance(id)), 0.4f);
}

// Zero and negative values are raised to 0.0039 and large ones cut to 256. Sound and instance each
// answer their own pitch: with both at 1.5 the instance says 1.5, not the product 2.25.
TEST_F(AudioVoicesTest, PitchIsClampedToItsRange)
{
    const int sound = AddWav(1.0);
    const int id = Audio_PlaySimpleSound(sound, 1.0, 0);
    const struct
    {
        float asked, kept;
    } cases[] = {{0.0f, 0.0039f}, {-3.0f, 0.0039f}, {1000.0f, 256.0f}, {1.5f, 1.5f}};
    for (const auto& c : cases)
    {
        Audio_SetPitch(sound, c.asked);
        EXPECT_FLOAT_EQ(Audio_GetPitch(sound), c.kept);
        Audio_SetPitch(id, c.asked);
        EXPECT_FLOAT_EQ(Audio_GetPitch(id), c.kept);
    }
}

TEST_F(AudioVoicesTest, TheChannelCountRecreatesTheSourcesOnlyWhenItChanges)
{
    const int sound = AddWav(1.0);
    Audio_PlaySimpleSound(sound, 1.0, 0);
    // 128 is already the count, so nothing is rebuilt and the voice survives.
    Audio_SetChannelCount(128);
    EXPECT_EQ(g_Audio.voices.size(), 1u);
    Audio_SetChannelCount(1);
    // One channel is asked for, but two sources are made.
    EXPECT_EQ(g_Audio.sources.size(), 2u);
    EXPECT_TRUE(g_Audio.voices.empty());
    Audio_PlaySimpleSound(sound, 1.0, 0);
    Audio_PlaySimpleSound(sound, 1.0, 0);
    // Both sources are busy at the same priority, so a third play is refused.
    EXPECT_EQ(Audio_PlaySimpleSound(sound, 1.0, 0), -1);
}

// A game change ends the audio system and starts it again in the same process.
TEST_F(AudioVoicesTest, EveryStartAfterAShutdownMakesTheFirstSourceCount)
{
    // With 16 the count really changes before the restart, and the new start must not inherit it.
    for (int count : {128, 16})
    {
        Audio_SetChannelCount(count);
        Audio_Quit();
        Audio_Init();
        EXPECT_EQ(g_Audio.sources.size(), 128u) << count;
    }
}

TEST_F(AudioVoicesTest, GroupsAndAllVoicesAreReachedTogether)
{
    const int first = AddWav(2.0, 2, "first");
    const int second = AddWav(2.0, 2, "second");
    // Set before `UseLoadedGroups`, which sorts the sounds into the groups by this field.
    g_Audio.sounds[static_cast<size_t>(second)]->group = 1;
    UseLoadedGroups(2);
    const int a = Audio_PlaySimpleSound(first, 1.0, 0);
    const int b = Audio_PlaySimpleSound(second, 1.0, 0);
    EXPECT_EQ(Audio_GetSoundCount(), 2);
    EXPECT_EQ(Audio_GetSoundName(second), "second");
    EXPECT_EQ(Audio_GetSoundName(2), "<undefined>");

    Audio_PauseAll();
    EXPECT_TRUE(Audio_IsPaused(a));
    EXPECT_TRUE(Audio_IsPaused(b));
    Audio_ResumeAll();
    EXPECT_FALSE(Audio_IsPaused(a) || Audio_IsPaused(b));

    Audio_SetGroupGain(1, 0.25f, 0);
    // A group's gain is applied to the sounds in it, so the sound of group 0 keeps 1.0.
    EXPECT_FLOAT_EQ(Audio_GetGain(second), 0.25f);
    EXPECT_FLOAT_EQ(Audio_GetGain(first), 1.0f);
    EXPECT_FLOAT_EQ(al::GetSourceGain(SourceOfInstance(b)), 0.25f);

    EXPECT_FALSE(Audio_GroupIsSilent(1));
    Audio_StopGroup(1);
    // The stop is a soft one, so the group falls silent only at the tick.
    Audio_Tick();
    EXPECT_TRUE(Audio_GroupIsSilent(1));
    EXPECT_FALSE(Audio_GroupIsSilent(0));
    EXPECT_TRUE(Audio_IsPlaying(a));
}

TEST_F(AudioVoicesTest, TheMasterGainIsListenerZerosAndNeverNegative)
{
    Audio_SetMasterGain(0, -2.0);
    EXPECT_EQ(Audio_GetMasterGain(0), 0.0);
    Audio_SetMasterGain(0, 0.25);
    Audio_SetMasterGain(1, 0.75);
    EXPECT_EQ(Audio_GetMasterGain(0), 0.25);
    // Setting listener 1 changes nothing, and asking for it answers 0.
    EXPECT_EQ(Audio_GetMasterGain(1), 0.0);

    // The next game of the process, on a new device, plays at the gain it answers.
    Audio_Quit();
    AudioDevice_Close();
    ASSERT_TRUE(AudioDevice_OpenLoopback());
    Audio_Init();
    EXPECT_EQ(Audio_GetMasterGain(0), 0.25);
    Audio_PlaySimpleSound(AddWav(1.0), 1.0, 0);
    // A quarter of the tone's full peak of 16383, about 4095, shows that the gain acts on the new
    // device and isn't merely remembered.
    EXPECT_NEAR(audiotest::Peak(Render(4096)), 16383 / 4, 200);
}

} // namespace
