// Keyboard and mouse state in two copies: the message copy, written by the
// window procedure whenever a message arrives, and the step copy, read by
// scripts, built-in variables and the step's input stages. IO_Update, at the
// start of every step, carries the message copy over, so every event of one
// step sees the same input.
#pragma once

#include <cstdint>
#include <string>

constexpr int kKeyCount = 256;
constexpr int kMouseDevices = 10;
constexpr int kMouseButtons = 3;
constexpr int kKeyboardStringUnits = 1025; // at most 1024 characters and a terminating zero
constexpr int kKeyboardStringMax = 1024;
constexpr int kPointerRecords = 128;

// One pointer (touch or mouse) as the window procedure last saw it.
struct PointerRecord
{
    uint32_t flags; // bit 31 set while the pointer is down
    int32_t x;
    int32_t y;
    int32_t word4;
    int32_t word5;
};
constexpr uint32_t kPointerDown = 0x80000000u;

struct InputBlock
{
    PointerRecord records[kPointerRecords];
};
static_assert(sizeof(InputBlock) == 2560, "the pointer block is 128 records of five words");

// The current pointer block and the copy the main loop takes before every
// frame (the virtual keys read the copy).
extern InputBlock g_InputBlock;
extern InputBlock g_InputBlockPrevious;

// One copy of the keyboard and mouse state. The message copy uses device 0
// of the mouse arrays only. Buttons are indexed device * 3 + button - 1.
struct InputCopy
{
    uint16_t lastChar;
    uint16_t keyboardString[kKeyboardStringUnits];
    int32_t lastKey;
    int32_t currentKey;
    uint8_t keyDown[kKeyCount];
    uint8_t keyReleased[kKeyCount];
    uint8_t keyPressed[kKeyCount];
    int32_t lastButton[kMouseDevices];
    int32_t currentButton[kMouseDevices];
    uint8_t buttonDown[kMouseDevices * kMouseButtons];
    uint8_t buttonReleased[kMouseDevices * kMouseButtons];
    uint8_t buttonPressed[kMouseDevices * kMouseButtons];
    uint8_t wheelUp[kMouseDevices];
    uint8_t wheelDown[kMouseDevices];
    int32_t mouseX[kMouseDevices]; // window client pixels
    int32_t mouseY[kMouseDevices];
};

struct InputContext
{
    InputCopy message;
    InputCopy step;
    int32_t previousCurrentKey; // message copy: restored when the current key goes up
    int32_t stringCount;        // characters in the keyboard string, shared by both copies
    bool firstUpdate;           // the first update copies the step state back once
    int32_t cursorScreenX;      // the cursor's screen position, read at every update
    int32_t cursorScreenY;
    int32_t mouseX0; // device 0's position once more: what recording keeps
    int32_t mouseY0;
    uint32_t keyMap[kKeyCount];
};
extern InputContext g_Input;

// Puts the whole input state, both pointer blocks and the key map back to
// their process-start values (tests).
void Input_ResetState();

// Stage "IO Init": clears the previous pointer block, IO_Clear, identity key
// map, opens the record or playback file, makes the virtual-key table.
void IO_Start();
// End of a pass: ends the pads, closes the record or playback file, frees
// the virtual-key table.
void IO_End();
// First input work of every step.
void IO_Update();
// Carries the message copy into the step copy (part of IO_Update).
void IO_CopyWindowState();
void IO_Clear();

// Message entry points (window procedure). Modifiers: bit 0 shift, 1 alt,
// 2 control; passed along but not used.
void IO_KeyDownMessage(int key, int modifiers, bool repeat);
void IO_KeyUpMessage(int key, int modifiers);
void IO_CharMessage(uint16_t unit);
void IO_ButtonDownMessage(int button, int x, int y);
void IO_ButtonUpMessage(int button, int x, int y);
void IO_WheelUpMessage();
void IO_WheelDownMessage();
void IO_MouseMoveMessage(int x, int y);

// Step-copy accessors; codes outside their range answer 0.
int IO_Key_Down(int key);
int IO_Key_Pressed(int key);
int IO_Key_Released(int key);
int IO_Button_Down(int button, int device);
int IO_Button_Pressed(int button, int device);
int IO_Button_Released(int button, int device);
int IO_WheelUp(int device);
int IO_WheelDown(int device);
int IO_CurrentButton_Get(int device);
int IO_LastButton_Get(int device);
int IO_CurrentKey_Get();
int IO_LastKey_Get();
uint16_t IO_LastChar_Get();
std::string IO_KeyboardString_Get();
// Device position in window client pixels (0 outside 0..9).
int IO_MouseWindowX(int device);
int IO_MouseWindowY(int device);

// Setters of the built-in variables.
void IO_CurrentKey_Set(int key);
void IO_LastKey_Set(int key);
void IO_LastChar_Set(uint16_t unit);
void IO_CurrentButton_Set(int button, int device);
void IO_LastButton_Set(int button, int device);
void IO_KeyboardString_Set(const char* text);

void IO_Key_Clear(int key);
void IO_Button_Clear(int button, int device);

// The key map every key message goes through first.
uint32_t KeyMap_Lookup(uint32_t code);
void KeyMap_Set(uint32_t code, uint32_t value);
void KeyMap_Reset();
