// Music files and the audio CD through the media control interface
// (platform/media/MediaControl.h): every operation is one or a few fixed
// command strings, and the state lives in the interface itself. On a machine
// without those devices the music commands log their failures and go on, and
// every CD query answers 0 or false.
#pragma once

#include <string>

// ---- music: one file at a time, open under the alias "MediaFile<N>" ----
void MCIMusic_Play(const std::string& file, bool loop);
void MCIMusic_Stop();
// Stores the volume (0..1) and sends it to the open alias.
void MCIMusic_SetVolume(float volume);
float MCIMusic_GetVolume();
bool MCIMusic_IsPlaying();
// Playing or paused.
bool MCIMusic_IsActive();
// The number of the open alias; 0 when none is open.
int MCIMusic_AliasNumber();
void MCIMusic_Shutdown();
// Back to the start: no alias open, volume 1.
void MCIMusic_Reset();

// ---- the audio CD ----
void CDAudio_Init();
bool CD_IsPresent();
int CDAudio_TrackCount();
bool CDAudio_IsPlaying();
bool CDAudio_IsPaused();
int CDAudio_GetTrack();
int CDAudio_GetLength();
int CDAudio_GetTrackLength(int track);
int CDAudio_GetPosition();
int CDAudio_GetTrackPosition();
void CDAudio_Play(int first, int last);
void CDAudio_Stop();
void CDAudio_Pause();
void CDAudio_Resume();
void CDAudio_SetPosition(int milliseconds);
void CDAudio_SetTrackPosition(int milliseconds);
void CDAudio_OpenDoor();
void CDAudio_CloseDoor();

// A command of the script's own; the device's reply ("" when it has none).
std::string MCI_Command(const std::string& command);
