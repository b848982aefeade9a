// Whether the caller is strictly inside view 0 now, in its isvisible.

#include "game/control/ViewRect.h"

namespace
{
}

ScriptValue* qbl_Script_IsVisible(CInstance* self, CInstance*, ScriptValue& result, int, ScriptValue**)
{
    Var(self, var::isvisible) = ScriptValue::Real(ViewZero(self).HoldsStrictly(XOf(self), YOf(self)) ? 1 : 0);
    return &result;
}
