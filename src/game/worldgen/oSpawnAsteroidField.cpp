// A hand-laid trigger of a field of space rocks: it looks for the lander every
// 18 steps and, once the lander is within 1000 px, sends 12 to 36 rocks in
// from beyond one side of the view on one heading, and is gone.

#include <algorithm>

#include "core/WithIterator.h"
#include "game/GameUnit.h"
#include "game/worldgen/RealCompare.h"
#include "game/worldgen/ViewEntry.h"

namespace
{
// The field: how near the lander comes before it launches, how far outside
// the view it starts (px), the half side of its square of rocks (px), and
// how often it looks (steps; the first look comes after 1 to 10).
constexpr double kLaunchReach = 1000;
constexpr double kEntryOutside = 300;
constexpr double kFieldHalfSide = 225;
constexpr int kLookPeriod = 18;
constexpr int kFirstLookLeast = 1;
constexpr int kFirstLookMost = 10;
// Its speed, px per step: the least and the random part added to it.
constexpr double kFieldSpeedLeast = 1;
constexpr double kFieldSpeedSpread = 1;
// How many rocks: the least and the random part added to it.
constexpr int kRocksLeast = 12;
constexpr int kRocksSpread = 24;

// A rock's heading (degrees) and speed (px per step) spread evenly about the
// field's, its spin (degrees per step) about none, and its mass.
constexpr double kRockHeadingSpread = 10;
constexpr double kRockSpeedSpread = 0.5;
constexpr double kRockSpinSpread = 6;
constexpr int kRockMass = 8;
// A rock's first alarms, in steps: the check that it has left the view
// (alarm 0), its look (1), the burn check (3) and its first pull (4).
constexpr double kRockViewCheckLeast = 55;
constexpr double kRockViewCheckSpread = 10;
constexpr int kRockLookDelay = 1;
constexpr double kRockBurnCheckLeast = 5;
constexpr double kRockBurnCheckSpread = 10;
constexpr int kRockPullLeast = 1;
constexpr int kRockPullSpread = 4;

double Random(CInstance* self, CInstance* other, double limit)
{
    return Real(Call(fn::random, self, other, limit));
}

// Self is the new rock, other the field spawner.
void LaunchRock(CInstance* self, CInstance* other)
{
    Var(self, var::grav) = UnitValue(1);
    Set(self, builtin::direction,
        Real(Var(other, var::dir)) - kRockHeadingSpread / 2 + Random(self, other, kRockHeadingSpread));
    Set(self, builtin::image_angle, Get(self, builtin::direction));
    Set(self, builtin::speed,
        Real(Var(other, var::fieldspeed)) - kRockSpeedSpread / 2 + Random(self, other, kRockSpeedSpread));
    Var(self, var::rot) = UnitValue(Random(self, other, kRockSpinSpread) - kRockSpinSpread / 2);
    Var(self, var::isvisible) = UnitValue(0);
    Var(self, var::inview) = UnitValue(0);
    Var(self, var::untouched) = UnitValue(1);
    Var(self, var::burnup) = UnitValue(0);
    Var(self, var::mass) = UnitValue(kRockMass);
    Var(self, var::canhit) = UnitValue(1);
    Set(self, builtin::image_speed, 0);
    Set(self, builtin::alarm, kRockViewCheckLeast + Random(self, other, kRockViewCheckSpread), 0);
    Set(self, builtin::alarm, kRockLookDelay, 1);
    Set(self, builtin::alarm, kRockBurnCheckLeast + Random(self, other, kRockBurnCheckSpread), 3);
    Set(self, builtin::alarm, Real(Call(fn::irandom, self, other, kRockPullSpread)) + kRockPullLeast, 4);
}

void LaunchField(CInstance* self, CInstance* other)
{
    const int side = Int(Call(fn::irandom, self, other, kViewSides - 1));
    Var(self, var::dir) = UnitValue(ViewEntryHeading(self, other, side));
    const EntryPoint centre = ViewEntryPoint(self, other, side, kEntryOutside);
    Var(self, var::xx) = UnitValue(centre.x);
    Var(self, var::yy) = UnitValue(centre.y);
    Var(self, var::fieldspeed) = UnitValue(kFieldSpeedLeast + Random(self, other, kFieldSpeedSpread));
    const int rocks = Int(Call(fn::irandom, self, other, kRocksSpread)) + kRocksLeast;
    for (int k = 0; k < rocks; ++k)
    {
        // The game evaluates arguments last to first: y's draw comes first.
        const double rockY =
            Real(Var(self, var::yy)) - kFieldHalfSide + Random(self, other, 2 * kFieldHalfSide);
        const double rockX =
            Real(Var(self, var::xx)) - kFieldHalfSide + Random(self, other, 2 * kFieldHalfSide);
        const UnitValue rock = Call(fn::instance_create, self, other, rockX, rockY, res::oSpaceJunk);
        WithInstances(self, other, Int(rock), [&] { LaunchRock(self, other); });
    }
    Call(fn::instance_destroy, self, other);
}
} // namespace

// The first look comes 1 to 10 steps after the room starts: an alarm armed
// with 0 never fires, which would leave the field dead, so a draw of 0 waits
// one step instead (the draw is still made, keeping the random sequence).
void qbl_Object_oSpawnAsteroidField_Create_0(CInstance* self, CInstance* other)
{
    Set(self, builtin::alarm, std::max(kFirstLookLeast, Int(Call(fn::irandom, self, other, kFirstLookMost))),
        0);
}

void qbl_Object_oSpawnAsteroidField_Alarm_0(CInstance* self, CInstance* other)
{
    if (CompareReals(Real(Call(fn::distance_to_object, self, other, res::oLander)), kLaunchReach) < 0)
        LaunchField(self, other);
    Set(self, builtin::alarm, kLookPeriod, 0);
}
