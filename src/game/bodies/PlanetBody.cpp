#include "game/bodies/PlanetBody.h"

#include <cmath>

#include "core/MathEpsilon.h"
#include "core/WithIterator.h"
#include "game/GameUnit.h"

namespace
{
const GameVar rot = InstanceVar("rot");
const GameVar cansound = InstanceVar("cansound");
const GameVar isvisible = InstanceVar("isvisible");
const GameVar shake = InstanceVar("shake");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& randomReal = BuiltIn("random");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& speed = BuiltInVar("speed");

// The shake a small impact raises the screen to.
constexpr double kImpactShake = 0.5;

// Self is the junk, other the planet.
void ScatterDebris(CInstance* self, CInstance* other)
{
    Call(instance_create, self, other, Get(self, x), Get(self, y), res::oDestroySmaller);
    Run(res::PlayVariants, self, other, res::collision_small_a, res::collision_small_b,
        res::collision_small_c);
    const int pieces = static_cast<int>(std::trunc(4 + Real(Call(randomReal, self, other, 8))));
    for (int k = 0; k < pieces; ++k)
    {
        const UnitValue piece =
            Call(instance_create, self, other, Get(self, x), Get(self, y), res::oSpaceJunkFrag);
        const double heading = Real(Get(self, direction)) + 140 + Real(Call(randomReal, self, other, 80));
        SetOf(Int(piece), direction, UnitValue(heading));
        SetOf(Int(piece), speed, UnitValue(Real(Call(randomReal, self, other, 2)) + 0.5));
    }
    const UnitValue shaking = GetOf(res::oController, shake);
    if (ScriptValue::Compare(shaking, UnitValue(kImpactShake), g_MathEpsilon) < 0)
        SetOf(res::oController, shake, UnitValue(Real(shaking) + kImpactShake));
}
} // namespace

void Planet_Turn(CInstance* self)
{
    Set(self, direction, Real(Get(self, direction)) + Real(Var(self, rot)));
}

void Planet_AllowChime(CInstance* self)
{
    Var(self, cansound) = UnitValue(1);
}

void Planet_StopShot(CInstance* self, CInstance* other)
{
    WithInstances(self, other, kTargetOther, [&] { Call(instance_destroy, self, other); });
}

void Planet_BreakJunk(CInstance* self, CInstance* other)
{
    WithInstances(self, other, kTargetOther,
                  [&]
                  {
                      if (ScriptValue::Compare(Var(self, isvisible), UnitValue(1), g_MathEpsilon) == 0)
                          ScatterDebris(self, other);
                      Call(instance_destroy, self, other);
                  });
}
