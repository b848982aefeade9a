// The built-ins of audio recording from the capture devices (audio/AudioRecording.h).
#pragma once

struct ScriptValue;
class CInstance;

void F_AudioStartRecording(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_AudioStopRecording(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_AudioGetRecorderCount(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_AudioGetRecorderInfo(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);

// Register this file's runs of the "Sound.." family, called in
// the family's fixed order.
void InitFunctions_AudioRecording();
