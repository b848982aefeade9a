#include "graphics/Clear.h"

#include "graphics/GraphicsDevice.h"
#include "graphics/VertexBatch.h"

void GR_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags)
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr || flags == 0 || g_GraphicsDevice.sceneDepth != 1) return;
    GraphicsFlush();
    uint32_t deviceFlags = 0;
    if (flags & kClearTarget) deviceFlags |= gfx::ClearFlag::Target;
    if (flags & kClearDepth) deviceFlags |= gfx::ClearFlag::ZBuffer;
    if (flags & kClearStencil) deviceFlags |= gfx::ClearFlag::Stencil;
    uint32_t argb = (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
    device->Clear(0, nullptr, deviceFlags, argb, depth, stencil);
}
