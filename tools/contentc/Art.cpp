/*
 * Draws simple shapes into RGBA images and derives collision masks and bounding boxes from them.
 * One shape test decides pixel by pixel what belongs to a shape, and both the drawing and the disc
 * and quarter masks use it, so their outlines agree. Other masks read the alpha that the drawing
 * left behind. The masks of a sprite's frames are then merged into one box. Nothing is kept
 * between calls, so equal arguments give equal pixels.
 */
#include "tools/contentc/Art.h"

#include <algorithm>
#include <cmath>

#include "tools/contentc/CheckValue.h"

namespace contentc
{
namespace
{

// Where a pixel's centre lies against a circle: inside or on its edge.
bool InDisc(int x, int y, double cx, double cy, double radius)
{
    // The half moves from the pixel's corner to its centre. In a 2 x 2 disc, centre 1 and radius
    // 1, pixel (0, 0) has offsets -0.5 and -0.5, and 0.5 <= 1 puts it inside.
    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// The quarter disc is centred on the origin (the sprite's corner), its
// radius the shorter distance from there to the far edges.
double QuarterRadius(int width, int height, int xorigin, int yorigin)
{
    // A 40 x 30 sprite with its origin at (0, 0) gets min(40, 30) = 30. The lower bound of 1 keeps
    // the radius positive.
    const int rx = std::max(xorigin, width - xorigin), ry = std::max(yorigin, height - yorigin);
    return std::max(1, std::min(rx, ry));
}

// Expects x and y inside the frame. Only the quarter uses the origin, and only the bar uses fill.
bool InShape(ArtKind art, int x, int y, int width, int height, int xorigin, int yorigin, double fill)
{
    const double cx = width / 2.0, cy = height / 2.0, radius = std::min(width, height) / 2.0;
    switch (art)
    {
    case ArtKind::Disc:
        return InDisc(x, y, cx, cy, radius);
    case ArtKind::Quarter:
        return InDisc(x, y, xorigin, yorigin, QuarterRadius(width, height, xorigin, yorigin));
    case ArtKind::Ring:
        // The band is a sixth of the radius but at least 2 pixels: radius 30 gives 5, radius 6
        // gives 2.
        return InDisc(x, y, cx, cy, radius) && !InDisc(x, y, cx, cy, radius - std::max(2.0, radius / 6));
    case ArtKind::Glyph:
    {
        // A box outline crossed by one diagonal, the usual mark of a glyph
        // still to be drawn.
        const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
        // Maps the rows onto the full width, corner to corner: at 11 x 6, row 1 lands on column 2.
        // A height of 1 would divide by zero, so it is handled apart.
        const int diagonal = height > 1 ? int(std::lround(double(y) * (width - 1) / (height - 1))) : x;
        return edge || x == diagonal;
    }
    case ArtKind::Bar:
        // Rounding up shows at least one column for any positive fill: 0.25 of 10 gives 3. At
        // height 16 the bar takes rows 4 to 11.
        return x < int(std::ceil(fill * width)) && y >= height / 4 && y < height - height / 4;
    case ArtKind::Box:
        break;
    }
    return true;
}

} // namespace

uint32_t DefaultColour(const std::string& name)
{
    // Each channel takes its own byte of the hash; a byte of 200 becomes 96 + 200 % 160 = 136.
    const uint32_t hash = CheckValue(name.data(), name.size());
    // Each channel in 96..255: visible on the black of space.
    const uint32_t r = 96 + (hash & 0xFF) % 160, g = 96 + ((hash >> 8) & 0xFF) % 160,
                   b = 96 + ((hash >> 16) & 0xFF) % 160;
    return (r << 16) | (g << 8) | b;
}

Image DrawArt(ArtKind art, int width, int height, int xorigin, int yorigin, uint32_t colour, int frame,
              int frames)
{
    Image image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 0)};
    // Three frames get shades 0.6, 0.8 and 1.0. A single frame takes full shade, which also avoids
    // dividing by zero.
    const double shade = frames > 1 ? 0.6 + 0.4 * frame / (frames - 1) : 1.0;
    // Frames count from 0, so the first of four is a quarter full and the last is full.
    const double fill = double(frame + 1) / frames;
    const uint8_t r = uint8_t(((colour >> 16) & 0xFF) * shade), g = uint8_t(((colour >> 8) & 0xFF) * shade),
                  b = uint8_t((colour & 0xFF) * shade);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Skipped pixels keep the zeros of the buffer, so their alpha of 0 marks them as
            // outside the ink.
            if (!InShape(art, x, y, width, height, xorigin, yorigin, fill)) continue;
            // A box keeps a darker border so that its edges show.
            const bool border =
                art == ArtKind::Box && (x == 0 || y == 0 || x == width - 1 || y == height - 1);
            uint8_t* p = &image.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = border ? r / 2 : r;
            p[1] = border ? g / 2 : g;
            p[2] = border ? b / 2 : b;
            p[3] = 255;
        }
    return image;
}

std::vector<uint8_t> CollisionMask(MaskKind mask, const Image& frame, int xorigin, int yorigin)
{
    const int width = frame.width, height = frame.height;
    std::vector<uint8_t> solid(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Ink is the default for every mask kind other than disc and quarter, which replace it
            // below. Any alpha above 0 counts as solid.
            bool on = frame.Alpha(x, y) != 0;
            if (mask == MaskKind::Disc)
                on = InShape(ArtKind::Disc, x, y, width, height, xorigin, yorigin, 1);
            else if (mask == MaskKind::Quarter)
                on = InShape(ArtKind::Quarter, x, y, width, height, xorigin, yorigin, 1);
            solid[size_t(y) * size_t(width) + size_t(x)] = on ? 1 : 0;
        }
    return solid;
}

Box BoundingBox(const std::vector<std::vector<uint8_t>>& solid, int width, int height)
{
    // Starts inside out, so the first solid pixel sets all four sides. Every mask must hold width
    // * height bytes.
    Box box{width, height, -1, -1};
    for (const std::vector<uint8_t>& mask : solid)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (mask[size_t(y) * size_t(width) + size_t(x)] != 0)
                {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x);
                    box.bottom = std::max(box.bottom, y);
                }
    // The right side is still -1 only if no mask had a solid pixel.
    if (box.right < 0) return Box{0, 0, width - 1, height - 1};
    return box;
}

} // namespace contentc
