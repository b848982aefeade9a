// The large explosion's nucleus: it shrinks and fades, throws clusters of
// small nuclei around itself every second step while it lives, and hurls its
// slag once.

#include "game/hazards/Explosion.h"
#include "game/lander/Numbers.h"

namespace
{
const GameVar rando = InstanceVar("rando");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const FunctionNameRecord& roundBuiltIn = BuiltIn("round");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& alarm = BuiltInVar("alarm");

struct ClusterTry
{
    int outOf;     // irandom's bound; the try succeeds on 0
    double raised; // how far the box sits above the centre
};
// The third box is shifted upwards, so clusters rise above the blast.
constexpr ClusterTry kClusterTries[] = {{3, 64}, {1, 64}, {1, 128}};

double Random(CInstance* self, double bound)
{
    return Real(Call(randomBuiltIn, self, self, bound));
}
} // namespace

void qbl_Object_oExplosionMediumNucleus_Create_0(CInstance* self, CInstance*)
{
    Explosion_Begin(self, 1.125, false, 7);
    Set(self, alarm, 1.0, 1);
    Set(self, alarm, 1.0, 3);
}

void qbl_Object_oExplosionMediumNucleus_Alarm_0(CInstance* self, CInstance*)
{
    Explosion_StartFading(self);
}

void qbl_Object_oExplosionMediumNucleus_Alarm_1(CInstance* self, CInstance* other)
{
    const int pieces = Int(Call(roundBuiltIn, self, other, Random(self, 3))) + 4;
    for (int i = 0; i < pieces; ++i)
    {
        Put(self, rando, Random(self, 360));
        const double heading = Num(self, rando);
        const double y =
            Real(Get(self, yVar)) + Real(Call(lengthdir_y, self, other, Random(self, 48), heading));
        const double x =
            Real(Get(self, xVar)) + Real(Call(lengthdir_x, self, other, Random(self, 48), heading));
        const int slag = Int(Call(instance_create, self, other, x, y, res::oSlagMedium));
        SetOf(slag, direction, Var(self, rando));
    }
}

void qbl_Object_oExplosionMediumNucleus_Alarm_3(CInstance* self, CInstance* other)
{
    for (const ClusterTry& attempt : kClusterTries)
    {
        if (Int(Call(irandom, self, other, attempt.outOf)) != 0) continue;
        const double y = Real(Get(self, yVar)) - attempt.raised + Random(self, 128);
        const double x = Real(Get(self, xVar)) - 64 + Random(self, 128);
        Call(instance_create, self, other, x, y, res::oExplosionMediumCluster);
    }
    Set(self, alarm, 2.0, 3);
}

void qbl_Object_oExplosionMediumNucleus_Step_0(CInstance* self, CInstance* other)
{
    Explosion_Step(self, other, -0.11, false);
}
