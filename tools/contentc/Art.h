#pragma once
// Placeholder art: each frame of a sprite or background drawn in code at its
// exact size, and the collision masks of a sprite by its mask kind. The art
// stands in until painted images replace it; sizes, origins, frame counts
// and masks are already the game's.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentc/Manifest.h"

namespace contentc
{

// 8-bit RGBA pixels, rows top first.
struct Image
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint8_t Alpha(int x, int y) const { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3]; }
};

// The colour of an entry without one: steady for its name, never too dark.
uint32_t DefaultColour(const std::string& name);

// Frame `frame` of `frames` of the art; later frames are lighter, and a bar
// fills further with each frame, so frames tell apart.
Image DrawArt(ArtKind art, int width, int height, int xorigin, int yorigin, uint32_t colour, int frame,
              int frames);

// One byte per pixel, 1 solid. Precise masks follow the frame's ink; disc
// and quarter masks are the exact shapes whatever the art.
std::vector<uint8_t> CollisionMask(MaskKind mask, const Image& frame, int xorigin, int yorigin);

// The sprite's bounding box {left, top, right, bottom}, inclusive: the full
// frame for "full", else the extent of the masks (or of the ink when the
// sprite keeps no masks). An empty extent gives the full frame.
struct Box
{
    int left = 0, top = 0, right = 0, bottom = 0;
};
Box BoundingBox(const std::vector<std::vector<uint8_t>>& solid, int width, int height);

} // namespace contentc
