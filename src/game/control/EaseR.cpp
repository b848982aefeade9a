// Eases the caller's cr one step from the first argument toward the second.

#include "game/control/EaseKit.h"

namespace
{
}

ScriptValue* qbl_Script_EaseR(CInstance* self, CInstance*, ScriptValue& result, int argc, ScriptValue** args)
{
    EaseVariable(self, var::cr, argc, args);
    return &result;
}
