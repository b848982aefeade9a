/*
 * Keeps an array of pad records in step with the platform's pad slots and answers the script
 * gamepad functions from them. Detection marks slots as connected or lost and posts an event on
 * each change; polling copies the state of connected pads into their records and sends the stored
 * vibration back. Scripts therefore see the values of the latest poll, not the live device. A
 * script code is first mapped to a slot or axis number, then the record applies its threshold or
 * dead zone. XInput_Start must run before detection or polling can have an effect.
 */
#include "runner/Gamepad.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/GameHeader.h"
#include "core/ScriptValue.h"
#include "data/AsyncEvents.h"
#include "data/DsMap.h"
#include "platform/input/PlatformPads.h"

namespace
{

constexpr int kStandardPads = 4;
// The button map hands out slots up to 15, so a record needs all 16.
constexpr int kStandardButtons = 16;
constexpr int kStandardAxes = 4;
// Counts a terminating zero, so a description keeps at most 511 bytes.
constexpr size_t kDescriptionMax = 512;

// State shared by the back end and the built-ins. A position in the pad array is at once the
// platform slot and the pad index that scripts use. The array owns the records, and an entry may
// be null after a resize.
struct GamepadContext
{
    std::vector<std::unique_ptr<CGamepad>> pads;
    bool loaded = false;
    bool warned = false;
};
GamepadContext g_gamepads;

// Finds a record's pad index by address, as the record does not know its own; -1 when it is not in
// the array.
int IndexOf(const CGamepad* pad)
{
    for (size_t i = 0; i < g_gamepads.pads.size(); ++i)
        if (g_gamepads.pads[i].get() == pad) return int(i);
    return -1;
}

// Scripts hear of pads that come and go through the System event.
constexpr int32_t kAsyncSystemEvent = 75;

void PostPadEvent(const char* eventType, int padIndex)
{
    // Each pair is a key, a number and a text. The event type travels as text with 0.0 as its
    // unused number, the pad index as a number with a null text. The leading 2 must match the
    // number of pairs.
    int32_t map = DsMap_CreateFromPairs(2, "event_type", 0.0, eventType, "pad_index", double(padIndex),
                                        static_cast<const char*>(nullptr));
    Async_PostMapEvent(map, kAsyncSystemEvent);
}

// Pads only take part when the back end runs and the game data enables them.
bool PadsEnabled()
{
    // Tests bit 2 of the target word. Data older than format version 12 reads as all bits set, so
    // there only the back end decides.
    return g_gamepads.loaded && (GameHeader_TargetFlags() & 4) != 0;
}

// Null for an unlisted subtype tells detection to leave the description as it is.
const char* DescriptionOfSubtype(int subtype)
{
    switch (subtype)
    {
    case kPadSubtypeGamepad:
        return "Xbox 360 Controller (XInput STANDARD GAMEPAD)";
    case kPadSubtypeWheel:
        return "Xbox 360 Controller (XInput WHEEL)";
    case kPadSubtypeArcadeStick:
        return "Xbox 360 Controller (XInput ARCADE STICK)";
    case kPadSubtypeFlightStick:
        return "Xbox 360 Controller (XInput FLIGHT STICK)";
    case kPadSubtypeDancePad:
        return "Xbox 360 Controller (XInput DANCE PAD)";
    case kPadSubtypeGuitar:
        return "Xbox 360 Controller (XInput GUITAR)";
    case kPadSubtypeDrumKit:
        return "Xbox 360 Controller (XInput DRUM KIT)";
    default:
        return nullptr;
    }
}

// Turns one platform state into the record's float values and then sends the record's vibration to
// the same slot. Both happen on each poll of a connected pad, so a vibration set by a script goes
// out at the next poll.
void ReadState(int slot, CGamepad& pad, const PlatformPadState& state)
{
    float buttons[kStandardButtons];
    for (int n = 0; n < kStandardButtons; ++n)
        buttons[n] = (state.buttons >> n) & 1 ? 1.0f : 0.0f;
    // Slots 10 and 11 carry the analogue triggers, replacing whatever the bit loop put there. A
    // trigger at 128 gives 0.5 and one at 255 gives about 0.996, so a threshold of 1 is out of a
    // trigger's reach.
    buttons[10] = state.leftTrigger / 256.0f;
    buttons[11] = state.rightTrigger / 256.0f;
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    float axes[kStandardAxes] = {state.thumbLX / 32768.0f, state.thumbLY / 32768.0f, state.thumbRX / 32768.0f,
                                 state.thumbRY / 32768.0f};
    pad.Update(buttons, axes);
    // The stored strengths lie in 0 to 1, so the products fit 16 bits. The cast drops the
    // fraction: 0.5 becomes 32767.
    PlatformPads_SetVibration(slot, uint16_t(pad.VibrationLeft() * 65535),
                              uint16_t(pad.VibrationRight() * 65535));
}

// May be called repeatedly for an empty slot: SetConnected posts the lost event only when the pad
// was connected before.
void Disconnect(CGamepad& pad)
{
    pad.SetDescription("");
    pad.SetConnected(false);
}

} // namespace

// ---- the pad record ----

CGamepad::CGamepad(int buttons, int axes)
    : buttonCount_(buttons), axisCount_(axes), previousButtons_(size_t(buttons)), buttons_(size_t(buttons)),
      axes_(size_t(axes)), previousAxes_(size_t(axes))
{
    g_RunnerLog->Output("GAMEPAD: %d axis values (last) at 0x%llx\n", axes,
                        (unsigned long long)reinterpret_cast<uintptr_t>(previousAxes_.data()));
}

// Clears the previous values along with the current ones, so that a pad that returns is not
// compared with readings from before it was lost.
void CGamepad::ClearValues()
{
    std::fill(previousButtons_.begin(), previousButtons_.end(), 0.0f);
    std::fill(buttons_.begin(), buttons_.end(), 0.0f);
    std::fill(axes_.begin(), axes_.end(), 0.0f);
    std::fill(previousAxes_.begin(), previousAxes_.end(), 0.0f);
}

// Posts an event only on a real change, with the flag already updated. The pad must be in the
// array by then, or the event carries index -1.
void CGamepad::SetConnected(bool on)
{
    if (on != connected_)
    {
        connected_ = on;
        PostPadEvent(on ? "gamepad discovered" : "gamepad lost", IndexOf(this));
    }
    // Runs even without a change, so a disconnected record is zeroed on each such call.
    if (!connected_) ClearValues();
}

// Null counts as empty text. The cut is by bytes, not by characters.
void CGamepad::SetDescription(const char* text)
{
    std::string value(text != nullptr ? text : "");
    if (value.size() > kDescriptionMax - 1) value.resize(kDescriptionMax - 1);
    if (value != description_) description_ = value;
}

// Takes one new reading; the arrays must hold at least ButtonCount() and AxisCount() values. The
// current values have to move to the previous ones before the copy, or presses and releases could
// not be told apart from held buttons.
void CGamepad::Update(const float* buttons, const float* axes)
{
    previousButtons_ = buttons_;
    previousAxes_ = axes_;
    std::copy(buttons, buttons + buttonCount_, buttons_.begin());
    std::copy(axes, axes + axisCount_, axes_.begin());
}

// Only stores the strengths, limited to 0 to 1; ReadState passes them to the device.
void CGamepad::SetVibration(float left, float right)
{
    vibrationLeft_ = std::clamp(left, 0.0f, 1.0f);
    vibrationRight_ = std::clamp(right, 0.0f, 1.0f);
}

// Reads one direction of an axis as a button value of 0 or more. With a dead zone of 0.2, an axis
// at -0.6 gives 0.6 when the code has the negative-direction flag and 0 when it has not. The value
// is not rescaled beyond the dead zone, unlike in AxisValue.
float CGamepad::AxisAsButton(int code, bool previous) const
{
    // The flags share the code with the axis number and must be stripped before it can serve as an
    // index.
    int axis = code & ~(kPadAxisAsButton | kPadNegativeDirection | kPadIgnoredBit);
    if (axis >= AxisCount()) return 0.0f;
    float v = previous ? previousAxes_[size_t(axis)] : axes_[size_t(axis)];
    float d = axisDeadzone;
    if (code & kPadNegativeDirection) return v < -d ? std::fabs(v) : 0.0f;
    return v > d ? v : 0.0f;
}

// Does no range check for plain buttons; the callers rule out negative codes and slots past the
// count first.
float CGamepad::ValueOf(int code, bool previous) const
{
    if (code & kPadAxisAsButton) return AxisAsButton(code, previous);
    return previous ? previousButtons_[size_t(code)] : buttons_[size_t(code)];
}

bool CGamepad::ButtonDown(int code) const
{
    // The upper limit applies to plain slots only, because a flagged code is larger than its axis
    // number and AxisAsButton checks that number itself.
    if (code < 0 || (!(code & kPadAxisAsButton) && code >= ButtonCount())) return false;
    return ValueOf(code, false) >= buttonThreshold;
}

// True when the value crossed the threshold between the last two updates: with a threshold of 0.5,
// 0.3 followed by 0.7 is a press. The answer stays the same until the next poll.
bool CGamepad::ButtonPressed(int code) const
{
    if (code < 0 || (!(code & kPadAxisAsButton) && code >= ButtonCount())) return false;
    return ValueOf(code, false) >= buttonThreshold && ValueOf(code, true) < buttonThreshold;
}

// The reverse crossing of ButtonPressed. Losing the pad zeroes both sets of values, so with a
// threshold above 0 a button held at that moment gives no release.
bool CGamepad::ButtonReleased(int code) const
{
    if (code < 0 || (!(code & kPadAxisAsButton) && code >= ButtonCount())) return false;
    return ValueOf(code, false) < buttonThreshold && ValueOf(code, true) >= buttonThreshold;
}

// The raw value, without the threshold; a flagged code still goes through the axis dead zone.
float CGamepad::ButtonValue(int code) const
{
    if (code < 0) return 0.0f;
    if (code & kPadAxisAsButton) return AxisAsButton(code, false);
    return code < ButtonCount() ? buttons_[size_t(code)] : 0.0f;
}

float CGamepad::AxisValue(int code) const
{
    if (code < 0) return 0.0f;
    // Here the flag works the other way round: an axis query carrying it reads a button slot,
    // without dead zone or sign change.
    if (code & kPadAxisAsButton)
    {
        int slot = code & ~kPadAxisAsButton;
        return slot < ButtonCount() ? buttons_[size_t(slot)] : 0.0f;
    }
    // The sign flag is taken out of the code before the range check, which needs the bare axis
    // number.
    float s = (code & kPadSignTurned) ? -1.0f : 1.0f;
    code &= ~kPadSignTurned;
    if (code >= AxisCount()) return 0.0f;
    float v = axes_[size_t(code)];
    float d = axisDeadzone;
    if (d <= 0.0f) return v * s;
    if (std::fabs(v) < d) return 0.0f;
    float sign = v >= 0.0f ? 1.0f : -1.0f;
    // Stretches what lies beyond the dead zone back to the full range, so movement starts at 0
    // instead of jumping. With a dead zone of 0.2, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, or -0.5 when
    // the sign is turned.
    return ((std::fabs(v) - d) / (1.0f - d)) * sign * s;
}

// ---- script constants ----

int Gamepad_MapButton(int code)
{
    // gp_face1 .. gp_padr: the standard pad's button slots.
    static constexpr int kSlots[] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
    // Smaller codes pass unchanged, which lets scripts give raw slots; negative ones are turned
    // away later by the queries.
    if (code < 0x8000) return code;
    int n = code - 0x8001;
    // Code 0x8001 gives slot 12 and 0x8007 gives slot 10, the left trigger. Unknown codes from
    // 0x8000 up fall back to slot 0.
    return n >= 0 && n < int(std::size(kSlots)) ? kSlots[n] : 0;
}

int Gamepad_MapAxis(int code)
{
    // gp_axislh .. gp_axisrv; the vertical sticks count down as positive.
    static constexpr int kAxes[] = {0, 1 | kPadSignTurned, 2, 3 | kPadSignTurned};
    if (code < 0x8000) return code;
    int n = code - 0x8011;
    // Code 0x8012 gives axis 1 with its sign turned; an unknown code from 0x8000 up gives axis 0.
    return n >= 0 && n < int(std::size(kAxes)) ? kAxes[n] : 0;
}

// ---- the pad array ----

int Gamepads_Count()
{
    return int(g_gamepads.pads.size());
}

// Null for an index outside the array and for an entry without a record, so callers must test the
// result. The array keeps ownership.
CGamepad* Gamepads_Get(int index)
{
    return index >= 0 && index < Gamepads_Count() ? g_gamepads.pads[size_t(index)].get() : nullptr;
}

// A negative count empties the array. Shrinking destroys the records at the end; growing adds null
// entries, which the caller has to fill.
void Gamepads_Resize(int count)
{
    g_gamepads.pads.resize(size_t(std::max(count, 0)));
}

// Posts the discovered event again for pads already connected, without changing their state.
void Gamepads_AnnounceAll()
{
    for (size_t i = 0; i < g_gamepads.pads.size(); ++i)
        if (g_gamepads.pads[i] && g_gamepads.pads[i]->IsConnected())
            PostPadEvent("gamepad discovered", int(i));
}

// ---- the back end ----

void XInput_Start()
{
    // Must come before detection, which does nothing while the back end is not loaded.
    g_gamepads.loaded = PlatformPads_Start();
    g_gamepads.warned = false;
    Gamepads_Resize(kStandardPads);
    // The records are made even when the back end failed to start, so scripts still see four pads,
    // all disconnected.
    for (auto& pad : g_gamepads.pads)
        pad = std::make_unique<CGamepad>(kStandardButtons, kStandardAxes);
    XInput_Detect();
}

// Looks for pads that came or went. This is the only place where a slot becomes connected, as
// polling skips disconnected records.
void XInput_Detect()
{
    if (!PadsEnabled()) return;
    PlatformPads_Refresh();
    for (int slot = 0; slot < Gamepads_Count() && slot < kPlatformPadSlots; ++slot)
    {
        CGamepad* pad = Gamepads_Get(slot);
        if (pad == nullptr) continue;
        PlatformPadState state;
        if (!PlatformPads_GetState(slot, &state))
        {
            Disconnect(*pad);
            continue;
        }
        // A pad already known keeps its description and causes no second event.
        if (pad->IsConnected()) continue;
        pad->SetConnected(true);
        int subtype = 0;
        // If the subtype cannot be read or is not listed, the pad stays connected without a
        // description from here.
        if (PlatformPads_GetSubtype(slot, &subtype))
            if (const char* text = DescriptionOfSubtype(subtype)) pad->SetDescription(text);
    }
}

void XInput_Poll()
{
    if (!PadsEnabled()) return;
    for (int slot = 0; slot < Gamepads_Count() && slot < kPlatformPadSlots; ++slot)
    {
        CGamepad* pad = Gamepads_Get(slot);
        // Skipping disconnected records leaves finding new pads to XInput_Detect.
        if (pad == nullptr || !pad->IsConnected()) continue;
        PlatformPadState state;
        // A failed read means the pad has gone, so it is dropped at once rather than at the next
        // detection.
        if (PlatformPads_GetState(slot, &state))
            ReadState(slot, *pad, state);
        else
            Disconnect(*pad);
    }
}

bool XInput_IsLoaded()
{
    return g_gamepads.loaded;
}

void XInput_WarnMissing()
{
    // Logs once for each start at most, however many built-ins ask, since XInput_Start resets the
    // flag.
    if (g_gamepads.loaded || g_gamepads.warned) return;
    g_gamepads.warned = true;
    g_RunnerLog->Output("!!!!! xinput1_3.dll not found. Gamepad support disabled\n");
}

// Destroys the records, so pointers obtained from Gamepads_Get end here; afterwards the count is
// 0.
void XInput_End()
{
    g_gamepads.pads.clear();
    PlatformPads_Stop();
}

// ---- built-ins ----

namespace
{

// Reads the pad index from the first argument; the built-ins treat a null result as a missing pad.
CGamepad* PadArg(ScriptValue* args)
{
    return Gamepads_Get(ZXGI32(args, 0));
}

void F_GamepadIsSupported(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(XInput_IsLoaded() ? 1.0 : 0.0);
}

void F_GamepadGetDeviceCount(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // Counts the slots, connected or not: 4 after a start.
    result.SetReal(Gamepads_Count());
}

void F_GamepadIsConnected(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CGamepad* pad = PadArg(args);
    result.SetReal(pad != nullptr && pad->IsConnected() ? 1.0 : 0.0);
}

void F_GamepadGetDescription(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CGamepad* pad = PadArg(args);
    result.SetString(pad != nullptr ? pad->Description().c_str() : "");
}

void F_GamepadGetButtonThreshold(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CGamepad* pad = PadArg(args);
    result.SetReal(pad != nullptr ? pad->buttonThreshold : 0.0);
}

void F_GamepadSetButtonThreshold(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    CGamepad* pad = PadArg(args);
    float value = ZXGF(args, 1);
    if (pad == nullptr) return;
    // Both ends are accepted. A value outside leaves the old threshold in place and shows an
    // error.
    if (value >= 0.0f && value <= 1.0f)
        pad->buttonThreshold = value;
    else
        ShowError("Button threshold is outside the accepted range", false);
}

void F_GamepadGetAxisDeadzone(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CGamepad* pad = PadArg(args);
    result.SetReal(pad != nullptr ? pad->axisDeadzone : 0.0);
}

void F_GamepadSetAxisDeadzone(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    CGamepad* pad = PadArg(args);
    float value = ZXGF(args, 1);
    if (pad == nullptr) return;
    // The same rule as for the threshold: a refused value changes nothing.
    if (value >= 0.0f && value <= 1.0f)
        pad->axisDeadzone = value;
    else
        ShowError("Axis dead zone is outside the accepted range", false);
}

void F_GamepadButtonCount(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    XInput_WarnMissing();
    CGamepad* pad = PadArg(args);
    result.SetReal(pad != nullptr ? pad->ButtonCount() : 0);
}

// The button queries share one shape: pad, script button code.
template <typename Query> void ButtonQuery(ScriptValue& result, ScriptValue* args, Query query)
{
    XInput_WarnMissing();
    CGamepad* pad = PadArg(args);
    // Maps the script constant to a slot before the query, so the record never has to know script
    // codes. A missing pad answers 0.
    int code = Gamepad_MapButton(ZXGI32(args, 1));
    result.SetReal(pad != nullptr ? double(query(*pad, code)) : 0.0);
}

void F_GamepadButtonCheck(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ButtonQuery(result, args, [](const CGamepad& pad, int code) { return pad.ButtonDown(code) ? 1.0 : 0.0; });
}

void F_GamepadButtonCheckPressed(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ButtonQuery(result, args,
                [](const CGamepad& pad, int code) { return pad.ButtonPressed(code) ? 1.0 : 0.0; });
}

void F_GamepadButtonCheckReleased(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ButtonQuery(result, args,
                [](const CGamepad& pad, int code) { return pad.ButtonReleased(code) ? 1.0 : 0.0; });
}

void F_GamepadButtonValue(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ButtonQuery(result, args, [](const CGamepad& pad, int code) { return double(pad.ButtonValue(code)); });
}

void F_GamepadAxisCount(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    XInput_WarnMissing();
    CGamepad* pad = PadArg(args);
    result.SetReal(pad != nullptr ? pad->AxisCount() : 0);
}

void F_GamepadAxisValue(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    XInput_WarnMissing();
    CGamepad* pad = PadArg(args);
    // The map also carries the sign flag of the vertical axes on to AxisValue.
    int code = Gamepad_MapAxis(ZXGI32(args, 1));
    result.SetReal(pad != nullptr ? double(pad->AxisValue(code)) : 0.0);
}

void F_GamepadSetVibration(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    XInput_WarnMissing();
    CGamepad* pad = PadArg(args);
    float left = ZXGF(args, 1);
    float right = ZXGF(args, 2);
    if (pad != nullptr) pad->SetVibration(left, right);
}

// Pads have no light to colour here; the request is only logged.
void F_GamepadSetColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    XInput_WarnMissing();
    if (PadArg(args) == nullptr) return;
    // The script colour has red in its low byte, and the log shows red highest below a leading 01:
    // pure red, 0x0000FF, is logged as 0x1ff0000.
    uint32_t colour = ZXGU32(args, 1);
    uint32_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    g_RunnerLog->Output("setting pad color to 0x%x\n", 0x01000000u + red * 65536 + green * 256 + blue);
}

// The number after each function is its argument count. The functions index their arguments
// without checking how many came, so it must cover the highest index read. Both spellings of the
// colour name lead to one function.
constexpr FunctionTableEntry kGamepadBuiltIns[] = {
    {"gamepad_is_supported", F_GamepadIsSupported, 0, 1},
    {"gamepad_get_device_count", F_GamepadGetDeviceCount, 0, 1},
    {"gamepad_is_connected", F_GamepadIsConnected, 1, 1},
    {"gamepad_get_description", F_GamepadGetDescription, 1, 1},
    {"gamepad_get_button_threshold", F_GamepadGetButtonThreshold, 1, 1},
    {"gamepad_set_button_threshold", F_GamepadSetButtonThreshold, 2, 1},
    {"gamepad_get_axis_deadzone", F_GamepadGetAxisDeadzone, 1, 1},
    {"gamepad_set_axis_deadzone", F_GamepadSetAxisDeadzone, 2, 1},
    {"gamepad_button_count", F_GamepadButtonCount, 1, 1},
    {"gamepad_button_check", F_GamepadButtonCheck, 2, 1},
    {"gamepad_button_check_pressed", F_GamepadButtonCheckPressed, 2, 1},
    {"gamepad_button_check_released", F_GamepadButtonCheckReleased, 2, 1},
    {"gamepad_button_value", F_GamepadButtonValue, 2, 1},
    {"gamepad_axis_count", F_GamepadAxisCount, 1, 1},
    {"gamepad_axis_value", F_GamepadAxisValue, 2, 1},
    {"gamepad_set_vibration", F_GamepadSetVibration, 3, 1},
    {"gamepad_set_color", F_GamepadSetColour, 2, 1},
    {"gamepad_set_colour", F_GamepadSetColour, 2, 1},
};

} // namespace

// Also starts the back end. The header has to be read first, because the detection in XInput_Start
// depends on the target word.
void InitFunctions_Gamepad()
{
    Function_AddTable(kGamepadBuiltIns);
    XInput_Start();
}
