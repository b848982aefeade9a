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
const GameVar dir = InstanceVar("dir");
const GameVar xx = InstanceVar("xx");
const GameVar yy = InstanceVar("yy");
const GameVar fieldspeed = InstanceVar("fieldspeed");
const GameVar grav = InstanceVar("grav");
const GameVar rot = InstanceVar("rot");
const GameVar isvisible = InstanceVar("isvisible");
const GameVar inview = InstanceVar("inview");
const GameVar untouched = InstanceVar("untouched");
const GameVar burnup = InstanceVar("burnup");
const GameVar mass = InstanceVar("mass");
const GameVar canhit = InstanceVar("canhit");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");
const FunctionNameRecord& randomReal = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_speed = BuiltInVar("image_speed");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr double kLaunchReach = 1000;
constexpr double kEntryOutside = 300;
constexpr double kFieldHalfSide = 225;
constexpr int kLookPeriod = 18;

double Random(CInstance* self, CInstance* other, double limit)
{
    return Real(Call(randomReal, self, other, limit));
}

// Self is the new rock, other the field spawner.
void LaunchRock(CInstance* self, CInstance* other)
{
    Var(self, grav) = UnitValue(1);
    Set(self, direction, Real(Var(other, dir)) - 5 + Random(self, other, 10));
    Set(self, image_angle, Get(self, direction));
    Set(self, speed, Real(Var(other, fieldspeed)) - 0.25 + Random(self, other, 0.5));
    Var(self, rot) = UnitValue(Random(self, other, 6) - 3);
    Var(self, isvisible) = UnitValue(0);
    Var(self, inview) = UnitValue(0);
    Var(self, untouched) = UnitValue(1);
    Var(self, burnup) = UnitValue(0);
    Var(self, mass) = UnitValue(8);
    Var(self, canhit) = UnitValue(1);
    Set(self, image_speed, 0);
    Set(self, alarm, 55 + Random(self, other, 10), 0);
    Set(self, alarm, 1, 1);
    Set(self, alarm, 5 + Random(self, other, 10), 3);
    Set(self, alarm, Real(Call(irandom, self, other, 4)) + 1, 4);
}

void LaunchField(CInstance* self, CInstance* other)
{
    const int side = Int(Call(irandom, self, other, kViewSides - 1));
    Var(self, dir) = UnitValue(ViewEntryHeading(self, other, side));
    const EntryPoint centre = ViewEntryPoint(self, other, side, kEntryOutside);
    Var(self, xx) = UnitValue(centre.x);
    Var(self, yy) = UnitValue(centre.y);
    Var(self, fieldspeed) = UnitValue(1 + Random(self, other, 1));
    const int rocks = Int(Call(irandom, self, other, 24)) + 12;
    for (int k = 0; k < rocks; ++k)
    {
        // The game evaluates arguments last to first: y's draw comes first.
        const double rockY = Real(Var(self, yy)) - kFieldHalfSide + Random(self, other, 2 * kFieldHalfSide);
        const double rockX = Real(Var(self, xx)) - kFieldHalfSide + Random(self, other, 2 * kFieldHalfSide);
        const UnitValue rock = Call(instance_create, self, other, rockX, rockY, res::oSpaceJunk);
        WithInstances(self, other, Int(rock), [&] { LaunchRock(self, other); });
    }
    Call(instance_destroy, self, other);
}
} // namespace

// The first look comes 1 to 10 steps after the room starts: an alarm armed
// with 0 never fires, which would leave the field dead, so a draw of 0 waits
// one step instead (the draw is still made, keeping the random sequence).
void qbl_Object_oSpawnAsteroidField_Create_0(CInstance* self, CInstance* other)
{
    Set(self, alarm, std::max(1, Int(Call(irandom, self, other, 10))), 0);
}

void qbl_Object_oSpawnAsteroidField_Alarm_0(CInstance* self, CInstance* other)
{
    if (CompareReals(Real(Call(distance_to_object, self, other, res::oLander)), kLaunchReach) < 0)
        LaunchField(self, other);
    Set(self, alarm, kLookPeriod, 0);
}
