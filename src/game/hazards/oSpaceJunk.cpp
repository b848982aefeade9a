// A piece of a junk swarm: it drifts, spins and burns in view, falls towards
// every body within 1200 pixels, is knocked away by the flying lander or
// shatters on a landed one, and goes once far outside the view.

#include "game/hazards/Debris.h"
#include "game/hazards/GravityPull.h"
#include "game/hazards/SpaceJunk.h"
#include "game/lander/Numbers.h"

namespace
{
const GameVar isvisible = InstanceVar("isvisible");
const GameVar burnup = InstanceVar("burnup");
const GameVar untouched = InstanceVar("untouched");
const GameVar canhit = InstanceVar("canhit");
const GameVar landed = InstanceVar("landed");
const GameVar shake = InstanceVar("shake");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");
const FunctionNameRecord& point_direction = BuiltIn("point_direction");
const FunctionNameRecord& motion_add = BuiltIn("motion_add");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr PullRule kSwarmPull{1200, 2.4, 5};
constexpr double kBurnReach = 256;
constexpr double kKnockRecovery = 20;

const int kSmallCrash[] = {res::collision_small_a, res::collision_small_b, res::collision_small_c};

double Random(CInstance* self, CInstance* other, double bound)
{
    return Real(Call(randomBuiltIn, self, other, bound));
}

void SwarmGravity(CInstance* self, CInstance* other)
{
    GravityPull_AllBodies(self, other, kSwarmPull);
}

void Shatter(CInstance* self, CInstance* other)
{
    Run(res::PlayVariants, self, other, kSmallCrash[0], kSmallCrash[1], kSmallCrash[2]);
    Debris_Scatter(self, other, static_cast<int>(Random(self, other, 8) + 4), res::oSpaceJunkFrag);
    const double now = NumOf(res::oController, shake);
    if (RealLt(now, 0.5)) PutOf(res::oController, shake, now + 0.5);
    Call(instance_destroy, self, other);
}

void KnockAway(CInstance* self, CInstance* other)
{
    const UnitValue heading = Call(point_direction, self, other, Get(other, xVar), Get(other, yVar),
                                   Get(self, xVar), Get(self, yVar));
    Call(motion_add, self, other, heading, Get(other, speed));
    Set(self, alarm, kKnockRecovery, 2);
    Put(self, untouched, 0);
    Put(self, canhit, 0);
}

} // namespace

void qbl_Object_oSpaceJunk_Alarm_0(CInstance* self, CInstance* other)
{
    Run(res::DestroyOutsideView, self, other);
    Set(self, alarm, 55 + Random(self, other, 10), 0);
}

void qbl_Object_oSpaceJunk_Alarm_1(CInstance* self, CInstance* other)
{
    SpaceJunk_ChooseLook(self, other);
}

void qbl_Object_oSpaceJunk_Alarm_2(CInstance* self, CInstance*)
{
    Put(self, canhit, 1);
}

void qbl_Object_oSpaceJunk_Alarm_3(CInstance* self, CInstance* other)
{
    if (RealEq(Num(self, isvisible), 1) &&
        RealLt(Real(Call(distance_to_object, self, other, res::oPlanetParent)), kBurnReach))
    {
        Put(self, burnup, 1);
        if (Int(Call(irandom, self, other, 1)) == 0) SpaceJunk_Smoulder(self, other);
    }
    else
    {
        Put(self, burnup, 0);
    }
    Set(self, alarm, 10 + Random(self, other, 10), 3);
}

void qbl_Object_oSpaceJunk_Alarm_4(CInstance* self, CInstance* other)
{
    SpaceJunk_Update(self, other, SwarmGravity);
}

void qbl_Object_oSpaceJunk_Collision_15(CInstance* self, CInstance* other)
{
    if (!RealEq(Num(self, canhit), 1)) return;
    if (RealEq(Num(other, landed), 0))
        KnockAway(self, other);
    else
        Shatter(self, other);
}

void qbl_Object_oSpaceJunk_Other_0(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}
