// Browser support: fits the canvas, the GUI layer and view 0's port to the
// browser window, by width or by height.

#include <cmath>

#include "game/control/GameCompare.h"

ScriptValue* qbl_Script_mhtml5_resize_screen(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                             ScriptValue** args)
{
    const double system = Real(Get(self, builtin::os_type));
    const bool desktopSystem = Equals(system, kOsWindows) || Equals(system, kOsMacOS);
    // The reverse of the test in mhtml5_center_canvas: on these systems the canvas is either
    // centred or, with desktest set, resized.
    if (Equals(Real(Var(self, var::desktest)), 0) && desktopSystem) return &result;
    const double browserWidth = Real(Get(self, builtin::browser_width)),
                 browserHeight = Real(Get(self, builtin::browser_height));
    const double viewWidth = Real(Get(self, builtin::view_wview, 0)),
                 viewHeight = Real(Get(self, builtin::view_hview, 0));
    double width = 0, height = 0;
    // Either flag is enough to fit by width: argument 1 equal to 1, or argument 0 equal to 0.
    if (Equals(Real(Argument(argc, args, 1)), 1) || Equals(Real(Argument(argc, args, 0)), 0))
    {
        width = browserWidth;
        // Keeps the view's proportions: a 400 by 300 view in a window 800 wide gives 800 / 400 *
        // 300 = 600.
        height = std::round(browserWidth / viewWidth * viewHeight);
    }
    else
    {
        height = browserHeight;
        width = std::round(browserHeight / viewHeight * viewWidth);
    }
    Call(fn::window_set_size, self, other, width, height);
    Call(fn::display_set_gui_size, self, other, width, height);
    // Only the port changes; the view keeps its size, so the same part of the room is drawn
    // scaled.
    Set(self, builtin::view_wport, width, 0);
    Set(self, builtin::view_hport, height, 0);
    return &result;
}
