// Browser support: centres the canvas in the browser window on the desktop
// systems while the caller is not testing.

#include "game/control/GameCompare.h"

namespace
{
const GameVar desktest = InstanceVar("desktest");
const VariableNameRecord& os_type = BuiltInVar("os_type");
const VariableNameRecord& browser_width = BuiltInVar("browser_width");
const VariableNameRecord& browser_height = BuiltInVar("browser_height");
const VariableNameRecord& view_wport = BuiltInVar("view_wport");
const VariableNameRecord& view_hport = BuiltInVar("view_hport");
const FunctionNameRecord& window_set_position = BuiltIn("window_set_position");
} // namespace

ScriptValue* qbl_Script_mhtml5_center_canvas(CInstance* self, CInstance* other, ScriptValue& result, int,
                                             ScriptValue**)
{
    const double system = Real(Get(self, os_type));
    if (!(Equals(system, kOsWindows) || Equals(system, kOsMacOS)) || !Equals(Real(Var(self, desktest)), 0))
        return &result;
    Call(window_set_position, self, other,
         Real(Get(self, browser_width)) * 0.5 - Real(Get(self, view_wport, 0)) * 0.5,
         Real(Get(self, browser_height)) * 0.5 - Real(Get(self, view_hport, 0)) * 0.5);
    return &result;
}
