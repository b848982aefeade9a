// Eases the caller's cb one step from the first argument toward the second.

#include "game/control/EaseKit.h"

namespace
{
}

ScriptValue* qbl_Script_EaseB(CInstance* self, CInstance*, ScriptValue& result, int argc, ScriptValue** args)
{
    EaseVariable(self, var::cb, argc, args);
    return &result;
}
