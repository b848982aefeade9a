/*
 * Reads screen pixels back for scripts and switches the draw event on or off. Both pixel built-ins
 * go through Draw_GetPixelAt and differ only in whether the top byte is kept. The switch is a flag
 * in g_MainLoop.
 */
#include "runner/DrawPixelFunctions.h"

#include <cmath>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "graphics/DrawContext.h"
#include "graphics/PixelTransfer.h"
#include "runner/MainLoop.h"
#include "runner/WindowGeometry.h"

uint32_t Draw_GetPixelAt(double x, double y)
{
    int windowX = 0, windowY = 0;
    // Rounds to whole room positions before mapping, halves away from zero: 10.5 becomes 11 and
    // -10.5 becomes -11.
    ViewPort_RoomToWindow(g_ViewCurrent, int(std::lround(x)), int(std::lround(y)), &windowX, &windowY);
    return GR_Screen_GetPixel(windowX, windowY);
}

void F_DrawGetpixelExt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The pixel is unsigned, so a high alpha cannot make the result negative, and a double holds
    // all 32 bits exactly.
    result.SetReal(double(Draw_GetPixelAt(ZXGR(args, 0), ZXGR(args, 1))));
}

void F_DrawGetpixel(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Masks off the alpha byte: 0xFF102030 becomes 0x102030.
    result.SetReal(double(Draw_GetPixelAt(ZXGR(args, 0), ZXGR(args, 1)) & 0xFFFFFFu));
}

void F_DrawEnableDrawevent(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    g_MainLoop.drawEnabled = ZXGB(args, 0);
}

namespace
{

// This file's rows of the "Graphic.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kDrawEventBuiltIns[] = {
    {"draw_enable_drawevent", F_DrawEnableDrawevent, 1, 0},
};

constexpr FunctionTableEntry kDrawGetPixelBuiltIns[] = {
    {"draw_getpixel", F_DrawGetpixel, 2, 0},
    {"draw_getpixel_ext", F_DrawGetpixelExt, 2, 0},
};

} // namespace

void InitFunctions_DrawEvent()
{
    Function_AddTable(kDrawEventBuiltIns);
}

void InitFunctions_DrawGetPixel()
{
    Function_AddTable(kDrawGetPixelBuiltIns);
}
