// The one graphics device of the runner.
#pragma once

namespace gfx
{
class Device;
}

// The device; null until created and after release. Every drawing operation
// does nothing while it is null.
gfx::Device* GR_D3DDevice();

// Leaves full screen before a modal dialog or message box; does nothing in
// windowed mode. Answers whether the window was shown.
bool GR_D3D_LeaveFullScreen();
