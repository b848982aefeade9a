/*
 * Answers questions about platform, keys and ground by asking the runner afresh on each call,
 * keeping no state.
 */
#include "game/lander/LanderShared.h"

namespace lander
{

bool OnTouchDevice(CInstance* self)
{
    const int os = Int(Get(self, builtin::os_type));
    return os == kOsIos || os == kOsAndroid;
}

template <size_t N> bool AnyKeyDown(CInstance* self, const int (&keys)[N])
{
    for (int key : keys)
        if (Truth(Call(fn::keyboard_check, self, self, key))) return true;
    return false;
}
// Other files can link only the lengths instantiated here: four fits kThrustKeys and kTurnKeys, a
// five-key list needs another line.
template bool AnyKeyDown(CInstance*, const int (&)[4]);

bool TouchesGround(CInstance* self)
{
    const double x = Real(Get(self, builtin::x));
    const double y = Real(Get(self, builtin::y));
    // The mask is tested only when no planet overlaps.
    return Truth(Call(fn::place_meeting, self, self, x, y, res::oPlanet)) ||
           Truth(Call(fn::place_meeting, self, self, x, y, res::oPlanetMask));
}

} // namespace lander
