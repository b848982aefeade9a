// A world sound effect: heard only from near view 0, and restarted rather
// than overlapped.

#include "game/control/SoundKit.h"
#include "game/control/ViewRect.h"

ScriptValue* qbl_Script_Play(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                             ScriptValue** args)
{
    if (EffectsMuted()) return &result;
    if (!ViewZero(self).HoldsStrictly(XOf(self), YOf(self), 100)) return &result;
    SoundSystem(self, other).Restart(Int(Argument(argc, args, 0)));
    return &result;
}
