#pragma once
// Sprites made in code for the collision and drawing tests: a frame size, an
// origin and a mask drawn by a predicate over frame pixels.

#include <functional>
#include <memory>
#include <vector>

#include "assets/Sprite.h"

namespace spritetest
{

using PixelTest = std::function<bool(int x, int y)>;

// A precise sprite of `frames` frames sharing one mask, with its box around
// the whole frame.
inline std::unique_ptr<CSprite> MaskedSprite(int width, int height, int xOrigin, int yOrigin,
                                             const PixelTest& solid, int frames = 1)
{
    auto sprite = std::make_unique<CSprite>();
    sprite->width = width;
    sprite->height = height;
    sprite->xOrigin = xOrigin;
    sprite->yOrigin = yOrigin;
    sprite->bboxRight = width - 1;
    sprite->bboxBottom = height - 1;
    sprite->frameCount = frames;
    sprite->ComputeRadius();
    CollisionMask mask;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.bytes.push_back(solid(x, y) ? 1 : 0);
    sprite->masks.push_back(std::move(mask));
    sprite->maskPerFrame = frames == 1;
    sprite->masksBuilt = true;
    return sprite;
}

inline PixelTest Everywhere()
{
    return [](int, int) { return true; };
}

// A ring around the frame's centre pixel: solid from `inner` to `outer` pixels away.
inline PixelTest Ring(int cx, int cy, int inner, int outer)
{
    return [=](int x, int y)
    {
        const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d2 >= inner * inner && d2 <= outer * outer;
    };
}

} // namespace spritetest
