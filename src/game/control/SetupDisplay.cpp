// Sizes the window, view 0, the GUI layer's picture and the application
// surface to the display, and sets the caller's screen_width, screen_height,
// xcam and ycam (the part of the room view 0 shows at zoom 1).

#include "game/control/GameCompare.h"
#include "game/control/ViewRect.h"

namespace
{
// The fixed canvas a browser build draws on, in pixels.
constexpr double kBrowserScreenWidth = 740;
constexpr double kBrowserScreenHeight = 620;
// A windowed desktop game draws at this share of the display's scale.
constexpr double kWindowedScaleShare = 0.9;
// Displays wider or taller than this many pixels count as large.
constexpr double kLargeDisplayPixels = 2200;
// Share of the screen that view 0 shows at zoom 1, on large and on other desktops.
constexpr double kLargeDesktopViewShare = 0.5;
constexpr double kDesktopViewShare = 0.75;
// On phones the same share depends on the display: plain and retina iOS, the
// retina share above the tall mark, and the Android ladder by height.
constexpr double kIosPlainViewShare = 0.75;
constexpr double kIosTallHeightMark = 2400;
constexpr double kIosTallViewShare = 0.3;
constexpr double kIosRetinaViewShare = 0.4;
struct AndroidViewStep
{
    double upToHeight, viewShare;
};
constexpr AndroidViewStep kAndroidViewSteps[] = {{1000, 0.85}, {1440, 0.7}, {2000, 0.55}};
constexpr double kAndroidTallestViewShare = 0.4;

void SetReal(CInstance* self, GameVar variable, double value)
{
    Var(self, variable) = ScriptValue::Real(value);
}

void BrowserScreen(CInstance* self)
{
    SetReal(self, var::screen_width, kBrowserScreenWidth);
    SetReal(self, var::screen_height, kBrowserScreenHeight);
    SetViewZero(self, kBrowserScreenWidth, kBrowserScreenHeight, true);
    SetReal(self, var::xcam, kBrowserScreenWidth);
    SetReal(self, var::ycam, kBrowserScreenHeight);
}

void WindowsScreen(CInstance* self, CInstance* other)
{
    if (Equals(Real(Global(global::fullscreen)), 0))
    {
        Global(global::rmult) = ScriptValue::Real(Real(Global(global::rmultBase)) * kWindowedScaleShare);
        Var(self, var::screen_width) = Global(global::windowXSize);
        Var(self, var::screen_height) = Global(global::windowYSize);
        Call(fn::window_set_size, self, other, Var(self, var::screen_width), Var(self, var::screen_height));
        Call(fn::window_set_fullscreen, self, other, false);
    }
    if (Equals(Real(Global(global::fullscreen)), 1))
    {
        Global(global::rmult) = Global(global::rmultBase);
        Var(self, var::screen_width) = Global(global::deviceWidth);
        Var(self, var::screen_height) = Global(global::deviceHeight);
        Call(fn::window_set_fullscreen, self, other, true);
    }
}

void DesktopScreen(CInstance* self, CInstance* other, double system)
{
    if (Equals(system, kOsWindows))
        WindowsScreen(self, other);
    else
    {
        Var(self, var::screen_width) = Global(global::deviceWidth);
        Var(self, var::screen_height) = Global(global::deviceHeight);
    }
    const double width = Real(Var(self, var::screen_width)), height = Real(Var(self, var::screen_height));
    SetViewZero(self, width, height, true);
    const bool large = Above(Real(Call(fn::display_get_width, self, other)), kLargeDisplayPixels) ||
                       Above(Real(Call(fn::display_get_height, self, other)), kLargeDisplayPixels);
    const double extent = large ? kLargeDesktopViewShare : kDesktopViewShare;
    SetReal(self, var::xcam, width * extent);
    SetReal(self, var::ycam, height * extent);
    Call(fn::surface_resize, self, other, Get(self, builtin::application_surface), width, height);
}

double MobileFactor(double system, double height)
{
    if (Equals(system, kOsIos))
    {
        if (!Equals(Real(Global(global::retina)), 1)) return kIosPlainViewShare;
        return Above(height, kIosTallHeightMark) ? kIosTallViewShare : kIosRetinaViewShare;
    }
    for (const AndroidViewStep& step : kAndroidViewSteps)
        if (AtMost(height, step.upToHeight)) return step.viewShare;
    return kAndroidTallestViewShare;
}

void MobileScreen(CInstance* self, CInstance* other, double system)
{
    Var(self, var::screen_width) = Call(fn::display_get_width, self, other);
    Var(self, var::screen_height) = Call(fn::display_get_height, self, other);
    SetViewZero(self, Real(Var(self, var::screen_width)), Real(Var(self, var::screen_height)), true);
    const double factor = MobileFactor(system, Real(Var(self, var::screen_height)));
    SetReal(self, var::xcam, Real(Call(fn::display_get_gui_width, self, other)) * factor);
    SetReal(self, var::ycam, Real(Call(fn::display_get_gui_height, self, other)) * factor);
    if (Equals(system, kOsIos))
        Call(fn::surface_resize, self, other, Get(self, builtin::application_surface),
             Get(self, builtin::view_wview, 0), Get(self, builtin::view_hview, 0));
}

} // namespace

ScriptValue* qbl_Script_SetupDisplay(CInstance* self, CInstance* other, ScriptValue& result, int,
                                     ScriptValue**)
{
    Call(fn::draw_texture_flush, self, other);
    const double system = Real(Get(self, builtin::os_type));
    if (!Equals(Real(Get(self, builtin::os_browser)), kNotABrowser))
        BrowserScreen(self);
    else if (Equals(system, kOsWindows) || Equals(system, kOsMacOS) || Equals(system, kOsLinux))
        DesktopScreen(self, other, system);
    else if (Equals(system, kOsIos) || Equals(system, kOsAndroid))
        MobileScreen(self, other, system);
    return &result;
}
