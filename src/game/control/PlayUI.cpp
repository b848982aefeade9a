// An interface sound effect: heard wherever the caller is.

#include "game/control/SoundKit.h"

ScriptValue* qbl_Script_PlayUI(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                               ScriptValue** args)
{
    if (EffectsMuted()) return &result;
    SoundSystem(self, other).Restart(Int(Argument(argc, args, 0)));
    return &result;
}
