// Browser support: 0 while the browser window is wider than high, else 1.

#include "game/control/GameCompare.h"

ScriptValue* qbl_Script_mhtml5_check_orientation(CInstance* self, CInstance*, ScriptValue& result, int,
                                                 ScriptValue**)
{
    result.SetReal(
        Above(Real(Get(self, builtin::browser_width)), Real(Get(self, builtin::browser_height))) ? 0 : 1);
    return &result;
}
