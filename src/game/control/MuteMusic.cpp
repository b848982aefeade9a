// Fades the playing music set out while music is muted.

#include "game/control/GameCompare.h"
#include "game/control/SoundKit.h"

namespace
{
}

ScriptValue* qbl_Script_MuteMusic(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    if (!Equals(Real(Global(global::mutemusic)), 1)) return &result;
    const SoundSystem sounds(self, other);
    sounds.ForEachPlayingTrack([&](int track) { sounds.Fade(track, 0, 1000); });
    return &result;
}
