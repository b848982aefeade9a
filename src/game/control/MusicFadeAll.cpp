// Fades the playing music set to silence (the tracks keep playing), or stops
// it when music is muted.

#include "game/control/GameCompare.h"
#include "game/control/SoundKit.h"

namespace
{
}

ScriptValue* qbl_Script_MusicFadeAll(CInstance* self, CInstance* other, ScriptValue& result, int,
                                     ScriptValue**)
{
    const SoundSystem sounds(self, other);
    if (Equals(Real(Global(global::mutemusic)), 0))
        sounds.ForEachPlayingTrack([&](int track) { sounds.Fade(track, 0, 2500); });
    if (Equals(Real(Global(global::mutemusic)), 1))
        sounds.ForEachPlayingTrack([&](int track) { sounds.Stop(track); });
    return &result;
}
