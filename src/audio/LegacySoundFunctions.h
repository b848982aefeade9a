// The built-ins of the legacy sound system: its rows of the "Resource.."
// family, and the sound, effect, 3-D, CD and MCI routines of the "Sound.."
// family (audio/AudioFunctions.cpp registers those). The sound routines do
// nothing, and leave their result untouched, under the audio system or
// -noaudio; the effect and 3-D ones only check that the sound exists.
#pragma once

struct ScriptValue;
class CInstance;

// Registers the legacy sound rows of the "Resource.." family.
void InitFunctions_LegacySounds();

// The legacy routines of the "Sound.." family, in its order.
void F_SoundPlay(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SoundLoop(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SoundStop(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SoundStopAll(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SoundIsPlaying(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SoundVolume(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SoundFade(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SoundBackgroundTempo(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_SoundGlobalVolume(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SoundSetSearchDirectory(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
// sound_pan, the sound_effect_* rows and sound_3d_set_sound_position: the back
// end has no panning, effects or 3-D sound, so past the legacy gate they only
// check that the sound exists.
void F_SoundEffectHook(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// sound_3d_set_sound_velocity, _distance and _cone: the same check, gated by -noaudio alone.
void F_Sound3dHook(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdInit(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdPresent(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdNumber(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdPlaying(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdPaused(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdTrack(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdLength(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdTrackLength(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdPosition(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdTrackPosition(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdPlay(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdStop(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdPause(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdResume(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdSetPosition(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdSetTrackPosition(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_CdOpenDoor(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CdCloseDoor(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MCICommand(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register this file's runs of the "Sound.." family, called in
// the family's fixed order.
void InitFunctions_LegacySoundCalls();
