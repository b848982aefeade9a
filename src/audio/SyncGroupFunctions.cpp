#include "audio/SyncGroupFunctions.h"

// Stands in for making a sync group.
void F_AudioCreateSyncGroup(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for freeing a sync group.
void F_AudioDestroySyncGroup(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for adding a sound to a sync group.
void F_AudioPlayInSyncGroup(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for starting a sync group.
void F_AudioStartSyncGroup(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for pausing a sync group.
void F_AudioPauseSyncGroup(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for resuming a sync group.
void F_AudioResumeSyncGroup(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for stopping a sync group.
void F_AudioStopSyncGroup(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sync group's play position.
void F_AudioSyncGroupGetTrackPos(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for whether a sync group plays.
void F_AudioSyncGroupIsPlaying(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
