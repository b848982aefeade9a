// A few faint clouds behind a new planet (self), shifted 30 % of the way
// towards the room's centre so that their parallax brings them back near the
// planet whenever the planet is on screen. Phones with small displays get none.

#include "core/WithIterator.h"
#include "game/GameUnit.h"

namespace
{
constexpr double kSmallPhoneHeight = 1024;

int CloudCount(CInstance* self, CInstance* other)
{
    const int system = Int(Get(self, builtin::os_type));
    const bool phone = system == kOsAndroid || system == kOsIos;
    if (phone && Real(Call(fn::display_get_height, self, other)) <= kSmallPhoneHeight) return 0;
    return Int(Call(fn::irandom, self, other, 4)) + 2;
}

double Draw(CInstance* self, CInstance* other, double limit)
{
    return Real(Call(fn::random, self, other, limit));
}

// Self is the new cloud, other the planet.
void PlaceCloud(CInstance* self, CInstance* other, int argc, ScriptValue** sprites)
{
    Var(self, var::dist) = UnitValue(0.25 + Draw(self, other, 0.1));
    Var(self, var::adjustX) =
        UnitValue((Real(Get(self, builtin::room_width)) * 0.5 - Real(Get(other, builtin::x))) * 0.3);
    Var(self, var::adjustY) =
        UnitValue((Real(Get(self, builtin::room_height)) * 0.5 - Real(Get(other, builtin::y))) * 0.3);
    Var(self, var::xx) = UnitValue(Real(Get(other, builtin::x)) - 150 + Draw(self, other, 300) +
                                   Real(Var(self, var::adjustX)));
    Var(self, var::yy) = UnitValue(Real(Get(other, builtin::y)) - 100 + Draw(self, other, 200) +
                                   Real(Var(self, var::adjustY)));
    Set(self, builtin::x, Var(self, var::xx));
    Set(self, builtin::y, Var(self, var::yy));
    Set(self, builtin::image_xscale, 2.5 + Draw(self, other, 3.5));
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    Set(self, builtin::image_angle, Draw(self, other, 30) - 15);
    Set(self, builtin::image_alpha, 0.05 + Draw(self, other, 0.15));
    Set(self, builtin::sprite_index, Argument(argc, sprites, Int(Call(fn::irandom, self, other, 6))));
}
} // namespace

ScriptValue* qbl_Script_NebulaSpawn(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                    ScriptValue** args)
{
    const int clouds = CloudCount(self, other);
    for (int k = 0; k < clouds; ++k)
    {
        const UnitValue cloud = Call(fn::instance_create, self, other, Get(self, builtin::x),
                                     Get(self, builtin::y), res::oNebula);
        WithInstances(self, other, Int(cloud), [&] { PlaceCloud(self, other, argc, args); });
    }
    return &result;
}
