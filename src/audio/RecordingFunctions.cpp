#include "audio/RecordingFunctions.h"

// Stands in for starting to record from a capture device.
void F_AudioStartRecording(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for stopping a recording.
void F_AudioStopRecording(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the number of capture devices.
void F_AudioGetRecorderCount(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the description of a capture device.
void F_AudioGetRecorderInfo(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
