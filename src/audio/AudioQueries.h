// The read side of the audio system: whether a sound or instance plays, is
// paused or exists, its kind, name and length, the play position of an
// instance and the start offset of a sound, and the lookups by name. Every
// query answers a neutral value for an id without a sound or voice.
#pragma once

#include <string>

struct CAudioVoice;

bool Audio_VoiceIsPlaying(const CAudioVoice* voice);
bool Audio_VoiceIsPaused(const CAudioVoice* voice);
bool Audio_IsPlaying(int id);
bool Audio_IsPaused(int id);
bool Audio_Exists(int id);
// 1 for a sound streamed from its own file, 0 for another sound, -1 for none.
int Audio_GetType(int id);
std::string Audio_GetName(int id);
// The last sound whose name is the text, -1 when none.
int Audio_FindSound(const char* name);
int Audio_GetSoundCount();
std::string Audio_GetSoundName(int index);
int Audio_System();
float Audio_GetSoundLength(int id);
void Audio_SetTrackPos(int id, float seconds);
float Audio_GetTrackPos(int id);
