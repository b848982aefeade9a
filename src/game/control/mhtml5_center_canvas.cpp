// Browser support: centres the canvas in the browser window on the desktop
// systems while the caller is not testing.

#include "game/control/GameCompare.h"

ScriptValue* qbl_Script_mhtml5_center_canvas(CInstance* self, CInstance* other, ScriptValue& result, int,
                                             ScriptValue**)
{
    const double system = Real(Get(self, builtin::os_type));
    if (!(Equals(system, kOsWindows) || Equals(system, kOsMacOS)) ||
        !Equals(Real(Var(self, var::desktest)), 0))
        return &result;
    Call(fn::window_set_position, self, other,
         Real(Get(self, builtin::browser_width)) * 0.5 - Real(Get(self, builtin::view_wport, 0)) * 0.5,
         Real(Get(self, builtin::browser_height)) * 0.5 - Real(Get(self, builtin::view_hport, 0)) * 0.5);
    return &result;
}
