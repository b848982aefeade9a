// The audio built-ins as scripts call them: -noaudio leaves every result as
// the caller gave it, the deprecated music built-ins only log, the listener
// and its masks answer through maps and unsigned numbers, and the emitter
// built-ins reach their emitter.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "audio/AudioFunctions.h"
#include "audio/backend/AudioLibrary.h"
#include "core/BuiltInFunction.h"
#include "data/DsMap.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/MapValue.h"

namespace
{

// Calls the audio built-ins the way a script does and checks what they return against the engine's
// own state: voices, sources, maps and the log. The fixture empties and refills the function table
// for each test, so a test can walk it by index or reach one built-in by name with CallBuiltIn.
// Results come back as numbers, and where such a number names a map, MapNumber reads its entries
// and the test destroys it. The options and the log are globals, so a test restores or clears what
// it changes there.
class AudioFunctionsTest : public audiotest::AudioTest
{
  protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        // Emptied before the sound built-ins register, so the walk over Function_Count() meets
        // their rows and no leftovers.
        Function_Free();
        InitFunctions_Sound();
    }
    void TearDown() override
    {
        Function_Free();
        AudioTest::TearDown();
    }

    // The number a map holds under a key; NaN when it holds none.
    static double MapNumber(int map, const char* key)
    {
        // NaN equals nothing, so an EXPECT_EQ on a missing key fails even where the expected
        // number is 0.
        const ScriptValue* value = MapValue(map, key);
        return value != nullptr ? value->real : std::nan("");
    }

    // The text builds up over a test; clear it before a call whose output is compared whole.
    ConsoleCapture log_{g_RunnerLog};
};

TEST_F(AudioFunctionsTest, UnderNoAudioEveryBuiltInLeavesItsResultAsGiven)
{
    // Added while audio is still on, so a built-in that ignored the option would have a real sound
    // to act on.
    const int sound = AddWav(1.0, 1);
    g_RunnerOptions.noAudio = true;
    for (int index = 0; index < Function_Count(); ++index)
    {
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int count = 0, flag = 0;
        Function_GetByIndex(index, &record, &routine, &count, &flag);
        SCOPED_TRACE(record->name);
        // The CD and media-control rows have no gate: they ask the device.
        const std::string name = record->name;
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        if (name.rfind("cd_", 0) == 0 || name == "MCI_command") continue;
        std::vector<HeldValue> args(static_cast<size_t>(count), HeldValue(sound));
        // A negative fraction is neither an id nor a usual answer such as 0 or -1, so a built-in
        // that writes its result shows up.
        HeldValue result(-7.5);
        RunBuiltIn(routine, args, result);
        // A recording can be stopped whatever the audio is set to.
        const bool stopsRecording = std::string(record->name) == "audio_stop_recording";
        EXPECT_EQ(result.Real(), stopsRecording ? -1 : -7.5);
        // This one also logs; clearing here lets the check after the loop demand silence from all
        // the others.
        if (stopsRecording) log_.Clear();
    }
    // The walk ran audio_emitter_create too, and it must not have made an emitter.
    EXPECT_TRUE(g_Audio.emitters.empty());
    EXPECT_TRUE(log_.text.empty()) << log_.text;
    // The option is global and has to go off before the last call, which shows that the same sound
    // plays once the gate is open.
    g_RunnerOptions.noAudio = false;
    EXPECT_EQ(CallBuiltIn("audio_play_sound", {sound, 1.0, 0}).Real(), 400001);
}

TEST_F(AudioFunctionsTest, TheDeprecatedMusicBuiltInsOnlyLog)
{
    const std::vector<std::pair<const char*, int>> music = {
        {"audio_play_music", 2},   {"audio_stop_music", 0},       {"audio_pause_music", 0},
        {"audio_resume_music", 0}, {"audio_music_is_playing", 0}, {"audio_music_gain", 2},
    };
    for (const auto& [name, count] : music)
    {
        SCOPED_TRACE(name);
        log_.Clear();
        // Parentheses build count copies of 1.0; braces would make a list of the two values
        // instead.
        const HeldValue result = CallBuiltIn(name, std::vector<HeldValue>(static_cast<size_t>(count), 1.0));
        EXPECT_EQ(log_.text, std::string(name) + " :: deprecated function\n");
        if (std::string(name) == "audio_music_is_playing")
            EXPECT_EQ(result.Real(), 0.0);
        else
            EXPECT_EQ(result.kind, VALUE_KIND_UNDEFINED);
    }
}

TEST_F(AudioFunctionsTest, TheListenerAnswersThroughMapsAndOnlyAsListenerZero)
{
    // This call has no listener index, while the setters below take one first.
    CallBuiltIn("audio_listener_position", {1.0, 2.0, 3.0});
    CallBuiltIn("audio_listener_set_velocity", {0, 4.0, 5.0, 6.0});
    CallBuiltIn("audio_listener_set_orientation", {0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0});
    // Listener 1 is refused; if it were taken for listener 0, the nines would replace 1, 2 and 3
    // in the map read below.
    CallBuiltIn("audio_listener_set_position", {1, 9.0, 9.0, 9.0});
    EXPECT_EQ(CallBuiltIn("audio_listener_get_data", {1}).Real(), -1.0);
    EXPECT_EQ(CallBuiltIn("audio_get_listener_info", {1}).Real(), -1.0);
    EXPECT_EQ(CallBuiltIn("audio_get_listener_count").Real(), 1.0);

    const int data = static_cast<int>(CallBuiltIn("audio_listener_get_data", {0}).Real());
    const std::pair<const char*, double> expected[] = {
        {"x", 1},        {"y", 2},        {"z", 3},        {"vx", 4},   {"vy", 5},   {"vz", 6},
        {"lookat_x", 1}, {"lookat_y", 0}, {"lookat_z", 0}, {"up_x", 0}, {"up_y", 0}, {"up_z", 1},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(MapNumber(data, key), value) << key;
    // Exactly the twelve keys checked above, so an extra key fails as well.
    EXPECT_EQ(DsMap_Get(data)->Size(), 12);
    DsMap_Destroy(data);

    const int info = static_cast<int>(CallBuiltIn("audio_get_listener_info", {0}).Real());
    EXPECT_STREQ(MapValue(info, "name")->GetText(), "default");
    EXPECT_EQ(MapNumber(info, "mask"), 1.0);
    EXPECT_EQ(MapNumber(info, "index"), 0.0);
    DsMap_Destroy(info);

    // All 32 bits set: -1 reads back as 4294967295, where a signed reading would give -1 again.
    CallBuiltIn("audio_set_listener_mask", {-1});
    EXPECT_EQ(CallBuiltIn("audio_get_listener_mask").Real(), 4294967295.0);
    log_.Clear();
    // An unknown model is logged and the model in force stays as it was.
    CallBuiltIn("audio_falloff_set_model", {7});
    EXPECT_EQ(log_.text, "Attempting to set audio falloff to unknown model\n");
    EXPECT_EQ(al::GetDistanceModel(), al::DistanceModel::Inverse);
}

TEST_F(AudioFunctionsTest, EmitterBuiltInsReachTheirEmitterAndItsVoices)
{
    const int sound = AddWav(1.0, 1);
    const int emitter = static_cast<int>(CallBuiltIn("audio_emitter_create").Real());
    // Emitter ids start at 0, so 0 is a valid emitter and not a failure.
    EXPECT_EQ(emitter, 0);
    CallBuiltIn("audio_emitter_position", {emitter, 1.0, 2.0, 3.0});
    CallBuiltIn("audio_emitter_velocity", {emitter, 4.0, 5.0, 6.0});
    const std::pair<const char*, double> components[] = {
        {"audio_emitter_get_x", 1},  {"audio_emitter_get_y", 2},  {"audio_emitter_get_z", 3},
        {"audio_emitter_get_vx", 4}, {"audio_emitter_get_vy", 5}, {"audio_emitter_get_vz", 6},
    };
    for (const auto& [name, value] : components)
        EXPECT_EQ(CallBuiltIn(name, {emitter}).Real(), value) << name;

    // Set before the play, so the new voice has to take them over from the emitter when it starts.
    CallBuiltIn("audio_emitter_gain", {emitter, 0.5});
    CallBuiltIn("audio_emitter_pitch", {emitter, 2.0});
    CallBuiltIn("audio_emitter_set_listener_mask", {emitter, -1});
    EXPECT_EQ(CallBuiltIn("audio_emitter_get_gain", {emitter}).Real(), 0.5);
    EXPECT_EQ(CallBuiltIn("audio_emitter_get_pitch", {emitter}).Real(), 2.0);
    EXPECT_EQ(CallBuiltIn("audio_emitter_get_listener_mask", {emitter}).Real(), 4294967295.0);

    // Looped, so only the freeing of the emitter can end it before the last check.
    const int id = static_cast<int>(CallBuiltIn("audio_play_sound_on", {emitter, sound, 1, 1.0}).Real());
    EXPECT_EQ(CallBuiltIn("audio_is_playing", {id}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn("audio_sound_get_listener_mask", {id}).Real(), 4294967295.0);
    EXPECT_FLOAT_EQ(al::GetSourcePitch(SourceOfInstance(id)), 2.0f);
    CallBuiltIn("audio_emitter_free", {emitter});
    EXPECT_EQ(CallBuiltIn("audio_emitter_exists", {emitter}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("audio_is_playing", {id}).Real(), 0.0);
}

// Each play takes its sound, loop and priority from its own places in the
// argument list; distinct values show any two read the wrong way round.
TEST_F(AudioFunctionsTest, ThePlayBuiltInsReadTheirArgumentsInOrder)
{
    const int sound = AddWav(1.0, 1);
    // Placed away from both the origin and the point given to audio_play_sound_at, so each case
    // has a position of its own.
    const int emitter = Audio_CreateEmitter();
    Audio_SetEmitterPosition(emitter, 4.0f, 5.0f, 6.0f);
    struct Case
    {
        const char* name;
        std::vector<HeldValue> args;
        AudioVector position;
    };
    // audio_play_sound takes priority before loop, the other two loop before priority. Read the
    // wrong way round, the priority would be 1 instead of 7.
    const Case cases[] = {
        {"audio_play_sound", {sound, 7.0, 1}, {}},
        {"audio_play_sound_on", {emitter, sound, 1, 7.0}, {4.0f, 5.0f, 6.0f}},
        {"audio_play_sound_at", {sound, 1.0, 2.0, 3.0, 100.0, 1000.0, 1.0, 1, 7.0}, {1.0f, 2.0f, 3.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int id = static_cast<int>(CallBuiltIn(c.name, c.args).Real());
        const CAudioVoice* voice = Audio_FindVoice(id);
        // An assertion that ends the test, as the voice is dereferenced below.
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->soundId, sound);
        EXPECT_TRUE(voice->loop);
        EXPECT_EQ(voice->priority, 7.0f);
        AudioVector at;
        al::GetSourcePosition(SourceOfInstance(id), &at.x, &at.y, &at.z);
        EXPECT_EQ(at.x, c.position.x);
        EXPECT_EQ(at.y, c.position.y);
        EXPECT_EQ(at.z, c.position.z);
        // Leaves no looping voice behind for the next case.
        Audio_StopAll(true);
    }
}

} // namespace
