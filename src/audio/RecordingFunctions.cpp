#include "audio/RecordingFunctions.h"

#include "audio/Audio.h"
#include "audio/AudioRecording.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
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

namespace
{

// This file's rows of the "Sound.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kAudioRecordingBuiltIns[] = {
    {"audio_start_recording", F_AudioStartRecording, 1, 0},
    {"audio_stop_recording", F_AudioStopRecording, 1, 0},
    {"audio_get_recorder_count", F_AudioGetRecorderCount, 0, 0},
    {"audio_get_recorder_info", F_AudioGetRecorderInfo, 1, 0},
};

} // namespace

void InitFunctions_AudioRecording()
{
    Function_AddTable(kAudioRecordingBuiltIns);
}
