// Stops the playing music set and then bgmCorona, which lies outside it.

#include "game/control/SoundKit.h"

ScriptValue* qbl_Script_MusicStopAll(CInstance* self, CInstance* other, ScriptValue& result, int,
                                     ScriptValue**)
{
    const SoundSystem sounds(self, other);
    sounds.ForEachPlayingTrack([&](int track) { sounds.Stop(track); });
    if (sounds.IsPlaying(res::bgmCorona)) sounds.Stop(res::bgmCorona);
    return &result;
}
