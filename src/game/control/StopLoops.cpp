// Silences the looping effect sounds.

#include "game/control/SoundKit.h"

ScriptValue* qbl_Script_StopLoops(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    for (int sound : {res::black_hole, res::sun_burning, res::gather_resources, res::a_thrusters})
    {
        // Asks audio_system again for each of the four sounds, then stops a sound only when that
        // system reports it playing.
        const SoundSystem sounds(self, other);
        if (sounds.IsPlaying(sound)) sounds.Stop(sound);
    }
    return &result;
}
