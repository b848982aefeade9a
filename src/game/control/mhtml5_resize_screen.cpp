// Browser support: fits the canvas, the GUI layer and view 0's port to the
// browser window, by width or by height.

#include <cmath>

#include "game/control/GameCompare.h"

namespace
{
const GameVar desktest = InstanceVar("desktest");
const VariableNameRecord& os_type = BuiltInVar("os_type");
const VariableNameRecord& browser_width = BuiltInVar("browser_width");
const VariableNameRecord& browser_height = BuiltInVar("browser_height");
const VariableNameRecord& view_wview = BuiltInVar("view_wview");
const VariableNameRecord& view_hview = BuiltInVar("view_hview");
const VariableNameRecord& view_wport = BuiltInVar("view_wport");
const VariableNameRecord& view_hport = BuiltInVar("view_hport");
const FunctionNameRecord& window_set_size = BuiltIn("window_set_size");
const FunctionNameRecord& display_set_gui_size = BuiltIn("display_set_gui_size");
} // namespace

ScriptValue* qbl_Script_mhtml5_resize_screen(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                             ScriptValue** args)
{
    const double system = Real(Get(self, os_type));
    const bool desktopSystem = Equals(system, kOsWindows) || Equals(system, kOsMacOS);
    if (Equals(Real(Var(self, desktest)), 0) && desktopSystem) return &result;
    const double browserWidth = Real(Get(self, browser_width)),
                 browserHeight = Real(Get(self, browser_height));
    const double viewWidth = Real(Get(self, view_wview, 0)), viewHeight = Real(Get(self, view_hview, 0));
    double width = 0, height = 0;
    if (Equals(Real(Argument(argc, args, 1)), 1) || Equals(Real(Argument(argc, args, 0)), 0))
    {
        width = browserWidth;
        height = std::round(browserWidth / viewWidth * viewHeight);
    }
    else
    {
        height = browserHeight;
        width = std::round(browserHeight / viewHeight * viewWidth);
    }
    Call(window_set_size, self, other, width, height);
    Call(display_set_gui_size, self, other, width, height);
    Set(self, view_wport, width, 0);
    Set(self, view_hport, height, 0);
    return &result;
}
