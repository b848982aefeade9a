// Marks the caller once it has been strictly inside view 0; never clears.

#include "game/control/GameCompare.h"
#include "game/control/ViewRect.h"

namespace
{
}

ScriptValue* qbl_Script_InView(CInstance* self, CInstance*, ScriptValue& result, int, ScriptValue**)
{
    if (Equals(Real(Var(self, var::inview)), 0) && ViewZero(self).HoldsStrictly(XOf(self), YOf(self)))
        Var(self, var::inview) = ScriptValue::Real(1);
    return &result;
}
