// Brings the playing music set back to its levels once music is no longer
// muted.

#include "game/control/GameCompare.h"
#include "game/control/SoundKit.h"

namespace
{
double LevelOf(int track)
{
    if (track == res::bgmAlone) return 1.0;
    if (track == res::bgmSmallestFlame) return 0.55;
    return 0.75;
}

} // namespace

ScriptValue* qbl_Script_UnmuteMusic(CInstance* self, CInstance* other, ScriptValue& result, int,
                                    ScriptValue**)
{
    if (!Equals(Real(Global(global::mutemusic)), 0)) return &result;
    const SoundSystem sounds(self, other);
    sounds.ForEachPlayingTrack([&](int track) { sounds.Fade(track, LevelOf(track), 1000); });
    return &result;
}
