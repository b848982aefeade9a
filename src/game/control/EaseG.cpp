// Eases the caller's cg one step from the first argument toward the second.

#include "game/control/EaseKit.h"

namespace
{
}

ScriptValue* qbl_Script_EaseG(CInstance* self, CInstance*, ScriptValue& result, int argc, ScriptValue** args)
{
    EaseVariable(self, var::cg, argc, args);
    return &result;
}
