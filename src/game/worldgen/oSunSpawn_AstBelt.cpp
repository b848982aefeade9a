// A sun ringed by sixty huge asteroids. The sun's record is filled in here,
// without an initialisation script; the asteroids start at the sun's centre
// and take their places on the ring when their own orbit steps first run,
// kept from burning in the sun until their alarm 5 ends the protection. The
// spawner stays in the room, inert.

#include "core/WithIterator.h"
#include "game/GameUnit.h"

namespace
{
const GameVar dir = InstanceVar("dir");
const GameVar distance = InstanceVar("distance");
const GameVar planetsize = InstanceVar("planetsize");
const GameVar planetscale = InstanceVar("planetscale");
const GameVar mass = InstanceVar("mass");
const GameVar mass1 = InstanceVar("mass1");
const GameVar tr = InstanceVar("tr");
const GameVar tg = InstanceVar("tg");
const GameVar tb = InstanceVar("tb");
const GameVar resource = InstanceVar("resource");
const GameVar fuel = InstanceVar("fuel");
const GameVar oxygen = InstanceVar("oxygen");
const GameVar grav = InstanceVar("grav");
const GameVar untouched = InstanceVar("untouched");
const GameVar isvisible = InstanceVar("isvisible");
const GameVar candestroy = InstanceVar("candestroy");
const GameVar burnup = InstanceVar("burnup");
const GameVar canhit = InstanceVar("canhit");
const GameVar orbit_angle = InstanceVar("orbit_angle");
const GameVar orbit_radius = InstanceVar("orbit_radius");
const GameVar orbit_speed = InstanceVar("orbit_speed");
const GameVar rot = InstanceVar("rot");
const GameVar sun = InstanceVar("sun");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_nearest = BuiltIn("instance_nearest");
const FunctionNameRecord& randomReal = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_speed = BuiltInVar("image_speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr int kAsteroids = 60;
constexpr double kSunSize = 3.5;

double Random(CInstance* self, CInstance* other, double limit)
{
    return Real(Call(randomReal, self, other, limit));
}

// Self is the new sun, other the spawner.
void FillSun(CInstance* self, CInstance* other)
{
    Var(self, planetsize) = UnitValue(kSunSize);
    Var(self, planetscale) = UnitValue(kSunSize);
    Var(self, mass) = UnitValue(0);
    Var(self, mass1) = UnitValue(50000);
    Var(self, tr) = UnitValue(130);
    Var(self, tg) = UnitValue(0);
    Var(self, tb) = UnitValue(35);
    Set(self, image_xscale, Var(self, planetsize));
    Set(self, image_yscale, Var(self, planetsize));
    Set(self, image_alpha, 1);
    Var(self, resource) = UnitValue(0);
    Var(self, fuel) = UnitValue(0);
    Var(self, oxygen) = UnitValue(0);
    Set(self, alarm, 10, 0);
    Set(self, alarm, 1, 8);
    const UnitValue art = Call(instance_create, self, other, Get(self, x), Get(self, y), res::oSunArt);
    WithInstances(self, other, Int(art),
                  [&]
                  {
                      Set(self, image_xscale, Var(other, planetscale));
                      Set(self, image_yscale, Var(other, planetscale));
                  });
}

// Self is the new asteroid, other the spawner.
void SetOnOrbit(CInstance* self, CInstance* other)
{
    Var(self, grav) = UnitValue(1);
    Var(self, untouched) = UnitValue(1);
    Var(self, isvisible) = UnitValue(0);
    Var(self, candestroy) = UnitValue(0);
    Var(self, burnup) = UnitValue(0);
    Var(self, canhit) = UnitValue(1);
    Var(self, orbit_angle) = Var(other, dir);
    Var(self, orbit_radius) = Var(other, distance);
    Var(self, orbit_speed) = UnitValue(0.05 + Random(self, other, 0.02));
    Set(self, image_angle, Get(self, direction));
    Var(self, rot) = UnitValue(Random(self, other, 3) - 1.5);
    Set(self, image_speed, 0);
    for (int timer : {1, 3, 4})
        Set(self, alarm, 1, timer);
    Set(self, alarm, 68, 5);
    Set(self, alarm, 1 + Real(Call(irandom, self, other, 1)), 6);
    Var(self, sun) = Call(instance_nearest, self, other, Get(self, x), Get(self, y), res::oSun);
}
} // namespace

void qbl_Object_oSunSpawn_AstBelt_Create_0(CInstance* self, CInstance* other)
{
    const UnitValue made = Call(instance_create, self, other, Get(self, x), Get(self, y), res::oSun);
    WithInstances(self, other, Int(made), [&] { FillSun(self, other); });
    for (int k = 0; k < kAsteroids; ++k)
    {
        Var(self, dir) = UnitValue(Random(self, other, 360));
        Var(self, distance) = UnitValue(1600 + Random(self, other, 450));
        const UnitValue asteroid =
            Call(instance_create, self, other, Get(self, x), Get(self, y), res::oSpaceJunkHuge);
        WithInstances(self, other, Int(asteroid), [&] { SetOnOrbit(self, other); });
    }
}
