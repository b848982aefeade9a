// One step of the fade toward the ending.

#include "game/control/GameCompare.h"

namespace
{
}

ScriptValue* qbl_Script_FadeToEnding(CInstance* self, CInstance*, ScriptValue& result, int, ScriptValue**)
{
    if (Below(Real(Var(self, var::fadeAlpha)), 1)) Var(self, var::fadeAlpha) += 0.01;
    return &result;
}
