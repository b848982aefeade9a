// The built-ins of buffer sounds, play queues and streams: sounds made from
// a buffer's samples, queues of buffers played one after another, and
// sounds streamed from a named file (audio/AudioBufferSound.h).
#pragma once

struct ScriptValue;
class CInstance;

void F_AudioCreateBufferSound(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_AudioFreeBufferSound(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_AudioCreatePlayQueue(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_AudioFreePlayQueue(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_AudioQueueSound(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_AudioCreateStream(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_AudioDestroyStream(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);

// Register this file's runs of the "Sound.." family, called in
// the family's fixed order.
void InitFunctions_AudioBufferSounds();
void InitFunctions_AudioStreams();
