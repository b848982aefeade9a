/*
 * Pushes SDL events and checks the Windows-style messages that come out of the platform queue,
 * along with the key state and the clipboard. The fixture starts video and empties the message
 * queue and keyboard state around each test, because these are shared by the process. A typical
 * test queues events with PushKey or SDL_PushEvent, takes the translated messages with Drain, and
 * compares their wParam and lParam bits. Synthetic keys skip SDL events and enter through
 * PlatformKeyboard_SendKey.
 */
#include "platform/window/PlatformWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/PlatformKeyboard.h"

namespace
{

class PlatformEventsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform_StartVideo());
        PlatformMessages_Clear();
        PlatformKeyboard_Reset();
    }
    void TearDown() override
    {
        PlatformMessages_Clear();
        PlatformKeyboard_Reset();
        // SDL keeps its own modifier state, which the platform keyboard reset is not relied on to
        // clear; a modifier left there could change the next test's keys.
        SDL_SetModState(KMOD_NONE);
    }
    static void PushKey(SDL_Scancode scancode, bool down, bool repeat = false)
    {
        // Zeroed, so the fields not set below, such as the modifiers, hold no stray values.
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }
    static std::vector<PlatformMessage> Drain()
    {
        std::vector<PlatformMessage> messages;
        PlatformMessage message;
        // Peek has to take each message off the queue, or this loop would not end.
        while (PlatformMessages_Peek(&message))
            messages.push_back(message);
        return messages;
    }
};

TEST_F(PlatformEventsTest, KeysBecomeVirtualKeyMessagesWithTheirBits)
{
    struct Case
    {
        SDL_Scancode scancode;
        uint64_t vk;
        // The left arrow and keypad 4 both arrive as virtual key 37, and only the extended bit
        // tells them apart. Right Ctrl likewise shares 17 with the left one and is marked
        // extended.
        bool extended;
    } cases[] = {
        {SDL_SCANCODE_A, 'A', false},         {SDL_SCANCODE_7, '7', false},   {SDL_SCANCODE_F5, 116, false},
        {SDL_SCANCODE_LEFT, 37, true},        {SDL_SCANCODE_RCTRL, 17, true}, {SDL_SCANCODE_KP_4, 37, false},
        {SDL_SCANCODE_SEMICOLON, 186, false},
    };
    for (const Case& c : cases)
    {
        PushKey(c.scancode, true);
        PushKey(c.scancode, false);
        std::vector<PlatformMessage> messages = Drain();
        ASSERT_EQ(messages.size(), 2u) << c.vk;
        EXPECT_EQ(messages[0].message, WM_KEYDOWN);
        EXPECT_EQ(messages[0].wParam, c.vk);
        EXPECT_EQ((messages[0].lParam & kKeyExtendedBit) != 0, c.extended) << c.vk;
        EXPECT_EQ(messages[1].message, WM_KEYUP);
        EXPECT_NE(messages[1].lParam & kKeyUpBit, 0);
    }
}

TEST_F(PlatformEventsTest, ShiftSidesCarryTheirScanCodesAndRepeatsAreMarked)
{
    PushKey(SDL_SCANCODE_RSHIFT, true);
    PushKey(SDL_SCANCODE_RSHIFT, true, true);
    std::vector<PlatformMessage> messages = Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].wParam, uint64_t(VK_SHIFT));
    // The message names only VK_SHIFT, so the side has to be read from the scan code, eight bits
    // starting at kKeyScanShift.
    EXPECT_EQ((messages[0].lParam >> kKeyScanShift) & 0xFF, kScanRightShift);
    EXPECT_EQ(messages[0].lParam & kKeyRepeatBit, 0);
    EXPECT_NE(messages[1].lParam & kKeyRepeatBit, 0);
    // Bit 0x8000 means the key is down. It is set for the side as well as for the general Shift
    // key.
    EXPECT_NE(PlatformKeyboard_GetKeyState(VK_RSHIFT) & 0x8000, 0);
    EXPECT_NE(PlatformKeyboard_GetKeyState(VK_SHIFT) & 0x8000, 0);
    PushKey(SDL_SCANCODE_RSHIFT, false);
    // PushKey only queues the release in SDL; draining processes it before the state is read.
    Drain();
    EXPECT_EQ(PlatformKeyboard_GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(PlatformEventsTest, AltMakesSystemKeysAndAltEnterTheKeyMenu)
{
    PushKey(SDL_SCANCODE_LALT, true);
    PushKey(SDL_SCANCODE_RETURN, true);
    std::vector<PlatformMessage> messages = Drain();
    // Two key messages for two presses, plus the menu command that Alt+Enter adds. Its lParam 13
    // is the carriage return character.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(messages[1].message, WM_SYSKEYDOWN);
    EXPECT_EQ(messages[1].wParam, uint64_t(VK_RETURN));
    EXPECT_EQ(messages[2].message, WM_SYSCOMMAND);
    EXPECT_EQ(messages[2].wParam, SC_KEYMENU);
    EXPECT_EQ(messages[2].lParam, 13);
}

TEST_F(PlatformEventsTest, TextAndBackspaceBecomeCharacters)
{
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "a\xD0\x90\xF0\x9F\x98\x80", sizeof text.text.text);
    SDL_PushEvent(&text);
    PushKey(SDL_SCANCODE_BACKSPACE, true);
    std::vector<uint64_t> chars;
    for (const PlatformMessage& m : Drain())
        if (m.message == WM_CHAR) chars.push_back(m.wParam);
    // Characters are UTF-16 units. The bytes D0 90 decode to 0x410, which fits in one unit. F0 9F
    // 98 80 decode to 0x1F600, which needs a pair: 0x1F600 - 0x10000 = 0xF600, giving 0xD800 +
    // 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00. Backspace sends no text event, so its 8 comes
    // from the key press.
    EXPECT_EQ(chars, (std::vector<uint64_t>{'a', 0x410, 0xD83D, 0xDE00, 8}));
}

TEST_F(PlatformEventsTest, MouseEventsBecomeClientMessages)
{
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.x = 17;
    event.button.y = -3;
    SDL_PushEvent(&event);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    SDL_PushEvent(&wheel);
    std::vector<PlatformMessage> messages = Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, WM_RBUTTONDOWN);
    EXPECT_EQ(PointParamX(messages[0].lParam), 17);
    // Coordinates are signed: -3 must not come back as 65533.
    EXPECT_EQ(PointParamY(messages[0].lParam), -3);
    EXPECT_EQ(messages[1].message, WM_MOUSEWHEEL);
    // The wheel distance is the signed upper half of wParam's low 32 bits, 120 for one step, so -2
    // steps give -240.
    EXPECT_EQ(int16_t((messages[1].wParam >> 16) & 0xFFFF), -240);
}

TEST_F(PlatformEventsTest, SyntheticKeysQueueTheirMessagesAndCharacters)
{
    PlatformKeyboard_SendKey('Q', false);
    PlatformKeyboard_SendKey(VK_NUMLOCK, false);
    PlatformKeyboard_SendKey(VK_NUMLOCK, true);
    std::vector<PlatformMessage> messages = Drain();
    // Num Lock queues messages too, so only a minimum is asked for and just the first two are
    // examined.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, WM_KEYDOWN);
    EXPECT_EQ(messages[0].wParam, uint64_t('Q'));
    EXPECT_EQ(messages[1].message, WM_CHAR);
    // No Shift is down, so the key 'Q' types a lower-case character.
    EXPECT_EQ(messages[1].wParam, uint64_t('q'));
    // Exactly 1: the low bit says Num Lock is toggled on, and the down bit is clear because the
    // key was released.
    EXPECT_EQ(PlatformKeyboard_GetKeyState(VK_NUMLOCK), 1);
}

TEST_F(PlatformEventsTest, ClipboardHoldsUtf8Text)
{
    PlatformClipboard_SetText("h\xC3\xA9llo");
    EXPECT_TRUE(PlatformClipboard_HasText());
    EXPECT_EQ(PlatformClipboard_GetText(), "h\xC3\xA9llo");
}

} // namespace
