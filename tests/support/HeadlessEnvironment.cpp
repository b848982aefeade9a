// Every test executable runs without a display, a sound card or a real audio
// device unless its environment says otherwise, whoever starts it; the
// graphics device is the recording one unless a test chooses another.

#include <cstdlib>

#include "graphics/GraphicsDevice.h"
#include "platform/gfx/GfxDevice.h"

namespace
{

const bool kHeadlessDefaults = []
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    GR_SetDriverFactory(gfx::CreateRecordingDriver);
    return true;
}();

} // namespace
