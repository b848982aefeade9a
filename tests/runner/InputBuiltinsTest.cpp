/*
 * Calls the input built-ins by name, the way a script reaches them, and checks what they answer
 * after simulated input. Key and button messages are first collected, and InputStep then turns
 * them into the state that the checks read, so most tests inject, step and ask. Synthetic key
 * presses take a longer path through the window's message queue and need io_handle before the
 * step. The joystick tests use an SDL virtual device and need no step. Input state, virtual keys
 * and the function table are global, so the fixture rebuilds them for each test.
 */
#include "runner/InputBuiltins.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/RunnerOptions.h"
#include "core/ScriptValue.h"
#include "platform/input/PlatformJoysticks.h"
#include "platform/input/PlatformKeyboard.h"
#include "platform/window/PlatformWindow.h"
#include "runner/InputState.h"
#include "runner/InputStep.h"
#include "runner/VirtualKeys.h"
#include "runner/Window.h"
#include "support/BuiltInCall.h"

namespace
{

class InputBuiltinsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Input_ResetState();
        IO_Update();
        PlatformKeyboard_Reset();
        PlatformMessages_Clear();
        // Freeing before creating gives an empty table whatever an earlier test left in it.
        VirtualKeys_Free();
        VirtualKeys_Create();
        // Some tests pass bad arguments on purpose and read the message back through
        // Error_LastText.
        g_RunnerOptions.showErrors = false;
        Window_Create(160, 120); // key presses come back through its procedure
        // Empties the function table, so the names looked up below come from the two families
        // registered next.
        Function_Free();
        InitFunctions_Input();
        InitFunctions_VirtualKeys();
    }
    void TearDown() override
    {
        Function_Free();
        Window_Destroy();
        PlatformMessages_Clear();
        VirtualKeys_Free();
        PlatformJoy_CloseAll();
    }
};

TEST_F(InputBuiltinsTest, KeyboardChecksOverNoKeyAnyKeyAndRange)
{
    // Code 0 asks whether no key is held and code 1 whether any is, so the two give opposite
    // answers.
    EXPECT_EQ(CallBuiltIn("keyboard_check", {0}).Real(), 1); // vk_nokey
    EXPECT_EQ(CallBuiltIn("keyboard_check", {1}).Real(), 0); // vk_anykey
    IO_KeyDownMessage('A', 0, false);
    InputStep();
    EXPECT_EQ(CallBuiltIn("keyboard_check", {0}).Real(), 0);
    EXPECT_EQ(CallBuiltIn("keyboard_check", {1}).Real(), 1);
    EXPECT_EQ(CallBuiltIn("keyboard_check", {'A'}).Real(), 1);
    // Codes outside the key range answer 0 instead of reading past the key tables.
    EXPECT_EQ(CallBuiltIn("keyboard_check_pressed", {300}).Real(), 0);
    EXPECT_EQ(CallBuiltIn("keyboard_check", {-1}).Real(), 0);
    IO_KeyUpMessage('A', 0);
    InputStep();
    EXPECT_EQ(CallBuiltIn("keyboard_check", {0}).Real(), 1); // released in this step, held by nobody
    EXPECT_EQ(CallBuiltIn("keyboard_check_released", {1}).Real(), 1);
}

TEST_F(InputBuiltinsTest, SyntheticKeyPressIsSeenAtTheNextStep)
{
    CallBuiltIn("keyboard_key_press", {32});
    // Delivers the queued press to the window procedure; without it the step would have nothing to
    // pick up.
    CallBuiltIn("io_handle");
    InputStep();
    EXPECT_EQ(CallBuiltIn("keyboard_check_pressed", {32}).Real(), 1);
    EXPECT_EQ(CallBuiltIn("keyboard_check_direct", {32}).Real(), 1);
    CallBuiltIn("keyboard_key_release", {32});
    CallBuiltIn("io_handle");
    InputStep();
    EXPECT_EQ(CallBuiltIn("keyboard_check_released", {32}).Real(), 1);
}

TEST_F(InputBuiltinsTest, KeyMapAndKeyboardClear)
{
    CallBuiltIn("keyboard_set_map", {'A', 'B'});
    EXPECT_EQ(CallBuiltIn("keyboard_get_map", {'A'}).Real(), 'B');
    CallBuiltIn("keyboard_unset_map");
    EXPECT_EQ(CallBuiltIn("keyboard_get_map", {'A'}).Real(), 'A');
    IO_KeyDownMessage('C', 0, false);
    InputStep();
    // Clearing works at once, without waiting for a step. No key-up was ever sent for 'C', so the
    // step below also shows that the key does not come back by itself.
    CallBuiltIn("keyboard_clear", {'C'});
    EXPECT_EQ(CallBuiltIn("keyboard_check", {'C'}).Real(), 0);
    InputStep();
    EXPECT_EQ(CallBuiltIn("keyboard_check", {'C'}).Real(), 0);
}

TEST_F(InputBuiltinsTest, NumLockFollowsTheWantedState)
{
    CallBuiltIn("keyboard_set_numlock", {1});
    EXPECT_EQ(CallBuiltIn("keyboard_get_numlock").Real(), 1);
    // Asking for the state already in force must change nothing; a plain toggle would switch it
    // off here.
    CallBuiltIn("keyboard_set_numlock", {1});
    EXPECT_EQ(CallBuiltIn("keyboard_get_numlock").Real(), 1);
    CallBuiltIn("keyboard_set_numlock", {0});
    EXPECT_EQ(CallBuiltIn("keyboard_get_numlock").Real(), 0);
}

TEST_F(InputBuiltinsTest, NumLockAlreadyOnMakesTheKeypadGiveNumpadCodes)
{
    ASSERT_TRUE(Platform_StartVideo());
    SDL_SetModState(KMOD_NUM); // as the player left it before the game started
    EXPECT_EQ(CallBuiltIn("keyboard_get_numlock").Real(), 1);
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    // The keypad 8 key gives 104 with NumLock on and 38, the up arrow, with it off, so the state
    // found at the start decides which code arrives.
    event.key.keysym.scancode = SDL_SCANCODE_KP_8;
    event.key.keysym.mod = KMOD_NUM;
    SDL_PushEvent(&event);
    CallBuiltIn("io_handle");
    InputStep();
    EXPECT_EQ(CallBuiltIn("keyboard_check_pressed", {104}).Real(), 1); // vk_numpad8, not vk_up
    EXPECT_EQ(CallBuiltIn("keyboard_check", {38}).Real(), 0);
    CallBuiltIn("keyboard_set_numlock", {0});
    EXPECT_EQ(CallBuiltIn("keyboard_get_numlock").Real(), 0);
    // The built-in has to change SDL's own modifier state too, not just its own answer.
    EXPECT_EQ(SDL_GetModState() & KMOD_NUM, 0);
    // The modifier state belongs to the whole process and would carry over into later tests.
    SDL_SetModState(KMOD_NONE);
}

TEST_F(InputBuiltinsTest, MouseChecksAndClear)
{
    EXPECT_EQ(CallBuiltIn("mouse_check_button", {0}).Real(), 1); // mb_none
    // Button 0 asks for none and -1 for any, so with nothing held they answer 1 and 0.
    EXPECT_EQ(CallBuiltIn("mouse_check_button", {-1}).Real(), 0);
    for (int b = 1; b <= 3; ++b)
        IO_ButtonDownMessage(b, 0, 0);
    InputStep();
    EXPECT_EQ(CallBuiltIn("mouse_check_button", {-1}).Real(), 1);
    EXPECT_EQ(CallBuiltIn("mouse_check_button_pressed", {2}).Real(), 1);
    EXPECT_EQ(CallBuiltIn("mouse_check_button", {4}).Real(), 0);
    // Button 1 is held, yet a second argument of 10 is out of range and answers 0.
    EXPECT_EQ(IO_MouseCheckButton(1, 10), 0);
    // -1 clears all buttons at once, and the step below must not bring them back.
    CallBuiltIn("mouse_clear", {-1});
    EXPECT_EQ(CallBuiltIn("mouse_check_button", {0}).Real(), 1);
    InputStep();
    EXPECT_EQ(CallBuiltIn("mouse_check_button", {-1}).Real(), 0);
}

TEST_F(InputBuiltinsTest, WaitsReturnOnceAKeyOrButtonArrives)
{
    // Queued before the wait, which runs on this same thread: nothing else would supply a key to
    // end it.
    PlatformKeyboard_SendKey('W', false);
    CallBuiltIn("keyboard_wait");
    // Read from the message side, since no InputStep has run yet.
    EXPECT_EQ(g_Input.message.lastKey, 'W');
    PlatformMessages_Post({WM_LBUTTONDOWN, 0, MakePointParam(1, 1)});
    CallBuiltIn("mouse_wait");
    EXPECT_EQ(g_Input.message.lastButton[0], 1);
}

TEST_F(InputBuiltinsTest, JoysticksAnswerFromTheDeviceOrSayNothingIsThere)
{
    EXPECT_EQ(CallBuiltIn("joystick_exists", {1}).Real(), 0);
    // Directions are numeric keypad codes: 101 is keypad 5, the centre, which is also the answer
    // without a device.
    EXPECT_EQ(CallBuiltIn("joystick_direction", {1}).Real(), 101);
    EXPECT_EQ(CallBuiltIn("joystick_pov", {1}).Real(), -1);
    EXPECT_EQ(CallBuiltIn("joystick_name", {1}).GetText(), std::string());

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    // Three axes, four buttons and one hat, the counts that the built-ins should report.
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 3, 4, 1);
    ASSERT_GE(device, 0);
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    SDL_JoystickSetVirtualAxis(stick, 0, -32768); // full left
    SDL_JoystickSetVirtualAxis(stick, 1, 32767);  // full down
    SDL_JoystickSetVirtualButton(stick, 2, 1);
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_CENTERED);
    EXPECT_EQ(CallBuiltIn("joystick_exists", {1}).Real(), 1);
    // 97 is keypad 1, the lower left corner of the pad.
    EXPECT_EQ(CallBuiltIn("joystick_direction", {1}).Real(), 97); // down-left
    EXPECT_EQ(CallBuiltIn("joystick_axes", {1}).Real(), 3);
    EXPECT_EQ(CallBuiltIn("joystick_buttons", {1}).Real(), 4);
    EXPECT_EQ(CallBuiltIn("joystick_has_pov", {1}).Real(), 1);
    // Scripts count buttons from 1, so button 3 is SDL's index 2, the one pressed above.
    EXPECT_EQ(CallBuiltIn("joystick_check_button", {1, 3}).Real(), 1);
    EXPECT_EQ(CallBuiltIn("joystick_check_button", {1, 33}).Real(), 0);
    EXPECT_NEAR(CallBuiltIn("joystick_xpos", {1}).Real(), -1.0, 1e-9);
    EXPECT_EQ(CallBuiltIn("joystick_ypos", {1}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn("joystick_zpos", {1}).Real(), 0.0); // an axis at rest
    EXPECT_EQ(CallBuiltIn("joystick_pov", {1}).Real(), -1);
    // The hat is reported in degrees clockwise from up, with -1 for centred, so right is 90.
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_RIGHT);
    EXPECT_EQ(CallBuiltIn("joystick_pov", {1}).Real(), 90);
    EXPECT_EQ(CallBuiltIn("joystick_exists", {2}).Real(), 0); // only one joystick
    // The test's handle and the runner's own are closed before the device is detached and the
    // subsystem shut down.
    SDL_JoystickClose(stick);
    PlatformJoy_CloseAll();
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST_F(InputBuiltinsTest, VirtualKeyBuiltInsCheckTheirArguments)
{
    // Handles count from 1 while slots count from 0, so handle 1 is slot 0.
    EXPECT_EQ(CallBuiltIn("virtual_key_add", {0, 0, 10, 10, 'K'}).Real(), 1);
    EXPECT_EQ(VirtualKeys_Get(0)->right, 10);
    EXPECT_EQ(CallBuiltIn("virtual_key_add", {0, 0, 1, 1, "K"}).Real(), 0);
    EXPECT_NE(std::string(Error_LastText()).find("Illegal argument type"), std::string::npos);
    // The refused call must not have used up a slot: index 1 is still the first free one.
    EXPECT_EQ(VirtualKeys_FindFree(), 1);
    EXPECT_EQ(CallBuiltIn("virtual_key_add", {0, 0}).Real(), 0);

    CallBuiltIn("virtual_key_show", {1});
    // The state is a set of bits. Showing adds one and hiding removes it, while the in-use bit
    // stays until the key is deleted.
    EXPECT_EQ(VirtualKeys_Get(0)->state, kVirtualKeyInUse | kVirtualKeyShown);
    CallBuiltIn("virtual_key_hide", {1});
    EXPECT_EQ(VirtualKeys_Get(0)->state, kVirtualKeyInUse);
    // The table has 128 slots, so 200 cannot be a valid handle.
    CallBuiltIn("virtual_key_delete", {200});
    EXPECT_NE(std::string(Error_LastText()).find("Illegal virtual key handle"), std::string::npos);
    CallBuiltIn("Vesk_DeleteVirtualKey", {1});
    EXPECT_EQ(VirtualKeys_Get(0)->state, 0);

    // Slot 0 was freed just above, so the first call gets handle 1 again and the 128 calls fill
    // the table in order.
    for (int n = 0; n < 128; ++n)
        ASSERT_EQ(CallBuiltIn("virtual_key_add", {0, 0, 1, 1, 'A'}).Real(), n + 1);
    EXPECT_EQ(CallBuiltIn("virtual_key_add", {0, 0, 1, 1, 'A'}).Real(), 0); // the 129th
}

} // namespace
