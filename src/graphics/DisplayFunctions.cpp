/*
 * Gives scripts their display and screenshot built-ins: each function unpacks its arguments, hands
 * the work to the display, batch or frame-reading code, and turns the answer into a real number.
 * Mode changes call GR_Display_Reset straight away, whereas display_reset and the alternate sync
 * setting record their values and leave a countdown in g_GraphicsDevice for a later frame. Both
 * screenshot functions end in SaveRect, with screen_save_part clipping its rectangle first. Three
 * tables at the end carry the script names, and each has its own registrar.
 */
#include "graphics/DisplayFunctions.h"

#include <algorithm>
#include <iterator>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "graphics/DisplayAdapters.h"
#include "graphics/DrawState.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/PixelTransfer.h"
#include "graphics/PngWriter.h"
#include "graphics/VertexBatch.h"

namespace
{

// The vertex-buffer methods by number: the ring, plain vertex buffers, none.
struct VertexBufferMethod
{
    bool useRing;
    bool noVertexBuffers;
};
// The position in the array is the method number scripts use.
// F_DisplayGetWindowsVertexBufferMethod does the reverse mapping by hand, so a new or moved row
// needs a matching change there.
constexpr VertexBufferMethod kVertexBufferMethods[] = {{true, false}, {false, false}, {false, true}};

// The rectangle read from the current target, then written opaque in the
// byte order of the PNG file.
void SaveRect(const char* name, int32_t bw, int32_t bh, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // Width and height go in by address, so the steps below work with whatever size the read
    // leaves in them. A null result means no file is written.
    uint8_t* pixels = GR_ReadFrame(bw, bh, x, y, &w, &h);
    if (pixels == nullptr) return;
    Pixels_SwapRedBlue(pixels, w, h);
    Pixels_SetOpaque(pixels, w, h);
    write_png_file(name, pixels, w, h);
    // The pixel buffer belongs to this function once it is returned, and must go back through
    // MemoryManager, not free or delete.
    MemoryManager::Free(pixels);
}

// The device is reset at the next frame, when it applies the new settings.
void RequestReset()
{
    g_GraphicsDevice.resetCountdown = 1;
}

double Flag(bool on)
{
    // Scripts receive truth values as real numbers.
    return on ? 1.0 : 0.0;
}

} // namespace

void Screen_SavePart(const char* name, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The clipping is done in 64 bits, so that extreme script values cannot overflow in the sums
    // and differences below.
    const int64_t bw = g_GraphicsDevice.backBufferWidth, bh = g_GraphicsDevice.backBufferHeight;
    int64_t left = x, top = y, w = width, h = height;
    if (left < 0)
    {
        // The part left of the screen comes off the width: x = -10 with width 100 becomes left 0,
        // width 90. The top edge is treated the same way.
        w += left;
        left = 0;
    }
    if (top < 0)
    {
        h += top;
        top = 0;
    }
    // Clips at the right edge after left has been fixed: on a 640-wide buffer, left 600 with width
    // 100 keeps 40. A start beyond the edge makes w negative, and the check below then drops the
    // request.
    w = std::min(w, bw - left);
    h = std::min(h, bh - top);
    if (w < 1 || h < 1) return;
    SaveRect(name, int32_t(bw), int32_t(bh), int32_t(left), int32_t(top), int32_t(w), int32_t(h));
}

void F_DisplayGetWidth(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Display_GetWidth());
}

void F_DisplayGetHeight(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Display_GetHeight());
}

void F_DisplayGetColourDepth(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Display_GetColourDepth());
}

void F_DisplayGetFrequency(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Display_GetFrequency());
}

// This platform reports no orientation of its own.
void F_DisplayGetOrientation(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(0.0);
}

void F_DisplaySetSize(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The mode change comes first, so that the reset on the next line sees its outcome; the reset
    // runs even when the change was refused, and the script still gets that answer.
    result.SetReal(Flag(Display_SetSize(ZXGI32(args, 0), ZXGI32(args, 1))));
    GR_Display_Reset();
}

void F_DisplaySetColourDepth(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Flag(Display_SetColourDepth(ZXGI32(args, 0))));
    GR_Display_Reset();
}

void F_DisplaySetFrequency(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Flag(Display_SetFrequency(ZXGI32(args, 0))));
    GR_Display_Reset();
}

void F_DisplaySetAll(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The script's order is width, height, frequency, bits, the same as Display_ChangeMode takes.
    // A value of 0 or less keeps the current field, so one call can change any subset.
    result.SetReal(
        Flag(Display_ChangeMode(ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3))));
    GR_Display_Reset();
}

void F_DisplayTestAll(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Reads its arguments in the same order as display_set_all, but neither switches the mode nor
    // resets the device.
    result.SetReal(
        Flag(Display_TestMode(ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3))));
}

void F_DisplayReset(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Only the low byte of the level counts: 258 is read as 2 and switches antialiasing on, while
    // -1 becomes 255 and switches it off.
    Display_SetAntialias(ZXGI32(args, 0) & 0xFF);
    Display_SetVSync(ZXGB(args, 1));
    // Both settings are stored before the reset is requested, since they take effect only through
    // it.
    RequestReset();
}

void F_DisplayMouseGetX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Display_GetMouseX());
}

void F_DisplayMouseGetY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Display_GetMouseY());
}

void F_DisplayMouseSet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Display_SetMouse(ZXGI32(args, 0), ZXGI32(args, 1));
}

void F_DisplayGetWindowsVertexBufferMethod(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    const bool ring = g_VertexBatch.useRing, none = g_VertexBatch.noVertexBuffers;
    // Ring gives 0, neither switch gives 1, and no vertex buffers gives 2. Should both switches be
    // on, the ring wins and the answer is 0.
    result.SetReal(!ring && !none ? 1.0 : !ring && none ? 2.0 : 0.0);
}

void F_DisplaySetWindowsVertexBufferMethod(ScriptValue& result, CInstance*, CInstance*, int,
                                           ScriptValue* args)
{
    // The flush comes before either switch changes, so it still runs under the old method.
    GraphicsFlush();
    const int32_t method = ZXGI32(args, 0);
    // A number outside the table leaves the method as it was. The script gets 0 either way, so it
    // has to read the method back to learn whether it was accepted.
    if (method >= 0 && method < int32_t(std::size(kVertexBufferMethods)))
    {
        g_VertexBatch.useRing = kVertexBufferMethods[method].useRing;
        g_VertexBatch.noVertexBuffers = kVertexBufferMethods[method].noVertexBuffers;
    }
    result.SetReal(0.0);
}

void F_DisplayGetWindowsAlternateSync(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Flag(g_GraphicsDevice.manualVSync));
}

void F_DisplaySetWindowsAlternateSync(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    g_GraphicsDevice.manualVSync = ZXGB(args, 0);
    // The new sync setting is applied by the device reset, so storing the flag alone would not be
    // enough.
    RequestReset();
    result.SetReal(0.0);
}

void F_ScreenSave(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    const int32_t w = g_GraphicsDevice.backBufferWidth, h = g_GraphicsDevice.backBufferHeight;
    // The rectangle is the whole back buffer, so the clipping in Screen_SavePart is not needed.
    SaveRect(name, w, h, 0, 0, w, h);
}

void F_ScreenSavePart(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Screen_SavePart(ZXGS(args, 0), ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4));
}

namespace
{

// This file's rows of the "Graphic.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kDisplayBuiltIns[] = {
    {"display_get_width", F_DisplayGetWidth, 0, 0},
    {"display_get_height", F_DisplayGetHeight, 0, 0},
    {"display_get_colordepth", F_DisplayGetColourDepth, 0, 0},
    {"display_get_frequency", F_DisplayGetFrequency, 0, 0},
    {"display_get_orientation", F_DisplayGetOrientation, 0, 0},
    {"display_set_size", F_DisplaySetSize, 2, 1},
    {"display_set_colordepth", F_DisplaySetColourDepth, 1, 1},
    {"display_set_frequency", F_DisplaySetFrequency, 1, 1},
    {"display_set_all", F_DisplaySetAll, 4, 1},
    {"display_test_all", F_DisplayTestAll, 4, 1},
    {"display_reset", F_DisplayReset, 2, 1},
    {"display_mouse_get_x", F_DisplayMouseGetX, 0, 0},
    {"display_mouse_get_y", F_DisplayMouseGetY, 0, 0},
    {"display_mouse_set", F_DisplayMouseSet, 2, 0},
};

constexpr FunctionTableEntry kDisplayWindowsBuiltIns[] = {
    {"display_get_windows_vertex_buffer_method", F_DisplayGetWindowsVertexBufferMethod, 0, 0},
    {"display_get_windows_alternate_sync", F_DisplayGetWindowsAlternateSync, 0, 0},
    {"display_set_windows_vertex_buffer_method", F_DisplaySetWindowsVertexBufferMethod, 1, 0},
    {"display_set_windows_alternate_sync", F_DisplaySetWindowsAlternateSync, 1, 0},
};

// The functions read args without checking argc, so the first number in a row must cover the
// highest index used: screen_save_part reads args 0 to 4 and is entered with 5.
constexpr FunctionTableEntry kScreenSaveBuiltIns[] = {
    {"screen_save", F_ScreenSave, 1, 0},
    {"screen_save_part", F_ScreenSavePart, 5, 0},
};

} // namespace

// Each registrar enters one table only, which lets the caller place other files' rows between
// these runs and keep the family's order.
void InitFunctions_Display()
{
    Function_AddTable(kDisplayBuiltIns);
}

void InitFunctions_DisplayWindows()
{
    Function_AddTable(kDisplayWindowsBuiltIns);
}

void InitFunctions_ScreenSave()
{
    Function_AddTable(kScreenSaveBuiltIns);
}
