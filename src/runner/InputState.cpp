/*
 * Keeps input in two copies: the IO_...Message functions write g_Input.message as window messages
 * arrive, and IO_Update moves that into g_Input.step, which the getters read. A script therefore
 * sees steady input for a whole step, however many messages come in meanwhile. Setters differ in
 * which copy they write, and this decides whether a value outlives the next update. IO_Start
 * prepares the state, the key map, recording and virtual keys; IO_End closes them down.
 */
#include "runner/InputState.h"

#include <cstring>

#include "core/Utf8.h"
#include "platform/window/PlatformWindow.h"
#include "runner/Gamepad.h"
#include "runner/InputRecording.h"
#include "runner/VirtualKeys.h"

namespace
{

// Process start: nothing held, identity key map, first update pending.
InputContext InitialInput()
{
    InputContext context{};
    context.firstUpdate = true;
    for (uint32_t n = 0; n < kKeyCount; ++n)
        context.keyMap[n] = n;
    return context;
}

bool KeyInRange(int key)
{
    return key >= 0 && key < kKeyCount;
}
bool DeviceInRange(int device)
{
    return device >= 0 && device < kMouseDevices;
}
bool ButtonInRange(int button)
{
    return button >= 1 && button <= kMouseButtons;
}
// Devices lie one after another in the button arrays, three slots each: button 2 of device 1 is
// slot 1 * 3 + 2 - 1 = 4. Both numbers must be range-checked beforehand.
int ButtonSlot(int button, int device)
{
    return device * kMouseButtons + button - 1;
}

void ClearKeyArrays(InputCopy& copy)
{
    std::memset(copy.keyDown, 0, sizeof copy.keyDown);
    std::memset(copy.keyPressed, 0, sizeof copy.keyPressed);
    std::memset(copy.keyReleased, 0, sizeof copy.keyReleased);
}

void ClearKeyScalars(InputCopy& copy)
{
    copy.currentKey = 0;
    copy.lastKey = 0;
    copy.lastChar = 0;
}

void ClearDevice0Buttons(InputCopy& copy)
{
    copy.currentButton[0] = 0;
    copy.lastButton[0] = 0;
    copy.wheelUp[0] = 0;
    copy.wheelDown[0] = 0;
    // The first kMouseButtons slots belong to device 0, so the slot is simply the button index
    // here.
    for (int b = 0; b < kMouseButtons; ++b)
        copy.buttonDown[b] = copy.buttonPressed[b] = copy.buttonReleased[b] = 0;
}

// The first update of the process carries what scripts set before it into
// the message copy, so that it is not lost to the copy that follows.
void CopyStepStateBack()
{
    // The mouse position is not carried back; it comes from the move messages alone.
    InputCopy& m = g_Input.message;
    const InputCopy& s = g_Input.step;
    std::memcpy(m.keyboardString, s.keyboardString, sizeof m.keyboardString);
    m.lastKey = s.lastKey;
    m.lastChar = s.lastChar;
    std::memcpy(m.keyDown, s.keyDown, sizeof m.keyDown);
    m.currentKey = s.currentKey;
    m.lastButton[0] = s.lastButton[0];
    m.currentButton[0] = s.currentButton[0];
    for (int b = 0; b < kMouseButtons; ++b)
    {
        m.buttonDown[b] = s.buttonDown[b];
        m.buttonPressed[b] = s.buttonPressed[b];
        m.buttonReleased[b] = s.buttonReleased[b];
    }
    m.wheelUp[0] = s.wheelUp[0];
    m.wheelDown[0] = s.wheelDown[0];
    std::memcpy(m.keyPressed, s.keyPressed, sizeof m.keyPressed);
    std::memcpy(m.keyReleased, s.keyReleased, sizeof m.keyReleased);
}

void WriteLeftButtonPointer(uint32_t flags, int x, int y)
{
    PointerRecord& record = g_InputBlock.records[0];
    record.flags = flags;
    record.x = x;
    record.y = y;
    record.word5 = 0;
}

} // namespace

InputBlock g_InputBlock;
InputBlock g_InputBlockPrevious;
InputContext g_Input = InitialInput();

void Input_ResetState()
{
    g_Input = InitialInput();
    std::memset(&g_InputBlock, 0, sizeof g_InputBlock);
    std::memset(&g_InputBlockPrevious, 0, sizeof g_InputBlockPrevious);
}

void IO_Start()
{
    std::memset(&g_InputBlockPrevious, 0, sizeof g_InputBlockPrevious);
    IO_Clear();
    KeyMap_Reset();
    // Opened after the clearing, so a recording or playback starts from empty input.
    IO_RecordOpen();
    // The table may already exist: the options file's buttons are read into
    // it before this stage.
    VirtualKeys_Create();
}

void IO_End()
{
    XInput_End();
    IO_RecordClose();
    VirtualKeys_Free();
}

void IO_Update()
{
    InputCopy& s = g_Input.step;
    // IO_CopyWindowState only ever raises the pressed and released flags, so without this clearing
    // a press would seem to repeat in each later step.
    std::memset(s.keyPressed, 0, sizeof s.keyPressed);
    std::memset(s.keyReleased, 0, sizeof s.keyReleased);
    std::memset(s.wheelUp, 0, sizeof s.wheelUp);
    std::memset(s.wheelDown, 0, sizeof s.wheelDown);
    std::memset(s.buttonPressed, 0, sizeof s.buttonPressed);
    std::memset(s.buttonReleased, 0, sizeof s.buttonReleased);
    if (IO_PlaybackActive())
    {
        // Fills the step copy from the file alone; window state, gamepads and virtual keys are
        // left out so that they cannot mix into the playback.
        IO_PlaybackRead();
    }
    else
    {
        // The copy has to go first: it overwrites the step's down flags, so anything put into them
        // earlier would be lost.
        IO_CopyWindowState();
        XInput_Poll();
        VirtualKeys_Update();
    }
    // Comes last, so the record holds the finished state of the step.
    if (IO_RecordingActive()) IO_RecordWrite();
}

void IO_CopyWindowState()
{
    if (g_Input.firstUpdate)
    {
        CopyStepStateBack();
        g_Input.firstUpdate = false;
    }
    PlatformMouse_GetScreenPosition(&g_Input.cursorScreenX, &g_Input.cursorScreenY);
    InputCopy& m = g_Input.message;
    InputCopy& s = g_Input.step;
    // Position is taken from device 0 of the message copy, and also kept in mouseX0 and mouseY0,
    // the values a recording stores.
    s.mouseY[0] = g_Input.mouseY0 = m.mouseY[0];
    s.mouseX[0] = g_Input.mouseX0 = m.mouseX[0];
    g_InputBlock.records[0].x = m.mouseX[0];
    g_InputBlock.records[0].y = m.mouseY[0];
    g_InputBlock.records[0].word5 = 0;

    s.lastChar = m.lastChar;
    std::memcpy(s.keyboardString, m.keyboardString, sizeof s.keyboardString);
    s.currentKey = m.currentKey;
    std::memcpy(s.keyDown, m.keyDown, sizeof s.keyDown);
    s.lastKey = m.lastKey;
    for (int k = 0; k < kKeyCount; ++k)
    {
        if (m.keyPressed[k]) s.keyPressed[k] = 1;
        if (m.keyReleased[k]) s.keyReleased[k] = 1;
    }

    s.currentButton[0] = m.currentButton[0];
    s.lastButton[0] = m.lastButton[0];
    for (int b = 0; b < kMouseButtons; ++b)
    {
        s.buttonDown[b] = m.buttonDown[b];
        if (m.buttonPressed[b]) s.buttonPressed[b] = 1;
        if (m.buttonReleased[b]) s.buttonReleased[b] = 1;
    }
    s.wheelUp[0] = m.wheelUp[0];
    s.wheelDown[0] = m.wheelDown[0];

    // These flags report something that happened once, so they are used up by the copy. Down
    // flags, last key and text stay, since they describe a lasting state.
    std::memset(m.keyPressed, 0, sizeof m.keyPressed);
    std::memset(m.keyReleased, 0, sizeof m.keyReleased);
    m.wheelUp[0] = m.wheelDown[0] = 0;
    for (int b = 0; b < kMouseButtons; ++b)
        m.buttonPressed[b] = m.buttonReleased[b] = 0;
}

void IO_Clear()
{
    for (InputCopy* copy : {&g_Input.message, &g_Input.step})
    {
        // Ending the string at its first unit is enough to empty it, but stringCount must return
        // to 0 as well, or the next typed character would land behind the terminator.
        copy->keyboardString[0] = 0;
        ClearKeyScalars(*copy);
        ClearKeyArrays(*copy);
        ClearDevice0Buttons(*copy);
    }
    g_Input.stringCount = 0;
}

void IO_KeyDownMessage(int key, int, bool repeat)
{
    uint32_t code = KeyMap_Lookup(uint32_t(key));
    // The key map can hold any value, and the flag arrays are indexed by the mapped code, so
    // larger codes are dropped here.
    if (code > 255) return;
    InputCopy& m = g_Input.message;
    // Remembers the key that was current so that a release can fall back to it. Hold 65, then
    // press 66: previous becomes 65 and current 66. If 66 is released before it repeats, current
    // returns to 65.
    if (m.currentKey != g_Input.previousCurrentKey) g_Input.previousCurrentKey = m.currentKey;
    m.lastKey = int32_t(code);
    m.currentKey = int32_t(code);
    // Keyboard auto-repeat must not count as new presses, so the key has to be up and the message
    // not a repeat.
    if (!m.keyDown[code] && !repeat) m.keyPressed[code] = 1;
    m.keyDown[code] = 1;
}

void IO_KeyUpMessage(int key, int)
{
    uint32_t code = KeyMap_Lookup(uint32_t(key));
    if (code > 255) return;
    InputCopy& m = g_Input.message;
    if (m.currentKey == int32_t(code))
    {
        int32_t previous = g_Input.previousCurrentKey;
        // The fallback needs a key that is still down and is not the one being released; failing
        // that, no key is current.
        bool previousHeld = KeyInRange(previous) && m.keyDown[previous] && previous != int32_t(code);
        m.currentKey = previousHeld ? previous : 0;
    }
    m.keyDown[code] = 0;
    m.keyReleased[code] = 1;
}

void IO_CharMessage(uint16_t unit)
{
    InputCopy& m = g_Input.message;
    m.lastChar = unit;
    // The length lives outside both copies, so whoever replaces the text has to set it too.
    int& count = g_Input.stringCount;
    if (count >= kKeyboardStringMax - 1)
    {
        // Keep typing possible: the string starts again from its last character.
        m.keyboardString[0] = m.keyboardString[count - 1];
        count = 1;
    }
    // Backspace (8) takes one unit off: "abc" becomes "ab". Other control codes below 32 change
    // lastChar but not the text, and backspace on an empty string does nothing.
    if (unit == 8 && count > 0)
        --count;
    else if (unit >= 32)
        m.keyboardString[count++] = unit;
    m.keyboardString[count] = 0;
}

void IO_ButtonDownMessage(int button, int x, int y)
{
    if (!ButtonInRange(button)) return;
    InputCopy& m = g_Input.message;
    m.lastButton[0] = button;
    m.currentButton[0] = button;
    int slot = ButtonSlot(button, 0);
    if (!m.buttonDown[slot]) m.buttonPressed[slot] = 1;
    m.buttonDown[slot] = 1;
    // The coordinates go only into the pointer record; the mouse position itself changes through
    // IO_MouseMoveMessage.
    if (button == 1) WriteLeftButtonPointer(kPointerDown | 3, x, y);
}

void IO_ButtonUpMessage(int button, int x, int y)
{
    if (!ButtonInRange(button)) return;
    InputCopy& m = g_Input.message;
    m.currentButton[0] = 0;
    int slot = ButtonSlot(button, 0);
    m.buttonDown[slot] = 0;
    // Withdraws a press that was not copied yet, so a click that starts and ends between two
    // updates reaches the step as a release only.
    m.buttonPressed[slot] = 0;
    m.buttonReleased[slot] = 1;
    if (button == 1) WriteLeftButtonPointer(0, x, y);
}

void IO_WheelUpMessage()
{
    // A flag, not a counter: several notches between two updates count as one.
    g_Input.message.wheelUp[0] = 1;
}
void IO_WheelDownMessage()
{
    g_Input.message.wheelDown[0] = 1;
}

// Keeps the newest position only; moves in between are not seen by the step.
void IO_MouseMoveMessage(int x, int y)
{
    g_Input.message.mouseX[0] = x;
    g_Input.message.mouseY[0] = y;
}

int IO_Key_Down(int key)
{
    return KeyInRange(key) ? g_Input.step.keyDown[key] : 0;
}
int IO_Key_Pressed(int key)
{
    return KeyInRange(key) ? g_Input.step.keyPressed[key] : 0;
}
int IO_Key_Released(int key)
{
    return KeyInRange(key) ? g_Input.step.keyReleased[key] : 0;
}

// The range checks guard the slot calculation, so a wrong button or device reads as 0 instead of
// another device's slot.
int IO_Button_Down(int button, int device)
{
    return ButtonInRange(button) && DeviceInRange(device)
               ? g_Input.step.buttonDown[ButtonSlot(button, device)]
               : 0;
}

int IO_Button_Pressed(int button, int device)
{
    return ButtonInRange(button) && DeviceInRange(device)
               ? g_Input.step.buttonPressed[ButtonSlot(button, device)]
               : 0;
}

int IO_Button_Released(int button, int device)
{
    return ButtonInRange(button) && DeviceInRange(device)
               ? g_Input.step.buttonReleased[ButtonSlot(button, device)]
               : 0;
}

int IO_WheelUp(int device)
{
    return DeviceInRange(device) ? g_Input.step.wheelUp[device] : 0;
}
int IO_WheelDown(int device)
{
    return DeviceInRange(device) ? g_Input.step.wheelDown[device] : 0;
}
int IO_CurrentButton_Get(int device)
{
    return DeviceInRange(device) ? g_Input.step.currentButton[device] : 0;
}
int IO_LastButton_Get(int device)
{
    return DeviceInRange(device) ? g_Input.step.lastButton[device] : 0;
}
int IO_CurrentKey_Get()
{
    return g_Input.step.currentKey;
}
int IO_LastKey_Get()
{
    return g_Input.step.lastKey;
}
uint16_t IO_LastChar_Get()
{
    return g_Input.step.lastChar;
}
int IO_MouseWindowX(int device)
{
    return DeviceInRange(device) ? g_Input.step.mouseX[device] : 0;
}
int IO_MouseWindowY(int device)
{
    return DeviceInRange(device) ? g_Input.step.mouseY[device] : 0;
}

std::string IO_KeyboardString_Get()
{
    std::string text;
    char bytes[4];
    for (int i = 0; i < kKeyboardStringMax && g_Input.step.keyboardString[i] != 0; ++i)
    {
        char* cursor = bytes;
        UTF8_EncodeChar(&cursor, g_Input.step.keyboardString[i]);
        // The encoder moves cursor past the bytes it wrote, so the difference is the character's
        // length: 1 for "A", 2 for 0xE9.
        text.append(bytes, size_t(cursor - bytes));
    }
    return text;
}

// Changes the step copy only, so the next copy from the messages replaces it, except before the
// first update, which carries it back.
void IO_CurrentKey_Set(int key)
{
    if (key < 256) g_Input.step.currentKey = key;
}

// Writes both copies, so the value survives the next update. The message copy also forgets its
// current key, while the step's current key stays until then.
void IO_LastKey_Set(int key)
{
    g_Input.step.lastKey = key;
    g_Input.message.lastKey = key;
    g_Input.message.currentKey = 0;
}

void IO_LastChar_Set(uint16_t unit)
{
    g_Input.step.lastChar = unit;
    g_Input.message.lastChar = unit;
}

void IO_CurrentButton_Set(int button, int device)
{
    if (ButtonInRange(button) && DeviceInRange(device)) g_Input.step.currentButton[device] = button;
}

void IO_LastButton_Set(int button, int device)
{
    if (ButtonInRange(button) && DeviceInRange(device)) g_Input.step.lastButton[device] = button;
}

// Null gives an empty string. Setting stringCount and the message copy along with the step lets
// later typing continue from the new text.
void IO_KeyboardString_Set(const char* text)
{
    uint16_t* units = g_Input.step.keyboardString;
    int count = 0;
    if (text != nullptr)
    {
        const char* cursor = text;
        // Stopping at kKeyboardStringMax leaves room for the terminator written after the loop.
        while (*cursor != 0 && count < kKeyboardStringMax)
            units[count++] = UTF8_DecodeChar(&cursor);
    }
    units[count] = 0;
    g_Input.stringCount = count;
    std::memcpy(g_Input.message.keyboardString, units, sizeof g_Input.message.keyboardString);
}

void IO_Key_Clear(int key)
{
    if (!KeyInRange(key)) return;
    // Both copies are cleared, or the next update would bring the held flag back. A repeat message
    // from a key still held sets it down again, but not pressed.
    for (InputCopy* copy : {&g_Input.message, &g_Input.step})
        copy->keyDown[key] = copy->keyPressed[key] = copy->keyReleased[key] = 0;
}

void IO_Button_Clear(int button, int device)
{
    if (!ButtonInRange(button) || !DeviceInRange(device)) return;
    int slot = ButtonSlot(button, device);
    g_Input.step.buttonDown[slot] = g_Input.step.buttonPressed[slot] = g_Input.step.buttonReleased[slot] = 0;
    // Updates copy only device 0 from the messages, so other devices have nothing to clear there.
    if (device == 0)
        g_Input.message.buttonDown[slot] = g_Input.message.buttonPressed[slot] =
            g_Input.message.buttonReleased[slot] = 0;
}

uint32_t KeyMap_Lookup(uint32_t code)
{
    return code < 256 ? g_Input.keyMap[code] : code;
}

// The value is stored unchecked; the key message handlers drop results above 255, so mapping a key
// to such a value silences it.
void KeyMap_Set(uint32_t code, uint32_t value)
{
    if (code < 256) g_Input.keyMap[code] = value;
}

void KeyMap_Reset()
{
    for (uint32_t n = 0; n < kKeyCount; ++n)
        g_Input.keyMap[n] = n;
}
