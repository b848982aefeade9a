// Marks the caller once it has been strictly inside view 0; never clears.

#include "game/control/GameCompare.h"
#include "game/control/ViewRect.h"

namespace
{
const GameVar inview = InstanceVar("inview");
}

ScriptValue* qbl_Script_InView(CInstance* self, CInstance*, ScriptValue& result, int, ScriptValue**)
{
    if (Equals(Real(Var(self, inview)), 0) && ViewZero(self).HoldsStrictly(XOf(self), YOf(self)))
        Var(self, inview) = ScriptValue::Real(1);
    return &result;
}
