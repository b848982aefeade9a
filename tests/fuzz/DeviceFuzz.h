#pragma once
// What the graphics fuzz targets share: one recording device for the whole
// process. Making a device per input spent most of each input's time on its
// back buffer; an input only adds and frees textures on it, so the next
// input finds it as a new one would be, apart from its log.

#include "graphics/GraphicsDevice.h"
#include "platform/gfx/RecordingDevice.h"

namespace fuzz
{

// The shared device is the graphics device while the input runs, with an
// empty log; afterwards there is no device again.
struct RecordingDeviceInUse
{
    gfx::RecordingDevice& device;

    RecordingDeviceInUse() : device(Shared())
    {
        device.ClearLog();
        GR_D3DDevice_SetForTests(&device);
    }
    ~RecordingDeviceInUse() { GR_D3DDevice_SetForTests(nullptr); }
    RecordingDeviceInUse(const RecordingDeviceInUse&) = delete;
    RecordingDeviceInUse& operator=(const RecordingDeviceInUse&) = delete;

  private:
    static gfx::RecordingDevice& Shared()
    {
        static gfx::RecordingDevice* const shared = new gfx::RecordingDevice(gfx::PresentParams{});
        return *shared;
    }
};

} // namespace fuzz
