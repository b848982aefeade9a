// Drawing one line of a font: glyph quads straight into the vertex batch for
// fonts with an image, sprite frames for sprite fonts. A glyph the font
// lacks (after the U+25AF stand-in) is skipped and the pen stays.

#include <cmath>

#include "assets/Font.h"
#include "assets/Sprite.h"
#include "graphics/ColourConvert.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TexturedQuads.h"
#include "graphics/Transform.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBatch.h"

namespace
{

constexpr uint16_t kSpace = ' ';
constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;
// In degrees; a smaller angle draws one-colour image glyphs as upright quads.
constexpr float kUnturned = 0.001f;

// The texture a font's glyph rectangles lie on, and where its image starts.
struct GlyphSource
{
    TextureEntry* texture = nullptr;
    float originX = 0, originY = 0;
};

// Without a device the texture stays null, which callers must check before using it. A page entry
// shifts the glyph rectangles to where the font's image begins on its page; a texture of its own
// starts at 0, 0.
GlyphSource SourceOf(const CFontQB& font)
{
    if (GR_D3DDevice() == nullptr) return {};
    if (font.pageEntry != nullptr)
        return {GR_Texture_Entry(font.pageEntry->texture), float(font.pageEntry->sourceX),
                float(font.pageEntry->sourceY)};
    return {GR_Texture_Entry(font.textureId), 0, 0};
}

// The defaults describe an upright line, so a pen made from x and y alone advances only in x.
struct Pen
{
    float x, y;
    float cos = 1, sin = 0; // of the line's turn
};

// Writes one glyph quad; corners TL, TR, BR, BL already padded.
bool WriteGlyph(const GlyphSource& source, const FontGlyph& glyph, float padding, const float (&cx)[4],
                const float (&cy)[4], uint32_t colours[4])
{
    auto* out = reinterpret_cast<VertexPCT*>(
        VertexBatch_Reserve(kPrimitiveTriangleList, source.texture->record, 24, 6));
    if (out == nullptr) return false;
    // The rectangle is built in texels, widened by the padding, then scaled to texture
    // coordinates. With originX 64, glyph x 10, width 8 and padding 1 it runs from 73 to 83 before
    // scaling.
    const float u0 = (source.originX + float(glyph.x) - padding) * source.texture->uScale;
    const float v0 = (source.originY + float(glyph.y) - padding) * source.texture->vScale;
    const float u1 = (source.originX + float(glyph.x + glyph.width) + padding) * source.texture->uScale;
    const float v1 = (source.originY + float(glyph.y + glyph.height) + padding) * source.texture->vScale;
    const float u[4] = {u0, u1, u1, u0}, v[4] = {v0, v0, v1, v1};
    // Runs before the corner colours are copied into the vertices, so whatever it does to them
    // reaches the batch.
    GR_MarkCorners(colours);
    // Two triangles sharing the diagonal from top-left to bottom-right. The six entries must match
    // the six vertices reserved above.
    static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
    {
        const int c = kOrder[i];
        out[i] = VertexPCT{cx[c], cy[c], GR_Depth, colours[c], u[c], v[c]};
    }
    return true;
}

// The quad of a glyph at the pen: upright, or turned by the pen's angle.
bool DrawGlyphQuad(const GlyphSource& source, const FontGlyph& glyph, const Pen& pen, float xscale,
                   float yscale, float padding, bool turned, uint32_t colour)
{
    const float gw = float(glyph.width), gh = float(glyph.height), xo = float(glyph.xOffset);
    float cx[4], cy[4];
    if (!turned)
    {
        // Offset and size are scaled but the padding is not; it is the same number that WriteGlyph
        // adds around the texture rectangle.
        const float left = pen.x + xo * xscale;
        cx[0] = cx[3] = left - padding;
        cx[1] = cx[2] = left + gw * xscale + padding;
        cy[0] = cy[1] = pen.y - padding;
        cy[2] = cy[3] = pen.y + gh * yscale + padding;
    }
    else
    {
        const float C = pen.cos, S = pen.sin;
        // y grows downwards, so "along the line" is (C, -S) and "down the glyph" is (S, C). At 90
        // degrees the line runs up the screen and the glyph's lower edge lies to the right.
        const float bx = pen.x + C * xscale * xo, by = pen.y - S * xscale * xo;
        const float tx = bx + C * gw * xscale, ty = by - S * gw * xscale;
        const float downX = S * gh * yscale, downY = C * gh * yscale;
        cx[0] = bx - padding, cy[0] = by - padding;
        cx[1] = tx - padding, cy[1] = ty - padding;
        cx[2] = tx + downX + padding, cy[2] = ty + downY + padding;
        cx[3] = bx + downX + padding, cy[3] = by + downY + padding;
    }
    // A fresh array for each glyph, because GR_MarkCorners receives it writable and a change must
    // not carry over to the next one.
    uint32_t colours[4] = {colour, colour, colour, colour};
    return WriteGlyph(source, glyph, padding, cx, cy, colours);
}

// The glyph quads or sprite frames of a line in one colour.
void DrawOneColour(CFontQB& font, float x, float y, const uint16_t* line, float xscale, float yscale,
                   float angleDegrees, bool turned, uint32_t colour, float alpha)
{
    Pen pen{x, y};
    if (turned)
    {
        const float a = angleDegrees * kRadiansPerDegree;
        pen.cos = std::cos(a);
        pen.sin = std::sin(a);
    }
    const CSprite* sprite = font.sprite != -1 ? Sprite_Data(font.sprite) : nullptr;
    // A sprite font whose sprite is gone draws nothing; it must not fall through to the texture
    // path, which reads glyph rectangles.
    if (font.sprite != -1 && sprite == nullptr) return;
    const GlyphSource source = sprite == nullptr ? SourceOf(font) : GlyphSource{};
    if (sprite == nullptr && source.texture == nullptr) return;
    // Used by the quads alone; SpriteDraw takes colour and alpha apart.
    const uint32_t argb = ColourToARGB(colour, alpha);
    for (; *line != 0; ++line)
    {
        const FontGlyph* glyph = font.FindGlyph(*line);
        if (glyph == nullptr) continue;
        if (sprite != nullptr && glyph->character != kSpace)
        {
            const float xo = float(glyph->xOffset) * xscale;
            // For a sprite font the glyph's width field selects the frame and is not a size in
            // pixels.
            sprite->SpriteDraw(glyph->width, pen.x + pen.cos * xo, pen.y - pen.sin * xo, xscale, yscale,
                               angleDegrees, colour, alpha);
        }
        else if (sprite == nullptr &&
                 !DrawGlyphQuad(source, *glyph, pen, xscale, yscale, font.padding, turned, argb))
            return;
        // Advances are unscaled font units turned into a step along the line: an advance of 10 at
        // xscale 2 and 90 degrees moves the pen up by 20. In an image font, a failed quad has
        // already ended the line before this point, leaving the earlier glyphs in the batch.
        pen.x += pen.cos * xscale * float(glyph->advance);
        pen.y -= pen.sin * xscale * float(glyph->advance);
    }
}

// The glyphs of a line shaded from c1 (top-left) round to c4 (bottom-left)
// across the whole line.
void DrawFourColours(CFontQB& font, float x, float y, const uint16_t* line, float xscale, float yscale,
                     float angleDegrees, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha)
{
    const CSprite* sprite = font.sprite != -1 ? Sprite_Data(font.sprite) : nullptr;
    if (font.sprite != -1 && sprite == nullptr) return;
    const float a = angleDegrees * kRadiansPerDegree;
    const float S = std::sin(a), C = std::cos(a);
    // Width and along are both unscaled, so their ratio holds at any xscale.
    const float total = float(font.TextWidth(line));
    float along = 0;
    for (; *line != 0; ++line)
    {
        const FontGlyph* glyph = font.FindGlyph(*line);
        if (glyph == nullptr) continue;
        const float advance = float(glyph->advance);
        // The glyph's left and right edges as fractions of the line. Advances of 10 and 30 in a
        // total of 40 give 0 to 0.25 and 0.25 to 1, so neighbours meet in the same colour. A total
        // of 0 would divide by zero, so such glyphs take the left-hand colours.
        const float t0 = total != 0 ? along / total : 0, t1 = total != 0 ? (along + advance) / total : 0;
        const uint32_t tl = Colour_Merge(c1, c2, t0), tr = Colour_Merge(c1, c2, t1);
        // The corners run clockwise, so the bottom edge goes from c4 on the left to c3 on the
        // right, and the arguments are in that order.
        const uint32_t br = Colour_Merge(c4, c3, t1), bl = Colour_Merge(c4, c3, t0);
        const float xo = float(glyph->xOffset) * xscale;
        const float gx = x + C * xo, gy = y - S * xo;
        if (sprite != nullptr)
        {
            // The sprite call takes the angle in degrees, while the page and texture calls below
            // take the radians in a.
            if (glyph->character != kSpace)
                sprite->DrawGeneral(glyph->width, 0, 0, float(sprite->width), float(sprite->height), gx, gy,
                                    xscale, yscale, angleDegrees, tl, tr, br, bl, alpha);
        }
        else if (font.pageEntry != nullptr)
            GR_TPE_DrawGeneral(font.pageEntry, glyph->x, glyph->y, glyph->width, glyph->height, gx, gy,
                               xscale, yscale, a, tl, tr, br, bl, alpha);
        else
            GR_Texture_DrawGeneral(font.textureId, glyph->x, glyph->y, glyph->width, glyph->height, gx, gy,
                                   xscale, yscale, a, tl, tr, br, bl, alpha);
        // Moves only for glyphs that were found, in step with the pen, so a skipped character uses
        // up none of the shading.
        along += advance;
        x += C * xscale * advance;
        y -= S * xscale * advance;
    }
}

} // namespace

void CFontQB::DrawLine(float x, float y, const uint16_t* line, uint32_t colour, float alpha)
{
    // Uses the font's own scales; the transformed forms use the caller's scales instead of
    // multiplying the two.
    DrawOneColour(*this, x, y, line, xScale, yScale, 0, false, colour, alpha);
}

void CFontQB::DrawLineTransformed(float x, float y, const uint16_t* line, float xscale, float yscale,
                                  float angle, uint32_t colour, float alpha)
{
    // The test is on the angle as given, so 360 degrees still takes the turned path.
    DrawOneColour(*this, x, y, line, xscale, yscale, angle, std::abs(angle) >= kUnturned, colour, alpha);
}

void CFontQB::DrawLineColour(float x, float y, const uint16_t* line, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, float alpha)
{
    DrawFourColours(*this, x, y, line, xScale, yScale, 0, c1, c2, c3, c4, alpha);
}

void CFontQB::DrawLineTransformedColour(float x, float y, const uint16_t* line, float xscale, float yscale,
                                        float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                        float alpha)
{
    // Needs no test for a small angle, because the four-colour path computes sine and cosine for
    // every line.
    DrawFourColours(*this, x, y, line, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}
