#pragma once
// The runner's side of the paired benchmarks: its graphics started on the
// headless GL device, and that device's context made current before each
// runner run, since the raw runs make contexts of their own current.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/Error.h"
#include "graphics/GraphicsDevice.h"
#include "platform/gfx/GLDevice.h"

namespace runnerdevice
{

// Starts the runner's graphics at the bench's size unless another run of the
// program already did; false when no headless GL device can be made.
inline bool Open(uint32_t width, uint32_t height)
{
    if (GR_D3DDevice() != nullptr) return true;
    Error_SetExitHook([](int) {}); // without GL, report instead of ending the process
    GR_SetDriverFactory(gfx::CreateGLDriver);
    GR_D3D_Init(nullptr, width, height, 0);
    return GR_D3DDevice() != nullptr;
}

// Readies a runner run: false, with the run skipped for `why`, when its world
// could not be made; else the device's context is current.
inline bool Ready(benchmark::State& state, bool worldMade, const char* why)
{
    if (!worldMade)
    {
        state.SkipWithError(why);
        return false;
    }
    if (auto* device = dynamic_cast<gfx::GLDevice*>(GR_D3DDevice())) device->MakeCurrent();
    return true;
}

} // namespace runnerdevice
