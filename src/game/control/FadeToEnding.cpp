// One step of the fade toward the ending.

#include "game/control/GameCompare.h"

namespace
{
const GameVar fadeAlpha = InstanceVar("fadeAlpha");
}

ScriptValue* qbl_Script_FadeToEnding(CInstance* self, CInstance*, ScriptValue& result, int, ScriptValue**)
{
    if (Below(Real(Var(self, fadeAlpha)), 1)) Var(self, fadeAlpha) += 0.01;
    return &result;
}
