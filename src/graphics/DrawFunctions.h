/*
 * Gives scripts their drawing functions through one shared handler signature, which lets the
 * handlers sit in the same kind of table. Answers go into result, and handlers that only draw or
 * change a setting leave it untouched. The definitions use neither self, other nor argc, so the
 * argument counts given at registration are what keeps their reads in bounds. Settings made by one
 * call last into the following ones, and a user primitive is built by a begin call, its vertices
 * and an end call, in that order.
 */
#pragma once
// Script built-ins of the draw state, the colours and the 2-D primitives.
// They convert their arguments (reals to single precision, colours and
// kinds as 32-bit integers, flags as truth values) and call the routines of
// DrawState, ColourConvert, Primitives2D and UserPrimitive.

#include <cstddef>
#include <cstdint>
#include <vector>

// Forward declarations are enough, since these types appear here only behind references and
// pointers.
struct ScriptValue;
class CInstance;

// The points draw_path strokes for a path: from (x, y), or where they lie
// when absolute, at most limit of them; false for no such path. Paths belong
// to the world, which installs the source at start-up.
struct PathStripPoint
{
    // Drawn exactly as given: F_DrawPath adds no offset, so the source has to apply the x and y it
    // receives.
    float x = 0;
    float y = 0;
};
using PathStripSource = bool (*)(int32_t path, float x, float y, bool absolute, size_t limit,
                                 std::vector<PathStripPoint>& points);
// Passing nullptr removes the source, after which draw_path reports each path as missing. The type
// is a plain function pointer, so a source cannot carry captured state.
void Draw_SetPathStripSource(PathStripSource source);

void F_DrawSetColour(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSetAlpha(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawGetColour(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Answers the stored byte divided by 255, so the value may differ slightly from the one set: a
// stored 128 reads back as about 0.502.
void F_DrawGetAlpha(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Parts are added without a clamp, so a red above 255 carries into green.
void F_MakeColourRGB(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Hue, saturation and value are bytes from 0 to 255, not degrees or percentages; larger numbers
// wrap.
void F_MakeColourHSV(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// The three part getters expect red in the lowest byte, then green, then blue, the layout that
// make_colour_rgb builds.
void F_ColourGetRed(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ColourGetGreen(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ColourGetBlue(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Hue, saturation and value are answered on the 0 to 255 scale that make_colour_hsv takes.
void F_ColourGetHue(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ColourGetSaturation(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_ColourGetValue(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MergeColour(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawClear(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawClearAlpha(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawPoint(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawPointColour(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawLine(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawLineWidth(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawLineColour(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawLineWidthColour(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_DrawRectangle(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawRectangleColour(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
// Takes no radii; both are fixed at 10. The outline flag is argument 4.
void F_DrawRoundRect(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Takes the x and y radii as arguments 4 and 5, ahead of the flag.
void F_DrawRoundRectExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawRoundRectColour(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_DrawRoundRectColourExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_DrawTriangle(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawTriangleColour(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_DrawCircle(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawCircleColour(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawEllipse(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawEllipseColour(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawArrow(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawButton(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Reads the corners, the amount, the back, low and high colours, the direction, then the
// background and border flags.
void F_DrawHealthbar(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Reads the path index, x, y and the absolute flag. A missing path reports an error and an empty
// one draws nothing.
void F_DrawPath(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// The number may be changed before use: it is clamped and then rounded down to a multiple of four.
void F_DrawSetCirclePrecision(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
// Opens the primitive that the draw_vertex functions add to and draw_primitive_end closes.
// draw_path goes through the same routines, so it should not be called in between.
void F_DrawPrimitiveBegin(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_DrawPrimitiveBeginTexture(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                 ScriptValue* args);
void F_DrawPrimitiveEnd(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawVertex(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawVertexColour(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawVertexTexture(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawVertexTextureColour(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
void F_ShaderEnableCornerId(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_DrawEnableSwfAA(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Levels outside 0 to 1 are clamped, and the setting is separate from the switch of
// draw_enable_swf_aa.
void F_DrawSetSwfAALevel(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawGetSwfAALevel(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register this file's runs of the "Graphic.." family; the start-up list
// calls them in the family's order.
void InitFunctions_Colour();
// Registers the clear functions, the shapes, draw_path and the user primitive together.
void InitFunctions_Primitives();
void InitFunctions_CornerId();
void InitFunctions_VectorSettings();
