#include "audio/BufferSoundFunctions.h"

#include "audio/Audio.h"
#include "audio/AudioBufferSound.h"
#include "core/BuiltInArguments.h"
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
