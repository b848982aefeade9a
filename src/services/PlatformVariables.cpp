// The platform rows, the last of the built-in variable table: this program
// answers as the Windows desktop build, outside any browser.

#include "services/PlatformVariables.h"
#include "core/BuiltInVariableRows.h"
#include "services/PlatformInfo.h"

namespace
{

// The same value the constant browser_not_a_browser has, so a script comparing os_browser with
// that constant finds them equal.
constexpr double kBrowserNotABrowser = -1;

bool GV_OsType(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, Platform_GetOSType());
}
bool GV_OsDevice(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, Platform_GetDeviceType());
}
// Nothing is cached: each read asks for the kernel release again, and a release that cannot be
// parsed shows up as -1.
bool GV_OsVersion(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, Platform_GetOSVersion());
}
bool GV_OsBrowser(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, kBrowserNotABrowser);
}
// Outside a browser the two browser sizes are those of the client area, or of the back buffer when
// there is no window.
bool GV_BrowserWidth(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, Platform_GetClientWidth());
}
bool GV_BrowserHeight(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, Platform_GetClientHeight());
}

// The rows hold routines and not values, so a read after the window was resized gives the new
// size.
const BuiltInRow kPlatformRows[] = {
    {"os_type", GV_OsType, nullptr},
    {"os_device", GV_OsDevice, nullptr},
    {"os_version", GV_OsVersion, nullptr},
    {"os_browser", GV_OsBrowser, nullptr},
    {"browser_width", GV_BrowserWidth, nullptr},
    {"browser_height", GV_BrowserHeight, nullptr},
};

} // namespace

const BuiltInRowTable g_PlatformRows = kPlatformRows;
