/*
 * Drives the input state through its message calls and checks what the accessors report after a
 * step. Messages change a message copy, and InputStep brings it into the step copy that the
 * accessors read, so a test sends messages, steps, then asks. Pressed, released and wheel flags
 * last one step, while down flags and the keyboard string carry on. Virtual keys are a second
 * source: the step compares them with the pointer block and reports touches through the same key
 * and button accessors. The state is global, so the fixture resets it before each test.
 */
#include "runner/InputState.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/InputStep.h"
#include "runner/VirtualKeys.h"

namespace
{

class InputStateTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Input_ResetState();
        VirtualKeys_Free();
        // The process's first update carries the step copy back once; start
        // every test after it.
        InputStep();
    }
    void TearDown() override { VirtualKeys_Free(); }
};

TEST_F(InputStateTest, HeldKeyIsPressedOnceDownUntilReleasedAndRepeatsNeverPressAgain)
{
    IO_KeyDownMessage('A', 0, false);
    InputStep();
    EXPECT_EQ(IO_Key_Pressed('A'), 1);
    EXPECT_EQ(IO_Key_Down('A'), 1);
    for (int i = 0; i < 3; ++i)
    {
        // The last argument is true for a repeat sent while the key is held. A repeat keeps the
        // key down but must not raise the pressed flag again.
        IO_KeyDownMessage('A', 0, true);
        InputStep();
        EXPECT_EQ(IO_Key_Pressed('A'), 0);
        EXPECT_EQ(IO_Key_Down('A'), 1);
    }
    IO_KeyUpMessage('A', 0);
    InputStep();
    EXPECT_EQ(IO_Key_Released('A'), 1);
    EXPECT_EQ(IO_Key_Down('A'), 0);
    InputStep();
    EXPECT_EQ(IO_Key_Released('A'), 0);
}

TEST_F(InputStateTest, KeyPressAndReleaseBetweenStepsShowBothWithKeyUp)
{
    // Both messages arrive before the step, so it reports both edges of the tap although down is
    // already back to 0. Code that asked for down alone would miss the tap.
    IO_KeyDownMessage(32, 0, false);
    IO_KeyUpMessage(32, 0);
    InputStep();
    EXPECT_EQ(IO_Key_Pressed(32), 1);
    EXPECT_EQ(IO_Key_Released(32), 1);
    EXPECT_EQ(IO_Key_Down(32), 0);
}

TEST_F(InputStateTest, CurrentKeyFallsBackToTheKeyStillHeld)
{
    IO_KeyDownMessage('A', 0, false);
    IO_KeyDownMessage('B', 0, false);
    // With B up, the current key falls back to A, which is still held. A release does not touch
    // the last key, so that stays B.
    IO_KeyUpMessage('B', 0);
    InputStep();
    EXPECT_EQ(IO_CurrentKey_Get(), 'A');
    EXPECT_EQ(IO_LastKey_Get(), 'B');
    IO_KeyUpMessage('A', 0);
    InputStep();
    EXPECT_EQ(IO_CurrentKey_Get(), 0);
}

TEST_F(InputStateTest, KeyMappedAboveTheTableIsIgnored)
{
    // The key tables have 256 entries, so a key mapped to 300 must leave the last key and every
    // down flag alone.
    KeyMap_Set('Q', 300);
    IO_KeyDownMessage('Q', 0, false);
    InputStep();
    EXPECT_EQ(IO_LastKey_Get(), 0);
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(IO_Key_Down(k), 0);
    KeyMap_Set('W', 'E');
    IO_KeyDownMessage('W', 0, false);
    InputStep();
    EXPECT_EQ(IO_Key_Down('E'), 1);
    EXPECT_EQ(IO_Key_Down('W'), 0);
}

TEST_F(InputStateTest, AccessorsAnswerZeroOutsideTheirRanges)
{
    // Key 255 and button 1 are really held, so an index clamped into its table instead of refused
    // would make a sum nonzero.
    IO_KeyDownMessage(255, 0, false);
    IO_ButtonDownMessage(1, 0, 0);
    InputStep();
    for (int key : {-1, 256, 300})
        EXPECT_EQ(IO_Key_Down(key) + IO_Key_Pressed(key) + IO_Key_Released(key), 0);
    EXPECT_EQ(IO_Button_Down(0, 0) + IO_Button_Down(4, 0) + IO_Button_Down(1, 10) + IO_Button_Down(1, -1), 0);
    EXPECT_EQ(IO_WheelUp(10) + IO_CurrentButton_Get(-1) + IO_LastButton_Get(10), 0);
}

TEST_F(InputStateTest, KeyboardStringTypingBackspaceAndControlCharacters)
{
    // 0x0410 is appended after "hi", the tab (9) adds nothing, and the backspace (8) then removes
    // 0x0410. Had the tab been stored, the backspace would have taken the tab instead.
    for (uint16_t unit :
         {uint16_t('h'), uint16_t('i'), uint16_t(0x0410), uint16_t(9), uint16_t(8), uint16_t('!')})
        IO_CharMessage(unit);
    InputStep();
    EXPECT_EQ(IO_KeyboardString_Get(), "hi!");
    EXPECT_EQ(IO_LastChar_Get(), '!');
    IO_CharMessage(0x0410);
    InputStep();
    // The string is held in 16-bit units and handed out as UTF-8, where 0x0410 becomes the two
    // bytes D0 90.
    EXPECT_EQ(IO_KeyboardString_Get(), "hi!\xD0\x90");
    // Four characters are left, so the fifth backspace meets an empty string and must change
    // nothing.
    for (int i = 0; i < 5; ++i)
        IO_CharMessage(8);
    InputStep();
    EXPECT_EQ(IO_KeyboardString_Get(), "");
}

TEST_F(InputStateTest, KeyboardStringOverflowKeepsTheLastCharacterBeforeIt)
{
    // The 1022 characters and z fill the string. The x no longer fits, so the string starts again
    // from its last character as "zx", and y makes it "zxy".
    for (int i = 0; i < 1022; ++i)
        IO_CharMessage('a');
    IO_CharMessage('z'); // the 1023rd character
    IO_CharMessage('x');
    IO_CharMessage('y');
    InputStep();
    EXPECT_EQ(IO_KeyboardString_Get(), "zxy");
}

TEST_F(InputStateTest, KeyboardStringSetByScriptIsCutTo1024AndReachesTheMessageCopy)
{
    // A script may set 1024 characters, one more than typing can reach. The getter shows the new
    // string at once, with no step between.
    IO_KeyboardString_Set(std::string(2000, 'k').c_str());
    EXPECT_EQ(IO_KeyboardString_Get().size(), 1024u);
    IO_KeyboardString_Set("ab");
    // The c lands after "ab" because the setter also wrote the message copy; otherwise the step
    // would replace "ab" with that copy's older text.
    IO_CharMessage('c');
    InputStep();
    EXPECT_EQ(IO_KeyboardString_Get(), "abc");
    IO_KeyboardString_Set(nullptr);
    EXPECT_EQ(IO_KeyboardString_Get(), "");
}

TEST_F(InputStateTest, ScriptSettingsBeforeTheFirstStepSurviveIt)
{
    // The reset makes the next step count as the first again, undoing the one spent in SetUp. That
    // step carries the step copy into the message copy first, so values set before it are not
    // overwritten.
    Input_ResetState();
    IO_KeyboardString_Set("kept");
    g_Input.step.keyDown[int('K')] = 1;
    InputStep();
    EXPECT_EQ(IO_KeyboardString_Get(), "kept");
    EXPECT_EQ(IO_Key_Down('K'), 1);
}

TEST_F(InputStateTest, MouseClickWithinOneStepShowsReleasedButNotPressed)
{
    // Unlike a key tap, a click within one step loses its pressed flag and keeps the released one.
    // Keys and buttons follow different rules here and must not be merged.
    IO_ButtonDownMessage(2, 5, 6);
    IO_ButtonUpMessage(2, 5, 6);
    InputStep();
    EXPECT_EQ(IO_Button_Pressed(2, 0), 0);
    EXPECT_EQ(IO_Button_Released(2, 0), 1);
    EXPECT_EQ(IO_CurrentButton_Get(0), 0);
    EXPECT_EQ(IO_LastButton_Get(0), 2);
}

TEST_F(InputStateTest, MouseButtonsWheelAndPositionOverSteps)
{
    IO_MouseMoveMessage(40, 50);
    IO_ButtonDownMessage(1, 40, 50);
    IO_WheelUpMessage();
    InputStep();
    EXPECT_EQ(IO_Button_Pressed(1, 0), 1);
    EXPECT_EQ(IO_Button_Down(1, 0), 1);
    EXPECT_EQ(IO_WheelUp(0), 1);
    EXPECT_EQ(IO_WheelDown(0), 0);
    EXPECT_EQ(IO_MouseWindowX(0), 40);
    EXPECT_EQ(IO_MouseWindowY(0), 50);
    // Bit 31 marks the pointer as held, the same bit that Touch sets for the virtual keys.
    EXPECT_EQ(g_InputBlock.records[0].flags, 0x80000003u);
    // The wheel has no release message: its flag goes by itself after one step, while the button
    // stays down until its up message.
    InputStep();
    EXPECT_EQ(IO_Button_Pressed(1, 0), 0);
    EXPECT_EQ(IO_Button_Down(1, 0), 1);
    EXPECT_EQ(IO_WheelUp(0), 0);
    IO_ButtonUpMessage(1, 41, 51);
    InputStep();
    EXPECT_EQ(IO_Button_Released(1, 0), 1);
    EXPECT_EQ(IO_Button_Down(1, 0), 0);
    // The release clears the whole word, not just the held bit.
    EXPECT_EQ(g_InputBlock.records[0].flags, 0u);
}

TEST_F(InputStateTest, ClearForgetsKeysStringAndDevice0ButtonsButNotOtherDevices)
{
    IO_KeyDownMessage('A', 0, false);
    IO_CharMessage('a');
    IO_ButtonDownMessage(3, 0, 0);
    InputStep();
    g_Input.step.buttonDown[1 * kMouseButtons] = 1; // device 1, button 1
    // The checks below come before any step, because the clear acts on the step copy at once.
    IO_Clear();
    EXPECT_EQ(IO_Key_Down('A'), 0);
    EXPECT_EQ(IO_KeyboardString_Get(), "");
    EXPECT_EQ(IO_Button_Down(3, 0), 0);
    EXPECT_EQ(IO_Button_Down(1, 1), 1);
    InputStep();
    EXPECT_EQ(IO_Key_Down('A'), 0); // the message copy was cleared too
}

TEST_F(InputStateTest, SettersFollowTheirRules)
{
    // Key 300 and button 4 lie outside their ranges, and both read back as 0, the value from
    // before the call.
    IO_CurrentKey_Set(300);
    EXPECT_EQ(IO_CurrentKey_Get(), 0);
    IO_CurrentKey_Set(65);
    EXPECT_EQ(IO_CurrentKey_Get(), 65);
    IO_CurrentButton_Set(4, 0);
    EXPECT_EQ(IO_CurrentButton_Get(0), 0);
    IO_LastButton_Set(2, 9);
    EXPECT_EQ(IO_LastButton_Get(9), 2);
    // Z reaches the message copy alone, as no step follows. Setting the last key to 0 also zeroes
    // that copy's current key, which would otherwise still be Z.
    IO_KeyDownMessage('Z', 0, false);
    IO_LastKey_Set(0);
    EXPECT_EQ(g_Input.message.currentKey, 0);
}

// ---- virtual keys ----

// A pointer held down (bit 31) until Lift.
void Touch(int x, int y)
{
    // Record 5 keeps the touch apart from record 0, which the mouse messages write.
    g_InputBlock.records[5] = {kPointerDown, x, y, 0, 0};
}
void Lift()
{
    // The position stays behind, so a virtual key must test the held bit and not just the
    // coordinates.
    g_InputBlock.records[5].flags = 0;
}

TEST_F(InputStateTest, VirtualKeyTouchedOneFrameIsPressedThenReleasedNeverDown)
{
    VirtualKeys_Create();
    // The initialiser gives state, index, the rectangle from 10,10 to 30,30, its size of 20, and
    // at the end the key code and mouse button. The index is read from the record before it is
    // overwritten, so the slot keeps its number.
    VirtualKey* key = VirtualKeys_Get(VirtualKeys_FindFree());
    *key = {kVirtualKeyInUse, key->index, 10, 10, 30, 30, 20, 20, 0, 0, 'V', 0};
    Touch(15, 15);
    InputStep();
    // The lift does not affect the two checks below, which read the step already taken; it counts
    // from the next step.
    Lift();
    EXPECT_EQ(IO_Key_Pressed('V'), 1);
    EXPECT_EQ(IO_Key_Down('V'), 0);
    InputStep();
    EXPECT_EQ(IO_Key_Released('V'), 1);
    EXPECT_EQ(IO_Key_Down('V'), 0);
}

TEST_F(InputStateTest, VirtualKeyHeldIsDownFromTheNextStepAndEveryRecordResponds)
{
    VirtualKeys_Create();
    // The last of the 128 records answers as well as the first.
    VirtualKey* key = VirtualKeys_Get(127);
    *key = {kVirtualKeyInUse, 127, 0, 0, 10, 10, 10, 10, 0, 0, 0, 2};
    Touch(5, 5);
    for (int frame = 0; frame < 3; ++frame)
    {
        // Frame 0 gives pressed 1 and down 0, frames 1 and 2 give pressed 0 and down 1. A virtual
        // key is thus down one step later than a real one, which is down in the step of its press.
        InputStep();
        EXPECT_EQ(IO_Button_Pressed(2, 0), frame == 0 ? 1 : 0);
        EXPECT_EQ(IO_Button_Down(2, 0), frame == 0 ? 0 : 1);
    }
    Lift();
    InputStep();
    EXPECT_EQ(IO_Button_Released(2, 0), 1);
}

TEST_F(InputStateTest, VirtualKeysMapTouchesThroughTheGuiTransform)
{
    VirtualKeys_Create();
    *VirtualKeys_Get(0) = {kVirtualKeyInUse, 0, 100, 100, 110, 110, 10, 10, 0, 0, 'G', 0};
    // The transform doubles the touch, so 52 becomes 104 and falls inside the key's 100 to 110.
    // Without it the touch would miss.
    VirtualKeys_SetGuiTransform(2, 0, 0, 2, 0, 0);
    Touch(52, 52);
    InputStep();
    EXPECT_EQ(IO_Key_Pressed('G'), 1);
    // The transform is put back to the identity so that later touches are taken as they are.
    VirtualKeys_SetGuiTransform(1, 0, 0, 1, 0, 0);
}

TEST_F(InputStateTest, VirtualKeysFromTheOptionsFileBeforeIoInitSurviveIt)
{
    VirtualKeyIniSource ini;
    ini.readInt = [](const char* section, const char* key, int fallback)
    {
        std::string s = section, k = key;
        if (s == "IO_VIRTUAL_BUTTONS" && k == "NUM_BUTTONS") return 3;
        if (s == "IO_BUTTON_1" && k == "X") return 7;
        if (k == "W" || k == "H") return 4;
        return fallback;
    };
    ini.readString = [](const char* section, const char* key, const char*) -> std::string
    {
        std::string s = section, k = key;
        // These are three forms of key text: VK_ENTER is looked up as a constant, the single
        // letter q gives its own character code, and the third text names no key and gives 0.
        if (k == "KEY") return s == "IO_BUTTON_0" ? "VK_ENTER" : s == "IO_BUTTON_1" ? "q" : " MB";
        if (k == "BUTTON" && s == "IO_BUTTON_2") return "MB_RIGHT";
        return "";
    };
    ini.findConstant = [](const char* name, double* value)
    {
        std::string n = name;
        // The extra 256 shows that the constant is cut to its low byte: 269 becomes 13.
        if (n == "VK_ENTER")
        {
            *value = 13 + 256;
            return true;
        }
        if (n == "MB_RIGHT")
        {
            *value = 2;
            return true;
        }
        return false;
    };
    VirtualKeys_LoadIni(ini);
    // The keys are already loaded at this point, so IO_Start must keep them and not begin with an
    // empty set.
    IO_Start();
    EXPECT_EQ(VirtualKeys_Get(0)->key, 13);
    EXPECT_EQ(VirtualKeys_Get(1)->key, 'q');
    // The right edge is X plus W, here 7 + 4 = 11.
    EXPECT_EQ(VirtualKeys_Get(1)->right, 11);
    EXPECT_EQ(VirtualKeys_Get(2)->key, 0);
    EXPECT_EQ(VirtualKeys_Get(2)->button, 2);
    EXPECT_EQ(VirtualKeys_Get(2)->state, kVirtualKeyInUse);
    EXPECT_EQ(VirtualKeys_FindFree(), 3);
    IO_End();
    EXPECT_FALSE(VirtualKeys_Exists());
}

TEST_F(InputStateTest, ShownVirtualKeysAreDrawnScaledIntoTheDisplayRectangle)
{
    VirtualKeys_Create();
    *VirtualKeys_Get(0) = {kVirtualKeyInUse | kVirtualKeyShown, 0, 0, 0, 50, 25, 50, 25, 0, 0, 'A', 0};
    *VirtualKeys_Get(1) = {kVirtualKeyInUse, 1, 0, 0, 50, 25, 50, 25, 0, 0, 'B', 0};
    // Both keys are in use, but key 1 lacks the shown flag and gives no quad. For key 0 the
    // numbers come to a scale of 2 and an offset of 10: right is 10 + 50 * 2 = 110 and bottom is
    // 25 * 2 = 50.
    auto quads = VirtualKeys_ShownQuads(100, 50, 220, 100, 10, 0);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].left, 10);
    EXPECT_FLOAT_EQ(quads[0].right, 110);
    EXPECT_FLOAT_EQ(quads[0].bottom, 50);
}

} // namespace

#include "core/Constant.h"

namespace
{

TEST(VirtualKeysIni, KeyNamesComeFromTheConstantsTableWithoutALookupGiven)
{
    // These tests have no fixture, so each frees the keys itself before and after.
    VirtualKeys_Free();
    // The name is added in lower case and asked for in upper case, so the lookup must ignore case.
    Code_Constant_AddReal("vk_up", 38);
    VirtualKeyIniSource ini;
    ini.readInt = [](const char* section, const char* key, int fallback) {
        return std::string(section) == "IO_VIRTUAL_BUTTONS" && std::string(key) == "NUM_BUTTONS" ? 1
                                                                                                 : fallback;
    };
    ini.readString = [](const char*, const char* key, const char*) -> std::string
    { return std::string(key) == "KEY" ? "VK_UP" : ""; };
    VirtualKeys_LoadIni(ini);
    EXPECT_EQ(VirtualKeys_Get(0)->key, 38);
    VirtualKeys_Free();
}

} // namespace

namespace
{

TEST(VirtualKeysIni, KeysAtTheEndsOfTheRangeReachToTheEndWithoutWrapping)
{
    // 2147483600 + 100 passes INT32_MAX, 2147483647, so the edge stops there instead of turning
    // negative; the negative case stops at INT32_MIN in the same way.
    struct Case
    {
        int32_t start, extent, edge;
    } cases[] = {
        {10, 4, 14},
        {2147483600, 100, INT32_MAX},
        {-2147483600, -100, INT32_MIN},
        {INT32_MAX, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases)
    {
        VirtualKeys_Free();
        VirtualKeyIniSource ini;
        // The lambda refers to the case itself, which works because the source lasts no longer
        // than this pass of the loop.
        ini.readInt = [&c](const char* section, const char* key, int fallback)
        {
            const std::string k = key;
            if (std::string(section) == "IO_VIRTUAL_BUTTONS") return k == "NUM_BUTTONS" ? 1 : fallback;
            return k == "X" || k == "Y" ? c.start : k == "W" || k == "H" ? c.extent : fallback;
        };
        ini.readString = [](const char*, const char*, const char*) { return std::string(); };
        VirtualKeys_LoadIni(ini);
        EXPECT_EQ(VirtualKeys_Get(0)->right, c.edge) << c.start << " + " << c.extent;
        EXPECT_EQ(VirtualKeys_Get(0)->bottom, c.edge) << c.start << " + " << c.extent;
    }
    VirtualKeys_Free();
}

} // namespace
