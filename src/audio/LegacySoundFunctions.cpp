/*
 * Connects the legacy sound, CD and media control names of the script language to the C++ routines
 * behind them. The built-ins unpack their arguments, and those that answer something write it into
 * the result. The rows that add, replace or delete sounds first ask whether the audio system is
 * selected, the playing rows ask Sound_LegacyActive, and the CD rows ask nothing. A call stopped
 * by such a gate leaves the result untouched. Sounds are looked up by their index in the legacy
 * list, and a missing one gives a report, a neutral answer or nothing.
 */
#include "audio/LegacySoundFunctions.h"

#include <string>

#include "audio/Audio.h"
#include "audio/AudioQueries.h"
#include "audio/LegacySound.h"
#include "audio/MCIAudio.h"
#include "audio/SoundHardware.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"

namespace
{

using Args = ScriptValue*;

// A std::string cannot be built from a null pointer, so a null text becomes an empty one.
std::string TextArg(const ScriptValue* args, int n)
{
    const char* text = ZXGS(args, n);
    return text != nullptr ? text : "";
}

// The sound of the first argument; null, after the report, when there is none.
CSound* SoundOrReport(const ScriptValue* args)
{
    CSound* sound = Sound_Data(ZXGI32(args, 0));
    if (sound == nullptr) Error_Report("Sound does not exist.", false);
    return sound;
}

// ---- the rows of the "Resource.." family ----

void F_SoundName(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    const int index = ZXGI32(args, 0);
    // Both calls return a temporary string, which lives to the end of the statement; the pointer
    // handed to SetString is good for that long.
    result.SetString((Audio_Selected() ? Audio_GetSoundName(index) : Sound_GetName(index)).c_str());
}

// Under the audio system the id goes to Audio_Exists, which also knows playing instances; the
// legacy list knows its own indices only.
void F_SoundExists(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    const int index = ZXGI32(args, 0);
    result.SetReal((Audio_Selected() ? Audio_Exists(index) : Sound_Exists(index)) ? 1.0 : 0.0);
}

// Under the audio system the legacy list is empty, so these answer as for an empty slot.
void F_SoundGetKind(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    const CSound* sound = Sound_Data(ZXGI32(args, 0));
    result.SetReal(sound != nullptr ? sound->kind : -1);
}

void F_SoundGetPreload(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    const CSound* sound = Sound_Data(ZXGI32(args, 0));
    result.SetReal(sound != nullptr && sound->preload ? 1.0 : 0.0);
}

// A missing sound is passed over without a report, here and in F_SoundRestore.
void F_SoundDiscard(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    if (CSound* sound = Sound_Data(ZXGI32(args, 0))) sound->Discard();
}

// Calls Load rather than GetHandle, so a restore loads the sound even when it was not discarded
// before.
void F_SoundRestore(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    if (CSound* sound = Sound_Data(ZXGI32(args, 0))) sound->Load();
}

// Under the audio system the list is not touched and the result keeps the caller's value.
// Otherwise the answer is the new index, or -1 when the file was not found.
void F_SoundAdd(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    if (Audio_Selected()) return;
    result.SetReal(Sound_Add(TextArg(args, 0), ZXGI32(args, 1), ZXGB(args, 2)));
}

void F_SoundReplace(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    if (Audio_Selected()) return;
    const int index = ZXGI32(args, 0);
    // Sound_Replace checks the range alone and would fill an empty slot; the test before it keeps
    // that from happening, and the other arguments are then not read.
    const bool replaced =
        Sound_Exists(index) && Sound_Replace(index, TextArg(args, 1), ZXGI32(args, 2), ZXGB(args, 3));
    result.SetReal(replaced ? 1.0 : 0.0);
}

void F_SoundDelete(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    if (Audio_Selected()) return;
    const bool deleted = Sound_Delete(ZXGI32(args, 0));
    // Covers an index out of range as well as a slot emptied before: deleting the same sound twice
    // reports on the second call and answers 0.
    if (!deleted) Error_Report("Trying to delete non-existing sound.", false);
    result.SetReal(deleted ? 1.0 : 0.0);
}

} // namespace

// ---- the legacy rows of the "Sound.." family ----

// Sound_Play and Sound_Stop keep the legacy gate themselves, as compiled game code calls them.
void F_SoundPlay(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    Sound_Play(ZXGI32(args, 0), false);
}

void F_SoundLoop(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    Sound_Play(ZXGI32(args, 0), true);
}

void F_SoundStop(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    Sound_Stop(ZXGI32(args, 0));
}

// Takes no index, so the gate is tested here; F_SoundStop leaves that to Sound_Stop.
void F_SoundStopAll(ScriptValue&, CInstance*, CInstance*, int, Args)
{
    if (Sound_LegacyActive()) Sound_StopAll();
}

void F_SoundIsPlaying(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    if (!Sound_LegacyActive()) return;
    const CSound* sound = Sound_Data(ZXGI32(args, 0));
    // The null test has to come first, as the sound is read after it. A missing sound answers 0
    // without a report, unlike in F_SoundVolume.
    result.SetReal(sound != nullptr && Sound_SampleIsPlaying(sound->fileName, sound->instance) ? 1.0 : 0.0);
}

void F_SoundVolume(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    if (!Sound_LegacyActive()) return;
    CSound* sound = SoundOrReport(args);
    if (sound == nullptr) return;
    // Stored so that later plays use this level, as Sound_Play reads it each time. With 0.5 set
    // here, a fade to 0 lasts until the next play, which sets 0.5 again.
    sound->volume = ZXGR(args, 1);
    Sound_SetVolume(sound->instance, sound->volume, 1);
}

void F_SoundFade(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    if (!Sound_LegacyActive()) return;
    // The stored volume stays: a fade is not a setting.
    if (const CSound* sound = SoundOrReport(args))
        Sound_SetVolume(sound->instance, ZXGR(args, 1), ZXGI32(args, 2));
}

// The back end has no tempo for music: nothing to set.
void F_SoundBackgroundTempo(ScriptValue&, CInstance*, CInstance*, int, Args) {}

void F_SoundGlobalVolume(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    if (Sound_LegacyActive()) g_SoundHardware.SetMasterVolume(ZXGF(args, 0));
}

// Sounds are found by the names they were added with: no folder to search.
void F_SoundSetSearchDirectory(ScriptValue&, CInstance*, CInstance*, int, Args) {}

// Serves the pan and effect rows and one 3D row. It reads the first argument alone and sets
// nothing: a present sound passes in silence, a missing one is reported.
void F_SoundEffectHook(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    if (Sound_LegacyActive()) SoundOrReport(args);
}

// Under the audio system, whose sounds are not in the legacy list, every index
// reports a missing sound.
void F_Sound3dHook(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    if (!Audio_NoAudio()) SoundOrReport(args);
}

// ---- CD and the media control interface: no gate ----

void F_CdInit(ScriptValue&, CInstance*, CInstance*, int, Args)
{
    CDAudio_Init();
}

// Truth values go to the script as 1.0 and 0.0, in this row as in the other yes-or-no answers.
void F_CdPresent(ScriptValue& result, CInstance*, CInstance*, int, Args)
{
    result.SetReal(CD_IsPresent() ? 1.0 : 0.0);
}

void F_CdNumber(ScriptValue& result, CInstance*, CInstance*, int, Args)
{
    result.SetReal(CDAudio_TrackCount());
}

void F_CdPlaying(ScriptValue& result, CInstance*, CInstance*, int, Args)
{
    result.SetReal(CDAudio_IsPlaying() ? 1.0 : 0.0);
}

void F_CdPaused(ScriptValue& result, CInstance*, CInstance*, int, Args)
{
    result.SetReal(CDAudio_IsPaused() ? 1.0 : 0.0);
}

void F_CdTrack(ScriptValue& result, CInstance*, CInstance*, int, Args)
{
    result.SetReal(CDAudio_GetTrack());
}

void F_CdLength(ScriptValue& result, CInstance*, CInstance*, int, Args)
{
    result.SetReal(CDAudio_GetLength());
}

// The track number goes on as the script gave it, with no range check or offset here.
void F_CdTrackLength(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    result.SetReal(CDAudio_GetTrackLength(ZXGI32(args, 0)));
}

void F_CdPosition(ScriptValue& result, CInstance*, CInstance*, int, Args)
{
    result.SetReal(CDAudio_GetPosition());
}

void F_CdTrackPosition(ScriptValue& result, CInstance*, CInstance*, int, Args)
{
    result.SetReal(CDAudio_GetTrackPosition());
}

void F_CdPlay(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    CDAudio_Play(ZXGI32(args, 0), ZXGI32(args, 1));
}

void F_CdStop(ScriptValue&, CInstance*, CInstance*, int, Args)
{
    CDAudio_Stop();
}

void F_CdPause(ScriptValue&, CInstance*, CInstance*, int, Args)
{
    CDAudio_Pause();
}

void F_CdResume(ScriptValue&, CInstance*, CInstance*, int, Args)
{
    CDAudio_Resume();
}

void F_CdSetPosition(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    CDAudio_SetPosition(ZXGI32(args, 0));
}

void F_CdSetTrackPosition(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    CDAudio_SetTrackPosition(ZXGI32(args, 0));
}

void F_CdOpenDoor(ScriptValue&, CInstance*, CInstance*, int, Args)
{
    CDAudio_OpenDoor();
}

void F_CdCloseDoor(ScriptValue&, CInstance*, CInstance*, int, Args)
{
    CDAudio_CloseDoor();
}

void F_MCICommand(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    // A null command is sent as an empty text.
    result.SetString(MCI_Command(TextArg(args, 0)).c_str());
}

// The legacy sound rows of the "Resource.." family, in the family's fixed
// order: compiled game code calls built-ins by index.
const FunctionTableEntry kLegacySoundFunctions[] = {
    {"sound_name", F_SoundName, 1, 0},
    {"sound_exists", F_SoundExists, 1, 0},
    {"sound_get_name", F_SoundName, 1, 0},
    {"sound_get_kind", F_SoundGetKind, 1, 0},
    {"sound_get_preload", F_SoundGetPreload, 1, 0},
    {"sound_discard", F_SoundDiscard, 1, 0},
    {"sound_restore", F_SoundRestore, 1, 0},
    {"sound_add", F_SoundAdd, 3, 0},
    {"sound_replace", F_SoundReplace, 4, 0},
    {"sound_delete", F_SoundDelete, 1, 0},
};

// Separate from the calls below because these rows belong to another family. sound_name and
// sound_get_name are two rows for one function; dropping either would move the index of the rows
// after it.
void InitFunctions_LegacySounds()
{
    Function_AddTable(kLegacySoundFunctions);
}

namespace
{

// This file's rows of the "Sound.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kLegacySoundCallsBuiltIns[] = {
    {"sound_play", F_SoundPlay, 1, 0},
    {"sound_loop", F_SoundLoop, 1, 0},
    {"sound_stop", F_SoundStop, 1, 0},
    {"sound_stop_all", F_SoundStopAll, 0, 0},
    {"sound_isplaying", F_SoundIsPlaying, 1, 0},
    {"sound_volume", F_SoundVolume, 2, 0},
    {"sound_fade", F_SoundFade, 3, 0},
    {"sound_pan", F_SoundEffectHook, 2, 0},
    {"sound_background_tempo", F_SoundBackgroundTempo, 1, 0},
    {"sound_global_volume", F_SoundGlobalVolume, 1, 0},
    {"sound_set_search_directory", F_SoundSetSearchDirectory, 1, 0},
    {"sound_effect_set", F_SoundEffectHook, 2, 1},
    {"sound_effect_chorus", F_SoundEffectHook, 8, 1},
    {"sound_effect_compressor", F_SoundEffectHook, 7, 1},
    {"sound_effect_echo", F_SoundEffectHook, 6, 1},
    {"sound_effect_flanger", F_SoundEffectHook, 8, 1},
    {"sound_effect_gargle", F_SoundEffectHook, 3, 1},
    {"sound_effect_equalizer", F_SoundEffectHook, 4, 1},
    {"sound_effect_reverb", F_SoundEffectHook, 5, 1},
    {"sound_3d_set_sound_position", F_SoundEffectHook, 4, 1},
    {"sound_3d_set_sound_velocity", F_Sound3dHook, 4, 1},
    {"sound_3d_set_sound_distance", F_Sound3dHook, 3, 1},
    {"sound_3d_set_sound_cone", F_Sound3dHook, 7, 1},
    {"cd_init", F_CdInit, 0, 1},
    {"cd_present", F_CdPresent, 0, 1},
    {"cd_number", F_CdNumber, 0, 1},
    {"cd_playing", F_CdPlaying, 0, 1},
    {"cd_paused", F_CdPaused, 0, 1},
    {"cd_track", F_CdTrack, 0, 1},
    {"cd_length", F_CdLength, 0, 1},
    {"cd_track_length", F_CdTrackLength, 1, 1},
    {"cd_position", F_CdPosition, 0, 1},
    {"cd_track_position", F_CdTrackPosition, 0, 1},
    {"cd_play", F_CdPlay, 2, 1},
    {"cd_stop", F_CdStop, 0, 1},
    {"cd_pause", F_CdPause, 0, 1},
    {"cd_resume", F_CdResume, 0, 1},
    {"cd_set_position", F_CdSetPosition, 1, 1},
    {"cd_set_track_position", F_CdSetTrackPosition, 1, 1},
    {"cd_open_door", F_CdOpenDoor, 0, 1},
    {"cd_close_door", F_CdCloseDoor, 0, 1},
    {"MCI_command", F_MCICommand, 1, 1},
};

} // namespace

// F_SoundEffectHook serves rows of 2 to 8 arguments and F_Sound3dHook rows of 3 to 7; that works
// because both read argument 0 only. A new row in the middle of the table would shift the rows
// after it.
void InitFunctions_LegacySoundCalls()
{
    Function_AddTable(kLegacySoundCallsBuiltIns);
}
