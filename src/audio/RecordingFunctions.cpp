#include "audio/RecordingFunctions.h"

#include "audio/Audio.h"
#include "audio/AudioRecording.h"
#include "core/BuiltInArguments.h"
#include "core/ScriptValue.h"

void F_AudioStartRecording(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Audio_NoAudio()) return;
    result.SetReal(Audio_StartRecording(ZXGI32(args, 0)));
}

// A recording started before the audio was switched off can still be stopped.
void F_AudioStopRecording(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Audio_StopRecording(ZXGI32(args, 0)));
}

void F_AudioGetRecorderCount(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (Audio_NoAudio()) return;
    result.SetReal(Audio_GetRecorderCount());
}

void F_AudioGetRecorderInfo(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (Audio_NoAudio()) return;
    result.SetReal(Audio_GetRecorderInfo(ZXGI32(args, 0)));
}
