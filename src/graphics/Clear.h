// Clearing the current render target inside a scene.
#pragma once

#include <cstdint>

constexpr uint32_t kClearTarget = 1;
constexpr uint32_t kClearDepth = 2;
constexpr uint32_t kClearStencil = 4;

// colour: a script colour (red in the low byte) with the alpha in the top
// byte. Nothing without a device, with no flags, or outside a scene; else the
// batch is flushed first. With the device's manualClears set (adapters whose
// own clear misbehaves) the clear is a quad over each render target drawn
// with the depth test passing always; the stencil is then left alone.
void GR_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags);
