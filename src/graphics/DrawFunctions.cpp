/*
 * Script calls become drawing here: the handlers convert their arguments, pass them to the colour,
 * draw-state, primitive and user-primitive routines, and put any answer in result. Where the
 * script's parameters match a routine's own, Forward does the whole job. Handlers written out by
 * hand do so mostly to insert a value the script does not give, or to read an outline flag by
 * another rule. draw_path also depends on a source function that has to be installed beforehand.
 * The tables at the end bind script names to handlers, and each InitFunctions_ function registers
 * one table.
 */
#include "graphics/DrawFunctions.h"

#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "graphics/ColourConvert.h"
#include "graphics/DrawState.h"
#include "graphics/Primitives2D.h"
#include "graphics/UserPrimitive.h"
#include "graphics/VertexBatch.h"

namespace
{

// Null until Draw_SetPathStripSource is called; F_DrawPath treats that the same as a path that
// does not exist, so the source has to be installed before scripts draw paths.
PathStripSource s_pathStripSource = nullptr;

// The radii of draw_roundrect and draw_roundrect_colour.
constexpr float kRoundRectRadius = 10.0f;

// Argument n converted as a parameter of type T: a real, a 32-bit integer (a
// colour is one too) or a truth value.
template <class T> T Arg(const ScriptValue* args, int n);
// Single precision holds whole numbers exactly only up to 16777216, so 16777217 arrives as
// 16777216.
template <> float Arg<float>(const ScriptValue* args, int n)
{
    return ZXGF(args, n);
}
template <> int32_t Arg<int32_t>(const ScriptValue* args, int n)
{
    return ZXGI32(args, n);
}
// The conversion goes through the signed reader and keeps the bits: -1 becomes 0xFFFFFFFF.
template <> uint32_t Arg<uint32_t>(const ScriptValue* args, int n)
{
    return uint32_t(ZXGI32(args, n));
}
template <> bool Arg<bool>(const ScriptValue* args, int n)
{
    return ZXGB(args, n);
}

// Calls `core` with its arguments converted in order, first to last.
template <class... P> void Forward(const ScriptValue* args, void (*core)(P...))
{
    // The indices 0 to n-1 pair each parameter type of core with the argument in the same place.
    // The number of arguments read therefore follows from core's signature, and the handler's
    // table row has to agree with it. Adding a parameter to a routine changes what its script
    // function reads, and a parameter type without an Arg specialisation will not build.
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        // A braced list is evaluated left to right: the first bad argument is the one reported.
        std::tuple<P...> values{Arg<P>(args, int(I))...};
        // The tuple is complete by now, so core runs only after every argument has been converted.
        std::apply(core, values);
    }
    (std::index_sequence_for<P...>{});
}

// An outline flag given as a real: true above 0.
bool AboveZero(const ScriptValue* args, int n)
{
    // Any positive fraction counts: 0.25 is true, while 0 and -1 are false. Other handlers read
    // their flags through ZXGB, which has its own rule, so swapping one for the other can change
    // what a script draws.
    return ZXGF(args, n) > 0.0f;
}

// The member pointer selects the byte to answer. Callers pass b0 for hue, b1 for saturation and b2
// for value, and each call converts the whole colour anew, so asking for all three converts it
// three times.
void AnswerHSVByte(ScriptValue& result, const ScriptValue* args, uint8_t ColourTriple::*byte)
{
    result.SetReal(Colour_ToHSV(uint32_t(ZXGI32(args, 0))).*byte);
}

} // namespace

void F_DrawSetColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_SetColour);
}

void F_DrawSetAlpha(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_SetAlpha);
}

void F_DrawGetColour(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // The mask removes the alpha byte. Without it an opaque colour would have its top bit set and
    // reach the script as a negative number.
    result.SetReal(GR_GetColour() & 0xFFFFFF);
}

void F_DrawGetAlpha(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(GR_GetAlpha());
}

void F_MakeColourRGB(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Declaring the parts one after another fixes the order in which they are converted; written
    // as arguments of the call below, they could be converted in any order.
    const int32_t red = ZXGI32(args, 0), green = ZXGI32(args, 1), blue = ZXGI32(args, 2);
    result.SetReal(Colour_MakeRGB(red, green, blue));
}

void F_MakeColourHSV(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ColourTriple hsv;
    const int32_t hue = ZXGI32(args, 0), saturation = ZXGI32(args, 1), value = ZXGI32(args, 2);
    // The casts keep the low eight bits and do not clamp: 256 becomes 0, 300 becomes 44 and -1
    // becomes 255.
    hsv.Set(uint8_t(hue), uint8_t(saturation), uint8_t(value));
    result.SetReal(Colour_FromHSV(hsv));
}

void F_ColourGetRed(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Red is the lowest byte: 4227327, made from red 255, green 128 and blue 64, gives 4227327 %
    // 256 = 255.
    result.SetReal(ZXGI32(args, 0) % 256);
}

void F_ColourGetGreen(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The division drops red and the remainder drops blue: 4227327 / 256 = 16512, and 16512 % 256
    // = 128.
    result.SetReal(ZXGI32(args, 0) / 256 % 256);
}

void F_ColourGetBlue(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The division drops red and green: 4227327 / 65536 = 64. The remainder then removes what lies
    // above the blue byte.
    result.SetReal(ZXGI32(args, 0) / 65536 % 256);
}

void F_ColourGetHue(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerHSVByte(result, args, &ColourTriple::b0);
}

void F_ColourGetSaturation(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerHSVByte(result, args, &ColourTriple::b1);
}

void F_ColourGetValue(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerHSVByte(result, args, &ColourTriple::b2);
}

void F_MergeColour(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Both colours are read before the call so that they are converted ahead of the amount, which
    // is passed on as given with no clamp here.
    const uint32_t a = uint32_t(ZXGI32(args, 0)), b = uint32_t(ZXGI32(args, 1));
    result.SetReal(Colour_Merge(a, b, ZXGF(args, 2)));
}

void F_DrawClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The top byte is forced to 255, so whatever the script put there is ignored: 0x000000FF
    // clears with 0xFF0000FF. draw_clear_alpha is the variant that takes an alpha.
    GR_Draw_Clear(uint32_t(ZXGI32(args, 0)) | 0xFF000000u);
}

void F_DrawClearAlpha(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_ClearAlpha);
}

void F_DrawPoint(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_Point);
}

void F_DrawPointColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_PointColour);
}

void F_DrawLine(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_Line);
}

void F_DrawLineWidth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_LineWidth);
}

void F_DrawLineColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_LineColour);
}

void F_DrawLineWidthColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_LineWidthColour);
}

void F_DrawRectangle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_Rectangle);
}

void F_DrawRectangleColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_RectangleColour);
}

void F_DrawRoundRect(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const float x1 = ZXGF(args, 0), y1 = ZXGF(args, 1), x2 = ZXGF(args, 2), y2 = ZXGF(args, 3);
    // The routine expects two radii between the corners and the flag, but the script gives none,
    // so its argument 4 is already the flag. Forward would read it as a radius.
    GR_Draw_RoundRect(x1, y1, x2, y2, kRoundRectRadius, kRoundRectRadius, ZXGB(args, 4));
}

void F_DrawRoundRectExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const float x1 = ZXGF(args, 0), y1 = ZXGF(args, 1), x2 = ZXGF(args, 2), y2 = ZXGF(args, 3);
    const float rx = ZXGF(args, 4), ry = ZXGF(args, 5);
    // The arguments are in the routine's order here; it is the flag's test against zero that keeps
    // this from being a plain Forward.
    GR_Draw_RoundRect(x1, y1, x2, y2, rx, ry, AboveZero(args, 6));
}

void F_DrawRoundRectColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const float x1 = ZXGF(args, 0), y1 = ZXGF(args, 1), x2 = ZXGF(args, 2), y2 = ZXGF(args, 3);
    const uint32_t c1 = uint32_t(ZXGI32(args, 4)), c2 = uint32_t(ZXGI32(args, 5));
    // The fixed radii go in ahead of the colours, which shifts the script's arguments 4 to 6 two
    // places along in the routine's list.
    GR_Draw_RoundRectColour(x1, y1, x2, y2, kRoundRectRadius, kRoundRectRadius, c1, c2, ZXGB(args, 6));
}

void F_DrawRoundRectColourExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // With the radii supplied by the script, its nine arguments line up with the routine's nine
    // parameters.
    Forward(args, GR_Draw_RoundRectColour);
}

void F_DrawTriangle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const float x1 = ZXGF(args, 0), y1 = ZXGF(args, 1), x2 = ZXGF(args, 2), y2 = ZXGF(args, 3);
    const float x3 = ZXGF(args, 4), y3 = ZXGF(args, 5);
    // The flag is read last, after all six coordinates, and by the same above-zero rule as in
    // draw_roundrect_ext.
    GR_Draw_Triangle(x1, y1, x2, y2, x3, y3, AboveZero(args, 6));
}

void F_DrawTriangleColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_TriangleColour);
}

void F_DrawCircle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_Circle);
}

void F_DrawCircleColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_CircleColour);
}

void F_DrawEllipse(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_Ellipse);
}

void F_DrawEllipseColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_EllipseColour);
}

void F_DrawArrow(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_Arrow);
}

void F_DrawButton(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Draw_Button);
}

void F_DrawHealthbar(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const float x1 = ZXGF(args, 0), y1 = ZXGF(args, 1), x2 = ZXGF(args, 2), y2 = ZXGF(args, 3);
    const float amount = ZXGF(args, 4);
    const uint32_t back = uint32_t(ZXGI32(args, 5)), low = uint32_t(ZXGI32(args, 6));
    const uint32_t high = uint32_t(ZXGI32(args, 7));
    const int32_t direction = ZXGI32(args, 8);
    const bool showBack = ZXGB(args, 9), showBorder = ZXGB(args, 10);
    // The routine takes three bar colours but the script gives only two, so the middle one is
    // mixed halfway between low and high. The arguments are read into locals first because both
    // colours are needed twice and the conversion order has to hold. The amount and the direction
    // go on unchecked.
    GR_Draw_Healthbar(x1, y1, x2, y2, amount, back, low, Colour_Merge(low, high, 0.5f), high, direction,
                      showBack, showBorder);
}

void Draw_SetPathStripSource(PathStripSource source)
{
    // Only the pointer is kept, and a later call replaces the earlier source.
    s_pathStripSource = source;
}

// The path as a line strip of the user primitive in the draw colour.
void F_DrawPath(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // All four arguments are converted before the source is consulted, so a bad argument is met
    // before a missing path.
    const int32_t index = ZXGI32(args, 0);
    const float x = ZXGF(args, 1), y = ZXGF(args, 2);
    const bool absolute = ZXGB(args, 3);
    std::vector<PathStripPoint> strip;
    // The null test has to come first, as it guards the call through the pointer. The limit passed
    // is the vertex capacity of the user primitive, so a long path is cut by the source and does
    // not overrun the primitive below.
    if (s_pathStripSource == nullptr ||
        !s_pathStripSource(index, x, y, absolute, kUserPrimitiveMaxVertices, strip))
    {
        Error_Report("Trying to drawn non-existing path.", false);
        return;
    }
    // An existing path may still yield no points; that is no error, and leaving here avoids
    // opening a primitive with nothing in it.
    if (strip.empty()) return;
    // -1 stands for no texture, as in F_DrawPrimitiveBegin.
    GR_Primitive_Begin(kPrimitiveLineStrip, -1);
    for (const PathStripPoint& at : strip)
        GR_Primitive_Vertex(at.x, at.y);
    GR_Primitive_End();
}

void F_DrawSetCirclePrecision(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_SetCirclePrecision);
}

void F_DrawPrimitiveBegin(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The kind is passed on unchecked, and -1 takes the place of the texture that this form does
    // not have.
    GR_Primitive_Begin(ZXGI32(args, 0), -1);
}

void F_DrawPrimitiveBeginTexture(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The kind is read in a statement of its own so that it is converted before the texture, which
    // may be given as a pointer or as a number.
    const int32_t kind = ZXGI32(args, 0);
    GR_Primitive_Begin(kind, Arg_GetPointerOrNumber(args, 1));
}

void F_DrawPrimitiveEnd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    GR_Primitive_End();
}

void F_DrawVertex(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The vertex is added with no check here that a primitive was begun; that is left to the
    // routine.
    Forward(args, GR_Primitive_Vertex);
}

void F_DrawVertexColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Primitive_VertexColour);
}

void F_DrawVertexTexture(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Primitive_VertexTexture);
}

void F_DrawVertexTextureColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Forward(args, GR_Primitive_VertexTextureColour);
}

void F_ShaderEnableCornerId(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // This sets the global directly, so it stays in force for later drawing until the next call or
    // DrawState_ResetAll.
    GR_CornerIds = ZXGB(args, 0);
}

void F_DrawEnableSwfAA(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    GR_VectorAntialias = ZXGB(args, 0);
}

void F_DrawSetSwfAALevel(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The setter clamps the level to 0..1, so a script that sets 3 reads back 1 from
    // draw_get_swf_aa_level.
    Forward(args, GR_SetVectorAntialiasLevel);
}

void F_DrawGetSwfAALevel(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(GR_VectorAntialiasLevel);
}

namespace
{

// This file's rows of the "Graphic.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kColourBuiltIns[] = {
    {"draw_set_color", F_DrawSetColour, 1, 0},
    {"draw_set_colour", F_DrawSetColour, 1, 0},
    {"draw_set_alpha", F_DrawSetAlpha, 1, 0},
    {"draw_get_color", F_DrawGetColour, 0, 0},
    {"draw_get_colour", F_DrawGetColour, 0, 0},
    {"draw_get_alpha", F_DrawGetAlpha, 0, 0},
    {"make_color", F_MakeColourRGB, 3, 0},
    {"make_colour", F_MakeColourRGB, 3, 0},
    {"make_color_rgb", F_MakeColourRGB, 3, 0},
    {"make_colour_rgb", F_MakeColourRGB, 3, 0},
    {"make_color_hsv", F_MakeColourHSV, 3, 0},
    {"make_colour_hsv", F_MakeColourHSV, 3, 0},
    {"color_get_red", F_ColourGetRed, 1, 0},
    {"colour_get_red", F_ColourGetRed, 1, 0},
    {"color_get_green", F_ColourGetGreen, 1, 0},
    {"colour_get_green", F_ColourGetGreen, 1, 0},
    {"color_get_blue", F_ColourGetBlue, 1, 0},
    {"colour_get_blue", F_ColourGetBlue, 1, 0},
    {"color_get_hue", F_ColourGetHue, 1, 0},
    {"colour_get_hue", F_ColourGetHue, 1, 0},
    {"color_get_saturation", F_ColourGetSaturation, 1, 0},
    {"colour_get_saturation", F_ColourGetSaturation, 1, 0},
    {"color_get_value", F_ColourGetValue, 1, 0},
    {"colour_get_value", F_ColourGetValue, 1, 0},
    {"merge_color", F_MergeColour, 3, 0},
    {"merge_colour", F_MergeColour, 3, 0},
};

// The number after each handler is its argument count and has to cover the highest index the
// handler reads: draw_healthbar reads args 0 to 10, hence 11. The handlers ignore argc, so a count
// that is too low would let them read past what the script passed. The _color and _colour
// spellings share a handler, and a change to one row belongs in its twin too.
constexpr FunctionTableEntry kPrimitivesBuiltIns[] = {
    {"draw_clear", F_DrawClear, 1, 0},
    {"draw_clear_alpha", F_DrawClearAlpha, 2, 0},
    {"draw_point", F_DrawPoint, 2, 0},
    {"draw_line", F_DrawLine, 4, 0},
    {"draw_line_width", F_DrawLineWidth, 5, 0},
    {"draw_rectangle", F_DrawRectangle, 5, 0},
    {"draw_roundrect", F_DrawRoundRect, 5, 0},
    {"draw_roundrect_ext", F_DrawRoundRectExt, 7, 0},
    {"draw_triangle", F_DrawTriangle, 7, 0},
    {"draw_circle", F_DrawCircle, 4, 0},
    {"draw_ellipse", F_DrawEllipse, 5, 0},
    {"draw_arrow", F_DrawArrow, 5, 0},
    {"draw_button", F_DrawButton, 5, 0},
    {"draw_healthbar", F_DrawHealthbar, 11, 0},
    {"draw_path", F_DrawPath, 4, 0},
    {"draw_point_color", F_DrawPointColour, 3, 1},
    {"draw_point_colour", F_DrawPointColour, 3, 1},
    {"draw_line_color", F_DrawLineColour, 6, 1},
    {"draw_line_colour", F_DrawLineColour, 6, 1},
    {"draw_line_width_color", F_DrawLineWidthColour, 7, 1},
    {"draw_line_width_colour", F_DrawLineWidthColour, 7, 1},
    {"draw_rectangle_color", F_DrawRectangleColour, 9, 1},
    {"draw_rectangle_colour", F_DrawRectangleColour, 9, 1},
    {"draw_roundrect_color", F_DrawRoundRectColour, 7, 1},
    {"draw_roundrect_colour", F_DrawRoundRectColour, 7, 1},
    {"draw_roundrect_color_ext", F_DrawRoundRectColourExt, 9, 1},
    {"draw_roundrect_colour_ext", F_DrawRoundRectColourExt, 9, 1},
    {"draw_triangle_color", F_DrawTriangleColour, 10, 1},
    {"draw_triangle_colour", F_DrawTriangleColour, 10, 1},
    {"draw_circle_color", F_DrawCircleColour, 6, 1},
    {"draw_circle_colour", F_DrawCircleColour, 6, 1},
    {"draw_ellipse_color", F_DrawEllipseColour, 7, 1},
    {"draw_ellipse_colour", F_DrawEllipseColour, 7, 1},
    {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1, 1},
    {"draw_primitive_begin", F_DrawPrimitiveBegin, 1, 1},
    {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2, 1},
    {"draw_primitive_end", F_DrawPrimitiveEnd, 0, 1},
    {"draw_vertex", F_DrawVertex, 2, 1},
    {"draw_vertex_color", F_DrawVertexColour, 4, 1},
    {"draw_vertex_colour", F_DrawVertexColour, 4, 1},
    {"draw_vertex_texture", F_DrawVertexTexture, 4, 1},
    {"draw_vertex_texture_color", F_DrawVertexTextureColour, 6, 1},
    {"draw_vertex_texture_colour", F_DrawVertexTextureColour, 6, 1},
};

// A single row still gets its own table, because it is registered as a separate run.
constexpr FunctionTableEntry kCornerIdBuiltIns[] = {
    {"shader_enable_corner_id", F_ShaderEnableCornerId, 1, 1},
};

// The level has a getter here, while the on and off switch can only be set.
constexpr FunctionTableEntry kVectorSettingsBuiltIns[] = {
    {"draw_enable_swf_aa", F_DrawEnableSwfAA, 1, 1},
    {"draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1, 1},
    {"draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0, 1},
};

} // namespace

void InitFunctions_Colour()
{
    // The whole array is passed, so a row added to the table is registered with no change here.
    Function_AddTable(kColourBuiltIns);
}

void InitFunctions_Primitives()
{
    // Names are registered in table order, so moving a row changes its place in the family.
    Function_AddTable(kPrimitivesBuiltIns);
}

void InitFunctions_CornerId()
{
    Function_AddTable(kCornerIdBuiltIns);
}

void InitFunctions_VectorSettings()
{
    Function_AddTable(kVectorSettingsBuiltIns);
}
