/*
 * Turns 2-D shapes into coloured, untextured vertices and writes them straight into the vertex
 * batch. A drawing function works out corners and colours, reserves room for the vertices of the
 * shape and fills it, or skips the drawing when it gets null. Draw colour, depth, pixel offset and
 * the circle table are shared drawing state read during the call, so they must be set beforehand.
 * Filled rectangles take a path of their own, ReserveFill, which can leave out a fill or switch
 * blending off for it; outlines, triangles, ellipses and rounded rectangles do not.
 */
#include "graphics/Primitives2D.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "graphics/Clear.h"
#include "graphics/ColourConvert.h"
#include "graphics/DrawState.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Transform.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBatch.h"

namespace
{

// Room for count vertices of layout V with no texture; null without a device.
template <class V> V* Reserve(int32_t kind, int32_t count)
{
    if (GR_D3DDevice() == nullptr) return nullptr;
    return reinterpret_cast<V*>(VertexBatch_Reserve(kind, nullptr, sizeof(V), count));
}

VertexPC PC(float x, float y, uint32_t argb)
{
    return VertexPC{x, y, GR_Depth, argb};
}

// The texture coordinates can stay 0 because Reserve asks for a batch without a texture.
VertexPCT PCT(float x, float y, uint32_t argb)
{
    return VertexPCT{x, y, GR_Depth, argb, 0.0f, 0.0f};
}

// A quad as two triangles sharing the diagonal from corner 0 to corner 2, so
// that quads in a row extend one draw.
template <class V> void WriteQuadList(V* out, const V (&corner)[4])
{
    // The corners must come in order round the rim; given crosswise, the two triangles would
    // overlap instead of filling the quad.
    out[0] = corner[0], out[1] = corner[1], out[2] = corner[2];
    out[3] = corner[0], out[4] = corner[2], out[5] = corner[3];
}

// The software rasteriser works in square tiles of 64 pixels and drops a
// tile's earlier work only under an unblended fill that covers the tile
// whole; a smaller fill drawn unblended would only split the batch.
constexpr float kUnblendedFillMinimumSide = 64.0f;

// How much of the target a fill's corners let through.
enum class FillCover : uint8_t
{
    Clear,       // alpha 0 at every corner
    Translucent, // anything between
    Opaque,      // alpha 255 at every corner
};

FillCover CoverOf(std::initializer_list<uint32_t> argbs)
{
    // Alpha is the top byte, so 0x80FFFFFF has alpha 0x80 and counts as Translucent. One differing
    // corner is enough for that, because alpha is interpolated between the corners.
    const auto alphaIs = [&](uint32_t alpha)
    { return std::ranges::all_of(argbs, [alpha](uint32_t argb) { return argb >> 24 == alpha; }); };
    return alphaIs(0xFF) ? FillCover::Opaque : alphaIs(0) ? FillCover::Clear : FillCover::Translucent;
}

// Room for the two triangles of a filled rectangle; null when nothing needs
// drawing. A fill of alpha 0 at every corner leaves the target as it was
// where blending keeps it under a clear source, and is left out: a fade's
// cover that has run out would otherwise still blend the whole screen. A
// large fill of alpha 255 at every corner is drawn with blending off where
// blending would give the very same pixels, so the driver may skip the work
// it hides.
VertexPCT* ReserveFill(float width, float height, FillCover cover)
{
    if (cover == FillCover::Clear && GR_ClearVerticesDrawNothing()) return nullptr;
    // Both sides must reach the minimum: a bar of 500 x 63 cannot cover a whole tile and stays
    // blended.
    const bool unblended = cover == FillCover::Opaque && width >= kUnblendedFillMinimumSide &&
                           height >= kUnblendedFillMinimumSide && GR_BlendKeepsOpaqueSource();
    if (!unblended) return Reserve<VertexPCT>(kPrimitiveTriangleList, 6);
    // Blending is off only around the reservation, and the caller writes the vertices after it is
    // on again. The fill therefore relies on the batch keeping the state that held when the room
    // was reserved.
    GR_SetAlphaBlendEnable(0);
    VertexPCT* v = Reserve<VertexPCT>(kPrimitiveTriangleList, 6);
    GR_SetAlphaBlendEnable(1);
    return v;
}

void SortEdges(float& x1, float& y1, float& x2, float& y2)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
}

// A sorted rectangle filled with the far edges offset.
void FillRectangle(float left, float top, float right, float bottom)
{
    // Only the far edges move. With an offset of 1, edges 10 and 20 fill from 10 to 21, and that
    // width of 11 is what ReserveFill measures. The edges must be sorted already, or the offset
    // would go to the near side and the sizes would come out negative.
    const float r = right + GR_PixelOffset.x, b = bottom + GR_PixelOffset.y;
    const uint32_t d = GR_DrawColour;
    VertexPCT* v = ReserveFill(r - left, b - top, CoverOf({d}));
    if (v == nullptr) return;
    v[0] = PCT(left, top, d), v[1] = PCT(r, top, d), v[2] = PCT(r, b, d);
    v[3] = PCT(r, b, d), v[4] = PCT(left, b, d), v[5] = PCT(left, top, d);
}

void OutlineRectangle(float left, float top, float right, float bottom)
{
    // All four edges move here, unlike in the fill, so the outline keeps its size and shifts as a
    // whole.
    const float l = left + GR_PixelOffset.x, t = top + GR_PixelOffset.y;
    const float r = right + GR_PixelOffset.x, b = bottom + GR_PixelOffset.y;
    const uint32_t d = GR_DrawColour;
    if (VertexPCT* v = Reserve<VertexPCT>(kPrimitiveLineStrip, 5))
        v[0] = PCT(l, t, d), v[1] = PCT(r, t, d), v[2] = PCT(r, b, d), v[3] = PCT(l, b, d),
        v[4] = PCT(l, t, d);
    // A strip leaves its corner pixels unlit where it turns.
    if (VertexPCT* v = Reserve<VertexPCT>(kPrimitivePointList, 4))
        v[0] = PCT(l, t, d), v[1] = PCT(r, t, d), v[2] = PCT(r, b, d), v[3] = PCT(l, b, d);
}

// A whole-number far edge is raised by 0.01.
float RaisedWhenWhole(float edge)
{
    // For example 20 becomes 20.01, while 20.5 stays. Callers sort first, so that it is the far
    // edge that is raised.
    return edge == std::floor(edge) ? edge + 0.01f : edge;
}

void WideLine(float x1, float y1, float x2, float y2, float width, uint32_t argb1, uint32_t argb2)
{
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // A line without length has no direction, and the division below would be by zero.
    if (length == 0.0f) return;
    VertexPC* v = Reserve<VertexPC>(kPrimitiveTriangleList, 6);
    if (v == nullptr) return;
    const float ax = x1 + GR_PixelOffset.x, ay = y1 + GR_PixelOffset.y;
    const float bx = x2 + GR_PixelOffset.x, by = y2 + GR_PixelOffset.y;
    const float half = width / 2.0f;
    // (px, py) holds the line's direction scaled to half the width, with its parts swapped; adding
    // one and subtracting the other steps sideways. From (0, 0) to (10, 0) with width 4 and no
    // offset, px is 0 and py is 10 * 2 / 10 = 2, so the corners are (0, 2), (10, 2), (10, -2) and
    // (0, -2). The ends are cut square at the end points, and the colour runs from argb1 to argb2
    // along the line.
    const float px = (by - ay) * half / length, py = (bx - ax) * half / length;
    WriteQuadList(v, {PC(ax - px, ay + py, argb1), PC(bx - px, by + py, argb2), PC(bx + px, by - py, argb2),
                      PC(ax + px, ay - py, argb1)});
}

// The corners are used as given, without the pixel offset that lines and points get. The outline
// repeats the first corner to close the strip.
void Triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t argb1, uint32_t argb2,
              uint32_t argb3, bool outline)
{
    if (outline)
    {
        if (VertexPCT* v = Reserve<VertexPCT>(kPrimitiveLineStrip, 4))
            v[0] = PCT(x1, y1, argb1), v[1] = PCT(x2, y2, argb2), v[2] = PCT(x3, y3, argb3),
            v[3] = PCT(x1, y1, argb1);
        return;
    }
    if (VertexPCT* v = Reserve<VertexPCT>(kPrimitiveTriangleList, 3))
        v[0] = PCT(x1, y1, argb1), v[1] = PCT(x2, y2, argb2), v[2] = PCT(x3, y3, argb3);
}

// The rectangle of GR_Draw_RectangleColour in one colour for all corners.
void RectangleOneColour(float x1, float y1, float x2, float y2, uint32_t colour, bool outline)
{
    GR_Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, outline);
}

} // namespace

void GR_Draw_Clear(uint32_t colour)
{
    GR_Clear(colour, 1.0f, 0, kClearTarget | kClearDepth | kClearStencil);
}

void GR_Draw_ClearAlpha(uint32_t colour, float alpha)
{
    // The alpha is or-ed in, so the colour's top byte should be 0: 0x0000FF with an alpha byte of
    // 0x80 gives 0x800000FF, but bits already set there would remain.
    GR_Draw_Clear(colour | (Alpha_ToByte(alpha) << 24));
}

void GR_Draw_Point(float x, float y)
{
    if (VertexPC* v = Reserve<VertexPC>(kPrimitivePointList, 1))
        v[0] = PC(x + GR_PixelOffset.x, y + GR_PixelOffset.y, GR_DrawColour);
}

void GR_Draw_PointColour(float x, float y, uint32_t colour)
{
    if (VertexPC* v = Reserve<VertexPC>(kPrimitivePointList, 1))
        v[0] = PC(x + GR_PixelOffset.x, y + GR_PixelOffset.y, GR_WithDrawAlpha(colour));
}

void GR_Draw_Line(float x1, float y1, float x2, float y2)
{
    const uint32_t d = GR_DrawColour;
    if (VertexPC* v = Reserve<VertexPC>(kPrimitiveLineList, 2))
        v[0] = PC(x1 + GR_PixelOffset.x, y1 + GR_PixelOffset.y, d),
        v[1] = PC(x2 + GR_PixelOffset.x, y2 + GR_PixelOffset.y, d);
}

void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2)
{
    if (VertexPC* v = Reserve<VertexPC>(kPrimitiveLineList, 2))
        v[0] = PC(x1 + GR_PixelOffset.x, y1 + GR_PixelOffset.y, GR_WithDrawAlpha(c1)),
        v[1] = PC(x2 + GR_PixelOffset.x, y2 + GR_PixelOffset.y, GR_WithDrawAlpha(c2));
}

void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width)
{
    WideLine(x1, y1, x2, y2, width, GR_DrawColour, GR_DrawColour);
}

void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2)
{
    WideLine(x1, y1, x2, y2, width, GR_WithDrawAlpha(c1), GR_WithDrawAlpha(c2));
}

void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline)
{
    const uint32_t d = GR_DrawColour;
    Triangle(x1, y1, x2, y2, x3, y3, d, d, d, outline);
}

void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1,
                            uint32_t c2, uint32_t c3, bool outline)
{
    Triangle(x1, y1, x2, y2, x3, y3, GR_WithDrawAlpha(c1), GR_WithDrawAlpha(c2), GR_WithDrawAlpha(c3),
             outline);
}

void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline)
{
    // Both helpers take the edges as sorted, since they treat the second pair as the far one.
    SortEdges(x1, y1, x2, y2);
    if (outline)
        OutlineRectangle(x1, y1, x2, y2);
    else
        FillRectangle(x1, y1, x2, y2);
}

void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, bool outline)
{
    float left = x1, top = y1, right = x2 + GR_PixelOffset.x, bottom = y2 + GR_PixelOffset.y;
    // The offset is added to x2 and y2 before this sort, so with reversed corners it ends up on
    // the near edge: x1 = 20, x2 = 10 and an offset of 1 give left 11 and right 20, raised to
    // 20.01. The colours belong to the sorted positions, so c1 is the top left corner whichever
    // point came first.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    right = RaisedWhenWhole(right);
    bottom = RaisedWhenWhole(bottom);
    const VertexPCT corner[4] = {PCT(left, top, GR_WithDrawAlpha(c1)), PCT(right, top, GR_WithDrawAlpha(c2)),
                                 PCT(right, bottom, GR_WithDrawAlpha(c3)),
                                 PCT(left, bottom, GR_WithDrawAlpha(c4))};
    if (!outline)
    {
        // Cover is judged from the finished vertex colours, after GR_WithDrawAlpha, and not from
        // the colours passed in.
        const FillCover cover =
            CoverOf({corner[0].colour, corner[1].colour, corner[2].colour, corner[3].colour});
        if (VertexPCT* v = ReserveFill(right - left, bottom - top, cover)) WriteQuadList(v, corner);
        return;
    }
    if (VertexPCT* v = Reserve<VertexPCT>(kPrimitiveLineStrip, 5))
        v[0] = corner[0], v[1] = corner[1], v[2] = corner[2], v[3] = corner[3], v[4] = corner[0];
}

// Fits the ellipse into the box between the two points, which may come in either order because the
// radii are absolute values. Both colours are used as they stand, so callers apply the draw alpha
// first.
void GR_Draw_EllipseBase(float x1, float y1, float x2, float y2, uint32_t centreArgb, uint32_t edgeArgb,
                         bool outline)
{
    const float ax = x1 + GR_PixelOffset.x, bx = x2 + GR_PixelOffset.x;
    const float ay = y1 + GR_PixelOffset.y, by = y2 + GR_PixelOffset.y;
    const float cx = (ax + bx) / 2.0f, cy = (ay + by) / 2.0f;
    const float rx = std::abs(ax - bx) / 2.0f, ry = std::abs(ay - by) / 2.0f;
    const int32_t n = GR_CirclePrecision;
    // Called with i from 0 to n inclusive, so the circle table needs n + 1 entries, the last equal
    // to the first for the rim to close.
    auto rim = [&](int32_t i) { return PC(cx + GR_CircleCos[i] * rx, cy + GR_CircleSin[i] * ry, edgeArgb); };
    if (outline)
    {
        VertexPC* v = Reserve<VertexPC>(kPrimitiveLineStrip, n + 1);
        if (v == nullptr) return;
        for (int32_t i = 0; i <= n; ++i)
            v[i] = rim(i);
        return;
    }
    // Each slice is a triangle of its own and repeats the centre: a precision of 24 takes 72
    // vertices, where the outline takes 25.
    VertexPC* v = Reserve<VertexPC>(kPrimitiveTriangleList, 3 * n);
    if (v == nullptr) return;
    const VertexPC centre = PC(cx, cy, centreArgb);
    for (int32_t i = 0; i < n; ++i)
    {
        v[3 * i] = centre;
        v[3 * i + 1] = rim(i);
        v[3 * i + 2] = rim(i + 1);
    }
}

void GR_Draw_Circle(float x, float y, float r, bool outline)
{
    // A negative radius only swaps the corners of the box and draws the same circle.
    GR_Draw_EllipseBase(x - r, y - r, x + r, y + r, GR_DrawColour, GR_DrawColour, outline);
}

void GR_Draw_CircleColour(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline)
{
    GR_Draw_EllipseBase(x - r, y - r, x + r, y + r, GR_WithDrawAlpha(c1), GR_WithDrawAlpha(c2), outline);
}

void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline)
{
    GR_Draw_EllipseBase(x1, y1, x2, y2, GR_DrawColour, GR_DrawColour, outline);
}

void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, bool outline)
{
    GR_Draw_EllipseBase(x1, y1, x2, y2, GR_WithDrawAlpha(c1), GR_WithDrawAlpha(c2), outline);
}

void GR_Draw_RoundRectBase(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centreArgb,
                           uint32_t edgeArgb, bool outline)
{
    const float ax = x1 + GR_PixelOffset.x, bx = x2 + GR_PixelOffset.x;
    const float ay = y1 + GR_PixelOffset.y, by = y2 + GR_PixelOffset.y;
    const float w = std::abs(bx - ax), h = std::abs(by - ay);
    const float cx = (ax + bx) / 2.0f, cy = (ay + by) / 2.0f;
    // rx and ry are the full width and height of the corner ellipse, not its radii. In a box 100
    // wide with rx = 20, dx is 50 - 10 = 40 and the arc adds up to 10, which reaches the edge at
    // 50 exactly. Without the limit to the box size dx could turn negative and the corners would
    // cross.
    const float rw = std::min(rx, w), rh = std::min(ry, h);
    const float dx = w / 2.0f - rw / 2.0f, dy = h / 2.0f - rh / 2.0f;
    const int32_t n = GR_CirclePrecision;
    // One centre, n + 4 rim points and one closing point. Every quarter includes both of its ends,
    // so the points where quarters meet are written twice; the copies are moved to different
    // corners, and the step between them forms a straight side. With n = 24 each quarter writes 7
    // points, and 4 * 7 + 2 = 30. The sum also holds when n is not a multiple of 4: for n = 10 the
    // quarters write 3, 4, 3 and 4.
    VertexPCT* v = Reserve<VertexPCT>(outline ? kPrimitiveLineStrip : kPrimitiveTriangleFan, n + 6);
    if (v == nullptr) return;
    // Each corner is a quarter of the circle table, moved out to its corner;
    // a quarter starts where the one before it ended.
    struct Quarter
    {
        float sx, sy;
    };
    static constexpr Quarter kQuarters[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    int32_t at = 0;
    v[at++] = PCT(cx, cy, centreArgb);
    for (int32_t q = 0; q < 4; ++q)
        for (int32_t i = q * n / 4; i <= (q + 1) * n / 4; ++i)
            v[at++] = PCT(cx + kQuarters[q].sx * dx + GR_CircleCos[i] * rw / 2.0f,
                          cy + kQuarters[q].sy * dy + GR_CircleSin[i] * rh / 2.0f, edgeArgb);
    // The last slot repeats the first rim point and closes the shape. For an outline the centre in
    // slot 0 is replaced by that same point, which only adds a segment of no length.
    v[at] = v[1];
    // The strip runs round the rim only.
    if (outline) v[0] = v[1];
}

void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline)
{
    SortEdges(x1, y1, x2, y2);
    // The far edges are tested for whole numbers before the base function adds the pixel offset,
    // while GR_Draw_RectangleColour tests them after adding it.
    GR_Draw_RoundRectBase(x1, y1, RaisedWhenWhole(x2), RaisedWhenWhole(y2), rx, ry, GR_DrawColour,
                          GR_DrawColour, outline);
}

void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t c1,
                             uint32_t c2, bool outline)
{
    SortEdges(x1, y1, x2, y2);
    GR_Draw_RoundRectBase(x1, y1, RaisedWhenWhole(x2), RaisedWhenWhole(y2), rx, ry, GR_WithDrawAlpha(c1),
                          GR_WithDrawAlpha(c2), outline);
}

void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size)
{
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    if (length == 0.0f) return;
    // The head is never longer than the line itself.
    const float s = std::min(size, length);
    // (ux, uy) points along the line with the length of the head; the base lies that far behind
    // the tip and reaches a third of it to each side. From (0, 0) to (30, 0) with size 9, the head
    // has its tip at (30, 0) and its base at (21, 3) and (21, -3).
    const float ux = s * (x2 - x1) / length, uy = s * (y2 - y1) / length;
    GR_Draw_Line(x1, y1, x2, y2);
    const uint32_t d = GR_DrawColour;
    if (VertexPCT* v = Reserve<VertexPCT>(kPrimitiveTriangleList, 3))
        v[0] = PCT(x2 - ux - uy / 3.0f, y2 - uy + ux / 3.0f, d), v[1] = PCT(x2, y2, d),
        v[2] = PCT(x2 - ux + uy / 3.0f, y2 - uy - ux / 3.0f, d);
}

void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up)
{
    const uint32_t light = GR_WithDrawAlpha(0xFFFFFF), dark = GR_WithDrawAlpha(0x808080);
    // The first colour fills the triangle at the top left and the second the one at the bottom
    // right, so a raised button is lit from the top left and a pressed one has the two swapped.
    const uint32_t first = up ? light : dark, second = up ? dark : light;
    if (VertexPCT* v = Reserve<VertexPCT>(kPrimitiveTriangleList, 6))
    {
        v[0] = PCT(x1, y1, first), v[1] = PCT(x2, y1, first), v[2] = PCT(x1, y2, first);
        v[3] = PCT(x1, y2, second), v[4] = PCT(x2, y1, second), v[5] = PCT(x2, y2, second);
    }
    float left = x1 + 2.0f, top = y1 + 2.0f, right = x2 - 2.0f, bottom = y2 - 2.0f;
    // On a button less than 4 wide or high the inset edges pass each other, for example 2 and 1
    // for a width of 3, and FillRectangle needs them sorted. The face is drawn in the draw colour
    // over the two triangles, which remain visible as a frame.
    SortEdges(left, top, right, bottom);
    FillRectangle(left, top, right, bottom);
}

void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t backColour,
                       uint32_t minColour, uint32_t midColour, uint32_t maxColour, int32_t direction,
                       bool showBack, bool showBorder)
{
    if (showBack)
    {
        RectangleOneColour(x1, y1, x2, y2, backColour, false);
        // The border colour 0 is black and takes its alpha from GR_WithDrawAlpha, as the fill
        // does. This border belongs to the background and is drawn even when the amount is 0.
        if (showBorder) RectangleOneColour(x1, y1, x2, y2, 0, true);
    }
    amount = std::clamp(amount, 0.0f, 100.0f);
    if (amount == 0.0f) return;
    const float f = amount / 100.0f;
    float left = x1, top = y1, right = x2, bottom = y2;
    // The direction names the edge the bar grows from: 1 is x2, 2 is y1, 3 is y2 and any other
    // value x1. With x1 = 0, x2 = 200 and an amount of 25, direction 1 fills from 150 to 200 and
    // the default from 0 to 50.
    switch (direction)
    {
    case 1:
        left = x2 - (x2 - x1) * f;
        break;
    case 2:
        bottom = y1 + (y2 - y1) * f;
        break;
    case 3:
        top = y2 - (y2 - y1) * f;
        break;
    default:
        right = x1 + (x2 - x1) * f;
        break;
    }
    // The scale has two halves that meet at 50. An amount of 75 merges midColour and maxColour
    // with a factor of 0.5, and 25 merges minColour and midColour with 0.5; exactly 50 falls in
    // the lower half with a factor of 1.
    const uint32_t colour = amount > 50.0f ? Colour_Merge(midColour, maxColour, (amount - 50.0f) / 50.0f)
                                           : Colour_Merge(minColour, midColour, amount / 50.0f);
    RectangleOneColour(left, top, right, bottom, colour, false);
    if (showBorder) RectangleOneColour(left, top, right, bottom, 0, true);
}
