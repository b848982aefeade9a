// A sun ringed by sixty huge asteroids. The sun's record is filled in here,
// without an initialisation script; the asteroids start at the sun's centre
// and take their places on the ring when their own orbit steps first run,
// kept from burning in the sun until their alarm 5 ends the protection. The
// spawner stays in the room, inert.

#include "core/WithIterator.h"
#include "game/GameUnit.h"

namespace
{
constexpr int kAsteroids = 60;
constexpr double kSunSize = 3.5;

double Random(CInstance* self, CInstance* other, double limit)
{
    return Real(Call(fn::random, self, other, limit));
}

// Self is the new sun, other the spawner.
void FillSun(CInstance* self, CInstance* other)
{
    Var(self, var::planetsize) = UnitValue(kSunSize);
    Var(self, var::planetscale) = UnitValue(kSunSize);
    Var(self, var::mass) = UnitValue(0);
    Var(self, var::mass1) = UnitValue(50000);
    Var(self, var::tr) = UnitValue(130);
    Var(self, var::tg) = UnitValue(0);
    Var(self, var::tb) = UnitValue(35);
    Set(self, builtin::image_xscale, Var(self, var::planetsize));
    Set(self, builtin::image_yscale, Var(self, var::planetsize));
    Set(self, builtin::image_alpha, 1);
    Var(self, var::resource) = UnitValue(0);
    Var(self, var::fuel) = UnitValue(0);
    Var(self, var::oxygen) = UnitValue(0);
    Set(self, builtin::alarm, 10, 0);
    Set(self, builtin::alarm, 1, 8);
    const UnitValue art =
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), res::oSunArt);
    WithInstances(self, other, Int(art),
                  [&]
                  {
                      Set(self, builtin::image_xscale, Var(other, var::planetscale));
                      Set(self, builtin::image_yscale, Var(other, var::planetscale));
                  });
}

// Self is the new asteroid, other the spawner.
void SetOnOrbit(CInstance* self, CInstance* other)
{
    Var(self, var::grav) = UnitValue(1);
    Var(self, var::untouched) = UnitValue(1);
    Var(self, var::isvisible) = UnitValue(0);
    Var(self, var::candestroy) = UnitValue(0);
    Var(self, var::burnup) = UnitValue(0);
    Var(self, var::canhit) = UnitValue(1);
    Var(self, var::orbit_angle) = Var(other, var::dir);
    Var(self, var::orbit_radius) = Var(other, var::distance);
    Var(self, var::orbit_speed) = UnitValue(0.05 + Random(self, other, 0.02));
    Set(self, builtin::image_angle, Get(self, builtin::direction));
    Var(self, var::rot) = UnitValue(Random(self, other, 3) - 1.5);
    Set(self, builtin::image_speed, 0);
    for (int timer : {1, 3, 4})
        Set(self, builtin::alarm, 1, timer);
    Set(self, builtin::alarm, 68, 5);
    Set(self, builtin::alarm, 1 + Real(Call(fn::irandom, self, other, 1)), 6);
    Var(self, var::sun) =
        Call(fn::instance_nearest, self, other, Get(self, builtin::x), Get(self, builtin::y), res::oSun);
}
} // namespace

void qbl_Object_oSunSpawn_AstBelt_Create_0(CInstance* self, CInstance* other)
{
    const UnitValue made =
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), res::oSun);
    WithInstances(self, other, Int(made), [&] { FillSun(self, other); });
    for (int k = 0; k < kAsteroids; ++k)
    {
        Var(self, var::dir) = UnitValue(Random(self, other, 360));
        Var(self, var::distance) = UnitValue(1600 + Random(self, other, 450));
        const UnitValue asteroid = Call(fn::instance_create, self, other, Get(self, builtin::x),
                                        Get(self, builtin::y), res::oSpaceJunkHuge);
        WithInstances(self, other, Int(asteroid), [&] { SetOnOrbit(self, other); });
    }
}
