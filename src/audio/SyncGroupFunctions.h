// The built-ins of sync groups: Ogg sounds that start, pause and stop
// together on one stream thread. Until they are built, each routine leaves
// its result untouched.
#pragma once

struct ScriptValue;
class CInstance;

void F_AudioCreateSyncGroup(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_AudioDestroySyncGroup(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_AudioPlayInSyncGroup(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_AudioStartSyncGroup(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_AudioPauseSyncGroup(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_AudioResumeSyncGroup(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_AudioStopSyncGroup(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_AudioSyncGroupGetTrackPos(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                 ScriptValue* args);
void F_AudioSyncGroupIsPlaying(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
