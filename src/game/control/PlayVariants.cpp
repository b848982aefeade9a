// One of three variants of an effect, drawn at random, heard only from inside
// view 0 on the audio system.

#include "game/control/SoundKit.h"
#include "game/control/ViewRect.h"

namespace
{
}

ScriptValue* qbl_Script_PlayVariants(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                     ScriptValue** args)
{
    if (EffectsMuted()) return &result;
    const SoundSystem sounds(self, other);
    if (sounds.UsesAudio() && !ViewZero(self).HoldsStrictly(XOf(self), YOf(self))) return &result;
    const int pick = Int(Call(fn::irandom, self, other, 2));
    sounds.Restart(Int(Argument(argc, args, pick)));
    return &result;
}
