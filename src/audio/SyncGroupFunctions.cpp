/*
 * Gives scripts their sync group calls: the F_ routines read their arguments with ZXGI32 and pass
 * the group number on to g_OggAudio, which does the work. While Audio_NoAudio() is true they pass
 * nothing on and leave the result as the caller set it. Adding a sound takes a longer path through
 * Audio_PlayInSyncGroup, which vets the sound before the stream code sees it. Two tables tie
 * script names to the routines, and each has its own InitFunctions_ routine so that other rows of
 * the family can be registered between them.
 */
#include "audio/SyncGroupFunctions.h"

#include "audio/Audio.h"
#include "audio/AudioGroup.h"
#include "audio/AudioQueries.h"
#include "audio/OggAudio.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/ScriptValue.h"

namespace
{

using Args = ScriptValue*;

// The routines that take a group and answer nothing.
template <void (COggAudio::*Apply)(int)>
void F_SyncGroupCommand(ScriptValue&, CInstance*, CInstance*, int, Args args)
{
    // The argument is converted only when there is audio, so without it even a wrong kind raises
    // no error.
    if (!Audio_NoAudio()) (g_OggAudio.*Apply)(ZXGI32(args, 0));
}

} // namespace

// The sound must be found before its fields can be tested, so the order of the checks matters.
// Each refusal answers -1; those that concern the sound also write a line to the runner log, while
// absent audio is refused silently.
int Audio_PlayInSyncGroup(int group, int soundId)
{
    if (Audio_NoAudio() || !Audio_Selected()) return -1;
    CAudioSound* sound = Audio_GetSound(soundId);
    if (sound == nullptr)
    {
        g_RunnerLog->Output("Error: no sound exists for soundid %d\n", soundId);
        return -1;
    }
    if (!sound->IsOgg())
    {
        g_RunnerLog->Output("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    if (!AudioGroup_IsLoaded(sound->group))
    {
        g_RunnerLog->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId).c_str(),
                            sound->group);
        return -1;
    }
    // A streamed sound whose path is still empty has it resolved here, before PlaySound is handed
    // the sound.
    if (sound->streamed && sound->resolvedPath.empty()) Ogg_ResolveSoundPath(sound);
    return g_OggAudio.PlaySound(-1, sound, false, 0.0f, group);
}

void F_AudioCreateSyncGroup(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    if (Audio_NoAudio()) return;
    // Numbers of 1 or more mean true. The argument is truncated first, so 0.9 becomes 0 and counts
    // as false, as do 0 and negative numbers.
    result.SetReal(g_OggAudio.CreateSyncGroup(ZXGI32(args, 0) >= 1));
    Audio_CheckALError("Audio_CreateSyncGroup");
}

void F_AudioDestroySyncGroup(ScriptValue& result, CInstance* self, CInstance* other, int argc, Args args)
{
    F_SyncGroupCommand<&COggAudio::DestroySyncGroup>(result, self, other, argc, args);
}

void F_AudioPlayInSyncGroup(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    if (Audio_NoAudio()) return;
    // A refused sound reaches the script as -1, the value Audio_PlayInSyncGroup returns.
    result.SetReal(Audio_PlayInSyncGroup(ZXGI32(args, 0), ZXGI32(args, 1)));
}

void F_AudioStartSyncGroup(ScriptValue& result, CInstance* self, CInstance* other, int argc, Args args)
{
    F_SyncGroupCommand<&COggAudio::StartSyncGroup>(result, self, other, argc, args);
}

void F_AudioPauseSyncGroup(ScriptValue& result, CInstance* self, CInstance* other, int argc, Args args)
{
    F_SyncGroupCommand<&COggAudio::PauseSyncGroup>(result, self, other, argc, args);
}

void F_AudioResumeSyncGroup(ScriptValue& result, CInstance* self, CInstance* other, int argc, Args args)
{
    F_SyncGroupCommand<&COggAudio::ResumeSyncGroup>(result, self, other, argc, args);
}

void F_AudioStopSyncGroup(ScriptValue& result, CInstance* self, CInstance* other, int argc, Args args)
{
    F_SyncGroupCommand<&COggAudio::StopSyncGroup>(result, self, other, argc, args);
}

void F_AudioSyncGroupGetTrackPos(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    if (Audio_NoAudio()) return;
    result.SetReal(g_OggAudio.GetSyncGroupPosition(ZXGI32(args, 0)));
}

void F_AudioSyncGroupIsPlaying(ScriptValue& result, CInstance*, CInstance*, int, Args args)
{
    if (Audio_NoAudio()) return;
    // The && binds before the ?:, so both tests together choose between 1.0 and 0.0, and the group
    // is not looked up when Audio_Selected() is false.
    result.SetReal(Audio_Selected() && g_OggAudio.SyncGroupIsPlaying(ZXGI32(args, 0)) ? 1.0 : 0.0);
}

namespace
{

// This file's rows of the "Sound.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kAudioSyncGroupsBuiltIns[] = {
    {"audio_create_sync_group", F_AudioCreateSyncGroup, 1, 0},
    {"audio_destroy_sync_group", F_AudioDestroySyncGroup, 1, 0},
    {"audio_play_in_sync_group", F_AudioPlayInSyncGroup, 4, 0},
    {"audio_start_sync_group", F_AudioStartSyncGroup, 1, 0},
    {"audio_pause_sync_group", F_AudioPauseSyncGroup, 1, 0},
    {"audio_resume_sync_group", F_AudioResumeSyncGroup, 1, 0},
    {"audio_stop_sync_group", F_AudioStopSyncGroup, 1, 0},
    {"audio_sync_group_get_track_pos", F_AudioSyncGroupGetTrackPos, 1, 0},
};

constexpr FunctionTableEntry kAudioSyncGroupIsPlayingBuiltIns[] = {
    {"audio_sync_group_is_playing", F_AudioSyncGroupIsPlaying, 1, 0},
};

} // namespace

void InitFunctions_AudioSyncGroups()
{
    Function_AddTable(kAudioSyncGroupsBuiltIns);
}

void InitFunctions_AudioSyncGroupIsPlaying()
{
    Function_AddTable(kAudioSyncGroupIsPlayingBuiltIns);
}
