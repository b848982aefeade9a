#include "audio/BufferSoundFunctions.h"

// Stands in for making a sound from a buffer's samples.
void F_AudioCreateBufferSound(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for freeing a buffer sound.
void F_AudioFreeBufferSound(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for making a play queue.
void F_AudioCreatePlayQueue(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for freeing a play queue.
void F_AudioFreePlayQueue(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for queueing a buffer's samples on a play queue.
void F_AudioQueueSound(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for making a sound streamed from a file.
void F_AudioCreateStream(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for freeing a streamed sound.
void F_AudioDestroyStream(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
