// The large explosion's nucleus: it shrinks and fades, throws clusters of
// small nuclei around itself every second step while it lives, and hurls its
// slag once.

#include "game/hazards/Explosion.h"
#include "game/lander/Numbers.h"

namespace
{
struct ClusterTry
{
    int outOf;     // irandom's bound; the try succeeds on 0
    double raised; // how far the box sits above the centre
};
// The third box is shifted upwards, so clusters rise above the blast.
constexpr ClusterTry kClusterTries[] = {{3, 64}, {1, 64}, {1, 128}};
// Clusters land in a box this wide and tall, centred across the nucleus.
constexpr double kClusterBoxSize = 128;
constexpr double kClusterBoxHalfWidth = 64;
constexpr double kClusterPeriod = 2.0; // steps between two rounds of cluster tries
// The nucleus starts at this scale, shrinks by this much a step, and begins to
// fade after this many steps.
// Slag: at least this many pieces plus up to the extra, thrown within the reach.
constexpr int kNucleusSlagPieces = 4;
constexpr double kNucleusSlagExtra = 3;
constexpr double kNucleusSlagReach = 48;

double Random(CInstance* self, double bound)
{
    return Real(Call(fn::random, self, self, bound));
}
} // namespace

void qbl_Object_oExplosionMediumNucleus_Create_0(CInstance* self, CInstance* other)
{
    Explosion_Begin(self, other);
    Set(self, builtin::alarm, 1.0, 1);
    Set(self, builtin::alarm, 1.0, 3);
}

void qbl_Object_oExplosionMediumNucleus_Alarm_1(CInstance* self, CInstance* other)
{
    const int pieces =
        Int(Call(fn::round, self, other, Random(self, kNucleusSlagExtra))) + kNucleusSlagPieces;
    for (int i = 0; i < pieces; ++i)
    {
        Put(self, var::rando, Random(self, 360));
        const double heading = Num(self, var::rando);
        const double y = Real(Get(self, builtin::y)) +
                         Real(Call(fn::lengthdir_y, self, other, Random(self, kNucleusSlagReach), heading));
        const double x = Real(Get(self, builtin::x)) +
                         Real(Call(fn::lengthdir_x, self, other, Random(self, kNucleusSlagReach), heading));
        const int slag = Int(Call(fn::instance_create, self, other, x, y, res::oSlagMedium));
        SetOf(slag, builtin::direction, Var(self, var::rando));
    }
}

void qbl_Object_oExplosionMediumNucleus_Alarm_3(CInstance* self, CInstance* other)
{
    for (const ClusterTry& attempt : kClusterTries)
    {
        if (Int(Call(fn::irandom, self, other, attempt.outOf)) != 0) continue;
        const double y = Real(Get(self, builtin::y)) - attempt.raised + Random(self, kClusterBoxSize);
        const double x = Real(Get(self, builtin::x)) - kClusterBoxHalfWidth + Random(self, kClusterBoxSize);
        Call(fn::instance_create, self, other, x, y, res::oExplosionMediumCluster);
    }
    Set(self, builtin::alarm, kClusterPeriod, 3);
}
