#include "game/lander/LanderShared.h"

namespace lander
{
namespace
{
const FunctionNameRecord& keyboard_check = BuiltIn("keyboard_check");
const FunctionNameRecord& place_meeting = BuiltIn("place_meeting");
const VariableNameRecord& os_type = BuiltInVar("os_type");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
} // namespace

bool OnTouchDevice(CInstance* self)
{
    const int os = Int(Get(self, os_type));
    return os == kOsIos || os == kOsAndroid;
}

template <size_t N> bool AnyKeyDown(CInstance* self, const int (&keys)[N])
{
    for (int key : keys)
        if (Truth(Call(keyboard_check, self, self, key))) return true;
    return false;
}
template bool AnyKeyDown(CInstance*, const int (&)[4]);

bool TouchesGround(CInstance* self)
{
    const double x = Real(Get(self, xVar));
    const double y = Real(Get(self, yVar));
    return Truth(Call(place_meeting, self, self, x, y, res::oPlanet)) ||
           Truth(Call(place_meeting, self, self, x, y, res::oPlanetMask));
}

} // namespace lander
