#include "platform/input/PlatformKeyboard.h"

#include <array>

#include "platform/input/KeyTranslate.h"
#include "platform/window/PlatformWindow.h"

namespace
{

struct KeyboardPlatform
{
    std::array<bool, 256> down{};
    std::array<bool, 256> toggled{};
};
KeyboardPlatform g_keys;

bool InRange(int vk)
{
    return vk >= 0 && vk < 256;
}

// The generic Shift, Control and Alt codes are down while either side is.
void RefreshGenericModifiers()
{
    g_keys.down[VK_SHIFT] = g_keys.down[VK_LSHIFT] || g_keys.down[VK_RSHIFT];
    g_keys.down[VK_CONTROL] = g_keys.down[VK_LCONTROL] || g_keys.down[VK_RCONTROL];
    g_keys.down[VK_MENU] = g_keys.down[VK_LMENU] || g_keys.down[VK_RMENU];
}

struct ScancodeKey
{
    SDL_Scancode scancode;
    int vk;
    bool extended;
};

// Keys whose code does not follow from a range of scancodes.
constexpr ScancodeKey kKeyTable[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, false},
    {SDL_SCANCODE_TAB, VK_TAB, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, false},
    {SDL_SCANCODE_MINUS, 189, false},
    {SDL_SCANCODE_EQUALS, 187, false},
    {SDL_SCANCODE_LEFTBRACKET, 219, false},
    {SDL_SCANCODE_RIGHTBRACKET, 221, false},
    {SDL_SCANCODE_BACKSLASH, 220, false},
    {SDL_SCANCODE_NONUSHASH, 220, false},
    {SDL_SCANCODE_SEMICOLON, 186, false},
    {SDL_SCANCODE_APOSTROPHE, 222, false},
    {SDL_SCANCODE_GRAVE, 192, false},
    {SDL_SCANCODE_COMMA, 188, false},
    {SDL_SCANCODE_PERIOD, 190, false},
    {SDL_SCANCODE_SLASH, 191, false},
    {SDL_SCANCODE_CAPSLOCK, 20, false},
    {SDL_SCANCODE_PRINTSCREEN, 44, true},
    {SDL_SCANCODE_SCROLLLOCK, 145, false},
    {SDL_SCANCODE_PAUSE, 19, false},
    {SDL_SCANCODE_INSERT, 45, true},
    {SDL_SCANCODE_HOME, 36, true},
    {SDL_SCANCODE_PAGEUP, 33, true},
    {SDL_SCANCODE_DELETE, 46, true},
    {SDL_SCANCODE_END, 35, true},
    {SDL_SCANCODE_PAGEDOWN, 34, true},
    {SDL_SCANCODE_RIGHT, 39, true},
    {SDL_SCANCODE_LEFT, 37, true},
    {SDL_SCANCODE_DOWN, 40, true},
    {SDL_SCANCODE_UP, 38, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, true},
    {SDL_SCANCODE_KP_DIVIDE, 111, true},
    {SDL_SCANCODE_KP_MULTIPLY, 106, false},
    {SDL_SCANCODE_KP_MINUS, 109, false},
    {SDL_SCANCODE_KP_PLUS, 107, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, true},
    {SDL_SCANCODE_NONUSBACKSLASH, 226, false},
    {SDL_SCANCODE_APPLICATION, 93, true},
    {SDL_SCANCODE_LGUI, 91, true},
    {SDL_SCANCODE_RGUI, 92, true},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, false},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, false},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, true},
    {SDL_SCANCODE_LALT, VK_MENU, false},
    {SDL_SCANCODE_RALT, VK_MENU, true},
};

// Keypad keys 1..9, 0 and the decimal point: numpad codes with NumLock on,
// the navigation keys they double as with it off.
struct KeypadKey
{
    SDL_Scancode scancode;
    int numLockOn;
    int numLockOff;
};
constexpr KeypadKey kKeypadTable[] = {
    {SDL_SCANCODE_KP_1, 97, 35},  {SDL_SCANCODE_KP_2, 98, 40},       {SDL_SCANCODE_KP_3, 99, 34},
    {SDL_SCANCODE_KP_4, 100, 37}, {SDL_SCANCODE_KP_5, 101, 12},      {SDL_SCANCODE_KP_6, 102, 39},
    {SDL_SCANCODE_KP_7, 103, 36}, {SDL_SCANCODE_KP_8, 104, 38},      {SDL_SCANCODE_KP_9, 105, 33},
    {SDL_SCANCODE_KP_0, 96, 45},  {SDL_SCANCODE_KP_PERIOD, 110, 46},
};

// The side-specific code of a modifier key event, 0 for other keys.
int SideSpecificCode(SDL_Scancode scancode)
{
    switch (scancode)
    {
    case SDL_SCANCODE_LSHIFT:
        return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
        return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL:
        return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL:
        return VK_RCONTROL;
    case SDL_SCANCODE_LALT:
        return VK_LMENU;
    case SDL_SCANCODE_RALT:
        return VK_RMENU;
    default:
        return 0;
    }
}

// The character a key gives by itself (without a text-input event): the
// control characters that typing produces.
int ControlCharacter(int vk)
{
    switch (vk)
    {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
        return vk;
    default:
        return 0;
    }
}

void AppendUtf8AsUtf16(const char* text, std::vector<PlatformMessage>& out)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p)
    {
        uint32_t cp = *p;
        int extra = 0;
        if (cp >= 0xF0)
        {
            cp &= 0x07;
            extra = 3;
        }
        else if (cp >= 0xE0)
        {
            cp &= 0x0F;
            extra = 2;
        }
        else if (cp >= 0xC0)
        {
            cp &= 0x1F;
            extra = 1;
        }
        ++p;
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p)
            cp = (cp << 6) | (*p & 0x3F);
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            out.push_back({WM_CHAR, 0xD800 + (cp >> 10), 1});
            out.push_back({WM_CHAR, 0xDC00 + (cp & 0x3FF), 1});
        }
        else
        {
            out.push_back({WM_CHAR, cp, 1});
        }
    }
}

} // namespace

void KeyState_Set(int vk, bool down)
{
    if (!InRange(vk)) return;
    if (down && !g_keys.down[vk]) g_keys.toggled[vk] = !g_keys.toggled[vk];
    g_keys.down[vk] = down;
    RefreshGenericModifiers();
}

bool KeyState_IsDown(int vk)
{
    return InRange(vk) && g_keys.down[vk];
}
bool KeyState_NumLock()
{
    return g_keys.toggled[VK_NUMLOCK];
}

namespace
{

// The lock keys and the modifier bit that holds each one's toggle.
struct LockKey
{
    int vk;
    SDL_Keymod mod;
};
constexpr LockKey kLockKeys[] = {{VK_NUMLOCK, KMOD_NUM}, {VK_CAPITAL, KMOD_CAPS}, {VK_SCROLL, KMOD_SCROLL}};

void ReadLockToggles(SDL_Keymod mod)
{
    for (const LockKey& lock : kLockKeys)
        g_keys.toggled[lock.vk] = (mod & lock.mod) != 0;
}

// The lock toggles are the system's: SDL keeps them from the keyboard itself,
// including the state they were in before the game started (NumLock is
// usually on), so they are taken from it while video runs.
void RefreshLockToggles()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) ReadLockToggles(SDL_GetModState());
}

// Keeps SDL's own modifier state in step with a synthetic lock key press.
void SyncLockTogglesWithSDL()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    int mod = SDL_GetModState();
    for (const LockKey& lock : kLockKeys)
        mod = g_keys.toggled[lock.vk] ? (mod | lock.mod) : (mod & ~lock.mod);
    SDL_SetModState(SDL_Keymod(mod));
}

} // namespace

int KeyTranslate_VirtualKey(SDL_Scancode scancode, bool numLock, int* scanBits, bool* extended)
{
    *scanBits = int(scancode) & 0xFF;
    *extended = false;
    if (scancode == SDL_SCANCODE_LSHIFT) *scanBits = kScanLeftShift;
    if (scancode == SDL_SCANCODE_RSHIFT) *scanBits = kScanRightShift;
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return 112 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return 124 + (scancode - SDL_SCANCODE_F13);
    for (const KeypadKey& key : kKeypadTable)
        if (key.scancode == scancode) return numLock ? key.numLockOn : key.numLockOff;
    for (const ScancodeKey& key : kKeyTable)
    {
        if (key.scancode == scancode)
        {
            *extended = key.extended;
            return key.vk;
        }
    }
    return 0;
}

void KeyTranslate_KeyMessages(int vk, int scanBits, bool extended, bool up, bool repeat, bool altHeld,
                              std::vector<PlatformMessage>& out)
{
    // Alt held (or Alt itself, or F10) makes the system-key variants.
    bool system = altHeld || vk == VK_MENU || vk == VK_F10;
    uint32_t message = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
    int64_t lParam = 1 | (int64_t(scanBits & 0xFF) << kKeyScanShift);
    if (extended) lParam |= kKeyExtendedBit;
    if (altHeld) lParam |= kKeyAltBit;
    if (repeat || up) lParam |= kKeyRepeatBit;
    if (up) lParam |= kKeyUpBit;
    out.push_back({message, uint64_t(vk), lParam});
    if (up) return;
    if (system && vk == VK_RETURN) out.push_back({WM_SYSCOMMAND, SC_KEYMENU, VK_RETURN});
    int ch = ControlCharacter(vk);
    if (ch != 0 && !altHeld) out.push_back({WM_CHAR, uint64_t(ch), 1});
}

bool KeyTranslate_Event(const SDL_Event& event, std::vector<PlatformMessage>& out)
{
    if (event.type == SDL_TEXTINPUT)
    {
        AppendUtf8AsUtf16(event.text.text, out);
        return true;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    bool up = event.type == SDL_KEYUP;
    SDL_Scancode scancode = event.key.keysym.scancode;
    int scanBits = 0;
    bool extended = false;
    // The event carries the lock toggles as they stood when the key went.
    ReadLockToggles(SDL_Keymod(event.key.keysym.mod));
    int vk = KeyTranslate_VirtualKey(scancode, KeyState_NumLock(), &scanBits, &extended);
    if (vk == 0) return true;
    int side = SideSpecificCode(scancode);
    bool wasDown = KeyState_IsDown(side != 0 ? side : vk);
    KeyState_Set(side != 0 ? side : vk, !up);
    ReadLockToggles(SDL_Keymod(event.key.keysym.mod));
    bool altHeld = KeyState_IsDown(VK_MENU) && !(up && vk == VK_MENU);
    KeyTranslate_KeyMessages(vk, scanBits, extended, up, !up && (event.key.repeat != 0 || wasDown), altHeld,
                             out);
    return true;
}

int16_t PlatformKeyboard_GetKeyState(int vk)
{
    if (!InRange(vk)) return 0;
    RefreshLockToggles();
    int16_t state = g_keys.down[vk] ? int16_t(0x8000) : 0;
    if (g_keys.toggled[vk]) state |= 1;
    return state;
}

int16_t PlatformKeyboard_GetAsyncKeyState(int vk)
{
    return PlatformKeyboard_GetKeyState(vk);
}

void PlatformKeyboard_SendKey(int vk, bool up)
{
    if (!InRange(vk) || vk == 0) return;
    // A synthetic modifier press is the left-hand key unless a side is named.
    int side = 0;
    int generic = vk;
    bool extended = false;
    int scanBits = 0;
    switch (vk)
    {
    case VK_SHIFT:
        side = VK_LSHIFT;
        break;
    case VK_CONTROL:
        side = VK_LCONTROL;
        break;
    case VK_MENU:
        side = VK_LMENU;
        break;
    case VK_LSHIFT:
    case VK_RSHIFT:
        side = vk;
        generic = VK_SHIFT;
        break;
    case VK_LCONTROL:
    case VK_RCONTROL:
        side = vk;
        generic = VK_CONTROL;
        break;
    case VK_LMENU:
    case VK_RMENU:
        side = vk;
        generic = VK_MENU;
        break;
    default:
        break;
    }
    if (side == VK_LSHIFT) scanBits = kScanLeftShift;
    if (side == VK_RSHIFT) scanBits = kScanRightShift;
    if (side == VK_RCONTROL || side == VK_RMENU) extended = true;
    int stateKey = side != 0 ? side : generic;
    bool wasDown = KeyState_IsDown(stateKey);
    RefreshLockToggles();
    KeyState_Set(stateKey, !up);
    SyncLockTogglesWithSDL();
    bool altHeld = KeyState_IsDown(VK_MENU) && !(up && generic == VK_MENU);
    std::vector<PlatformMessage> messages;
    KeyTranslate_KeyMessages(generic, scanBits, extended, up, !up && wasDown, altHeld, messages);
    // Typing a letter, digit or space also gives its character, as the
    // translation of a real key would.
    bool shift = KeyState_IsDown(VK_SHIFT) != ((PlatformKeyboard_GetKeyState(VK_CAPITAL) & 1) != 0);
    if (!up && !altHeld && !KeyState_IsDown(VK_CONTROL))
    {
        if (generic >= 'A' && generic <= 'Z')
            messages.push_back({WM_CHAR, uint64_t(shift ? generic : generic + 32), 1});
        else if ((generic >= '0' && generic <= '9') || generic == VK_SPACE)
            messages.push_back({WM_CHAR, uint64_t(generic), 1});
    }
    for (const PlatformMessage& message : messages)
        PlatformMessages_Post(message);
}

void PlatformKeyboard_Reset()
{
    g_keys = KeyboardPlatform{};
}
