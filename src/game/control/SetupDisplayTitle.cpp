// The title menu's display set-up: the same as every other screen's.

#include "game/GameUnit.h"

ScriptValue* qbl_Script_SetupDisplayTitle(CInstance* self, CInstance* other, ScriptValue& result, int,
                                          ScriptValue**)
{
    Run(res::SetupDisplay, self, other);
    return &result;
}
