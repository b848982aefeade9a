// Eases the caller's scale one step from the first argument toward the second.

#include "game/control/EaseKit.h"

namespace
{
const GameVar scale = InstanceVar("scale");
}

ScriptValue* qbl_Script_EaseAnim(CInstance* self, CInstance*, ScriptValue& result, int argc,
                                 ScriptValue** args)
{
    EaseVariable(self, scale, argc, args);
    return &result;
}
