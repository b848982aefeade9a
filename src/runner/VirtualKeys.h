// On-screen virtual keys: rectangles in GUI coordinates that act as a key
// (or a mouse button) while a pointer touches them.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "world/GameSave.h"

constexpr int kVirtualKeyCount = 128;

struct VirtualKey
{
    uint16_t state; // bit 0 in use, bit 1 shown
    uint16_t index; // own position in the table
    int32_t x;
    int32_t y;
    int32_t right;  // x + width
    int32_t bottom; // y + height
    int32_t width;
    int32_t height;
    int32_t u;
    int32_t v;
    int32_t key;    // key code it stands for, 0 for none
    int32_t button; // mouse button it stands for when key is 0
};
static_assert(sizeof(VirtualKey) == 44, "a saved game stores the records field by field in 44 bytes");
constexpr uint16_t kVirtualKeyInUse = 1;
constexpr uint16_t kVirtualKeyShown = 2;

struct VirtualKeyContext
{
    std::vector<VirtualKey> table; // empty until made
    // Keys touched at the previous update; one bit per record, so every
    // record of the table can respond.
    std::bitset<kVirtualKeyCount> previousMask;
    std::string texture; // named by the options file; stored only
    // Row-vector transform from window pixels to GUI coordinates (elements
    // m00, m01, m10, m11, m30, m31); identity until the display sets one.
    float gui[6] = {1, 0, 0, 1, 0, 0};
};
extern VirtualKeyContext g_VirtualKeys;

// Makes the table of 128 cleared records, each with its index, unless it
// already exists.
void VirtualKeys_Create();
void VirtualKeys_Free();
bool VirtualKeys_Exists();
// Record of an index, null outside the table.
VirtualKey* VirtualKeys_Get(int index);
// First record whose state word is 0, or -1.
int VirtualKeys_FindFree();
// The table as a save stores it, and back: the table takes the saved
// record count.
void VirtualKeys_Save(std::vector<SavedVirtualKey>& keys);
void VirtualKeys_Load(const std::vector<SavedVirtualKey>& keys);
// Every virtual key removed (room end).
void VirtualKeys_ClearState();
// Touch test over the previous pointer block; ORs the keys' flags into the
// step copy of the input state.
void VirtualKeys_Update();
// Sets the GUI transform the touch test maps pointer positions through.
void VirtualKeys_SetGuiTransform(float m00, float m01, float m10, float m11, float m30, float m31);

// Window-space rectangle of a shown key as drawn: surface is the GUI layer's
// size, window the client size and offset the display rectangle's left/top.
struct VirtualKeyQuad
{
    float left, top, right, bottom;
};
std::vector<VirtualKeyQuad> VirtualKeys_ShownQuads(float surfaceWidth, float surfaceHeight, float windowWidth,
                                                   float windowHeight, float offsetX, float offsetY);

// The options file's section "IO_VIRTUAL_BUTTONS". The reader is handed the
// ini's accessors and, optionally, a constant lookup (by name, any case);
// without one the runner's constants table answers.
struct VirtualKeyIniSource
{
    std::function<int(const char* section, const char* key, int fallback)> readInt;
    std::function<std::string(const char* section, const char* key, const char* fallback)> readString;
    std::function<bool(const char* name, double* value)> findConstant;
};
void VirtualKeys_LoadIni(const VirtualKeyIniSource& ini);
