// The built-ins of sync groups: Ogg sounds that start, pause and stop
// together on one stream thread (audio/OggSyncGroup.h).
#pragma once

struct ScriptValue;
class CInstance;

// Adds an Ogg sound to a sync group: the member slot, or -1.
int Audio_PlayInSyncGroup(int group, int soundId);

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

// Register this file's runs of the "Sound.." family, called in
// the family's fixed order.
void InitFunctions_AudioSyncGroups();
void InitFunctions_AudioSyncGroupIsPlaying();
