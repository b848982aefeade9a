// Every test executable runs without a display, a sound card or a real audio
// device unless its environment says otherwise, whoever starts it.

#include <cstdlib>

namespace
{

const bool kHeadlessDefaults = []
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();

} // namespace
