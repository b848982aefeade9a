#include "audio/LegacySoundFunctions.h"

#include "core/BuiltInFunction.h"

namespace
{

// Stands in for the name of a sound.
void F_SoundName(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for whether a sound exists.
void F_SoundExists(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sound's kind.
void F_SoundGetKind(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sound's preload flag.
void F_SoundGetPreload(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for freeing a sound's loaded data.
void F_SoundDiscard(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for loading a sound's data again.
void F_SoundRestore(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for adding a sound from a file.
void F_SoundAdd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for replacing a sound from a file.
void F_SoundReplace(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for deleting a sound.
void F_SoundDelete(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

} // namespace

// Stands in for playing a sound once.
void F_SoundPlay(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for playing a sound in a loop.
void F_SoundLoop(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for stopping a sound.
void F_SoundStop(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for stopping every sound.
void F_SoundStopAll(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for whether a sound plays.
void F_SoundIsPlaying(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a sound's volume.
void F_SoundVolume(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for fading a sound's volume.
void F_SoundFade(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sound's pan.
void F_SoundPan(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the background music's tempo.
void F_SoundBackgroundTempo(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the master volume of the legacy back end.
void F_SoundGlobalVolume(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the folder sounds are searched in.
void F_SoundSetSearchDirectory(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for choosing a sound's effects.
void F_SoundEffectSet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sound's chorus effect.
void F_SoundEffectChorus(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sound's compressor effect.
void F_SoundEffectCompressor(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sound's echo effect.
void F_SoundEffectEcho(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sound's flanger effect.
void F_SoundEffectFlanger(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sound's gargle effect.
void F_SoundEffectGargle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sound's equalizer effect.
void F_SoundEffectEqualizer(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sound's reverb effect.
void F_SoundEffectReverb(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sound's position in space.
void F_Sound3dSetSoundPosition(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sound's velocity in space.
void F_Sound3dSetSoundVelocity(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sound's distances in space.
void F_Sound3dSetSoundDistance(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sound's cone in space.
void F_Sound3dSetSoundCone(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for opening the CD device.
void F_CdInit(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for whether a CD is in the drive.
void F_CdPresent(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the CD's track count.
void F_CdNumber(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for whether the CD plays.
void F_CdPlaying(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for whether the CD is paused.
void F_CdPaused(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the CD's current track.
void F_CdTrack(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the CD's length.
void F_CdLength(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a CD track's length.
void F_CdTrackLength(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the CD's play position.
void F_CdPosition(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the play position in the CD's track.
void F_CdTrackPosition(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for playing CD tracks.
void F_CdPlay(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for stopping the CD.
void F_CdStop(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for pausing the CD.
void F_CdPause(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for resuming the CD.
void F_CdResume(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting the CD's play position.
void F_CdSetPosition(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting the play position in the CD's track.
void F_CdSetTrackPosition(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for opening the CD drive's door.
void F_CdOpenDoor(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for closing the CD drive's door.
void F_CdCloseDoor(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a command to the media control interface.
void F_MCICommand(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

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

void InitFunctions_LegacySounds()
{
    Function_AddTable(kLegacySoundFunctions);
}
