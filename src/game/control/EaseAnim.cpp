// Eases the caller's scale one step from the first argument toward the second.

#include "game/control/EaseKit.h"

namespace
{
}

ScriptValue* qbl_Script_EaseAnim(CInstance* self, CInstance*, ScriptValue& result, int argc,
                                 ScriptValue** args)
{
    EaseVariable(self, var::scale, argc, args);
    return &result;
}
