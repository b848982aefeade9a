// Eases the caller's currentzoom one step from the first argument toward the second.

#include "game/control/EaseKit.h"

namespace
{
}

ScriptValue* qbl_Script_EaseZoom(CInstance* self, CInstance*, ScriptValue& result, int argc,
                                 ScriptValue** args)
{
    EaseVariable(self, var::currentzoom, argc, args);
    return &result;
}
