#include "game/worldgen/MoonPlacement.h"

#include <cmath>

#include "core/WithIterator.h"
#include "game/worldgen/RealCompare.h"

namespace
{

const GameVar game = GlobalVar("game");
const GameVar dir = InstanceVar("dir");
const GameVar moonOffset = InstanceVar("moonOffset");
const GameVar extraMoon = InstanceVar("extraMoon");
const GameVar moonCounter = InstanceVar("i");
const GameVar lastMoon = InstanceVar("var8");
const GameVar planet = InstanceVar("planet");
const GameVar grav = InstanceVar("grav");
const GameVar isvisible = InstanceVar("isvisible");
const GameVar canhit = InstanceVar("canhit");
const GameVar untouched = InstanceVar("untouched");
const GameVar mass = InstanceVar("mass");

const FunctionNameRecord& random_real = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");

const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& idVar = BuiltInVar("id");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr double kFlightZ = 5;

double Arg(int argc, ScriptValue** args, int k)
{
    return Real(Argument(argc, args, k));
}

} // namespace

void PlaceMoons(CInstance* self, CInstance* other, int argc, ScriptValue** args, const MoonOrbit& orbit)
{
    CInstance* body = self;
    Var(body, dir) = ScriptValue::Real(Real(Call(random_real, self, other, 360)));
    Var(body, moonOffset) = ScriptValue::Real(0);
    const bool flightZ = CompareReals(Real(Global(game)), kFlightZ) == 0;
    Var(body, extraMoon) = ScriptValue::Real(flightZ ? Real(Call(irandom, self, other, 2)) + 1 : 1);

    const double radius = Arg(argc, args, 0) * orbit.radiusFactor;
    for (Var(body, moonCounter) = ScriptValue::Real(0);
         CompareReals(Real(Var(body, moonCounter)), Real(Var(body, extraMoon))) < 0;
         Var(body, moonCounter) = ScriptValue::Real(Real(Var(body, moonCounter)) + 1))
    {
        const double bearing = Real(Var(body, dir)) + Real(Var(body, moonOffset));
        const double moonX = Real(Get(body, xVar)) + Real(Call(lengthdir_x, self, other, radius, bearing));
        const double moonY = Real(Get(body, yVar)) + Real(Call(lengthdir_y, self, other, radius, bearing));
        Var(body, lastMoon) = Call(instance_create, self, other, moonX, moonY, Argument(argc, args, 3));
        const int moon = Int(Var(body, lastMoon));
        SetOf(moon, planet, Get(body, idVar));
        WithInstances(self, other, moon,
                      [&]
                      {
                          Var(self, grav) = ScriptValue::Real(1);
                          Var(self, isvisible) = ScriptValue::Real(0);
                          Set(self, direction, Real(Var(other, dir)) + Real(Var(other, moonOffset)) + 90);
                          Set(self, speed, Arg(argc, args, 1) * orbit.speedFactor);
                          Var(self, canhit) = ScriptValue::Real(1);
                          Var(self, untouched) = ScriptValue::Real(1);
                          Var(self, mass) = ScriptValue::Real(orbit.mass);
                          Set(self, image_xscale, Arg(argc, args, 2) * orbit.scaleFactor);
                          Set(self, image_yscale, Arg(argc, args, 2) * orbit.scaleFactor);
                          Set(self, alarm, 1, 1);
                      });
        const double moons = Real(Var(body, extraMoon));
        const double step = Real(Call(irandom, self, other, std::trunc(360 / moons))) + 180 / moons;
        Var(body, moonOffset) = ScriptValue::Real(Real(Var(body, moonOffset)) + step);
    }
}
