// The one graphics device of the runner.
#pragma once

namespace gfx
{
class Device;
}

// The device; null until created and after release. Every drawing operation
// does nothing while it is null.
gfx::Device* GR_D3DDevice();
// Tests: makes `device` the runner's device (null for none) without the
// creation steps, so that a layer can be tested on the recording device.
void GR_D3DDevice_SetForTests(gfx::Device* device);

// Leaves full screen before a modal dialog or message box; does nothing in
// windowed mode. Answers whether the window was shown.
bool GR_D3D_LeaveFullScreen();
