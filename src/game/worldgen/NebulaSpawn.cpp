// A few faint clouds behind a new planet (self), shifted 30 % of the way
// towards the room's centre so that their parallax brings them back near the
// planet whenever the planet is on screen. Phones with small displays get none.

#include "core/WithIterator.h"
#include "game/GameUnit.h"

namespace
{
const GameVar dist = InstanceVar("dist");
const GameVar adjustX = InstanceVar("adjustX");
const GameVar adjustY = InstanceVar("adjustY");
const GameVar xx = InstanceVar("xx");
const GameVar yy = InstanceVar("yy");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& randomReal = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const FunctionNameRecord& display_get_height = BuiltIn("display_get_height");
const VariableNameRecord& os_type = BuiltInVar("os_type");
const VariableNameRecord& room_width = BuiltInVar("room_width");
const VariableNameRecord& room_height = BuiltInVar("room_height");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
const VariableNameRecord& sprite_index = BuiltInVar("sprite_index");

constexpr double kSmallPhoneHeight = 1024;

int CloudCount(CInstance* self, CInstance* other)
{
    const int system = Int(Get(self, os_type));
    const bool phone = system == kOsAndroid || system == kOsIos;
    if (phone && Real(Call(display_get_height, self, other)) <= kSmallPhoneHeight) return 0;
    return Int(Call(irandom, self, other, 4)) + 2;
}

double Draw(CInstance* self, CInstance* other, double limit)
{
    return Real(Call(randomReal, self, other, limit));
}

// Self is the new cloud, other the planet.
void PlaceCloud(CInstance* self, CInstance* other, int argc, ScriptValue** sprites)
{
    Var(self, dist) = UnitValue(0.25 + Draw(self, other, 0.1));
    Var(self, adjustX) = UnitValue((Real(Get(self, room_width)) * 0.5 - Real(Get(other, x))) * 0.3);
    Var(self, adjustY) = UnitValue((Real(Get(self, room_height)) * 0.5 - Real(Get(other, y))) * 0.3);
    Var(self, xx) = UnitValue(Real(Get(other, x)) - 150 + Draw(self, other, 300) + Real(Var(self, adjustX)));
    Var(self, yy) = UnitValue(Real(Get(other, y)) - 100 + Draw(self, other, 200) + Real(Var(self, adjustY)));
    Set(self, x, Var(self, xx));
    Set(self, y, Var(self, yy));
    Set(self, image_xscale, 2.5 + Draw(self, other, 3.5));
    Set(self, image_yscale, Get(self, image_xscale));
    Set(self, image_angle, Draw(self, other, 30) - 15);
    Set(self, image_alpha, 0.05 + Draw(self, other, 0.15));
    Set(self, sprite_index, Argument(argc, sprites, Int(Call(irandom, self, other, 6))));
}
} // namespace

ScriptValue* qbl_Script_NebulaSpawn(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                    ScriptValue** args)
{
    const int clouds = CloudCount(self, other);
    for (int k = 0; k < clouds; ++k)
    {
        const UnitValue cloud = Call(instance_create, self, other, Get(self, x), Get(self, y), res::oNebula);
        WithInstances(self, other, Int(cloud), [&] { PlaceCloud(self, other, argc, args); });
    }
    return &result;
}
