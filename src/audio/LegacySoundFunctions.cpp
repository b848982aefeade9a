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
