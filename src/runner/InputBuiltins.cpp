/*
 * Implements the input functions that scripts call: handlers take their values from the argument
 * array and put an answer, where there is one, into the result. The ordinary key and mouse checks
 * read g_Input.step, the copy that IO_Update fills, while joystick queries ask the platform layer
 * on each call. The clear and wait handlers run ProcessMessages themselves, because new input
 * lands first in g_Input.message. The tables near the end bind handlers to script names, and their
 * row order matters as much as their content.
 */
#include "runner/InputBuiltins.h"

#include <cmath>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "platform/Clock.h"
#include "platform/input/PlatformJoysticks.h"
#include "platform/input/PlatformKeyboard.h"
#include "runner/InputState.h"
#include "runner/MessagePump.h"
#include "runner/VirtualKeys.h"

namespace
{

// The three rules of the key checks over one of the step's key arrays.
bool KeyCheck(const uint8_t* flags, int code)
{
    // Both codes need the same scan and give opposite answers: with only flag 65 set, code 1 is
    // true and code 0 false.
    if (code == 0 || code == 1)
    {
        bool any = false;
        for (int k = 0; k < kKeyCount && !any; ++k)
            any = flags[k] != 0;
        return code == 1 ? any : !any;
    }
    // The range test comes before the array is indexed, so a negative or too large code answers
    // false.
    return code >= 2 && code < kKeyCount && flags[code] != 0;
}

int MouseCheck(int (*flag)(int, int), int button, int device)
{
    // Must come before the button 0 case: the getters answer 0 for an unknown device, which would
    // otherwise count as "no button" and return 1.
    if (device < 0 || device >= kMouseDevices) return 0;
    if (button == -1 || button == 0)
    {
        bool any = flag(1, device) || flag(2, device) || flag(3, device);
        return (button == -1 ? any : !any) ? 1 : 0;
    }
    return button >= 1 && button <= kMouseButtons ? flag(button, device) : 0;
}

// Joystick number 2 is the second joystick; anything else the first.
int JoystickId(ScriptValue* args)
{
    return ZXGI32(args, 0) == 2 ? 1 : 0;
}

// Rounds to the nearest whole number, halves away from zero: 64.5 becomes 65.
int RoundedArg(ScriptValue* args, int n)
{
    return int(std::lround(ZXGR(args, n)));
}

// ---- keyboard ----

void F_KeyboardGetNumlock(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(PlatformKeyboard_GetKeyState(VK_NUMLOCK) > 0 ? 1 : 0);
}

// Num Lock flips with a key stroke, so a press and a release are sent only when the wanted state
// differs from the present one. An argument of 0.5 or more means on.
void F_KeyboardSetNumlock(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    bool wanted = ZXGR(args, 0) >= 0.5;
    bool on = PlatformKeyboard_GetKeyState(VK_NUMLOCK) >= 1;
    if (wanted == on) return;
    PlatformKeyboard_SendKey(VK_NUMLOCK, false);
    PlatformKeyboard_SendKey(VK_NUMLOCK, true);
}

void F_KeyboardKeyPress(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    PlatformKeyboard_SendKey(RoundedArg(args, 0), false);
}

void F_KeyboardKeyRelease(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    PlatformKeyboard_SendKey(RoundedArg(args, 0), true);
}

// A negative code becomes a huge unsigned number in the cast, so KeyMap_Set ignores it just like a
// code from 256 up.
void F_KeyboardSetMap(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    KeyMap_Set(uint32_t(ZXGI32(args, 0)), uint32_t(ZXGI32(args, 1)));
}

void F_KeyboardGetMap(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(KeyMap_Lookup(uint32_t(ZXGI32(args, 0))));
}

void F_KeyboardUnsetMap(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    KeyMap_Reset();
}

void F_KeyboardCheck(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Keyboard_Check(ZXGI32(args, 0)) ? 1 : 0);
}

void F_KeyboardCheckPressed(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Keyboard_CheckPressed(ZXGI32(args, 0)) ? 1 : 0);
}

void F_KeyboardCheckReleased(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Keyboard_CheckReleased(ZXGI32(args, 0)) ? 1 : 0);
}

// Asks the platform for the key at this moment, past both the step copy and the key map, so codes
// 0 and 1 have no special meaning here. Bit 0x8000 is the held bit.
void F_KeyboardCheckDirect(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal((PlatformKeyboard_GetAsyncKeyState(ZXGI32(args, 0)) & 0x8000) ? 1 : 0);
}

// Waiting messages are handled first; otherwise a queued press of this key would arrive after the
// clearing and set its flags again.
void F_KeyboardClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    int key = ZXGI32(args, 0);
    ProcessMessages();
    IO_Key_Clear(key);
}

// Blocks the script until a key-down message sets a last key. The old one is wiped first, and the
// loop watches the message copy because the step copy is not refreshed while this call runs.
// Sleeping 50 ms between looks keeps the wait from using up a processor core.
void F_KeyboardWait(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    IO_LastKey_Set(0);
    ProcessMessages();
    while (g_Input.message.lastKey == 0)
    {
        Platform_SleepMicroseconds(50000);
        ProcessMessages();
    }
}

// ---- mouse ----

void F_MouseCheckButton(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(IO_MouseCheckButton(ZXGI32(args, 0), 0));
}

void F_MouseCheckButtonPressed(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(IO_MouseCheckPressed(ZXGI32(args, 0), 0));
}

void F_MouseCheckButtonReleased(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(IO_MouseCheckReleased(RoundedArg(args, 0), 0));
}

void F_MouseWheelUp(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(IO_WheelUp(0));
}

void F_MouseWheelDown(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(IO_WheelDown(0));
}

// Drains the messages before clearing, as keyboard_clear does. Button -1 clears every button of
// device 0; button 0 is out of range for IO_Button_Clear, so nothing happens.
void F_MouseClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    int button = ZXGI32(args, 0);
    ProcessMessages();
    if (button == -1)
        for (int b = 1; b <= kMouseButtons; ++b)
            IO_Button_Clear(b, 0);
    else
        IO_Button_Clear(button, 0);
}

void F_MouseWait(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    // Both copies are written directly because IO_LastButton_Set refuses 0 and does not touch the
    // message copy.
    g_Input.step.lastButton[0] = 0;
    g_Input.message.lastButton[0] = 0;
    ProcessMessages();
    while (g_Input.message.lastButton[0] == 0)
    {
        Platform_SleepMicroseconds(50000);
        ProcessMessages();
    }
}

// Handling the queue before clearing throws away input that was already waiting, instead of
// letting it show up in the next step.
void F_IoClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ProcessMessages();
    IO_Clear();
}

// Lets waiting messages reach the message copy in the middle of a step; the ordinary checks see
// them only after the next IO_Update.
void F_IoHandle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ProcessMessages();
}

// Double clicks never reach the window, so the setting has nothing to steer.
void F_DeviceMouseDbclickEnable(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Input capture has no meaning outside a browser.
void F_BrowserInputCapture(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// ---- joysticks ----

void F_JoystickExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    PlatformJoyState state;
    result.SetReal(PlatformJoy_GetState(JoystickId(args), &state) ? 1 : 0);
}

void F_JoystickDirection(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Joystick_Direction(ZXGI32(args, 0)));
}

void F_JoystickName(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    PlatformJoyCaps caps;
    result.SetString(PlatformJoy_GetCaps(JoystickId(args), &caps) ? caps.name.c_str() : "");
}

void F_JoystickAxes(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    PlatformJoyCaps caps;
    result.SetReal(PlatformJoy_GetCaps(JoystickId(args), &caps) ? caps.axes : 0);
}

void F_JoystickButtons(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    PlatformJoyCaps caps;
    result.SetReal(PlatformJoy_GetCaps(JoystickId(args), &caps) ? caps.buttons : 0);
}

// Any capability flag counts, as the capability word was read whole.
void F_JoystickHasPov(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    PlatformJoyCaps caps;
    result.SetReal(PlatformJoy_GetCaps(JoystickId(args), &caps) && caps.flags != 0 ? 1 : 0);
}

// Button numbers start at 1, so button 3 tests bit 2. Checking 1 to 32 first keeps the shift
// within 0 to 31.
void F_JoystickCheckButton(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    int button = ZXGI32(args, 1);
    PlatformJoyState state;
    bool held = button >= 1 && button <= 32 && PlatformJoy_GetState(JoystickId(args), &state) &&
                (state.buttons >> (button - 1)) & 1;
    result.SetReal(held ? 1 : 0);
}

// Axis is the index into state.axes, so one template serves six script functions. The raw value is
// spread around zero: 0 gives -1, 32767 gives 0 and 65534 gives 1. A missing joystick answers 0,
// the same as a centred axis.
template <int Axis> void F_JoystickPos(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    PlatformJoyState state;
    result.SetReal(PlatformJoy_GetState(JoystickId(args), &state) ? state.axes[Axis] / 32767.0 - 1.0 : 0.0);
}

// The angle comes in hundredths of a degree, so 9000 gives 90. A value above 360 degrees, such as
// 65535 (655.35), answers -1, as does a missing joystick.
void F_JoystickPov(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    PlatformJoyState state;
    double degrees = PlatformJoy_GetState(JoystickId(args), &state) ? state.pov / 100.0 : -1.0;
    result.SetReal(degrees > 360.0 ? -1.0 : degrees);
}

// ---- virtual keys ----

bool ArgumentsAllReal(int argc, ScriptValue* args)
{
    // Only VALUE_KIND_REAL passes, which lets the caller read args[n].real without a conversion.
    for (int n = 0; n < argc; ++n)
        if (args[n].Kind() != VALUE_KIND_REAL) return false;
    return true;
}

// Claims a free record and returns a handle one above its index, so that 0 can mean failure. Wrong
// arguments report an error; a full table answers 0 without one.
void F_VirtualKeyAdd(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0);
    if (argc != 5) return Error_Report("Illegal argument count", false);
    if (!ArgumentsAllReal(argc, args)) return Error_Report("Illegal argument type", false);
    int index = VirtualKeys_FindFree();
    if (index < 0) return;
    VirtualKey& key = *VirtualKeys_Get(index);
    key.x = int32_t(args[0].real);
    key.y = int32_t(args[1].real);
    key.width = int32_t(args[2].real);
    key.height = int32_t(args[3].real);
    // The far edges are stored next to the size they come from: x 10 and width 32 give right 42.
    // Code that moves or resizes a key has to renew them.
    key.right = key.x + key.width;
    key.bottom = key.y + key.height;
    key.key = int32_t(args[4].real);
    key.u = key.v = 0;
    key.button = 0;
    // Assigned, not or-ed, so state bits left from an earlier use of the record are dropped.
    key.state = kVirtualKeyInUse;
    result.SetReal(index + 1);
}

// The record a script's handle names, after the checks every handle built-in
// makes; null (with the error reported) when they fail.
VirtualKey* HandleArg(int argc, ScriptValue* args)
{
    if (argc != 1)
    {
        Error_Report("Illegal argument count", false);
        return nullptr;
    }
    if (args[0].Kind() != VALUE_KIND_REAL)
    {
        Error_Report("Illegal argument", false);
        return nullptr;
    }
    // Handles count from 1, so handle 1 names record 0, and the cast cuts off a fraction. A null
    // answer is what marks a bad handle.
    VirtualKey* key = VirtualKeys_Get(int(args[0].real) - 1);
    if (key == nullptr) Error_Report("Illegal virtual key handle", false);
    return key;
}

// Zeroing the state drops the in-use and shown bits together; the other fields keep their old
// values until the record is filled again.
void F_VirtualKeyDelete(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0);
    if (VirtualKey* key = HandleArg(argc, args)) key->state = 0;
}

void F_VirtualKeyShow(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0);
    if (VirtualKey* key = HandleArg(argc, args)) key->state |= kVirtualKeyShown;
}

// Clears the shown bit alone, so the key keeps its record and handle and can be shown again.
void F_VirtualKeyHide(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0);
    if (VirtualKey* key = HandleArg(argc, args)) key->state &= uint16_t(~kVirtualKeyShown);
}

} // namespace

bool Keyboard_Check(int code)
{
    return KeyCheck(g_Input.step.keyDown, code);
}
bool Keyboard_CheckPressed(int code)
{
    return KeyCheck(g_Input.step.keyPressed, code);
}
bool Keyboard_CheckReleased(int code)
{
    return KeyCheck(g_Input.step.keyReleased, code);
}

// Passes the getter itself to MouseCheck, which holds the button rules once for down, pressed and
// released.
int IO_MouseCheckButton(int button, int device)
{
    return MouseCheck(IO_Button_Down, button, device);
}
int IO_MouseCheckPressed(int button, int device)
{
    return MouseCheck(IO_Button_Pressed, button, device);
}
int IO_MouseCheckReleased(int button, int device)
{
    return MouseCheck(IO_Button_Released, button, device);
}

int Joystick_Direction(int number)
{
    PlatformJoyState state;
    if (!PlatformJoy_GetState(number == 2 ? 1 : 0, &state)) return 101;
    uint32_t x = state.axes[0], y = state.axes[1];
    // Columns and rows follow the numeric keypad, whose top row is 7 to 9: x 0 and y 0 give 97 + 6
    // + 0 = 103, the upper left. Both axes within 20000 to 44000, limits included, give 97 + 3 + 1
    // = 101, the centre.
    int column = x < 20000 ? 0 : x <= 44000 ? 1 : 2;
    int row = y < 20000 ? 6 : y <= 44000 ? 3 : 0;
    return 97 + row + column;
}

// The keyboard, mouse and joystick rows of the "Interaction.." family, in the
// family's fixed order: compiled game code calls built-ins by index.
constexpr FunctionTableEntry kInputBuiltIns[] = {
    {"keyboard_get_numlock", F_KeyboardGetNumlock, 0, 0},
    {"keyboard_set_numlock", F_KeyboardSetNumlock, 1, 0},
    {"keyboard_key_press", F_KeyboardKeyPress, 1, 0},
    {"keyboard_key_release", F_KeyboardKeyRelease, 1, 0},
    {"keyboard_set_map", F_KeyboardSetMap, 2, 0},
    {"keyboard_get_map", F_KeyboardGetMap, 1, 0},
    {"keyboard_unset_map", F_KeyboardUnsetMap, 0, 0},
    {"keyboard_check", F_KeyboardCheck, 1, 0},
    {"keyboard_check_pressed", F_KeyboardCheckPressed, 1, 0},
    {"keyboard_check_released", F_KeyboardCheckReleased, 1, 0},
    {"keyboard_check_direct", F_KeyboardCheckDirect, 1, 0},
    {"mouse_check_button", F_MouseCheckButton, 1, 0},
    {"mouse_check_button_pressed", F_MouseCheckButtonPressed, 1, 0},
    {"mouse_check_button_released", F_MouseCheckButtonReleased, 1, 0},
    {"mouse_wheel_up", F_MouseWheelUp, 0, 0},
    {"mouse_wheel_down", F_MouseWheelDown, 0, 0},
    {"joystick_exists", F_JoystickExists, 1, 0},
    {"joystick_direction", F_JoystickDirection, 1, 0},
    {"joystick_name", F_JoystickName, 1, 0},
    {"joystick_axes", F_JoystickAxes, 1, 0},
    {"joystick_buttons", F_JoystickButtons, 1, 0},
    {"joystick_has_pov", F_JoystickHasPov, 1, 0},
    {"joystick_check_button", F_JoystickCheckButton, 2, 0},
    {"joystick_xpos", F_JoystickPos<0>, 1, 0},
    {"joystick_ypos", F_JoystickPos<1>, 1, 0},
    {"joystick_zpos", F_JoystickPos<2>, 1, 0},
    {"joystick_rpos", F_JoystickPos<3>, 1, 0},
    {"joystick_upos", F_JoystickPos<4>, 1, 0},
    {"joystick_vpos", F_JoystickPos<5>, 1, 0},
    {"joystick_pov", F_JoystickPov, 1, 0},
    {"keyboard_clear", F_KeyboardClear, 1, 0},
    {"mouse_clear", F_MouseClear, 1, 0},
    {"io_clear", F_IoClear, 0, 0},
    {"io_handle", F_IoHandle, 0, 0},
    {"device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 0, 0},
    {"keyboard_wait", F_KeyboardWait, 0, 0},
    {"mouse_wait", F_MouseWait, 0, 0},
    {"browser_input_capture", F_BrowserInputCapture, 1, 0},
};

// Adds the rows in array order. A row put in the middle would shift the index of each later one,
// and compiled game code relies on those indexes.
void InitFunctions_Input()
{
    Function_AddTable(kInputBuiltIns);
}

// The virtual key rows that open the "Vesk.." family, in the family's fixed
// order: compiled game code calls built-ins by index.
constexpr FunctionTableEntry kVirtualKeyBuiltIns[] = {
    {"Vesk_AddVirtualKey", F_VirtualKeyAdd, 5, 0},   {"Vesk_DeleteVirtualKey", F_VirtualKeyDelete, 1, 0},
    {"Vesk_ShowVirtualKey", F_VirtualKeyShow, 1, 0}, {"Vesk_HideVirtualKey", F_VirtualKeyHide, 1, 0},
    {"virtual_key_add", F_VirtualKeyAdd, 5, 0},      {"virtual_key_delete", F_VirtualKeyDelete, 1, 0},
    {"virtual_key_show", F_VirtualKeyShow, 1, 0},    {"virtual_key_hide", F_VirtualKeyHide, 1, 0},
};

// Both sets of names lead to the same handlers and records, so a key added under one name can be
// deleted under the other.
void InitFunctions_VirtualKeys()
{
    Function_AddTable(kVirtualKeyBuiltIns);
}
