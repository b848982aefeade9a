/*
 * Creates one to three moons on a circle around the new planet and sends each off at right angles
 * to its radius. The planet's own variables carry the state: dir is the random starting bearing,
 * moonOffset the angle added so far, and extraMoon the loop limit. Each moon's setup block reads
 * dir and moonOffset through other, so the offset may advance only after that block has run.
 */
#include "game/worldgen/MoonPlacement.h"

#include <cmath>

#include "core/WithIterator.h"
#include "game/worldgen/RealCompare.h"

namespace
{
constexpr double kFlightZ = 5;

double Arg(int argc, ScriptValue** args, int k)
{
    return Real(Argument(argc, args, k));
}

} // namespace

void PlaceMoons(CInstance* self, CInstance* other, int argc, ScriptValue** args, const MoonOrbit& orbit)
{
    CInstance* body = self;
    Var(body, var::dir) = ScriptValue::Real(Real(Call(fn::random, self, other, 360)));
    Var(body, var::moonOffset) = ScriptValue::Real(0);
    const bool flightZ = CompareReals(Real(Global(global::game)), kFlightZ) == 0;
    // Despite its name this is the total number of moons: 1 to 3 in flight Z, otherwise 1.
    Var(body, var::extraMoon) = ScriptValue::Real(flightZ ? Real(Call(fn::irandom, self, other, 2)) + 1 : 1);

    const double radius = Arg(argc, args, 0) * orbit.radiusFactor;
    for (Var(body, var::i) = ScriptValue::Real(0);
         CompareReals(Real(Var(body, var::i)), Real(Var(body, var::extraMoon))) < 0;
         Var(body, var::i) = ScriptValue::Real(Real(Var(body, var::i)) + 1))
    {
        const double bearing = Real(Var(body, var::dir)) + Real(Var(body, var::moonOffset));
        const double moonX =
            Real(Get(body, builtin::x)) + Real(Call(fn::lengthdir_x, self, other, radius, bearing));
        const double moonY =
            Real(Get(body, builtin::y)) + Real(Call(fn::lengthdir_y, self, other, radius, bearing));
        Var(body, var::var8) = Call(fn::instance_create, self, other, moonX, moonY, Argument(argc, args, 3));
        const int moon = Int(Var(body, var::var8));
        SetOf(moon, var::planet, Get(body, builtin::id));
        WithInstances(self, other, moon,
                      [&]
                      {
                          Var(self, var::grav) = ScriptValue::Real(1);
                          Var(self, var::isvisible) = ScriptValue::Real(0);
                          // Adding 90 to the bearing makes the heading a tangent; angles grow
                          // counter-clockwise, which sets the sense of the orbit.
                          Set(self, builtin::direction,
                              Real(Var(other, var::dir)) + Real(Var(other, var::moonOffset)) + 90);
                          Set(self, builtin::speed, Arg(argc, args, 1) * orbit.speedFactor);
                          Var(self, var::canhit) = ScriptValue::Real(1);
                          Var(self, var::untouched) = ScriptValue::Real(1);
                          Var(self, var::mass) = ScriptValue::Real(orbit.mass);
                          Set(self, builtin::image_xscale, Arg(argc, args, 2) * orbit.scaleFactor);
                          Set(self, builtin::image_yscale, Arg(argc, args, 2) * orbit.scaleFactor);
                          // Alarm 1 is set to a single step, so its event follows almost at once.
                          Set(self, builtin::alarm, 1, 1);
                      });
        const double moons = Real(Var(body, var::extraMoon));
        // The fixed half share keeps successive moons apart: with three moons the step is 60 to
        // 180 degrees, with two it is 90 to 270.
        const double step = Real(Call(fn::irandom, self, other, std::trunc(360 / moons))) + 180 / moons;
        Var(body, var::moonOffset) = ScriptValue::Real(Real(Var(body, var::moonOffset)) + step);
    }
}
