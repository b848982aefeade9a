// Sprite drawing: the frame is chosen (wrapped, never refused), sprites the
// cull rectangle cannot show are skipped before any vertex is written, and
// the frame goes to the page-entry quad writers, or to the texture writers
// when the sprite only has texture ids. Vector sprites go to the vector
// renderer; skeleton sprites pose and draw their skeleton.

#include <algorithm>
#include <cmath>

#include "assets/SkeletonSprite.h"
#include "assets/Sprite.h"
#include "core/Console.h"
#include "core/ProfilerSection.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Surface.h"
#include "graphics/TexturedQuads.h"
#include "graphics/Transform.h"

namespace
{

float Radians(float degrees)
{
    return degrees * 3.1415927f / 180.0f;
}

// A surface is the current render target.
bool DrawingToSurface()
{
    return GR_D3D_TargetStackDepth() > 0;
}

// The sprite's circle of reach (ex, ey from the origin) lies wholly outside
// the cull rectangle on one side.
bool OutsideCull(float x, float y, float ex, float ey)
{
    GR_UpdateCullRect();
    const IntRect& cull = g_Transform.cullRect;
    return ey < float(cull.top) - y || ey < y - float(cull.bottom) || ex < float(cull.left) - x ||
           ex < x - float(cull.right);
}

// The frame of a drawable sprite, or -1: nothing draws without a device or a frame.
int32_t FrameToDraw(const CSprite& sprite, int32_t frame)
{
    if (sprite.frameCount <= 0 || GR_D3DDevice() == nullptr) return -1;
    return sprite.WrapFrame(frame);
}

// Hands one frame to the page-entry writer when the sprite has page
// entries, else to the texture writer; a refused draw is logged.
template <typename ByEntry, typename ByTexture>
void DrawFrame(const CSprite& sprite, int32_t frame, ByEntry byEntry, ByTexture byTexture)
{
    const auto f = size_t(frame);
    bool drawn = false;
    if (!sprite.pageEntries.empty())
        drawn = f < sprite.pageEntries.size() && byEntry(sprite.pageEntries[f]);
    else
        drawn = f < sprite.textureIds.size() && byTexture(sprite.textureIds[f]);
    if (!drawn)
        g_RunnerLog->Output("Error attempting to draw sprite %s\n",
                            sprite.name != nullptr ? sprite.name : "");
}

} // namespace

void CSprite::SpriteDraw(int32_t frame, float x, float y, float xscale, float yscale, float angle,
                         uint32_t colour, float alpha) const
{
    const ProfilerSection section(PROFILE_SPRITE_DRAW);
    const int32_t f = FrameToDraw(*this, frame);
    if (f < 0) return;
    if (!g_Transform.in3DMode && !GR_NoCull && kind != SPRITE_KIND_SKELETON)
    {
        const float r = float(radius);
        const float e = std::max(std::fabs(r * xscale), std::fabs(r * yscale));
        if (OutsideCull(x, y, e, e)) return;
    }
    if (kind == SPRITE_KIND_VECTOR)
        DrawVector(f, float(xOrigin), float(yOrigin), x, y, xscale, yscale, angle, colour, alpha);
    if (kind == SPRITE_KIND_SKELETON)
    {
        // The drawn instance's Animation Update event may delete or replace
        // this sprite, so nothing of it is read afterwards.
        if (skeletonSprite != nullptr)
            skeletonSprite->DrawForInstance(f, x, y, xscale, yscale, angle, colour, alpha);
        return;
    }
    if (kind != SPRITE_KIND_BITMAP) return;
    const float radians = Radians(angle);
    const auto xo = float(xOrigin), yo = float(yOrigin);
    DrawFrame(
        *this, f,
        [&](TexturePageEntry* entry)
        { return GR_TPE_DrawExt(entry, xo, yo, x, y, xscale, yscale, radians, colour, alpha); },
        [&](int32_t id)
        { return GR_Texture_DrawExt(id, xo, yo, x, y, xscale, yscale, radians, colour, alpha); });
}

void CSprite::SpriteDrawSimple(int32_t frame, float x, float y) const
{
    const ProfilerSection section(PROFILE_SPRITE_DRAW_SIMPLE);
    const int32_t f = FrameToDraw(*this, frame);
    if (f < 0) return;
    if (!DrawingToSurface() && !GR_NoCull && kind != SPRITE_KIND_SKELETON)
    {
        const auto r = float(radius);
        if (OutsideCull(x, y, r, r)) return;
    }
    if (kind == SPRITE_KIND_VECTOR)
        DrawVector(f, float(xOrigin), float(yOrigin), x, y, 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu, 1.0f);
    if (kind == SPRITE_KIND_SKELETON)
    {
        // The drawn instance's Animation Update event may delete or replace
        // this sprite, so nothing of it is read afterwards.
        if (skeletonSprite != nullptr)
            skeletonSprite->DrawForInstance(f, x, y, 1.0f, 1.0f, 0.0f, 0xFFFFFFu, 1.0f);
        return;
    }
    if (kind != SPRITE_KIND_BITMAP) return;
    const float left = x - float(xOrigin), top = y - float(yOrigin);
    DrawFrame(
        *this, f, [&](TexturePageEntry* entry) { return GR_TPE_Draw(entry, left, top); },
        [&](int32_t id) { return GR_Texture_Draw(id, left, top); });
}

void CSprite::DrawStretched(int32_t frame, float x, float y, float drawWidth, float drawHeight,
                            uint32_t colour, float alpha) const
{
    const int32_t f = FrameToDraw(*this, frame);
    if (f < 0 || drawWidth <= 0 || drawHeight <= 0 || width <= 0 || height <= 0) return;
    const float xscale = drawWidth / float(width), yscale = drawHeight / float(height);
    if (kind == SPRITE_KIND_VECTOR) DrawVector(f, 0, 0, x, y, xscale, yscale, 0, colour, alpha);
    if (kind != SPRITE_KIND_BITMAP) return;
    DrawFrame(
        *this, f,
        [&](TexturePageEntry* entry)
        { return GR_TPE_DrawExt(entry, 0, 0, x, y, xscale, yscale, 0, colour, alpha); },
        [&](int32_t id) { return GR_Texture_DrawExt(id, 0, 0, x, y, xscale, yscale, 0, colour, alpha); });
}

void CSprite::DrawPart(int32_t frame, float left, float top, float partWidth, float partHeight, float x,
                       float y, float xscale, float yscale, uint32_t colour, float alpha) const
{
    const int32_t f = FrameToDraw(*this, frame);
    if (f < 0 || kind != SPRITE_KIND_BITMAP) return;
    DrawFrame(
        *this, f,
        [&](TexturePageEntry* entry) {
            return GR_TPE_DrawPart(entry, left, top, partWidth, partHeight, x, y, xscale, yscale, 0, colour,
                                   alpha);
        },
        [&](int32_t id)
        {
            return GR_Texture_DrawPart(id, left, top, partWidth, partHeight, x, y, xscale, yscale, 0, colour,
                                       alpha);
        });
}

void CSprite::DrawGeneral(int32_t frame, float left, float top, float partWidth, float partHeight, float x,
                          float y, float xscale, float yscale, float angle, uint32_t colourTL,
                          uint32_t colourTR, uint32_t colourBR, uint32_t colourBL, float alpha) const
{
    const int32_t f = FrameToDraw(*this, frame);
    if (f < 0 || kind != SPRITE_KIND_BITMAP) return;
    if (!DrawingToSurface() && !GR_NoCull)
    {
        const auto r = float(radius);
        if (OutsideCull(x, y, std::fabs(r * xscale), std::fabs(r * yscale))) return;
    }
    const float radians = Radians(angle);
    DrawFrame(
        *this, f,
        [&](TexturePageEntry* entry)
        {
            return GR_TPE_DrawGeneral(entry, left, top, partWidth, partHeight, x, y, xscale, yscale, radians,
                                      colourTL, colourTR, colourBR, colourBL, alpha);
        },
        [&](int32_t id)
        {
            return GR_Texture_DrawGeneral(id, left, top, partWidth, partHeight, x, y, xscale, yscale, radians,
                                          colourTL, colourTR, colourBR, colourBL, alpha);
        });
}

void CSprite::DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                      float y4, uint32_t colour, float alpha) const
{
    const int32_t f = FrameToDraw(*this, frame);
    if (f < 0 || kind != SPRITE_KIND_BITMAP || pageEntries.empty()) return;
    DrawFrame(
        *this, f,
        [&](TexturePageEntry* entry)
        { return GR_TPE_DrawPos(entry, x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha); },
        [](int32_t) { return false; });
}

void CSprite::DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                        float areaX, float areaY, float areaWidth, float areaHeight, uint32_t colour,
                        float alpha) const
{
    const int32_t f = FrameToDraw(*this, frame);
    if (f < 0 || kind != SPRITE_KIND_BITMAP) return;
    const auto xo = float(xOrigin), yo = float(yOrigin);
    DrawFrame(
        *this, f,
        [&](TexturePageEntry* entry)
        {
            return GR_TPE_DrawTiled(entry, xo, yo, x, y, xscale, yscale, htiled, vtiled, areaX, areaY,
                                    areaWidth, areaHeight, colour, alpha);
        },
        [&](int32_t id)
        {
            return GR_Texture_DrawTiled(id, xo, yo, x, y, xscale, yscale, htiled, vtiled, areaX, areaY,
                                        areaWidth, areaHeight, colour, alpha);
        });
}
