/*
 * Turns draw requests into triangles in the vertex batch, for whole textures, parts of them,
 * repeated tiles, and images stored on texture pages. The draw functions look up the texture first
 * and return false, with nothing written, when there is none. They then work out screen corners,
 * texture coordinates and colours, which all share one corner numbering, and write them out as
 * vertices. Images on pages need one more step, which places the stored rectangle inside its full
 * frame. Depth, draw alpha, corner marking and the view rectangle are global state read during the
 * call.
 */
#include "graphics/TexturedQuads.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "graphics/DrawState.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/Transform.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBatch.h"

namespace
{

// The values serve as array indices: positions, texture coordinates, colours and marks are all
// stored clockwise from the top left. Reordering the names would break these tables and the fan in
// GR_Texture_DrawTiled, which writes vertex c at index c.
enum Corner : uint8_t
{
    TL,
    TR,
    BR,
    BL
};
using VertexOrder = Corner[6];
constexpr VertexOrder kUsualOrder = {TL, TR, BR, BR, BL, TL};
constexpr VertexOrder kPartOrder = {TL, TR, BL, TR, BR, BL}; // shared edge from TR to BL
// Also split from TR to BL, but starting at BL. Together with kTurnedMarks the six vertices carry
// ids 0, 1, 2, 2, 3, 0, the same sequence that kUsualOrder gives with kUsualMarks.
constexpr VertexOrder kTiledOrder = {BL, TL, TR, TR, BR, BL};

// Corner ids: bit 1 sets red's lowest bit, bit 0 blue's; by corner TL, TR, BR, BL.
using CornerMarks = uint8_t[4];
constexpr CornerMarks kUsualMarks = {0b00, 0b01, 0b10, 0b11};
constexpr CornerMarks kTurnedMarks = {0b01, 0b10, 0b11, 0b00};

// Below these angles (radians) a quad is drawn unturned.
constexpr float kTurnThreshold = 0.001f;
// An angle of 0.005 is therefore ignored by the four-colour draws but turns the quad in the
// others.
constexpr float kGeneralTurnThreshold = 0.01f;

// The batch takes at most this many vertices in one reservation.
constexpr int64_t kQuadsPerReservation = VertexBatch_MaxVertices() / 6;

// Drops the fraction, so 0.5 gives 127. The negated comparison sends NaN to 0 along with zero and
// negative alpha, and the upper limit is tested before the cast because converting an out-of-range
// float to an integer is undefined.
uint32_t AlphaTruncated(float alpha)
{
    const float scaled = alpha * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 255.0f ? 255u : uint32_t(scaled);
}

// Rounds to the nearest byte instead, so 0.5 gives 128 in the default rounding mode where
// AlphaTruncated gives 127. Swapping the two shifts blended colours by one step.
uint32_t AlphaRounded(float alpha)
{
    const float scaled = alpha * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    return uint32_t(std::nearbyint(std::min(scaled, 255.0f)));
}

struct Colours
{
    uint32_t corner[4];
};

Colours OneColour(uint32_t argb)
{
    return Colours{{argb, argb, argb, argb}};
}

Colours FourColours(uint32_t tl, uint32_t tr, uint32_t br, uint32_t bl, uint32_t alphaByte)
{
    return Colours{{Colour_ToARGB8(tl, alphaByte), Colour_ToARGB8(tr, alphaByte),
                    Colour_ToARGB8(br, alphaByte), Colour_ToARGB8(bl, alphaByte)}};
}

// White with the draw alpha.
uint32_t DrawWhite()
{
    return (GR_DrawAlpha << 24) | 0xFFFFFFu;
}

// Replaces the lowest bits of red and blue with the corner's mark and leaves alpha and green
// alone, so a channel changes by one step at most. Opaque white with kUsualMarks becomes FFFEFFFE,
// FFFEFFFF, FFFFFFFE and FFFFFFFF, from TL round to BL.
Colours WithCornerIds(Colours colours, const CornerMarks& marks)
{
    if (!GR_CornerIds) return colours;
    for (int c = 0; c < 4; ++c)
        colours.corner[c] =
            (colours.corner[c] & ~0x00010001u) | ((marks[c] & 2) ? 0x10000u : 0u) | (marks[c] & 1u);
    return colours;
}

struct TexRect
{
    float uMin, vMin, uMax, vMax;
};

// The corners of the box (left, top)-(right, bottom) placed at (x, y), turned
// about it unless the angle is below the threshold.
QuadCorners Placed(float x, float y, float left, float top, float right, float bottom, float angle,
                   float threshold)
{
    const float px[4] = {left, right, right, left};
    const float py[4] = {top, top, bottom, bottom};
    QuadCorners corners;
    if (std::abs(angle) < threshold)
    {
        for (int c = 0; c < 4; ++c)
            corners.x[c] = x + px[c], corners.y[c] = y + py[c];
        return corners;
    }
    // With y growing downwards a positive angle turns anticlockwise: at a quarter turn the box
    // corner (10, 0) lands at (x, y - 10). The box is relative to the anchor, so callers express
    // an origin by giving negative left and top edges.
    const float s = std::sin(angle), cs = std::cos(angle);
    for (int c = 0; c < 4; ++c)
    {
        corners.x[c] = x + px[c] * cs + py[c] * s;
        corners.y[c] = y - px[c] * s + py[c] * cs;
    }
    return corners;
}

void WriteVertices(VertexPCT* out, const QuadCorners& corners, const TexRect& tex, const Colours& colours,
                   const VertexOrder& order)
{
    // Spread out by corner, so that the order table only decides the sequence of vertices and
    // never which coordinate or colour a corner gets.
    const float u[4] = {tex.uMin, tex.uMax, tex.uMax, tex.uMin};
    const float v[4] = {tex.vMin, tex.vMin, tex.vMax, tex.vMax};
    for (int i = 0; i < 6; ++i)
    {
        const Corner c = order[i];
        out[i] = VertexPCT{corners.x[c], corners.y[c], GR_Depth, colours.corner[c], u[c], v[c]};
    }
}

void WriteQuad(D3DTextureRecord* record, const QuadCorners& corners, const TexRect& tex,
               const Colours& colours, const VertexOrder& order = kUsualOrder)
{
    auto* out = reinterpret_cast<VertexPCT*>(VertexBatch_Reserve(kPrimitiveTriangleList, record, 24, 6));
    WriteVertices(out, corners, tex, colours, order);
}

// The entry of a texture id that can be drawn, else null.
TextureEntry* Drawable(int32_t id)
{
    // The device is checked first: without one, no texture counts as drawable, even if its id is
    // in use.
    return GR_D3DDevice() != nullptr ? GR_Texture_Entry(id) : nullptr;
}

TextureEntry* Drawable(const TexturePageEntry* entry)
{
    return entry != nullptr ? Drawable(entry->texture) : nullptr;
}

TexRect WholeImage(const TextureEntry& e)
{
    // The far edge is below 1 when the texture is larger than the image: 100 pixels at a scale of
    // 1/128 end at 0.78125.
    return TexRect{0.0f, 0.0f, float(e.width) * e.uScale, float(e.height) * e.vScale};
}

TexRect SourceRect(const TexturePageEntry& p, const TextureEntry& e)
{
    return TexRect{float(p.sourceX) * e.uScale, float(p.sourceY) * e.vScale,
                   float(p.sourceX + p.sourceWidth) * e.uScale, float(p.sourceY + p.sourceHeight) * e.vScale};
}

// A page entry with no drawn size is drawn one pixel large.
void GiveTargetSize(TexturePageEntry& p)
{
    // Written into the entry itself, so the size stays for later draws.
    if (p.targetWidth == 0) p.targetWidth = 1;
    if (p.targetHeight == 0) p.targetHeight = 1;
}

// A requested part of a trimmed image (full-frame pixels) clipped to the
// stored part: the anchor moves by whole pixels past the trimmed border.
struct ClippedPart
{
    float x, y, width, height;
    float su, sv; // offset of the part inside the stored image
};

// Works in unscaled frame pixels; callers apply the scale to the returned width and height. With
// the stored image at targetX 5 and 10 wide, a request from 0 of width 20 at scale 1 and angle 0
// moves the anchor right by 5, leaves a width of 15 and is then capped to 10.
ClippedPart ClipPart(const TexturePageEntry& p, float left, float top, float width, float height, float x,
                     float y, float xscale, float yscale, float angle)
{
    const float s = std::sin(angle), c = std::cos(angle);
    ClippedPart part{x, y, width, height, 0.0f, 0.0f};
    if (p.targetX > left)
    {
        const float d = p.targetX - left;
        part.x += std::trunc(d * c * xscale);
        part.y -= std::trunc(d * s * yscale);
        part.width -= d;
    }
    else
    {
        // The request starts inside the stored image, so the anchor stays and the texture offset
        // moves instead. On each axis just one of the two adjustments is made.
        part.su = left - p.targetX;
    }
    if (p.targetY > top)
    {
        const float d = p.targetY - top;
        part.x += std::trunc(d * s * xscale);
        part.y += std::trunc(d * c * yscale);
        part.height -= d;
    }
    else
    {
        part.sv = top - p.targetY;
    }
    part.width = std::min(part.width, float(p.targetWidth));
    part.height = std::min(part.height, float(p.targetHeight));
    return part;
}

// A rectangle of page texels that may show something.
struct TexelRun
{
    int32_t left, top, right, bottom;
};

// The covered cells of an entry's stored image, joined along each row of
// cells and clipped to the image; empty when nothing is covered. None when
// everything is covered or nothing is known: the image is drawn whole.
std::optional<std::vector<TexelRun>> CoveredRuns(const TexturePageEntry& p, const TextureCoverage& coverage)
{
    const int32_t left = p.sourceX, top = p.sourceY, right = left + p.sourceWidth,
                  bottom = top + p.sourceHeight;
    // Also settles the cases the cell arithmetic below cannot take: negative positions, which
    // integer division would round towards zero, and empty images. Runs are therefore returned
    // only for a source width and height above zero.
    if (!coverage.Known() || left < 0 || top < 0 || right <= left || bottom <= top) return std::nullopt;
    const auto cell = int32_t(kTextureCoverageCell);
    // Right edges are exclusive, hence the - 1: an image that ends exactly on a cell border does
    // not touch the next cell. If cells were 16 texels, an image from 10 to 40 would span columns
    // 0 to 2.
    const int32_t firstColumn = left / cell, lastColumn = (right - 1) / cell;
    // An image that reaches past the measured grid is drawn whole rather than looked up outside
    // it.
    if (uint32_t(lastColumn) >= coverage.Columns() || uint32_t((bottom - 1) / cell) >= coverage.Rows())
        return std::nullopt;
    std::vector<TexelRun> runs;
    bool everything = true;
    for (int32_t row = top / cell; row * cell < bottom; ++row)
    {
        const int32_t runTop = std::max(top, row * cell), runBottom = std::min(bottom, (row + 1) * cell);
        for (int32_t column = firstColumn; column <= lastColumn;)
        {
            if (!coverage.Covered(uint32_t(column), uint32_t(row)))
            {
                everything = false;
                ++column;
                continue;
            }
            const int32_t start = column;
            // Leaves column on the first cell after the run, where the outer loop carries on; that
            // is why the outer loop has no step of its own.
            while (column <= lastColumn && coverage.Covered(uint32_t(column), uint32_t(row)))
                ++column;
            // Clipping matters at the image's borders, where a cell can also hold texels of a
            // neighbouring image on the page.
            runs.push_back(
                TexelRun{std::max(left, start * cell), runTop, std::min(right, column * cell), runBottom});
        }
    }
    // An empty list is not the same as none: it means the image shows nothing and no quad is
    // drawn, while none means a single quad for the whole image.
    if (everything) return std::nullopt;
    return runs;
}

// Quads of one texture handed out from the vertex batch, at most
// kQuadsPerReservation to a reservation.
class QuadReservations
{
  public:
    // Reserves nothing yet, so a total of zero leaves the batch untouched. The total must match
    // the number of Next calls: one call too many would reserve zero quads and still hand out a
    // pointer.
    QuadReservations(D3DTextureRecord* record, int64_t quads) : record_(record), left_(quads) {}
    VertexPCT* Next()
    {
        if (reserved_ == 0)
        {
            // Takes a full reservation while enough quads are left and the remainder at the end.
            // If the limit were 166 quads, 400 would be taken as 166, 166 and 68.
            reserved_ = std::min(left_, kQuadsPerReservation);
            left_ -= reserved_;
            out_ = reinterpret_cast<VertexPCT*>(
                VertexBatch_Reserve(kPrimitiveTriangleList, record_, 24, int32_t(reserved_ * 6)));
        }
        --reserved_;
        VertexPCT* quad = out_;
        out_ += 6;
        return quad;
    }

  private:
    D3DTextureRecord* record_;
    int64_t left_;
    int64_t reserved_ = 0;
    VertexPCT* out_ = nullptr;
};

// Where the tiles of one axis start and how many cover the view's span.
struct TileRun
{
    float start;
    int64_t count;
};

// The tile size must be above zero when tiling. The start lies up to two tiles before the view,
// because the remainder keeps the sign of the distance and one more tile is taken off; the 2 in
// the span makes up for that. For a view from 0 to 100, tiles of 32 and position 10, the start is
// -22 and the count 6, which reaches 170.
TileRun TilesOver(bool tiled, float position, float tile, int32_t viewStart, int32_t viewEnd)
{
    if (!tiled) return TileRun{position, 1};
    const float span = ((float(viewEnd - viewStart) + (tile - 1.0f)) / tile + 2.0f) * tile;
    return TileRun{float(viewStart) + std::fmod(position - float(viewStart), tile) - tile,
                   int64_t(span / tile)};
}

// The first tile position of an axis at or before `areaStart`, tiles `step` apart.
int64_t FirstTile(int64_t position, int64_t step, bool tiled, float areaStart)
{
    if (!tiled) return position;
    // The step must be at least 1. The position is first brought into the range above -step up to
    // 0, then moved forward by whole steps. Position 70 with step 32 becomes 6, then -26; for an
    // area starting at 100 it is 94 behind, so three steps bring it to 70, and that tile spans 70
    // to 102.
    position %= step;
    if (position > 0) position -= step;
    const double behind = double(areaStart) - double(position + step);
    if (behind > 0) position += int64_t(std::ceil(behind / double(step))) * step;
    return position;
}

void DrawTexturePart(const TextureEntry& e, float left, float top, float width, float height, float x,
                     float y, float xscale, float yscale, float angle, float threshold,
                     const Colours& colours)
{
    // The box starts at the anchor, so the part turns about its own top left corner. The part is
    // not clipped to the image.
    const QuadCorners corners = Placed(x, y, 0, 0, width * xscale, height * yscale, angle, threshold);
    const TexRect tex{left * e.uScale, top * e.vScale, (left + width) * e.uScale, (top + height) * e.vScale};
    WriteQuad(e.record, corners, tex, colours);
}

} // namespace

uint32_t ColourToARGB(uint32_t colour, float alpha)
{
    return Colour_ToARGB8(colour, AlphaTruncated(alpha));
}

// For callers of GR_WriteQuad, which writes the colours as given. Does nothing while corner ids
// are off.
void GR_MarkCorners(uint32_t colours[4])
{
    const Colours marked =
        WithCornerIds(Colours{{colours[0], colours[1], colours[2], colours[3]}}, kUsualMarks);
    std::copy(marked.corner, marked.corner + 4, colours);
}

void GR_WriteQuad(D3DTextureRecord* record, const QuadCorners& corners, float uMin, float vMin, float uMax,
                  float vMax, const uint32_t colours[4])
{
    WriteQuad(record, corners, TexRect{uMin, vMin, uMax, vMax},
              Colours{{colours[0], colours[1], colours[2], colours[3]}});
}

bool GR_Texture_Draw(int32_t id, float x, float y)
{
    TextureEntry* e = Drawable(id);
    if (e == nullptr) return false;
    const QuadCorners corners = Placed(x, y, 0, 0, float(e->width), float(e->height), 0, kTurnThreshold);
    WriteQuad(e->record, corners, WholeImage(*e), WithCornerIds(OneColour(DrawWhite()), kUsualMarks));
    return true;
}

bool GR_Texture_DrawExt(int32_t id, float xorigin, float yorigin, float x, float y, float xscale,
                        float yscale, float angle, uint32_t colour, float alpha)
{
    TextureEntry* e = Drawable(id);
    if (e == nullptr) return false;
    // A texture without a size is drawn as an 8 x 8 square showing all of it, since 8 * 0.125 is
    // 1. The values are stored in the entry, so other draws of this texture use them from then on.
    if (e->width == 0 || e->height == 0)
    {
        e->width = e->height = 8;
        e->uScale = e->vScale = 0.125f;
    }
    const float left = -xorigin * xscale, top = -yorigin * yscale;
    const QuadCorners corners = Placed(x, y, left, top, left + float(e->width) * xscale,
                                       top + float(e->height) * yscale, angle, kTurnThreshold);
    WriteQuad(e->record, corners, WholeImage(*e), OneColour(ColourToARGB(colour, alpha)));
    return true;
}

bool GR_Texture_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colour, float alpha)
{
    TextureEntry* e = Drawable(id);
    if (e == nullptr) return false;
    DrawTexturePart(*e, left, top, width, height, x, y, xscale, yscale, angle, kTurnThreshold,
                    OneColour(ColourToARGB(colour, alpha)));
    return true;
}

bool GR_Texture_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t colourTL, uint32_t colourTR,
                            uint32_t colourBR, uint32_t colourBL, float alpha)
{
    TextureEntry* e = Drawable(id);
    if (e == nullptr) return false;
    DrawTexturePart(*e, left, top, width, height, x, y, xscale, yscale, angle, kGeneralTurnThreshold,
                    FourColours(colourTL, colourTR, colourBR, colourBL, AlphaTruncated(alpha)));
    return true;
}

bool GR_Texture_DrawTiled(int32_t id, float xorigin, float yorigin, float x, float y, float xscale,
                          float yscale, bool htiled, bool vtiled, float areaX, float areaY, float areaWidth,
                          float areaHeight, uint32_t colour, float alpha)
{
    TextureEntry* e = Drawable(id);
    if (e == nullptr) return false;
    // Tiles advance by whole pixels, though each quad keeps its exact size: 15 pixels at scale 1.5
    // step by 22 and are drawn 22.5 wide. The check below rejects steps under 1, which FirstTile
    // would divide by and the loops would never get past; negative scales fail it too.
    const int64_t tileWidth = int64_t(float(e->width) * xscale),
                  tileHeight = int64_t(float(e->height) * yscale);
    if (tileWidth < 1 || tileHeight < 1) return false;
    const float left = -xorigin * xscale, right = left + float(e->width) * xscale;
    const float top = -yorigin * yscale, bottom = top + float(e->height) * yscale;
    const Colours colours = OneColour(Colour_ToARGB8(colour, AlphaRounded(alpha)));
    const TexRect tex = WholeImage(*e);
    int64_t cx = FirstTile(int64_t(std::nearbyint(x)), tileWidth, htiled, areaX);
    // The area ends before the first column. That still counts as drawn, since the texture itself
    // was fine.
    if (areaX + areaWidth <= float(cx)) return true;
    for (;;)
    {
        for (int64_t cy = FirstTile(int64_t(std::nearbyint(y)), tileHeight, vtiled, areaY);
             areaY + areaHeight > float(cy); cy += tileHeight)
        {
            const QuadCorners corners =
                Placed(float(cx), float(cy), left, top, right, bottom, 0, kTurnThreshold);
            // Each tile is its own fan of four vertices, unlike the six-vertex lists used
            // elsewhere here.
            auto* out =
                reinterpret_cast<VertexPCT*>(VertexBatch_Reserve(kPrimitiveTriangleFan, e->record, 24, 4));
            const Corner fan[4] = {TL, TR, BR, BL};
            const float u[4] = {tex.uMin, tex.uMax, tex.uMax, tex.uMin};
            const float v[4] = {tex.vMin, tex.vMin, tex.vMax, tex.vMax};
            for (Corner c : fan)
                out[c] = VertexPCT{corners.x[c], corners.y[c], GR_Depth, colours.corner[c], u[c], v[c]};
            // An axis that is not tiled gets one pass, and even that only if its position lies
            // before the far edge of the area.
            if (!vtiled) break;
        }
        if (!htiled || !(areaX + areaWidth > float(cx + tileWidth))) break;
        cx += tileWidth;
    }
    return true;
}

bool GR_TPE_Draw(TexturePageEntry* entry, float x, float y)
{
    TextureEntry* e = Drawable(entry);
    if (e == nullptr) return false;
    GiveTargetSize(*entry);
    // The target offset puts the stored image back where it was inside its frame, so (x, y) is the
    // frame's top left corner and not that of the visible pixels.
    const float left = entry->targetX, top = entry->targetY;
    const QuadCorners corners =
        Placed(x, y, left, top, left + entry->targetWidth, top + entry->targetHeight, 0, kTurnThreshold);
    WriteQuad(e->record, corners, SourceRect(*entry, *e), WithCornerIds(OneColour(DrawWhite()), kUsualMarks));
    return true;
}

bool GR_TPE_DrawPos(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3,
                    float x4, float y4, uint32_t colour, float alpha)
{
    TextureEntry* e = Drawable(entry);
    if (e == nullptr) return false;
    // The points must come clockwise from the top left. The quad is split from TL to BR and each
    // triangle is mapped separately, so a shape that is no parallelogram shows a bend in the image
    // along that line.
    const QuadCorners corners{{x1, x2, x3, x4}, {y1, y2, y3, y4}};
    WriteQuad(e->record, corners, SourceRect(*entry, *e),
              WithCornerIds(OneColour(ColourToARGB(colour, alpha)), kUsualMarks));
    return true;
}

bool GR_TPE_DrawExt(TexturePageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                    float yscale, float angle, uint32_t colour, float alpha)
{
    TextureEntry* e = Drawable(entry);
    if (e == nullptr) return false;
    GiveTargetSize(*entry);
    // Measured from the origin, so that the origin lands on (x, y) and is the point the image
    // turns about. With targetX 4, origin 16 and scale 2 the left edge is 24 to the left of x.
    const float left = (float(entry->targetX) - xorigin) * xscale;
    const float top = (float(entry->targetY) - yorigin) * yscale;
    const QuadCorners corners = Placed(x, y, left, top, left + float(entry->targetWidth) * xscale,
                                       top + float(entry->targetHeight) * yscale, angle, kTurnThreshold);
    WriteQuad(e->record, corners, SourceRect(*entry, *e),
              WithCornerIds(OneColour(ColourToARGB(colour, alpha)), kUsualMarks));
    return true;
}

bool GR_TPE_DrawPart(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                     float y, float xscale, float yscale, float angle, uint32_t colour, float alpha)
{
    TextureEntry* e = Drawable(entry);
    if (e == nullptr) return false;
    const ClippedPart part = ClipPart(*entry, left, top, width, height, x, y, xscale, yscale, angle);
    const QuadCorners corners =
        Placed(part.x, part.y, 0, 0, part.width * xscale, part.height * yscale, angle, kTurnThreshold);
    // Page texels per frame pixel, for images stored at another size than they are drawn. With 32
    // texels for 64 pixels the ratio is 0.5, and a part 20 wide at offset 10 reads texels 5 to 15
    // of the stored image.
    const float rx = float(entry->sourceWidth) / float(entry->targetWidth);
    const float ry = float(entry->sourceHeight) / float(entry->targetHeight);
    TexRect tex;
    tex.uMin = (float(entry->sourceX) + rx * part.su) * e->uScale;
    tex.vMin = (float(entry->sourceY) + ry * part.sv) * e->vScale;
    tex.uMax = tex.uMin + rx * part.width * e->uScale;
    tex.vMax = tex.vMin + ry * part.height * e->vScale;
    WriteQuad(e->record, corners, tex, WithCornerIds(OneColour(ColourToARGB(colour, alpha)), kUsualMarks),
              kPartOrder);
    return true;
}

bool GR_TPE_DrawGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                        float y, float xscale, float yscale, float angle, uint32_t colourTL,
                        uint32_t colourTR, uint32_t colourBR, uint32_t colourBL, float alpha)
{
    TextureEntry* e = Drawable(entry);
    if (e == nullptr) return false;
    const ClippedPart part = ClipPart(*entry, left, top, width, height, x, y, xscale, yscale, angle);
    const QuadCorners corners =
        Placed(part.x, part.y, 0, 0, part.width * xscale, part.height * yscale, angle, kGeneralTurnThreshold);
    // Frame pixels count as page texels one for one here, with no ratio as in GR_TPE_DrawPart. The
    // alpha is rounded as well, where the draw of the same kind by texture id truncates it.
    const float u = float(entry->sourceX) + part.su, v = float(entry->sourceY) + part.sv;
    const Colours colours =
        WithCornerIds(FourColours(colourTL, colourTR, colourBR, colourBL, AlphaRounded(alpha)), kUsualMarks);
    GR_WriteQuad(e->record, corners, u * e->uScale, v * e->vScale, (u + part.width) * e->uScale,
                 (v + part.height) * e->vScale, colours.corner);
    return true;
}

bool GR_TPE_DrawTiled(TexturePageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                      float yscale, bool htiled, bool vtiled, float, float, float, float, uint32_t colour,
                      float alpha)
{
    TextureEntry* e = Drawable(entry);
    if (e == nullptr || xscale < 0.0001f || yscale < 0.0001f) return false;
    // A single image needs no tile grid. This path also applies the origin and the smallest target
    // size.
    if (!htiled && !vtiled)
    {
        GR_TPE_DrawExt(entry, xorigin, yorigin, x, y, xscale, yscale, 0, colour, alpha);
        return true;
    }
    // Tiles repeat at the size of the full frame, trimmed border included, while only the target
    // part is drawn. A frame 64 wide whose image is 40 wide at offset 10 fills 10 to 50 of every
    // 64 pixels at scale 1.
    const float tileWidth = float(entry->fullWidth) * xscale, tileHeight = float(entry->fullHeight) * yscale;
    // A frame of no size covers nothing, however many times it is repeated.
    if (!(tileWidth > 0.0f) || !(tileHeight > 0.0f)) return false;
    const IntRect& view = g_Transform.viewRect;
    // The grid is laid over the current view, so the number of quads depends on the view and tile
    // sizes and not on how far away x and y are.
    const TileRun columns = TilesOver(htiled, x, tileWidth, view.left, view.right);
    const TileRun rows = TilesOver(vtiled, y, tileHeight, view.top, view.bottom);
    const float width = float(entry->targetWidth) * xscale, height = float(entry->targetHeight) * yscale;
    const Colours colours = WithCornerIds(OneColour(ColourToARGB(colour, alpha)), kTurnedMarks);
    const TexRect tex = SourceRect(*entry, *e);
    // Only the parts of a sparse image that show anything are drawn. A run's
    // edges are placed at its share of the stored image, so runs that meet
    // share their edges exactly and the image's own edges fall where the
    // whole image's would.
    const std::optional<std::vector<TexelRun>> runs =
        GR_BlendKeepsTargetUnderClearSource() && e->record != nullptr
            ? CoveredRuns(*entry, e->record->coverage)
            : std::nullopt;
    const float sourceWidth = float(entry->sourceWidth), sourceHeight = float(entry->sourceHeight);
    // Exactly the number of Next calls made below: one for each tile, or one for each run in each
    // tile. With an empty list of runs it is zero and nothing is reserved.
    QuadReservations quads(e->record, columns.count * rows.count * (runs ? int64_t(runs->size()) : 1));
    float rowY = rows.start + float(entry->targetY) * yscale;
    for (int64_t row = 0; row < rows.count; ++row, rowY += tileHeight)
    {
        float colX = columns.start + float(entry->targetX) * xscale;
        for (int64_t column = 0; column < columns.count; ++column, colX += tileWidth)
        {
            // Taken when the blend state does not guarantee that clear texels leave the target as
            // it is, when there is no record, or when CoveredRuns finds nothing to leave out.
            // Skipping cells in the first case could change the picture.
            if (!runs)
            {
                const QuadCorners corners = Placed(colX, rowY, 0, 0, width, height, 0, kTurnThreshold);
                WriteVertices(quads.Next(), corners, tex, colours, kTiledOrder);
                continue;
            }
            for (const TexelRun& run : *runs)
            {
                // The divisions are by a size above zero, as CoveredRuns gives no runs otherwise.
                // With an image 100 texels wide drawn at 200, a run from 16 to 48 inside it is
                // placed from 32 to 96.
                const QuadCorners corners =
                    Placed(colX, rowY, width * (float(run.left - entry->sourceX) / sourceWidth),
                           height * (float(run.top - entry->sourceY) / sourceHeight),
                           width * (float(run.right - entry->sourceX) / sourceWidth),
                           height * (float(run.bottom - entry->sourceY) / sourceHeight), 0, kTurnThreshold);
                const TexRect part{float(run.left) * e->uScale, float(run.top) * e->vScale,
                                   float(run.right) * e->uScale, float(run.bottom) * e->vScale};
                WriteVertices(quads.Next(), corners, part, colours, kTiledOrder);
            }
        }
    }
    return true;
}
