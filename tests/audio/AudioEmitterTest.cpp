// Emitters, the listener and falloff: emitter slots and their settings, the
// gain and pitch an emitter lends its voices, listener masks, the distance
// models, and what the loopback device renders: falloff with distance,
// voices that follow their emitter, plays that stay where they were put, and
// the side of the listener a sound comes from.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "audio/Audio.h"
#include "audio/AudioEmitter.h"
#include "audio/AudioQueries.h"
#include "audio/backend/AudioLibrary.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/CapturingConsole.h"

namespace
{

using audiotest::AudioTest;
using audiotest::Peak;

// The loudest sample of each channel from a frame on: left, right.
std::pair<int, int> ChannelPeaks(const std::vector<int16_t>& samples, size_t fromFrame)
{
    int left = 0, right = 0;
    // Frames are pairs of samples, so frame 2048 starts at sample 4096. The bound on i + 1 leaves
    // out a last sample without a partner.
    for (size_t i = fromFrame * 2; i + 1 < samples.size(); i += 2)
    {
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        left = std::max(left, std::abs(int{samples[i]}));
        right = std::max(right, std::abs(int{samples[i + 1]}));
    }
    return {left, right};
}

AudioVector Cross(const AudioVector& a, const AudioVector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

AudioVector SourcePosition(uint32_t source)
{
    AudioVector at;
    // Read from the library's source and not from the emitter's record, so it shows what the mixer
    // really uses.
    al::GetSourcePosition(source, &at.x, &at.y, &at.z);
    return at;
}

class AudioEmitterTest : public AudioTest
{
  protected:
    // The loudest sample of a looping mono tone heard for a while, measured
    // after the mixer has settled; the voices stop afterwards.
    int LoudnessOf(int instance)
    {
        // Takes the id straight from a play call, so a refused play is reported here. The peak
        // leaves out the first 2048 of 8192 frames. Stopping everything and rendering 2048 more
        // keeps this sound out of the next measurement; callers must expect their other voices to
        // end too.
        EXPECT_GT(instance, 0);
        const int peak = Peak(Render(8192), 2048);
        Audio_StopAll(true);
        Render(2048);
        return peak;
    }

    ConsoleCapture log_{g_RunnerLog};
};

TEST_F(AudioEmitterTest, SlotsAreReusedWithTheirSettingsAndGrowByEight)
{
    EXPECT_EQ(Audio_CreateEmitter(), 0);
    // The table grows in steps of eight: ids 0 to 7 fit the first step, and the ninth emitter, id
    // 8, takes it to 16.
    EXPECT_EQ(g_Audio.emitters.size(), 8u);
    Audio_SetEmitterPosition(0, 5.0f, 6.0f, 7.0f);
    Audio_SetEmitterGain(0, 0.5f);
    Audio_FreeEmitter(0);
    EXPECT_FALSE(Audio_EmitterExists(0));
    EXPECT_EQ(Audio_CreateEmitter(), 0);
    EXPECT_TRUE(Audio_EmitterExists(0));
    // Freeing marks the slot as unused but does not reset it, so the next emitter in it starts
    // with the old position and gain.
    EXPECT_EQ(Audio_GetEmitterPosition(0).y, 6.0f);
    EXPECT_EQ(Audio_GetEmitterGain(0), 0.5f);

    for (int id = 1; id < 8; ++id)
        EXPECT_EQ(Audio_CreateEmitter(), id);
    EXPECT_EQ(Audio_CreateEmitter(), 8);
    EXPECT_EQ(g_Audio.emitters.size(), 16u);
    EXPECT_EQ(Audio_CreateEmitter(), 9);

    // Ids outside the table and empty slots answer the neutral values and
    // take no setting.
    for (int id : {-1, 10, 16, 1000})
    {
        SCOPED_TRACE(id);
        Audio_SetEmitterPosition(id, 1.0f, 2.0f, 3.0f);
        Audio_SetEmitterPitch(id, 3.0f);
        EXPECT_FALSE(Audio_EmitterExists(id));
        EXPECT_EQ(Audio_GetEmitterPosition(id).x, 0.0f);
        EXPECT_EQ(Audio_GetEmitterGain(id), 0.0f);
        // The neutral pitch is 1 and the neutral mask 1, not 0, although pitch 3 was just set on
        // this id.
        EXPECT_EQ(Audio_GetEmitterPitch(id), 1.0f);
        EXPECT_EQ(Audio_GetEmitterListenerMask(id), 1u);
    }
    // Setting something on an id past the end must not make the table grow.
    EXPECT_EQ(g_Audio.emitters.size(), 16u);
}

TEST_F(AudioEmitterTest, AnEmittersGainAndPitchReachItsVoices)
{
    const int sound = AddWav(2.0, 1);
    // Both are set on the sound before it plays. The emitter still has its neutral gain and pitch,
    // so the source starts with the sound's own 1.5 and 0.5.
    Audio_SetPitch(sound, 1.5f);
    Audio_SetGain(sound, 0.5f, 0);
    const int emitter = Audio_CreateEmitter();
    const int id = Audio_PlaySound(emitter, sound, 1, 1.0);
    const uint32_t source = SourceOfInstance(id);
    ASSERT_NE(source, 0u);
    EXPECT_FLOAT_EQ(al::GetSourcePitch(source), 1.5f);
    EXPECT_FLOAT_EQ(al::GetSourceGain(source), 0.5f);

    Audio_SetEmitterPitch(emitter, 2.0f);
    // The pitches multiply, and a change goes to the source at once: 1.5 * 2 = 3. After the
    // sound's pitch changes below, 0.5 * 2 = 1.
    EXPECT_FLOAT_EQ(al::GetSourcePitch(source), 3.0f);
    // A negative pitch is ignored and the 2 stays in force; the negative gain further down is
    // treated the same way.
    Audio_SetEmitterPitch(emitter, -1.0f);
    EXPECT_EQ(Audio_GetEmitterPitch(emitter), 2.0f);
    Audio_SetPitch(sound, 0.5f);
    EXPECT_FLOAT_EQ(al::GetSourcePitch(source), 1.0f);

    // The gain is stored at once and reaches the source at the next tick.
    Audio_SetEmitterGain(emitter, 0.5f);
    EXPECT_FLOAT_EQ(al::GetSourceGain(source), 0.5f);
    Audio_Tick();
    // The sound's gain times the emitter's: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(al::GetSourceGain(source), 0.25f);
    Audio_SetEmitterGain(emitter, -1.0f);
    EXPECT_EQ(Audio_GetEmitterGain(emitter), 0.5f);
}

TEST_F(AudioEmitterTest, PlaysOnEmittersThatCannotPlayAnswerAndLog)
{
    const int sound = AddWav(0.5, 1);
    const int freed = Audio_CreateEmitter();
    Audio_FreeEmitter(freed);
    const int live = Audio_CreateEmitter();
    // The freed slot 0 comes back for the live emitter. The next one made takes slot 1 and is
    // freed, so the table holds one live emitter, one freed slot and six that were never used.
    ASSERT_EQ(live, freed);
    Audio_CreateEmitter();
    Audio_FreeEmitter(1);
    struct Case
    {
        int emitter;
        int sound;
        int answer;
        const char* logged;
    };
    // Ids outside the table of eight are refused without a word. A freed slot (1) and one never
    // used (2) are refused with the same message. A missing sound on a live emitter answers 0
    // instead of -1.
    const Case cases[] = {
        {-1, sound, -1, nullptr},
        {8, sound, -1, nullptr},
        {1, sound, -1, "Audio_PlaySound Attempting to play sound on inactive emitter 1\n"},
        {2, sound, -1, "Audio_PlaySound Attempting to play sound on inactive emitter 2\n"},
        {live, 77, 0, "Error: no sound exists for soundid 77\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.emitter);
        log_.Clear();
        EXPECT_EQ(Audio_PlaySound(c.emitter, c.sound, 0, 1.0), c.answer);
        EXPECT_EQ(log_.text, c.logged != nullptr ? c.logged : "");
    }
    EXPECT_GT(Audio_PlaySound(live, sound, 0, 1.0), 400000);
}

TEST_F(AudioEmitterTest, FreeingAnEmitterStopsItsVoicesAndEndedVoicesLeaveItsList)
{
    const int looped = AddWav(2.0, 1);
    const int brief = AddWav(0.05, 1);
    const int emitter = Audio_CreateEmitter();
    const int loop = Audio_PlaySound(emitter, looped, 1, 1.0);
    const int once = Audio_PlaySound(emitter, brief, 0, 1.0);
    // Held by reference, so the later checks see the emitter's voice list as it changes.
    CAudioEmitter& record = *g_Audio.emitters[static_cast<size_t>(emitter)];
    EXPECT_EQ(record.voices.size(), 2u);
    EXPECT_EQ(Audio_FindVoice(loop)->emitter, &record);

    RenderSeconds(0.3);
    EXPECT_TRUE(Audio_IsPlaying(loop));
    EXPECT_FALSE(Audio_IsPlaying(once));
    // The entry of an ended voice is emptied, not removed, so the looping voice keeps its place at
    // index 0.
    EXPECT_EQ(record.voices[1], nullptr);

    Audio_FreeEmitter(emitter);
    // The voice is silenced during the call, but it is still attached and counts as playing until
    // the ticks below have carried out the stop.
    EXPECT_FLOAT_EQ(al::GetSourceGain(SourceOfInstance(loop)), 0.0f);
    Audio_Tick();
    Audio_Tick();
    EXPECT_FALSE(Audio_IsPlaying(loop));
    EXPECT_EQ(record.voices[0], nullptr);
}

// A play whose sound has no buffer answers its instance but never starts:
// its voice stays in the emitter's list until something reuses or deletes it.
TEST_F(AudioEmitterTest, AVoiceHandedToAnotherPlayLeavesItsEmitter)
{
    // 64 bytes of value 1 are no sound image, so the sound ends up without a buffer.
    const int unplayable = AddSound(101, std::vector<uint8_t>(64, 1));
    const int tone = AddWav(1.0, 1);
    const int emitter = Audio_CreateEmitter();
    // Position and gain are set well away from the defaults, so either one would show on a voice
    // that was still tied to this emitter.
    Audio_SetEmitterPosition(emitter, 0.0f, 0.0f, 500.0f);
    Audio_SetEmitterGain(emitter, 0.25f);
    EXPECT_GT(Audio_PlaySound(emitter, unplayable, 0, 1.0), 400000);

    const int simple = Audio_PlaySimpleSound(tone, 1.0, 1);
    CAudioVoice* voice = Audio_FindVoice(simple);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->emitter, nullptr);
    // The tick is where an emitter's position and gain reach its voices. A leftover entry in the
    // list would now move the simple sound to 500 and lower it to a quarter.
    Audio_Tick();
    EXPECT_EQ(SourcePosition(SourceOfInstance(simple)).z, 0.0f);
    EXPECT_FLOAT_EQ(al::GetSourceGain(SourceOfInstance(simple)), 1.0f);
    // Freeing the emitter leaves a sound that no longer plays on it alone.
    Audio_FreeEmitter(emitter);
    // Freeing silences the voices in the emitter's list, as the test above shows, so a gain still
    // at 1 means this voice is no longer in it.
    EXPECT_FLOAT_EQ(al::GetSourceGain(SourceOfInstance(simple)), 1.0f);
}

// A change of channel count deletes every voice: no emitter may still hold
// one, whether a stream's voice (released only by its stream) or one that
// never started.
TEST_F(AudioEmitterTest, AChannelCountChangeLeavesNoEmitterHoldingADeletedVoice)
{
    const int stream = AddSound(102, audiotest::TestSound("stereo_1s.ogg"));
    const int unplayable = AddSound(101, std::vector<uint8_t>(64, 1));
    const int tone = AddWav(1.0, 1);
    const int emitter = Audio_CreateEmitter();
    EXPECT_GT(Audio_PlaySound(emitter, stream, 1, 1.0), 400000);
    EXPECT_GT(Audio_PlaySound(emitter, unplayable, 0, 1.0), 400000);
    const CAudioEmitter& record = *g_Audio.emitters[static_cast<size_t>(emitter)];
    ASSERT_EQ(record.voices.size(), 2u);

    // Four more than now, so the count really changes and the voices are made anew.
    Audio_SetChannelCount(static_cast<int>(g_Audio.sources.size()) + 4);
    // The list keeps its two entries, but both must be empty: a later tick or free goes through
    // them and would otherwise reach a deleted voice.
    for (const CAudioVoice* voice : record.voices)
        EXPECT_EQ(voice, nullptr);
    Render(2048);
    // The emitter is still usable after the change: a new voice joins its list and follows its
    // position.
    const int followed = Audio_PlaySound(emitter, tone, 1, 1.0);
    Audio_SetEmitterPosition(emitter, 0.0f, 0.0f, 50.0f);
    Audio_Tick();
    EXPECT_EQ(SourcePosition(SourceOfInstance(followed)).z, 50.0f);
}

TEST_F(AudioEmitterTest, VoicesTakeTheMaskOfTheirPlay)
{
    const int sound = AddWav(1.0, 1);
    Audio_SetListenerMask(6);
    const int emitter = Audio_CreateEmitter();
    // The listener's mask is the default for emitters and plays made after it is set, so both take
    // 6 here.
    EXPECT_EQ(Audio_GetEmitterListenerMask(emitter), 6u);
    const int simple = Audio_PlaySimpleSound(sound, 1.0, 0);
    EXPECT_EQ(Audio_GetSoundListenerMask(simple), 6u);

    Audio_SetEmitterListenerMask(emitter, 3);
    const int onEmitter = Audio_PlaySound(emitter, sound, 0, 1.0);
    EXPECT_EQ(Audio_GetSoundListenerMask(onEmitter), 3u);
    Audio_SetEmitterListenerMask(emitter, 5);
    // A voice copies its emitter's mask when it starts to play, so the change from 3 to 5 counts
    // for later plays.
    EXPECT_EQ(Audio_GetSoundListenerMask(onEmitter), 3u);

    Audio_SetSoundListenerMask(onEmitter, 9);
    EXPECT_EQ(Audio_GetSoundListenerMask(onEmitter), 9u);
    // A sound id is no instance: its mask is the neutral one and stays so.
    Audio_SetSoundListenerMask(sound, 9);
    EXPECT_EQ(Audio_GetSoundListenerMask(sound), 1u);
}

TEST_F(AudioEmitterTest, FalloffModelsMapOntoTheLibrarysDistanceModels)
{
    EXPECT_EQ(al::GetDistanceModel(), al::DistanceModel::Inverse);
    // In the order of the model numbers, so the index is the number passed to
    // Audio_SetFalloffModel.
    const al::DistanceModel models[] = {
        al::DistanceModel::None,
        al::DistanceModel::Inverse,
        al::DistanceModel::InverseClamped,
        al::DistanceModel::Linear,
        al::DistanceModel::LinearClamped,
        al::DistanceModel::Exponent,
        al::DistanceModel::ExponentClamped,
    };
    for (int model = 0; model < 7; ++model)
    {
        Audio_SetFalloffModel(model);
        EXPECT_EQ(al::GetDistanceModel(), models[model]) << model;
    }
    for (int unknown : {7, -1})
    {
        log_.Clear();
        Audio_SetFalloffModel(unknown);
        EXPECT_EQ(log_.text, "Attempting to set audio falloff to unknown model\n");
        // An unknown number leaves the model alone: it is still 6, the last one the loop above has
        // set.
        EXPECT_EQ(al::GetDistanceModel(), al::DistanceModel::ExponentClamped);
    }
}

TEST_F(AudioEmitterTest, TwiceTheReferenceDistanceHalvesTheAmplitude)
{
    Audio_SetFalloffModel(2);
    const int sound = AddWav(2.0, 1);
    // The sound lies on one axis with a reference distance of 100 and a factor of 1. LoudnessOf
    // ends each play, so a measurement has one voice in it.
    auto at = [&](float distance)
    { return LoudnessOf(Audio_PlaySoundAt(sound, 0.0f, 0.0f, distance, 100.0f, 100000.0f, 1.0f, 1, 1.0)); };
    // The inverse model gives reference / (reference + factor * (distance - reference)). At 100
    // that is 1, and at 200 it is 100 / 200 = 0.5. Clamping raises a distance of 50 to 100, which
    // gives 1 again.
    const int near = at(100.0f);
    const int far = at(200.0f);
    EXPECT_GT(near, 4000);
    EXPECT_NEAR(static_cast<double>(far) / near, 0.5, 0.03);
    // Clamped: nearer than the reference distance is as loud as at it.
    EXPECT_NEAR(static_cast<double>(at(50.0f)) / near, 1.0, 0.03);
}

TEST_F(AudioEmitterTest, EmitterVoicesFollowTheirEmitterAndPlaysAtAPositionStay)
{
    const int sound = AddWav(3.0, 1);
    const int emitter = Audio_CreateEmitter();
    Audio_SetEmitterPosition(emitter, 0.0f, 0.0f, 100.0f);
    const int followed = Audio_PlaySound(emitter, sound, 1, 1.0);
    const uint32_t source = SourceOfInstance(followed);
    const int near = Peak(Render(8192), 2048);
    EXPECT_GT(near, 4000);

    Audio_SetEmitterPosition(emitter, 0.0f, 0.0f, 200.0f);
    Audio_SetEmitterVelocity(emitter, 0.0f, 0.0f, 1.0f);
    // Settings on an emitter are only stored; its voices move at the next tick.
    EXPECT_EQ(SourcePosition(source).z, 100.0f);
    Audio_Tick();
    EXPECT_EQ(SourcePosition(source).z, 200.0f);
    // Twice the distance at which near was measured, so half the loudness. The measurement also
    // stops the followed voice.
    EXPECT_NEAR(static_cast<double>(LoudnessOf(followed)) / near, 0.5, 0.03);

    // Placed at the very position where near was measured, so the expected ratio is 1. Had it
    // followed the emitter to 400, it would be heard at about a quarter.
    const int placed = Audio_PlaySoundAt(sound, 0.0f, 0.0f, 100.0f, 100.0f, 100000.0f, 1.0f, 1, 1.0);
    Audio_SetEmitterPosition(emitter, 0.0f, 0.0f, 400.0f);
    Render(4096);
    EXPECT_EQ(SourcePosition(SourceOfInstance(placed)).z, 100.0f);
    EXPECT_NEAR(static_cast<double>(LoudnessOf(placed)) / near, 1.0, 0.03);
}

TEST_F(AudioEmitterTest, ASoundOnTheListenersRightIsLouderOnTheRight)
{
    const int sound = AddWav(2.0, 1);
    struct Frame
    {
        const char* label;
        AudioVector position, at, up;
    };
    // The frames differ in facing and in position, so an answer worked out from world axes alone
    // would fail at least one of them.
    const Frame frames[] = {
        {"the frame the system starts with", {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"looking the other way", {0, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"moved and looking along x", {500, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Frame& f : frames)
    {
        SCOPED_TRACE(f.label);
        Audio_SetListenerPosition(0, f.position.x, f.position.y, f.position.z);
        Audio_SetListenerOrientation(0, f.at.x, f.at.y, f.at.z, f.up.x, f.up.y, f.up.z);
        Audio_Tick();
        // at x up points to the listener's right. For the starting frame, (0, 0, 1) x (0, 1, 0) =
        // (-1, 0, 0), so right is towards negative x. Looking the other way gives (1, 0, 0), and
        // looking along x gives (0, 0, 1).
        const AudioVector right = Cross(f.at, f.up);
        // 100 units to the right of the listener, which is also the reference distance, so falloff
        // takes nothing away and the difference between the channels comes from direction.
        Audio_PlaySoundAt(sound, f.position.x + 100 * right.x, f.position.y + 100 * right.y,
                          f.position.z + 100 * right.z, 100.0f, 100000.0f, 1.0f, 1, 1.0);
        const auto [left, rightPeak] = ChannelPeaks(Render(8192), 2048);
        // The sound loops, so it has to be ended here or it would be heard in the next frame's
        // measurement from the wrong side.
        Audio_StopAll(true);
        Render(2048);
        EXPECT_GT(rightPeak, 4000);
        EXPECT_GT(rightPeak, 2 * left);
    }
}

} // namespace
