/*
 * Turns pointer touches on a table of rectangles into key and mouse button flags.
 * VirtualKeys_LoadIni fills free records, and VirtualKeys_Update maps the pointers through the GUI
 * transform, collects the touched keys in a bit mask and compares it with the mask of the update
 * before to tell press, hold and release apart. A record's state word steers all of this: 0 means
 * free, one bit makes it respond and another makes it appear among the shown quads.
 */
#include "runner/VirtualKeys.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/Constant.h"
#include "core/ScriptValue.h"
#include "runner/InputState.h"

VirtualKeyContext g_VirtualKeys;

namespace
{

bool InUse(const VirtualKey& key)
{
    return (key.state & kVirtualKeyInUse) != 0;
}

// Right and bottom are outside: a key at x 10 with width 20 takes 10 to 29, so neighbours share no
// pixel and a key of no width is never hit.
bool Inside(const VirtualKey& key, int x, int y)
{
    return key.x <= x && x < key.right && key.y <= y && y < key.bottom;
}

// Sets one of the step copy's pressed/down/released flags of what the key
// stands for: a key code, or device 0's mouse button when the code is 0.
void SetFlag(const VirtualKey& key, int which)
{
    // Flags are only ever set here, so those from a real keyboard or mouse stay. The value of
    // which picks the array: 0 pressed, 1 down, 2 released.
    InputCopy& s = g_Input.step;
    if (key.key != 0)
    {
        // The code indexes the arrays directly, so one outside their range is dropped.
        if (key.key < 0 || key.key >= kKeyCount) return;
        uint8_t* arrays[3] = {s.keyPressed, s.keyDown, s.keyReleased};
        arrays[which][key.key] = 1;
        return;
    }
    // Buttons count from 1 and the arrays from 0: button 1 sets slot 0.
    if (key.button < 1 || key.button > kMouseButtons) return;
    uint8_t* arrays[3] = {s.buttonPressed, s.buttonDown, s.buttonReleased};
    arrays[which][key.button - 1] = 1;
}

// Key and button names of the options file are constants of any case.
bool FindConstant(const VirtualKeyIniSource& ini, const char* name, double* value)
{
    // A lookup supplied by the source replaces the constants table; its failure does not fall back
    // to it.
    if (ini.findConstant) return ini.findConstant(name, value);
    const ScriptValue* constant = Code_Constant_Find(name);
    if (constant == nullptr) return false;
    *value = Value_ToReal(*constant);
    return true;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// A key's far edge: the options file may place a key near the end of the
// coordinate range, where it reaches to that end rather than wrapping round.
int32_t FarEdge(int32_t start, int32_t extent)
{
    // Added in 64 bits, as the 32-bit sum could overflow: 2147483600 + 100 is held at 2147483647.
    const int64_t edge = int64_t{start} + extent;
    return static_cast<int32_t>(std::clamp<int64_t>(edge, INT32_MIN, INT32_MAX));
}

} // namespace

void VirtualKeys_Create()
{
    // An existing table keeps its keys, so a second call changes nothing.
    if (!g_VirtualKeys.table.empty()) return;
    g_VirtualKeys.table.assign(kVirtualKeyCount, VirtualKey{});
    for (int n = 0; n < kVirtualKeyCount; ++n)
        g_VirtualKeys.table[n].index = uint16_t(n);
    g_VirtualKeys.previousMask.reset();
}

void VirtualKeys_Free()
{
    g_VirtualKeys.table.clear();
    // clear alone would keep the storage; this asks for it to be released.
    g_VirtualKeys.table.shrink_to_fit();
    g_VirtualKeys.previousMask.reset();
}

void VirtualKeys_Save(std::vector<SavedVirtualKey>& keys)
{
    keys.clear();
    // The 16-bit fields only change sign type here and change back on load, so their bits survive.
    // Transform, texture and touch mask are not part of the save.
    for (const VirtualKey& k : g_VirtualKeys.table)
        keys.push_back({int16_t(k.state), int16_t(k.index), k.x, k.y, k.right, k.bottom, k.width, k.height,
                        k.u, k.v, k.key, k.button});
}

void VirtualKeys_Load(const std::vector<SavedVirtualKey>& keys)
{
    g_VirtualKeys.table.clear();
    for (const SavedVirtualKey& k : keys)
        g_VirtualKeys.table.push_back({uint16_t(k.state), uint16_t(k.index), k.x, k.y, k.right, k.bottom,
                                       k.width, k.height, k.u, k.v, k.key, k.button});
}

bool VirtualKeys_Exists()
{
    return !g_VirtualKeys.table.empty();
}

VirtualKey* VirtualKeys_Get(int index)
{
    if (index < 0 || index >= int(g_VirtualKeys.table.size())) return nullptr;
    // Points into the vector's storage: do not keep it across VirtualKeys_Free or
    // VirtualKeys_Load.
    return &g_VirtualKeys.table[index];
}

int VirtualKeys_FindFree()
{
    for (size_t n = 0; n < g_VirtualKeys.table.size(); ++n)
        if (g_VirtualKeys.table[n].state == 0) return int(n);
    return -1;
}

// Rectangles and codes stay, but each record counts as free. A key touched at this time gets no
// release flag while its record stays free.
void VirtualKeys_ClearState()
{
    for (VirtualKey& key : g_VirtualKeys.table)
        key.state = 0;
}

void VirtualKeys_SetGuiTransform(float m00, float m01, float m10, float m11, float m30, float m31)
{
    float values[6] = {m00, m01, m10, m11, m30, m31};
    std::memcpy(g_VirtualKeys.gui, values, sizeof values);
}

void VirtualKeys_Update()
{
    if (g_VirtualKeys.table.empty()) return;
    const float* m = g_VirtualKeys.gui;
    std::bitset<kVirtualKeyCount> mask;
    for (PointerRecord& record : g_InputBlockPrevious.records)
    {
        if ((record.flags & kPointerDown) == 0) continue;
        // With m00 0.5, m10 0 and m30 -10, a pointer at x 100 lands on 40.
        int x = int(std::lround(record.x * m[0] + record.y * m[2] + m[4]));
        int y = int(std::lround(record.x * m[1] + record.y * m[3] + m[5]));
        for (size_t n = 0; n < g_VirtualKeys.table.size(); ++n)
            if (InUse(g_VirtualKeys.table[n]) && Inside(g_VirtualKeys.table[n], x, y)) mask.set(n);
        // A touch is seen once per frame.
        record.flags = 0;
    }
    // A changed bit is a press if it is set now and a release if not; an unchanged set bit is a
    // hold. A touch lasting two updates thus gives pressed, down, released, and the first update
    // does not set down.
    std::bitset<kVirtualKeyCount> changed = mask ^ g_VirtualKeys.previousMask;
    for (size_t n = 0; n < g_VirtualKeys.table.size(); ++n)
    {
        const VirtualKey& key = g_VirtualKeys.table[n];
        if (!InUse(key)) continue;
        if (mask[n] && changed[n]) SetFlag(key, 0);
        if (mask[n] && !changed[n]) SetFlag(key, 1);
        if (!mask[n] && changed[n]) SetFlag(key, 2);
    }
    g_VirtualKeys.previousMask = mask;
}

std::vector<VirtualKeyQuad> VirtualKeys_ShownQuads(float surfaceWidth, float surfaceHeight, float windowWidth,
                                                   float windowHeight, float offsetX, float offsetY)
{
    std::vector<VirtualKeyQuad> quads;
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return quads;
    // The offset is taken off both sides: a window of 800 with offset 100 leaves 600, and a key at
    // 160 on a surface of 320 is drawn at 400.
    float spanX = windowWidth - 2 * offsetX;
    float spanY = windowHeight - 2 * offsetY;
    for (const VirtualKey& key : g_VirtualKeys.table)
    {
        if ((key.state & kVirtualKeyShown) == 0) continue;
        quads.push_back({offsetX + (float(key.x) / surfaceWidth) * spanX,
                         offsetY + (float(key.y) / surfaceHeight) * spanY,
                         offsetX + (float(key.right) / surfaceWidth) * spanX,
                         offsetY + (float(key.bottom) / surfaceHeight) * spanY});
    }
    return quads;
}

void VirtualKeys_LoadIni(const VirtualKeyIniSource& ini)
{
    const char* kSection = "IO_VIRTUAL_BUTTONS";
    int count = ini.readInt(kSection, "NUM_BUTTONS", 0);
    g_VirtualKeys.texture = ini.readString(kSection, "TEXTURE", "");
    // A table already made is kept, so the file's keys go into its free records and section n need
    // not land in record n.
    VirtualKeys_Create();
    for (int n = 0; n < count; ++n)
    {
        int index = VirtualKeys_FindFree();
        if (index < 0) break;
        std::string section = "IO_BUTTON_" + std::to_string(n);
        const char* s = section.c_str();
        VirtualKey& key = g_VirtualKeys.table[index];
        key.x = ini.readInt(s, "X", 0);
        key.y = ini.readInt(s, "Y", 0);
        key.width = ini.readInt(s, "W", 0);
        key.height = ini.readInt(s, "H", 0);
        key.u = ini.readInt(s, "U", 0);
        key.v = ini.readInt(s, "V", 0);
        key.right = FarEdge(key.x, key.width);
        key.bottom = FarEdge(key.y, key.height);
        key.key = 0;
        key.button = 0;
        std::string keyText = ini.readString(s, "KEY", "");
        double value = 0;
        // KEY is either a VK_ constant, cut to its low 8 bits, or a plain character that stands
        // for its own code, "A" for 65. An unknown constant, an MB_ name, a leading space or an
        // empty text leaves 0, which lets BUTTON decide.
        if (StartsWith(keyText, "VK_"))
        {
            if (FindConstant(ini, keyText.c_str(), &value)) key.key = int32_t(value) & 0xFF;
        }
        else if (!StartsWith(keyText, "MB_") &&
                 !(keyText.size() > 0 && std::isspace((unsigned char)keyText[0])))
        {
            key.key = keyText.empty() ? 0 : (unsigned char)keyText[0];
        }
        std::string buttonText = ini.readString(s, "BUTTON", "");
        if (StartsWith(buttonText, "MB_") && FindConstant(ini, buttonText.c_str(), &value))
            key.button = int32_t(value);
        // Claims the record; without it VirtualKeys_FindFree would return the same one for the
        // next section. The shown bit stays clear, so the key responds but is not among the shown
        // quads.
        key.state = kVirtualKeyInUse;
    }
}
