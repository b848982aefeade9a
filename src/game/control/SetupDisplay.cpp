// Sizes the window, view 0, the GUI layer's picture and the application
// surface to the display, and sets the caller's screen_width, screen_height,
// xcam and ycam (the part of the room view 0 shows at zoom 1).

#include "game/control/GameCompare.h"

namespace
{

const GameVar screen_width = InstanceVar("screen_width");
const GameVar screen_height = InstanceVar("screen_height");
const GameVar xcam = InstanceVar("xcam");
const GameVar ycam = InstanceVar("ycam");
const GameVar fullscreen = GlobalVar("fullscreen");
const GameVar rmult = GlobalVar("rmult");
const GameVar rmultBase = GlobalVar("rmultBase");
const GameVar windowXSize = GlobalVar("windowXSize");
const GameVar windowYSize = GlobalVar("windowYSize");
const GameVar deviceWidth = GlobalVar("deviceWidth");
const GameVar deviceHeight = GlobalVar("deviceHeight");
const GameVar retina = GlobalVar("retina");
const VariableNameRecord& os_type = BuiltInVar("os_type");
const VariableNameRecord& os_browser = BuiltInVar("os_browser");
const VariableNameRecord& view_xport = BuiltInVar("view_xport");
const VariableNameRecord& view_yport = BuiltInVar("view_yport");
const VariableNameRecord& view_wport = BuiltInVar("view_wport");
const VariableNameRecord& view_hport = BuiltInVar("view_hport");
const VariableNameRecord& view_xview = BuiltInVar("view_xview");
const VariableNameRecord& view_yview = BuiltInVar("view_yview");
const VariableNameRecord& view_wview = BuiltInVar("view_wview");
const VariableNameRecord& view_hview = BuiltInVar("view_hview");
const VariableNameRecord& view_enabled = BuiltInVar("view_enabled");
const VariableNameRecord& view_visible = BuiltInVar("view_visible");
const VariableNameRecord& application_surface = BuiltInVar("application_surface");
const FunctionNameRecord& draw_texture_flush = BuiltIn("draw_texture_flush");
const FunctionNameRecord& window_set_size = BuiltIn("window_set_size");
const FunctionNameRecord& window_set_fullscreen = BuiltIn("window_set_fullscreen");
const FunctionNameRecord& display_get_width = BuiltIn("display_get_width");
const FunctionNameRecord& display_get_height = BuiltIn("display_get_height");
const FunctionNameRecord& display_get_gui_width = BuiltIn("display_get_gui_width");
const FunctionNameRecord& display_get_gui_height = BuiltIn("display_get_gui_height");
const FunctionNameRecord& surface_resize = BuiltIn("surface_resize");

void SetReal(CInstance* self, GameVar variable, double value)
{
    Var(self, variable) = ScriptValue::Real(value);
}

// Port and view of view 0 both (0, 0, width, height), shown.
void ViewZeroOf(CInstance* self, double width, double height)
{
    for (const VariableNameRecord* origin : {&view_xport, &view_yport, &view_xview, &view_yview})
        Set(self, *origin, 0, 0);
    Set(self, view_wport, width, 0);
    Set(self, view_hport, height, 0);
    Set(self, view_wview, width, 0);
    Set(self, view_hview, height, 0);
    Set(self, view_enabled, 1);
    Set(self, view_visible, 1, 0);
}

void BrowserScreen(CInstance* self)
{
    SetReal(self, screen_width, 740);
    SetReal(self, screen_height, 620);
    ViewZeroOf(self, 740, 620);
    SetReal(self, xcam, 740);
    SetReal(self, ycam, 620);
}

void WindowsScreen(CInstance* self, CInstance* other)
{
    if (Equals(Real(Global(fullscreen)), 0))
    {
        Global(rmult) = ScriptValue::Real(Real(Global(rmultBase)) * 0.9);
        Var(self, screen_width) = Global(windowXSize);
        Var(self, screen_height) = Global(windowYSize);
        Call(window_set_size, self, other, Var(self, screen_width), Var(self, screen_height));
        Call(window_set_fullscreen, self, other, false);
    }
    if (Equals(Real(Global(fullscreen)), 1))
    {
        Global(rmult) = Global(rmultBase);
        Var(self, screen_width) = Global(deviceWidth);
        Var(self, screen_height) = Global(deviceHeight);
        Call(window_set_fullscreen, self, other, true);
    }
}

void DesktopScreen(CInstance* self, CInstance* other, double system)
{
    if (Equals(system, kOsWindows))
        WindowsScreen(self, other);
    else
    {
        Var(self, screen_width) = Global(deviceWidth);
        Var(self, screen_height) = Global(deviceHeight);
    }
    const double width = Real(Var(self, screen_width)), height = Real(Var(self, screen_height));
    ViewZeroOf(self, width, height);
    const bool large = Above(Real(Call(display_get_width, self, other)), 2200) ||
                       Above(Real(Call(display_get_height, self, other)), 2200);
    const double extent = large ? 0.5 : 0.75;
    SetReal(self, xcam, width * extent);
    SetReal(self, ycam, height * extent);
    Call(surface_resize, self, other, Get(self, application_surface), width, height);
}

double MobileFactor(double system, double height)
{
    if (Equals(system, kOsIos))
    {
        if (!Equals(Real(Global(retina)), 1)) return 0.75;
        return Above(height, 2400) ? 0.3 : 0.4;
    }
    if (AtMost(height, 1000)) return 0.85;
    if (AtMost(height, 1440)) return 0.7;
    if (AtMost(height, 2000)) return 0.55;
    return 0.4;
}

void MobileScreen(CInstance* self, CInstance* other, double system)
{
    Var(self, screen_width) = Call(display_get_width, self, other);
    Var(self, screen_height) = Call(display_get_height, self, other);
    ViewZeroOf(self, Real(Var(self, screen_width)), Real(Var(self, screen_height)));
    const double factor = MobileFactor(system, Real(Var(self, screen_height)));
    SetReal(self, xcam, Real(Call(display_get_gui_width, self, other)) * factor);
    SetReal(self, ycam, Real(Call(display_get_gui_height, self, other)) * factor);
    if (Equals(system, kOsIos))
        Call(surface_resize, self, other, Get(self, application_surface), Get(self, view_wview, 0),
             Get(self, view_hview, 0));
}

} // namespace

ScriptValue* qbl_Script_SetupDisplay(CInstance* self, CInstance* other, ScriptValue& result, int,
                                     ScriptValue**)
{
    Call(draw_texture_flush, self, other);
    const double system = Real(Get(self, os_type));
    if (!Equals(Real(Get(self, os_browser)), kNotABrowser))
        BrowserScreen(self);
    else if (Equals(system, kOsWindows) || Equals(system, kOsMacOS) || Equals(system, kOsLinux))
        DesktopScreen(self, other, system);
    else if (Equals(system, kOsIos) || Equals(system, kOsAndroid))
        MobileScreen(self, other, system);
    return &result;
}
