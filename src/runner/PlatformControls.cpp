/*
 * Implements script built-ins for the device, the display, the mouse and the player, and registers
 * them. A handler reads its arguments, asks the platform, input or window code, and stores the
 * answer in `result`. Mouse-to-GUI conversions share Platform_PositionToGUI, which works from the
 * display rectangle and the client size. The tables are split into runs, because the
 * InitFunctions_ functions register rows defined elsewhere between them; built-ins are called by
 * index, so the order of these calls matters as much as the order of the rows.
 */
#include "runner/PlatformControls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/GameHeader.h"
#include "core/RunnerOptions.h"
#include "core/ScriptValue.h"
#include "data/DsFunctions.h"
#include "data/DsHandles.h"
#include "graphics/AppSurface.h"
#include "graphics/DisplayAdapters.h"
#include "graphics/GraphicsDevice.h"
#include "lib/FileAccess.h"
#include "lib/SaveArea.h"
#include "runner/InputBuiltins.h"
#include "runner/InputState.h"
#include "runner/Options.h"
#include "runner/ProcessEntry.h"
#include "runner/Timing.h"
#include "runner/WindowGeometry.h"
#include "services/OtherPlatformFunctions.h"
#include "services/PlatformInfo.h"

namespace
{

// The GUI mouse built-ins are also registered with no arguments, so `args` may be read only after
// the count is checked.
int DeviceArg(int argc, const ScriptValue* args)
{
    return argc > 0 ? ZXGI32(args, 0) : 0;
}

// Valid devices run from 0 to kMouseDevices - 1. Callers test this before they ask for a window
// position by device number.
bool IsMouseDevice(int device)
{
    return device >= 0 && device < kMouseDevices;
}

// ---- runner and device queries ----

void F_GetTimer(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // The time is in microseconds. A double holds whole numbers exactly up to 2^53, which is about
    // 285 years of them.
    result.SetReal(static_cast<double>(Timing_GetTime()));
}

// This runner is the desktop build on no particular device.
void F_GetDevice(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Platform_GetDeviceType());
}

void F_CodeIsCompiled(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(1.0);
}

void F_OsGetConfig(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetString(g_GameHeader.configName.c_str());
}

void F_OsGetLanguage(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // The temporary string lives until the end of the full statement, so its pointer is valid
    // throughout the SetString call.
    result.SetString(Platform_LanguageOf(Platform_UserLocale()).c_str());
}

void F_OsGetRegion(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetString(Platform_RegionOf(Platform_UserLocale()).c_str());
}

// Formats the identifier in the usual braced form. The text has 38 characters, 32 hex digits with
// four dashes and two braces, so it fits the buffer with its terminator.
std::string OsInfoGuidText(const AdapterGuid& guid)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08lX-%04hX-%04hX-%02hhX%02hhX-%02hhX%02hhX%02hhX%02hhX%02hhX%02hhX}",
                  static_cast<unsigned long>(guid.data1), guid.data2, guid.data3, guid.data4[0],
                  guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6],
                  guid.data4[7]);
    return text;
}

// Adds five entries for one adapter, with its index in each key: adapter 0 gives
// "video_adapter_0_name" and so on. The longest key, with a 20-digit index, needs 55 bytes
// including the terminator, so 64 are enough.
void OsInfoAddAdapter(int32_t map, size_t n, const DisplayAdapter& adapter)
{
    char key[64];
    std::snprintf(key, sizeof key, "video_adapter_%zu_name", n);
    DsMap_AddString(map, key, adapter.description);
    std::snprintf(key, sizeof key, "video_adapter_%zu_device_name", n);
    DsMap_AddString(map, key, adapter.deviceName);
    // The 64-bit version is split into two halves, as unsigned so that the shift brings in zeros.
    // For example 0x0001000200030004 gives 65538 as the high half and 196612 as the low half.
    const uint64_t version = static_cast<uint64_t>(adapter.driverVersion);
    std::snprintf(key, sizeof key, "video_adapter_%zu_driver_version_high", n);
    // The high half is passed as a signed number and the low half as an unsigned one: all bits set
    // would read as -1 here but as 4294967295 below.
    DsMap_AddReal(map, key, static_cast<int32_t>(static_cast<uint32_t>(version >> 32)));
    std::snprintf(key, sizeof key, "video_adapter_%zu_driver_version_low", n);
    DsMap_AddReal(map, key, static_cast<uint32_t>(version));
    std::snprintf(key, sizeof key, "video_adapter_%zu_device_identifier", n);
    DsMap_AddString(map, key, OsInfoGuidText(adapter.deviceIdentifier).c_str());
}

// Builds a new map on each call and answers its handle. Nothing here destroys the map, so that is
// left to the calling script. With no adapters the script still gets a map, but an empty one.
void F_OsGetInfo(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    const int32_t map = DsMap_Create();
    const std::vector<DisplayAdapter>& adapters = Display_Adapters();
    for (size_t n = 0; n < adapters.size(); ++n)
        OsInfoAddAdapter(map, n, adapters[n]);
    result.SetReal(map);
}

void F_DisplayGetDpiX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Platform_GetDpiX());
}

void F_DisplayGetDpiY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Platform_GetDpiY());
}

void F_DisplayGetGUIWidth(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Platform_GetGuiWidth());
}

void F_DisplayGetGUIHeight(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Platform_GetGuiHeight());
}

// Registered once without and once with its device argument; a call
// without one reads device 0. Other devices leave the result alone.
void F_DeviceMouseXToGUI(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const int device = DeviceArg(argc, args);
    if (!IsMouseDevice(device)) return;
    const DisplayRect rect = Window_GetDisplayRect();
    // The whole client width goes in together with the left edge of the picture; the conversion
    // itself takes the border off both sides.
    result.SetReal(Platform_PositionToGUI(IO_MouseWindowX(device), rect.left, Platform_GetClientWidth(),
                                          g_GraphicsDevice.guiWidth));
}

// Works as the X version does, with the top edge, client height and GUI height. A device out of
// range again leaves `result` untouched.
void F_DeviceMouseYToGUI(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const int device = DeviceArg(argc, args);
    if (!IsMouseDevice(device)) return;
    const DisplayRect rect = Window_GetDisplayRect();
    result.SetReal(Platform_PositionToGUI(IO_MouseWindowY(device), rect.top, Platform_GetClientHeight(),
                                          g_GraphicsDevice.guiHeight));
}

// ---- per-device mouse and sensors ----

int Rounded(const ScriptValue* args, int n)
{
    // Halves round away from zero: 0.5 becomes 1, 1.4 becomes 1 and -0.5 becomes -1.
    return static_cast<int>(std::lround(ZXGR(args, n)));
}

// The script passes the device first and the button second, while the input function takes the
// button first, so the two arguments cross over here. The pressed and released versions below do
// the same.
void F_DeviceMouseCheckButton(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(IO_MouseCheckButton(Rounded(args, 1), Rounded(args, 0)));
}

void F_DeviceMouseCheckButtonPressed(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(IO_MouseCheckPressed(Rounded(args, 1), Rounded(args, 0)));
}

void F_DeviceMouseCheckButtonReleased(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(IO_MouseCheckReleased(Rounded(args, 1), Rounded(args, 0)));
}

void F_DeviceMouseX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(IO_DeviceMouseX(ZXGI32(args, 0)));
}

void F_DeviceMouseY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(IO_DeviceMouseY(ZXGI32(args, 0)));
}

// Answers the position in the window without any GUI scaling. Unlike the GUI versions, an unknown
// device gives 0 instead of leaving `result` alone.
void F_DeviceMouseRawX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int device = ZXGI32(args, 0);
    result.SetReal(IsMouseDevice(device) ? IO_MouseWindowX(device) : 0);
}

void F_DeviceMouseRawY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int device = ZXGI32(args, 0);
    result.SetReal(IsMouseDevice(device) ? IO_MouseWindowY(device) : 0);
}

// No tilt sensor and no keypad: they stay at rest and closed.
const FunctionTableEntry kDeviceMouseFunctions[] = {
    {"Vesk_MouseCheckButton", F_DeviceMouseCheckButton, 2, 0},
    {"Vesk_MouseCheckButtonPressed", F_DeviceMouseCheckButtonPressed, 2, 0},
    {"Vesk_MouseCheckButtonReleased", F_DeviceMouseCheckButtonReleased, 2, 0},
    {"Vesk_MouseX", F_DeviceMouseX, 1, 0},
    {"Vesk_MouseY", F_DeviceMouseY, 1, 0},
    {"Vesk_MouseXRaw", F_DeviceMouseRawX, 1, 0},
    {"Vesk_MouseYRaw", F_DeviceMouseRawY, 1, 0},
    {"Vesk_GetTiltX", F_PlatformAnswerZero, 0, 0},
    {"Vesk_GetTiltY", F_PlatformAnswerZero, 0, 0},
    {"Vesk_GetTiltZ", F_PlatformAnswerZero, 0, 0},
    {"Vesk_IsKeypadOpen", F_PlatformAnswerZero, 0, 0},
    {"device_mouse_check_button", F_DeviceMouseCheckButton, 2, 0},
    {"device_mouse_check_button_pressed", F_DeviceMouseCheckButtonPressed, 2, 0},
    {"device_mouse_check_button_released", F_DeviceMouseCheckButtonReleased, 2, 0},
    {"device_mouse_x", F_DeviceMouseX, 1, 0},
    {"device_mouse_y", F_DeviceMouseY, 1, 0},
    {"device_mouse_raw_x", F_DeviceMouseRawX, 1, 0},
    {"device_mouse_raw_y", F_DeviceMouseRawY, 1, 0},
    {"device_mouse_x_to_gui", F_DeviceMouseXToGUI, 1, 0},
    {"device_mouse_y_to_gui", F_DeviceMouseYToGUI, 1, 0},
    {"device_get_tilt_x", F_PlatformAnswerZero, 0, 0},
    {"device_get_tilt_y", F_PlatformAnswerZero, 0, 0},
    {"device_get_tilt_z", F_PlatformAnswerZero, 0, 0},
    {"device_is_keypad_open", F_PlatformAnswerZero, 0, 0},
};

// ---- runner controls ----

// Below 0.5 the checked routines stay (or come back); from 0.5 on the
// unchecked ones are installed.
void F_QblReleaseMode(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The comparison turns the number round: 0 passes true, while 0.5 and 1 pass false.
    Code_SetReleaseMode(ZXGR(args, 0) < 0.5);
}

// Answers the edges of the same rectangle that the GUI mouse conversion uses, in the order left,
// top, right, bottom. The last two are edges and not a width and height.
void F_ApplicationGetPosition(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    const DisplayRect rect = Window_GetDisplayRect();
    result.MakeRealArray({double(rect.left), double(rect.top), double(rect.right), double(rect.bottom)});
}

// The game file comes from the game's folder when only that holds it, else
// from the save area; the save file is a save-area name. The change is made
// after the frame, returning to this game's data.
void F_ZxgPlayerRun(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const char* game = argc > 0 ? ZXGS(args, 0) : nullptr;
    const char* save = argc > 1 ? ZXGS(args, 1) : nullptr;
    // Missing and null arguments both become empty text, because the names below are used as C
    // strings.
    if (game == nullptr) game = "";
    if (save == nullptr) save = "";
    // A name found in both places, or in neither, resolves to the save area.
    const bool bundled = LoadSave_BundleFileExists(game) && !LoadSave_SaveFileExists(game);
    const std::string gameFile = bundled ? BundleFileName(game) : SaveFileName(game);
    // This only records the request, so the current step runs on. Frame tests GameChange_Pending
    // after the step and then turns it into a quit request, which ends the main loop.
    GameChange_Request(gameFile, g_RunnerOptions.dataPath.value_or(""), SaveFileName(save));
}

void F_ZxgPlayerRestarted(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(g_ProcessEntry.firstPass ? 0.0 : 1.0);
}

void F_ZxgPlayerLaunchArgs(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetString(g_RunnerOptions.launchArguments.c_str());
}

} // namespace

namespace
{

// This file's own runs of the device-query and runner-control families; the
// rows between them belong to the application surface.
constexpr FunctionTableEntry kDeviceQueriesBuiltIns[] = {
    {"Vesk_GetTimer", F_GetTimer, 0, 0},           {"Vesk_GetPlatform", F_PlatformAnswerZero, 0, 0},
    {"Vesk_GetDevice", F_GetDevice, 0, 0},         {"Vesk_GetCPUDetails", F_PlatformAnswerZero, 0, 0},
    {"Vesk_GetConfig", F_OsGetConfig, 0, 0},       {"get_timer", F_GetTimer, 0, 0},
    {"os_get_config", F_OsGetConfig, 0, 0},        {"os_get_info", F_OsGetInfo, 0, 0},
    {"os_get_language", F_OsGetLanguage, 0, 0},    {"os_get_region", F_OsGetRegion, 0, 0},
    {"code_is_compiled", F_CodeIsCompiled, 0, 0},  {"display_get_dpi_x", F_DisplayGetDpiX, 0, 0},
    {"display_get_dpi_y", F_DisplayGetDpiY, 0, 0},
};

constexpr FunctionTableEntry kGuiSizeBuiltIns[] = {
    {"display_get_gui_width", F_DisplayGetGUIWidth, 0, 0},
    {"display_get_gui_height", F_DisplayGetGUIHeight, 0, 0},
};

// These two names also stand in kDeviceMouseFunctions with one argument. The rows here take none,
// which is the case DeviceArg answers with device 0.
constexpr FunctionTableEntry kGuiMouseBuiltIns[] = {
    {"device_mouse_x_to_gui", F_DeviceMouseXToGUI, 0, 0},
    {"device_mouse_y_to_gui", F_DeviceMouseYToGUI, 0, 0},
};

constexpr FunctionTableEntry kReleaseModeBuiltIns[] = {
    {"qbl_release_mode", F_QblReleaseMode, 1, 1},
};

constexpr FunctionTableEntry kApplicationPositionBuiltIns[] = {
    {"application_get_position", F_ApplicationGetPosition, 0, 0},
};

constexpr FunctionTableEntry kPlayerRunBuiltIns[] = {
    {"zxg_player_run", F_ZxgPlayerRun, 4, 0},
    {"zxg_player_restarted", F_ZxgPlayerRestarted, 0, 0},
    {"zxg_player_launch_args", F_ZxgPlayerLaunchArgs, 0, 0},
    // What an extension function without a library answers.
    {"extension_stubfunc_real", F_PlatformAnswerZero, 0, 0},
    {"extension_stubfunc_string", F_PlatformAnswerEmptyText, 0, 0},
};

} // namespace

// Maps a window position to GUI units along one axis. With client size 1320, origin 20 and GUI
// size 640, the picture is 1320 - 40 = 1280 wide and the scale 0.5, so position 660 gives 330 - 10
// = 320. A negative GUI size means no scaling: the scale is 1 and the same position gives 660 - 20
// = 640.
int Platform_PositionToGUI(int position, int origin, int clientSize, int guiSize)
{
    float gui = static_cast<float>(guiSize);
    float width = static_cast<float>(clientSize);
    // The origin is the border on one side, and the picture is taken as centred, so it comes off
    // twice.
    if (guiSize >= 0)
        width -= 2.0f * static_cast<float>(origin);
    else
        gui = width;
    // An empty client area, or borders that use up all of it, would otherwise divide by zero
    // below.
    if (width == 0.0f) return 0;
    const float scale = gui / width;
    // Rounding down keeps positions before the picture negative: with origin 20 and scale 0.5,
    // position 19 gives -0.5 and so -1, where a plain cast would give 0, the picture's first unit.
    const double answer =
        std::floor(static_cast<float>(position) * scale - static_cast<float>(origin) * scale);
    // Converting a double outside the range of int is undefined, so the value is limited first; a
    // picture only a few pixels wide can produce a very large scale.
    return static_cast<int>(std::clamp(answer, double(INT32_MIN), double(INT32_MAX)));
}

// The set-size and maximise rows are defined elsewhere but belong between these tables. Moving a
// call would shift the index of the rows after it.
void InitFunctions_DeviceQueries()
{
    Function_AddTable(kDeviceQueriesBuiltIns);
    InitFunctions_DisplaySetGuiSize();
    Function_AddTable(kGuiSizeBuiltIns);
    InitFunctions_DisplaySetGuiMaximise();
    Function_AddTable(kGuiMouseBuiltIns);
}

void InitFunctions_DeviceMouse()
{
    Function_AddTable(kDeviceMouseFunctions);
}

// Here the application surface's rows are interleaved in the same way, which is why single-row
// tables stand on their own.
void InitFunctions_RunnerControls()
{
    Function_AddTable(kReleaseModeBuiltIns);
    InitFunctions_ApplicationSurfaceDrawEnable();
    Function_AddTable(kApplicationPositionBuiltIns);
    InitFunctions_ApplicationSurfaceEnable();
    Function_AddTable(kPlayerRunBuiltIns);
}
