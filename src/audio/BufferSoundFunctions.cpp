/*
 * Lets scripts make, queue and free buffer sounds, play queues and streams. Each built-in unpacks
 * its arguments, passes them to the audio system's function for the job and writes the number that
 * comes back into the result. With no audio it returns before it reads an argument, so the result
 * stays as the caller set it. The two registration functions hand the name tables to the function
 * list.
 */
#include "audio/BufferSoundFunctions.h"

#include "audio/Audio.h"
#include "audio/AudioBufferSound.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"

void F_AudioCreateBufferSound(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Audio_NoAudio()) return;
    result.SetReal(Audio_CreateBufferSound(ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3),
                                           ZXGI32(args, 4), ZXGI32(args, 5)));
}

void F_AudioFreeBufferSound(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Audio_NoAudio()) return;
    result.SetReal(Audio_FreeBufferSound(ZXGI32(args, 0)));
}

void F_AudioCreatePlayQueue(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Audio_NoAudio()) return;
    result.SetReal(Audio_CreatePlayQueue(ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2)));
}

void F_AudioFreePlayQueue(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Audio_NoAudio()) return;
    result.SetReal(Audio_FreePlayQueue(ZXGI32(args, 0)));
}

void F_AudioQueueSound(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Audio_NoAudio()) return;
    result.SetReal(Audio_QueueSound(ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3)));
}

void F_AudioCreateStream(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Audio_NoAudio()) return;
    result.SetReal(Audio_CreateStream(ZXGS(args, 0)));
}

void F_AudioDestroyStream(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Audio_NoAudio()) return;
    result.SetReal(Audio_DestroyStream(ZXGI32(args, 0)));
}

namespace
{

// This file's rows of the "Sound.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kAudioBufferSoundsBuiltIns[] = {
    {"audio_create_buffer_sound", F_AudioCreateBufferSound, 6, 0},
    {"audio_free_buffer_sound", F_AudioFreeBufferSound, 1, 0},
    {"audio_create_play_queue", F_AudioCreatePlayQueue, 3, 0},
    {"audio_free_play_queue", F_AudioFreePlayQueue, 1, 0},
    {"audio_queue_sound", F_AudioQueueSound, 4, 0},
};

// The number after the function is its argument count and has to match what the function reads:
// F_AudioDestroyStream reads argument 0 only, hence 1.
constexpr FunctionTableEntry kAudioStreamsBuiltIns[] = {
    {"audio_create_stream", F_AudioCreateStream, 1, 0},
    {"audio_destroy_stream", F_AudioDestroyStream, 1, 0},
};

} // namespace

// Separate from the streams' registration so that the caller can place other rows between the two
// runs. Compiled game code calls built-ins by index, so the order of these calls matters.
void InitFunctions_AudioBufferSounds()
{
    Function_AddTable(kAudioBufferSoundsBuiltIns);
}

void InitFunctions_AudioStreams()
{
    Function_AddTable(kAudioStreamsBuiltIns);
}
