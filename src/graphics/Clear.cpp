/*
 * Clears the current render targets, through the device's own clear or, with manualClears set, by
 * drawing quads. The quad route borrows shared pipeline state: ManualClear saves the transforms,
 * render states and shader, sets its own, draws once per target and puts everything back, so saves
 * and restores must stay paired. GR_Clear flushes the batch before either route, because geometry
 * still queued would otherwise be drawn after the clear and show on top of it.
 */
#include "graphics/Clear.h"

#include <algorithm>

#include "graphics/GraphicsDevice.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Shader.h"
#include "graphics/Surface.h"
#include "graphics/Transform.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBatch.h"

namespace
{

// Render-state indices of the block and the values the clearing quad draws with.
enum : uint32_t
{
    kStateZEnable = 1,
    kStateZWriteEnable = 4,
    kStateAlphaTestEnable = 5,
    kStateCullMode = 8,
    kStateZFunc = 9,
    kStateAlphaBlendEnable = 12,
    kStateLighting = 21,
    kStateColourWriteEnable = 24,
};
constexpr uint32_t kZFuncAlways = 8;

uint32_t ToARGB(uint32_t colour)
{
    // Swaps red and blue and leaves alpha and green in place: 0x80112233 becomes 0x80332211.
    return (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
}

void SetTransformMarked(int index, const Matrix44& matrix)
{
    GR_D3D_SetTransform(index, matrix);
    GR_MarkViewDirty();
}

// A quad over the whole target at the given depth, in clip space.
void DrawClearQuad(uint32_t argb, float depth)
{
    auto* v = reinterpret_cast<VertexPC*>(
        VertexBatch_Reserve(kPrimitiveTriangleStrip, nullptr, sizeof(VertexPC), 4));
    if (v == nullptr) return;
    v[0] = {-1.0f, -1.0f, depth, argb};
    v[1] = {-1.0f, 1.0f, depth, argb};
    v[2] = {1.0f, -1.0f, depth, argb};
    v[3] = {1.0f, 1.0f, depth, argb};
    // The quad must be drawn while the caller's target and states are still set, so it cannot wait
    // in the batch.
    GraphicsFlush();
}

void ManualClear(gfx::Device& device, uint32_t argb, float depth, uint32_t flags)
{
    gfx::Surface* targets[kSurfaceTargets] = {};
    int32_t kept = 0;
    // The index kept moves on only after a success, so the array has no holes and the first kept
    // entries are the ones to release.
    for (int32_t i = 0; i < std::min(g_GraphicsDevice.renderTargetCount, kSurfaceTargets); ++i)
        if (gfx::Succeeded(device.GetRenderTarget(uint32_t(i), &targets[kept]))) ++kept;
    gfx::Surface* depthSurface = nullptr;
    if (!gfx::Succeeded(device.GetDepthStencilSurface(&depthSurface))) depthSurface = nullptr;

    // The transform constants serve as indices here, so the three of them must be 0, 1 and 2 in
    // some order.
    Matrix44 saved[3];
    for (int index : {kTransformView, kTransformProjection, kTransformWorld})
        GR_D3D_GetTransform(index, saved[index]);
    RenderStateBlock_Save();
    // The quad must reach the target as it is, not through the game's shader;
    // with none current the identity transforms below reach no shader either.
    ShaderRecord* const shader = Shader_MakeCurrent(nullptr);
    // Direct3D writes no depth while the depth test is off, so the test is switched on and made to
    // pass everywhere.
    RenderStateBlock_SetRenderState(kStateZEnable, 1);
    RenderStateBlock_SetRenderState(kStateZFunc, kZFuncAlways);
    RenderStateBlock_SetRenderState(kStateAlphaBlendEnable, 0);
    RenderStateBlock_SetRenderState(kStateAlphaTestEnable, 0);
    RenderStateBlock_SetRenderState(kStateLighting, 0);
    RenderStateBlock_SetRenderState(kStateCullMode, 0);
    // 15 enables all four colour channels; 0 leaves the colours untouched when just the depth is
    // to be cleared.
    RenderStateBlock_SetRenderState(kStateColourWriteEnable, (flags & kClearTarget) ? 15 : 0);
    RenderStateBlock_SetRenderState(kStateZWriteEnable, (flags & kClearDepth) ? 1 : 0);
    GR_SetHalfPixelShift(false);
    Matrix44 identity;
    Matrix44_Identity(identity);
    for (int index : {kTransformWorld, kTransformView, kTransformProjection})
        SetTransformMarked(index, identity);

    // Several targets are cleared one at a time through slot 0, with the other slots emptied
    // first. The depth surface is attached for the first target alone, so depth is written once.
    const bool several = kept > 1;
    if (several)
    {
        GR_D3D_PushTargets();
        for (int32_t i = 1; i < kept; ++i)
            device.SetRenderTarget(uint32_t(i), nullptr);
    }
    for (int32_t i = 0; i < kept; ++i)
    {
        if (several)
        {
            device.SetRenderTarget(0, targets[i]);
            device.SetDepthStencilSurface(i == 0 ? depthSurface : nullptr);
        }
        DrawClearQuad(argb, depth);
    }
    if (several) GR_D3D_PopTargets();
    for (int32_t i = 0; i < kept; ++i)
        targets[i]->Release();
    if (depthSurface != nullptr) depthSurface->Release();

    RenderStateBlock_Restore();
    for (int index : {kTransformWorld, kTransformView, kTransformProjection})
        SetTransformMarked(index, saved[index]);
    Shader_MakeCurrent(shader);
    // Switched on rather than restored, so the shift is taken to be on whenever a clear begins.
    GR_SetHalfPixelShift(true);
}

} // namespace

void GR_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags)
{
    gfx::Device* device = GR_D3DDevice();
    // Exactly 1 is required: a sceneDepth of 2 or more also skips the clear.
    if (device == nullptr || flags == 0 || g_GraphicsDevice.sceneDepth != 1) return;
    GraphicsFlush();
    const uint32_t argb = ToARGB(colour);
    if (g_GraphicsDevice.manualClears)
    {
        ManualClear(*device, argb, depth, flags);
        return;
    }
    uint32_t deviceFlags = 0;
    if (flags & kClearTarget) deviceFlags |= gfx::ClearFlag::Target;
    if (flags & kClearDepth) deviceFlags |= gfx::ClearFlag::ZBuffer;
    if (flags & kClearStencil) deviceFlags |= gfx::ClearFlag::Stencil;
    device->Clear(0, nullptr, deviceFlags, argb, depth, stencil);
}
