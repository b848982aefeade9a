// Eases the caller's currentzoom one step from the first argument toward the second.

#include "game/control/EaseKit.h"

namespace
{
const GameVar currentzoom = InstanceVar("currentzoom");
}

ScriptValue* qbl_Script_EaseZoom(CInstance* self, CInstance*, ScriptValue& result, int argc,
                                 ScriptValue** args)
{
    EaseVariable(self, currentzoom, argc, args);
    return &result;
}
