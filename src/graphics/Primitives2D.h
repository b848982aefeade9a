#pragma once
// The 2-D shapes: points, lines, wide lines, triangles, rectangles, circles,
// ellipses, round rectangles, arrows, buttons and health bars, each written
// straight into the vertex batch without a texture, and the clears behind
// draw_clear. Consecutive shapes of one kind and vertex size share a draw:
// filled rectangles and filled circles are triangle lists so that the batch
// can extend them, while strips and fans always start a draw of their own.
//
// Coordinates are pixels; colours are script colours (red in the low byte)
// taken with the draw alpha unless a routine takes vertex colours (ARGB).
// Lines and far edges are moved by GR_PixelOffset, as each routine says.
// Nothing is drawn while there is no device.

#include <cstdint>

// Flushes, then clears colour, depth (1.0) and stencil (0) of the current
// target; colour is a script colour with the alpha in the top byte.
void GR_Draw_Clear(uint32_t colour);
// The same with the alpha byte of `alpha` on top of the colour.
void GR_Draw_ClearAlpha(uint32_t colour, float alpha);

void GR_Draw_Point(float x, float y);
void GR_Draw_PointColour(float x, float y, uint32_t colour);
void GR_Draw_Line(float x1, float y1, float x2, float y2);
void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2);
// A quad `width` wide along the line; nothing when the ends are equal.
void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width);
void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2);

// Triangles are not offset.
void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1,
                            uint32_t c2, uint32_t c3, bool outline);

// Filled: the far edges are offset, so the fill reaches one pixel past them;
// outlined: every corner is offset and the four corner points are lit too.
void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
// Corner colours top-left, top-right, bottom-right, bottom-left. The far
// edges are offset, and a whole-number far edge is raised by 0.01.
void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, bool outline);

// The tessellator behind circles and ellipses, in the box (x1, y1)-(x2, y2)
// with vertex colours for the centre and the rim.
void GR_Draw_EllipseBase(float x1, float y1, float x2, float y2, uint32_t centreArgb, uint32_t edgeArgb,
                         bool outline);
void GR_Draw_Circle(float x, float y, float r, bool outline);
void GR_Draw_CircleColour(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline);
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, bool outline);

// rx and ry are the corner diameters, at most the rectangle's size.
void GR_Draw_RoundRectBase(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centreArgb,
                           uint32_t edgeArgb, bool outline);
void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline);
void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t c1,
                             uint32_t c2, bool outline);

// A line with a filled head `size` long at (x2, y2); nothing when the ends are equal.
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size);
// Two bevel triangles (light on top when up) and a face 2 pixels inside.
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up);
// amount 0..100 fills the bar from the side `direction` names (0 from the
// left, 1 from the right, 2 from the top, 3 from the bottom) in a colour
// merged from min through mid to max.
void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t backColour,
                       uint32_t minColour, uint32_t midColour, uint32_t maxColour, int32_t direction,
                       bool showBack, bool showBorder);
