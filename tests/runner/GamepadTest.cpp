/*
 * Checks pads at two levels: the record alone, fed from plain float arrays, and the back end, fed
 * by an SDL virtual controller. In the second group the fixture attaches a device, detection or
 * polling copies its state into a pad slot, and the tests read that slot through the mapped script
 * constants. Arrivals and losses come out as posted async events, which TakeEvents drains between
 * steps. Presses and releases are judged between successive updates, so the number of updates or
 * polls before a check matters.
 */
#include "runner/Gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameHeader.h"
#include "core/ScriptValue.h"
#include "data/AsyncEvents.h"
#include "data/DsMap.h"
#include "support/MapValue.h"
#include "support/PostedEvents.h"

namespace
{

// ---- the pad record ----

CGamepad MakePad(std::vector<float> buttons, std::vector<float> axes)
{
    // The counts come from the vectors, so the raw pointers handed to Update cover as many floats
    // as the pad has slots.
    CGamepad pad(int(buttons.size()), int(axes.size()));
    pad.SetConnected(true);
    pad.Update(buttons.data(), axes.data());
    return pad;
}

TEST(GamepadRecord, AxisValueThroughTheDeadZone)
{
    // Past the dead zone the rest of the range is stretched back to 0..1: 0.6 with a zone of 0.2
    // gives (0.6 - 0.2) / (1 - 0.2) = 0.5. Inside the zone the answer is 0, and kPadSignTurned in
    // the code flips the sign of the result.
    struct Case
    {
        float value, deadzone;
        int code;
        float expected;
    } cases[] = {
        {0.6f, 0.2f, 0, 0.5f},
        {0.1f, 0.2f, 0, 0.0f},
        {-0.6f, 0.2f, 0, -0.5f},
        {0.6f, 0.0f, 0, 0.6f},
        {0.6f, 0.2f, 0 | kPadSignTurned, -0.5f},
        {0.6f, 0.0f, 5, 0.0f}, // no such axis
    };
    for (const Case& c : cases)
    {
        CGamepad pad = MakePad({0}, {c.value});
        pad.axisDeadzone = c.deadzone;
        EXPECT_NEAR(pad.AxisValue(c.code), c.expected, 1e-6) << c.value << " " << c.deadzone;
    }
}

TEST(GamepadRecord, ButtonsAgainstTheThresholdOverSteps)
{
    CGamepad pad(2, 1);
    pad.SetConnected(true);
    float axes[1] = {0};
    // The default threshold counts 0.5 as down and 0.49 as up.
    float half[2] = {0.5f, 0.49f};
    pad.Update(half, axes);
    EXPECT_TRUE(pad.ButtonDown(0));
    EXPECT_FALSE(pad.ButtonDown(1));
    EXPECT_TRUE(pad.ButtonPressed(0));
    // The same values again: the button is still down, but a press lasts for one update only.
    pad.Update(half, axes);
    EXPECT_TRUE(pad.ButtonDown(0));
    EXPECT_FALSE(pad.ButtonPressed(0));
    float none[2] = {0, 0};
    pad.Update(none, axes);
    EXPECT_TRUE(pad.ButtonReleased(0));
    // With two buttons, 2 is the first index past the end; such codes must read as up instead of
    // reaching outside the arrays.
    for (int bad : {-1, 2, 100})
        EXPECT_FALSE(pad.ButtonDown(bad)) << bad;
    EXPECT_EQ(pad.ButtonValue(-3), 0.0f);
}

TEST(GamepadRecord, AxisReadAsAButtonInEitherDirection)
{
    CGamepad pad = MakePad({0}, {-0.7f});
    pad.axisDeadzone = 0.2f;
    // The value is the plain size of the deflection, not the dead zone's rescaled (0.7 - 0.2) /
    // 0.8 = 0.625. The direction flag picks the half of the axis, so the same stick reads 0
    // without it.
    EXPECT_NEAR(pad.ButtonValue(kPadAxisAsButton | kPadNegativeDirection), 0.7f, 1e-6);
    EXPECT_EQ(pad.ButtonValue(kPadAxisAsButton), 0.0f);
    EXPECT_TRUE(pad.ButtonDown(kPadAxisAsButton | kPadNegativeDirection | kPadIgnoredBit));
    EXPECT_NEAR(pad.AxisValue(kPadAxisAsButton | 0), 0.0f, 1e-6); // button slot 0 as an axis
}

TEST(GamepadRecord, DisconnectedPadReadsNothing)
{
    CGamepad pad = MakePad({1, 1}, {0.9f});
    // Disconnecting after the update shows that values already stored are hidden too.
    pad.SetConnected(false);
    EXPECT_EQ(pad.ButtonCount(), 0);
    EXPECT_FALSE(pad.ButtonDown(0));
    EXPECT_EQ(pad.AxisValue(0), 0.0f);
}

TEST(GamepadRecord, ScriptConstantsMapToTheStandardPad)
{
    EXPECT_EQ(Gamepad_MapButton(0x8001), 12); // gp_face1
    EXPECT_EQ(Gamepad_MapButton(0x8007), 10); // gp_shoulderlb: left trigger
    EXPECT_EQ(Gamepad_MapButton(0x800D), 0);  // gp_padu
    EXPECT_EQ(Gamepad_MapButton(0x8010), 3);  // gp_padr
    // A constant outside the known buttons falls back to 0, while a small plain number passes
    // through as an index.
    EXPECT_EQ(Gamepad_MapButton(0x8020), 0);
    EXPECT_EQ(Gamepad_MapButton(7), 7);
    // The sign flag travels inside the returned code, so the result has to go to AxisValue whole
    // and not be used as a bare index.
    EXPECT_EQ(Gamepad_MapAxis(0x8012), 1 | kPadSignTurned); // gp_axislv
    EXPECT_EQ(Gamepad_MapAxis(0x8013), 2);
    EXPECT_EQ(Gamepad_MapAxis(0x9000), 0);
}

// ---- the back end over SDL's virtual pads ----

// The System events posted since the last call, as (event_type, pad_index).
std::vector<std::pair<std::string, int>> TakeEvents()
{
    std::vector<std::pair<std::string, int>> events;
    for (const AsyncPostedEvent& posted : PostedEvents())
    {
        EXPECT_EQ(posted.subType, 75);
        // The expectation records the failure but does not stop the function, so the skips here
        // and below keep a null map or value from being dereferenced.
        EXPECT_NE(DsMap_Get(posted.map), nullptr);
        if (DsMap_Get(posted.map) == nullptr) continue;
        const ScriptValue* type = MapValue(posted.map, "event_type");
        const ScriptValue* pad = MapValue(posted.map, "pad_index");
        EXPECT_TRUE(type != nullptr && pad != nullptr);
        if (type == nullptr || pad == nullptr) continue;
        events.emplace_back(type->GetText(), int(pad->real));
    }
    // Emptying the queue makes the next call return only what was posted after this one.
    Async_ClearRequests();
    return events;
}

class GamepadBackEnd : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // One test changes the header to switch pads off, so each test starts from a fresh one.
        g_GameHeader = GameHeader{};
        Async_ClearRequests();
        XInput_Start();
        ASSERT_TRUE(XInput_IsLoaded());
    }
    void TearDown() override
    {
        // Covers tests that leave the pad plugged in; Unplug puts both members back to their unset
        // values, so nothing is closed or detached twice.
        if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        XInput_End();
    }
    void Plug()
    {
        device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                            SDL_CONTROLLER_BUTTON_MAX, 0);
        // A fatal assertion in a helper leaves only the helper, so the test body would still run
        // on after a failure here.
        ASSERT_GE(device_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(device_);
        ASSERT_NE(joystick_, nullptr);
        // Triggers rest at the bottom of their range.
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        // Detection alone announces the pad; the tests read the event without polling first.
        XInput_Detect();
    }
    void Unplug()
    {
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(device_);
        device_ = -1;
    }
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(GamepadBackEnd, PadArrivesIsReadThroughConstantsAndLeaves)
{
    EXPECT_EQ(Gamepads_Count(), 4);
    EXPECT_FALSE(Gamepads_Get(0)->IsConnected());
    Plug();
    EXPECT_EQ(TakeEvents(), (std::vector<std::pair<std::string, int>>{{"gamepad discovered", 0}}));
    // The slot outlives the device, so this pointer is still used after the unplugging below.
    CGamepad* pad = Gamepads_Get(0);
    EXPECT_EQ(pad->Description(), "Xbox 360 Controller (XInput STANDARD GAMEPAD)");
    EXPECT_EQ(pad->ButtonCount(), 16);

    XInput_Poll(); // sticks at rest read exactly 0, whichever way they count
    for (int axis : {0x8011, 0x8012, 0x8013, 0x8014})
        EXPECT_EQ(pad->AxisValue(Gamepad_MapAxis(axis)), 0.0f) << axis;

    SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, 32767);   // stick pushed down
    // The range runs from -32768 to 32767, so 0 is its middle and reads as about 0.5.
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0); // half way
    XInput_Poll();
    EXPECT_TRUE(pad->ButtonPressed(Gamepad_MapButton(0x8001)));
    EXPECT_FALSE(pad->ButtonDown(Gamepad_MapButton(0x800D)));
    // SDL counts down as positive and the mapped code turns the sign, so the stored axis value is
    // near -1 here and comes out near +1.
    EXPECT_GT(pad->AxisValue(Gamepad_MapAxis(0x8012)), 0.99f);
    EXPECT_NEAR(pad->ButtonValue(Gamepad_MapButton(0x8007)), 0.5f, 0.01f);

    XInput_Poll();
    EXPECT_TRUE(pad->ButtonDown(Gamepad_MapButton(0x8001)));
    EXPECT_FALSE(pad->ButtonPressed(Gamepad_MapButton(0x8001)));

    Unplug();
    // The loss is noticed by the poll, not by the detaching itself.
    XInput_Poll();
    EXPECT_EQ(TakeEvents(), (std::vector<std::pair<std::string, int>>{{"gamepad lost", 0}}));
    EXPECT_FALSE(pad->IsConnected());
    EXPECT_FALSE(pad->ButtonDown(Gamepad_MapButton(0x8001)));
}

TEST_F(GamepadBackEnd, RestartAnnouncesConnectedPadsAgain)
{
    Plug();
    // Drops the arrival event, so that the one checked below can only come from the announcement.
    TakeEvents();
    Gamepads_AnnounceAll();
    EXPECT_EQ(TakeEvents(), (std::vector<std::pair<std::string, int>>{{"gamepad discovered", 0}}));
}

TEST_F(GamepadBackEnd, PadsStayAwayWhenTheGameDataSwitchesThemOff)
{
    // Version 12 with no target flags keeps pads out, whereas the default header from SetUp lets
    // them in.
    g_GameHeader.formatVersion = 12;
    g_GameHeader.targetFlags = 0;
    Plug();
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_FALSE(Gamepads_Get(0)->IsConnected());
}

} // namespace
