/*
 * Joins script calls to the audio core. The tables pair each script name with a routine and its
 * argument count; when called, a routine reads its arguments by position, passes them to a core
 * function and writes an answer, if there is one, into the result value. Where several core
 * functions share a signature, one template takes the core function as a template argument, so a
 * further built-in of that shape needs only a table row. InitFunctions_Sound registers the tables
 * between the runs of other modules, and the place of every row in that sequence matters.
 */
#include "audio/AudioFunctions.h"

#include <string>

#include "audio/Audio.h"
#include "audio/AudioDebug.h"
#include "audio/AudioEmitter.h"
#include "audio/AudioGroup.h"
#include "audio/AudioQueries.h"
#include "audio/BufferSoundFunctions.h"
#include "audio/LegacySoundFunctions.h"
#include "audio/RecordingFunctions.h"
#include "audio/SyncGroupFunctions.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/ScriptValue.h"

namespace
{

using Args = ScriptValue*;

// Goes through ZXGR and narrows explicitly, for the core functions that take float coordinates,
// gains and pitches. The caller must keep n below the argument count in the routine's table row.
float ArgF32(const ScriptValue* args, int n)
{
    return static_cast<float>(ZXGR(args, n));
}

// Scripts get a truth value as a real number, 1.0 or 0.0.
void AnswerFlag(ScriptValue& result, bool flag)
{
    result.SetReal(flag ? 1.0 : 0.0);
}

// ---- play and control ----

void F_AudioSystem(ScriptValue& result, CInstance*, CInstance*, int, Args)
{
    // Audio_System gives 1 or 0, so a script can tell a missing audio system (0) from a run
    // without audio, where the result isn't written at all.
    if (!Audio_NoAudio()) result.SetReal(Audio_System());
}

void F_AudioPlaySound(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    // The test stands before the conversions, so without audio the arguments aren't even read.
    if (Audio_NoAudio()) return;
    result.SetReal(Audio_PlaySimpleSound(ZXGI32(args, 0), ZXGR(args, 1), ZXGI32(args, 2)));
}

void F_AudioPlaySoundOn(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    if (Audio_NoAudio()) return;
    // Takes one more leading integer than audio_play_sound, which moves the real number from
    // argument 1 to argument 3.
    result.SetReal(Audio_PlaySound(ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2), ZXGR(args, 3)));
}

void F_AudioPlaySoundAt(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    if (Audio_NoAudio()) return;
    // Arguments 1 to 6 are the six floats, so the integer and the real that close the list sit at
    // 7 and 8. These positions must agree with the count of 9 in the table row.
    result.SetReal(Audio_PlaySoundAt(ZXGI32(args, 0), ArgF32(args, 1), ArgF32(args, 2), ArgF32(args, 3),
                                     ArgF32(args, 4), ArgF32(args, 5), ArgF32(args, 6), ZXGI32(args, 7),
                                     ZXGR(args, 8)));
}

// The routines that take one id and answer nothing.
template <void (*Apply)(int)> void F_AudioById(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    // The integer isn't an id in every row: audio_falloff_set_model and audio_channel_num pass a
    // model and a count through here. Whatever it means, its range is left to the core function.
    if (!Audio_NoAudio()) Apply(ZXGI32(args, 0));
}

// The routines that take nothing and answer nothing.
template <void (*Apply)()> void F_AudioAll(ScriptValue&, CInstance*, CInstance*, int, Args)
{
    // Apply is fixed at compile time, so each row gets a routine of its own with the plain
    // signature the table wants. A core function with a parameter needs a wrapper first, as
    // StopAllSoftly shows.
    if (!Audio_NoAudio()) Apply();
}

// The routines that take one id and answer true or false.
template <bool (*Test)(int)> void F_AudioTest(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    // Test may also act: audio_group_load and audio_group_unload come through here, and their 1
    // means that the load or unload has begun, not that it has finished.
    if (!Audio_NoAudio()) AnswerFlag(result, Test(ZXGI32(args, 0)));
}

// The routines that take one id and answer a number.
template <typename Number, Number (*Get)(int)>
void F_AudioNumber(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    // Number must be named in the table row because it has to match the return type of Get
    // exactly. The cast to double loses nothing for int, uint32_t or float, so a mask of
    // 0xFFFFFFFF answers 4294967295 and not -1.
    if (!Audio_NoAudio()) result.SetReal(static_cast<double>(Get(ZXGI32(args, 0))));
}

// The routines that take one id and answer a text.
template <std::string (*Get)(int)>
void F_AudioText(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    // The string that Get returns is a temporary which lives until the end of this statement, so
    // the pointer from c_str() holds for the whole SetString call and no longer.
    if (!Audio_NoAudio()) result.SetString(Get(ZXGI32(args, 0)).c_str());
}

// Audio_StopAll takes a flag, but F_AudioAll accepts only functions without parameters. This binds
// the flag to false so that audio_stop_all can use the template.
void StopAllSoftly()
{
    Audio_StopAll(false);
}

void F_AudioMasterGain(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    // The older form with a single argument: the gain is argument 0 and the index is fixed at 0.
    // audio_set_master_gain reads the index from the script, so there the gain moves to argument
    // 1.
    if (!Audio_NoAudio()) Audio_SetMasterGain(0, ZXGR(args, 0));
}

void F_AudioSetMasterGain(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    if (!Audio_NoAudio()) Audio_SetMasterGain(ZXGI32(args, 0), ZXGR(args, 1));
}

void F_AudioSoundGain(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    // The third argument is an integer that goes on unchanged beside the gain, which is why the
    // one-number template for emitters doesn't fit here.
    if (!Audio_NoAudio()) Audio_SetGain(ZXGI32(args, 0), ZXGF(args, 1), ZXGI32(args, 2));
}

void F_AudioSoundPitch(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    if (!Audio_NoAudio()) Audio_SetPitch(ZXGI32(args, 0), ZXGF(args, 1));
}

void F_AudioSoundSetTrackPosition(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    // Audio_SetTrackPos raises a negative position to 0 and sorts out instance ids, queue ids and
    // sound ids itself, so nothing is checked here.
    if (!Audio_NoAudio()) Audio_SetTrackPos(ZXGI32(args, 0), ZXGF(args, 1));
}

void F_AudioDebug(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    // The script's number becomes a switch: 1 and above turn it on, while 0 and negative numbers
    // turn it off.
    if (!Audio_NoAudio()) Audio_SetDebug(ZXGI32(args, 0) >= 1);
}

// ---- deprecated music ----

// Music now plays as sounds: these only say so.
void LogDeprecated(const char* name)
{
    // The name goes in as an argument of the format and not as the format itself, so a percent
    // sign in it would be printed as it stands.
    g_RunnerLog->Output("%s :: deprecated function\n", name);
}

// These are named arrays because a string literal can't be a template argument, while an array
// with static storage can. The same constant serves as the script name in the table and as the
// text in the log, so the two can't drift apart.
constexpr char kPlayMusic[] = "audio_play_music";
constexpr char kStopMusic[] = "audio_stop_music";
constexpr char kPauseMusic[] = "audio_pause_music";
constexpr char kResumeMusic[] = "audio_resume_music";
constexpr char kMusicIsPlaying[] = "audio_music_is_playing";
constexpr char kMusicGain[] = "audio_music_gain";

template <const char* Name> void F_AudioDeprecatedMusic(ScriptValue&, CInstance*, CInstance*, int, Args)
{
    // Each Name makes a separate routine, which is how the log line knows which built-in was
    // called. The arguments are ignored and the result isn't written.
    if (!Audio_NoAudio()) LogDeprecated(Name);
}

// Stands apart from F_AudioDeprecatedMusic because a script expects an answer to this question: it
// logs the same line and then says 0.0, not playing.
void F_AudioMusicIsPlaying(ScriptValue& result, CInstance*, CInstance*, int, Args)
{
    if (Audio_NoAudio()) return;
    LogDeprecated(kMusicIsPlaying);
    result.SetReal(0.0);
}

// ---- emitters and the listener ----

void F_AudioEmitterCreate(ScriptValue& result, CInstance*, CInstance*, int, Args)
{
    if (!Audio_NoAudio()) result.SetReal(Audio_CreateEmitter());
}

// An emitter's setters of three numbers: position, velocity, falloff.
template <void (*Set)(int, float, float, float)>
void F_AudioEmitterSet3(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    // Argument 0 is the emitter and 1 to 3 are the numbers, hence the count of 4 in the table
    // rows.
    if (!Audio_NoAudio()) Set(ZXGI32(args, 0), ArgF32(args, 1), ArgF32(args, 2), ArgF32(args, 3));
}

// An emitter's setters of one number: gain, pitch.
template <void (*Set)(int, float)>
void F_AudioEmitterSet1(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    if (!Audio_NoAudio()) Set(ZXGI32(args, 0), ArgF32(args, 1));
}

// One component of an emitter's position or velocity.
template <AudioVector (*Get)(int), float AudioVector::*Component>
void F_AudioEmitterComponent(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    // Get returns the whole vector and the member pointer picks one float from it. Six rows share
    // this: x, y and z of the position and of the velocity. A script that wants all three
    // components makes three separate queries.
    if (!Audio_NoAudio()) result.SetReal(Get(ZXGI32(args, 0)).*Component);
}

// The listener setters of three numbers, for listener 0 or a given one.
template <void (*Set)(int, float, float, float), bool GivenListener>
void F_AudioListenerSet3(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    if (Audio_NoAudio()) return;
    // A given listener takes up argument 0 and pushes the numbers along by one:
    // audio_listener_set_position reads them from 1, 2 and 3, audio_listener_position from 0, 1
    // and 2. The table counts of 4 and 3 follow from this.
    const int first = GivenListener ? 1 : 0;
    Set(GivenListener ? ZXGI32(args, 0) : 0, ArgF32(args, first), ArgF32(args, first + 1),
        ArgF32(args, first + 2));
}

// Works like F_AudioListenerSet3 but with six numbers, read from arguments 1 to 6 for a given
// listener (count 7) and from 0 to 5 for listener 0 (count 6).
template <bool GivenListener>
void F_AudioListenerOrientation(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    if (Audio_NoAudio()) return;
    const int first = GivenListener ? 1 : 0;
    Audio_SetListenerOrientation(GivenListener ? ZXGI32(args, 0) : 0, ArgF32(args, first),
                                 ArgF32(args, first + 1), ArgF32(args, first + 2), ArgF32(args, first + 3),
                                 ArgF32(args, first + 4), ArgF32(args, first + 5));
}

void F_AudioGetListenerCount(ScriptValue& result, CInstance*, CInstance*, int, Args)
{
    // F_AudioNumber always passes an id on, so the getters without arguments need routines of
    // their own.
    if (!Audio_NoAudio()) result.SetReal(Audio_GetListenerCount());
}

void F_AudioGetListenerMask(ScriptValue& result, CInstance*, CInstance*, int, Args)
{
    if (!Audio_NoAudio()) result.SetReal(Audio_GetListenerMask());
}

void F_AudioSetListenerMask(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    // The value is read as a signed integer and then reinterpreted bit for bit, so -1 from a
    // script becomes 0xFFFFFFFF, a mask with every bit set.
    if (!Audio_NoAudio()) Audio_SetListenerMask(static_cast<uint32_t>(ZXGI32(args, 0)));
}

// The setters of a sound's or an emitter's listener mask.
template <void (*Set)(int, uint32_t)>
void F_AudioSetMask(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    // The mask is converted in the same way as in F_AudioSetListenerMask; only the id in front of
    // it is new.
    if (!Audio_NoAudio()) Set(ZXGI32(args, 0), static_cast<uint32_t>(ZXGI32(args, 1)));
}

// ---- audio groups ----

void F_AudioGroupSetGain(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    // Argument 0 is a group index and not a sound id. The other two have the same types and order
    // as in F_AudioSoundGain.
    if (!Audio_NoAudio()) Audio_SetGroupGain(ZXGI32(args, 0), ZXGF(args, 1), ZXGI32(args, 2));
}

} // namespace

namespace
{

// This file's own runs of the family.
constexpr FunctionTableEntry kAudioBuiltIns[] = {
    {"audio_listener_position", F_AudioListenerSet3<Audio_SetListenerPosition, false>, 3, 1},
    {"audio_listener_velocity", F_AudioListenerSet3<Audio_SetListenerVelocity, false>, 3, 1},
    {"audio_listener_orientation", F_AudioListenerOrientation<false>, 6, 1},
    {"audio_emitter_position", F_AudioEmitterSet3<Audio_SetEmitterPosition>, 4, 1},
    {"audio_emitter_velocity", F_AudioEmitterSet3<Audio_SetEmitterVelocity>, 4, 1},
    {"audio_system", F_AudioSystem, 0, 1},
    {"audio_emitter_create", F_AudioEmitterCreate, 0, 1},
    {"audio_emitter_free", F_AudioById<Audio_FreeEmitter>, 1, 1},
    {"audio_play_sound", F_AudioPlaySound, 3, 1},
    {"audio_play_sound_on", F_AudioPlaySoundOn, 4, 1},
    {"audio_play_sound_at", F_AudioPlaySoundAt, 9, 1},
    {"audio_falloff_set_model", F_AudioById<Audio_SetFalloffModel>, 1, 1},
    {"audio_stop_sound", F_AudioById<Audio_StopSound>, 1, 1},
    {"audio_pause_sound", F_AudioById<Audio_PauseSound>, 1, 1},
    {"audio_resume_sound", F_AudioById<Audio_ResumeSound>, 1, 1},
    {"audio_pause_all", F_AudioAll<Audio_PauseAll>, 0, 1},
    {"audio_resume_all", F_AudioAll<Audio_ResumeAll>, 0, 1},
    {"audio_is_playing", F_AudioTest<Audio_IsPlaying>, 1, 1},
    {"audio_is_paused", F_AudioTest<Audio_IsPaused>, 1, 1},
    {"audio_exists", F_AudioTest<Audio_Exists>, 1, 1},
    {"audio_master_gain", F_AudioMasterGain, 1, 1},
    {"audio_emitter_exists", F_AudioTest<Audio_EmitterExists>, 1, 1},
    {"audio_get_type", F_AudioNumber<int, Audio_GetType>, 1, 1},
    {"audio_emitter_gain", F_AudioEmitterSet1<Audio_SetEmitterGain>, 2, 1},
    {"audio_emitter_pitch", F_AudioEmitterSet1<Audio_SetEmitterPitch>, 2, 1},
    {"audio_emitter_falloff", F_AudioEmitterSet3<Audio_SetEmitterFalloff>, 4, 1},
    {"audio_channel_num", F_AudioById<Audio_SetChannelCount>, 1, 1},
    {kPlayMusic, F_AudioDeprecatedMusic<kPlayMusic>, 2, 0},
    {kStopMusic, F_AudioDeprecatedMusic<kStopMusic>, 0, 1},
    {kPauseMusic, F_AudioDeprecatedMusic<kPauseMusic>, 0, 1},
    {kResumeMusic, F_AudioDeprecatedMusic<kResumeMusic>, 0, 1},
    {kMusicIsPlaying, F_AudioMusicIsPlaying, 0, 1},
    {kMusicGain, F_AudioDeprecatedMusic<kMusicGain>, 2, 1},
    {"audio_sound_gain", F_AudioSoundGain, 3, 1},
    {"audio_sound_pitch", F_AudioSoundPitch, 2, 1},
    {"audio_stop_all", F_AudioAll<StopAllSoftly>, 0, 1},
    {"audio_sound_length", F_AudioNumber<float, Audio_GetSoundLength>, 1, 1},
    {"audio_emitter_get_gain", F_AudioNumber<float, Audio_GetEmitterGain>, 1, 1},
    {"audio_emitter_get_pitch", F_AudioNumber<float, Audio_GetEmitterPitch>, 1, 1},
    {"audio_emitter_get_x", F_AudioEmitterComponent<Audio_GetEmitterPosition, &AudioVector::x>, 1, 1},
    {"audio_emitter_get_y", F_AudioEmitterComponent<Audio_GetEmitterPosition, &AudioVector::y>, 1, 1},
    {"audio_emitter_get_z", F_AudioEmitterComponent<Audio_GetEmitterPosition, &AudioVector::z>, 1, 1},
    {"audio_emitter_get_vx", F_AudioEmitterComponent<Audio_GetEmitterVelocity, &AudioVector::x>, 1, 1},
    {"audio_emitter_get_vy", F_AudioEmitterComponent<Audio_GetEmitterVelocity, &AudioVector::y>, 1, 1},
    {"audio_emitter_get_vz", F_AudioEmitterComponent<Audio_GetEmitterVelocity, &AudioVector::z>, 1, 1},
    {"audio_listener_set_position", F_AudioListenerSet3<Audio_SetListenerPosition, true>, 4, 1},
    {"audio_listener_set_velocity", F_AudioListenerSet3<Audio_SetListenerVelocity, true>, 4, 1},
    {"audio_listener_set_orientation", F_AudioListenerOrientation<true>, 7, 1},
    {"audio_listener_get_data", F_AudioNumber<int, Audio_GetListenerData>, 1, 1},
    {"audio_set_master_gain", F_AudioSetMasterGain, 2, 1},
    {"audio_get_master_gain", F_AudioNumber<double, Audio_GetMasterGain>, 1, 1},
    {"audio_sound_get_gain", F_AudioNumber<float, Audio_GetGain>, 1, 1},
    {"audio_sound_get_pitch", F_AudioNumber<float, Audio_GetPitch>, 1, 1},
    {"audio_get_name", F_AudioText<Audio_GetName>, 1, 1},
    {"audio_sound_set_track_position", F_AudioSoundSetTrackPosition, 2, 1},
    {"audio_sound_get_track_position", F_AudioNumber<float, Audio_GetTrackPos>, 1, 1},
    {"audio_group_load", F_AudioTest<AudioGroup_LoadFile>, 1, 0},
    {"audio_group_unload", F_AudioTest<AudioGroup_Unload>, 1, 0},
    {"audio_group_is_loaded", F_AudioTest<AudioGroup_IsLoaded>, 1, 0},
    {"audio_group_load_progress", F_AudioNumber<double, AudioGroup_GetProgress>, 1, 0},
    {"audio_group_name", F_AudioText<AudioGroup_GetName>, 1, 0},
    {"audio_group_stop_all", F_AudioById<Audio_StopGroup>, 1, 0},
    {"audio_group_set_gain", F_AudioGroupSetGain, 3, 0},
};

// Can't be merged into kAudioBuiltIns, because the buffer sound and recording built-ins are
// registered between the two.
constexpr FunctionTableEntry kAudioListenerMasksBuiltIns[] = {
    {"audio_sound_get_listener_mask", F_AudioNumber<uint32_t, Audio_GetSoundListenerMask>, 1, 1},
    {"audio_sound_set_listener_mask", F_AudioSetMask<Audio_SetSoundListenerMask>, 2, 1},
    {"audio_emitter_get_listener_mask", F_AudioNumber<uint32_t, Audio_GetEmitterListenerMask>, 1, 1},
    {"audio_emitter_set_listener_mask", F_AudioSetMask<Audio_SetEmitterListenerMask>, 2, 1},
    {"audio_get_listener_mask", F_AudioGetListenerMask, 0, 1},
    {"audio_set_listener_mask", F_AudioSetListenerMask, 1, 1},
    {"audio_get_listener_info", F_AudioNumber<int, Audio_GetListenerInfo>, 1, 1},
    {"audio_get_listener_count", F_AudioGetListenerCount, 0, 1},
};

// A table of one row, since its place is between two runs that the sync group module registers
// itself.
constexpr FunctionTableEntry kAudioSyncGroupDebugBuiltIns[] = {
    {"audio_sync_group_debug", F_AudioById<Audio_SyncGroupDebug>, 1, 0},
};

// Registered after all the others, so it holds the last index of the family.
constexpr FunctionTableEntry kAudioDebugBuiltIns[] = {
    {"audio_debug", F_AudioDebug, 1, 0},
};

} // namespace

// The family's runs in their fixed order: compiled game code calls built-ins
// by index.
void InitFunctions_Sound()
{
    // Moving a call, or adding or removing a row before the end, shifts the index of every later
    // built-in, and game code compiled against the old indices would then call the wrong routine.
    InitFunctions_LegacySoundCalls();
    Function_AddTable(kAudioBuiltIns);
    InitFunctions_AudioBufferSounds();
    InitFunctions_AudioRecording();
    Function_AddTable(kAudioListenerMasksBuiltIns);
    InitFunctions_AudioSyncGroups();
    Function_AddTable(kAudioSyncGroupDebugBuiltIns);
    InitFunctions_AudioSyncGroupIsPlaying();
    InitFunctions_AudioStreams();
    Function_AddTable(kAudioDebugBuiltIns);
}
