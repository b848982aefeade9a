// A piece of a junk swarm: it drifts, spins and burns in view, falls towards
// every body within 1200 pixels, is knocked away by the flying lander or
// shatters on a landed one, and goes once far outside the view.

#include "game/hazards/Debris.h"
#include "game/hazards/GravityPull.h"
#include "game/hazards/SpaceJunk.h"
#include "game/lander/Numbers.h"

namespace
{
// Separate alarms share the work: alarm 0 removes distant pieces, alarm 3 decides whether a piece
// burns, and alarm 4 runs the shared junk update with this swarm's gravity. A collision with the
// lander is heeded only while canhit is 1; a knock clears it and alarm 2 restores it.
constexpr PullRule kSwarmPull{1200, 2.4, 5};
constexpr double kBurnReach = 256;
constexpr double kKnockRecovery = 20;

const int kSmallCrash[] = {res::collision_small_a, res::collision_small_b, res::collision_small_c};

double Random(CInstance* self, CInstance* other, double bound)
{
    return Real(Call(fn::random, self, other, bound));
}

// Wraps the swarm's pull rule in the plain two-argument form that SpaceJunk_Update takes as its
// gravity callback.
void SwarmGravity(CInstance* self, CInstance* other)
{
    GravityPull_AllBodies(self, other, kSwarmPull);
}

void Shatter(CInstance* self, CInstance* other)
{
    Run(res::PlayVariants, self, other, kSmallCrash[0], kSmallCrash[1], kSmallCrash[2]);
    // The cast cuts off the fraction, so 4 to 11 fragments fly out.
    Debris_Scatter(self, other, static_cast<int>(Random(self, other, 8) + 4), res::oSpaceJunkFrag);
    const double now = NumOf(res::oController, var::shake);
    if (RealLt(now, 0.5)) PutOf(res::oController, var::shake, now + 0.5);
    Call(fn::instance_destroy, self, other);
}

// The heading runs from the lander to the piece, so the push points away from the lander and adds
// the lander's speed to the motion the piece already has. Clearing canhit for 20 steps keeps one
// long overlap from pushing again at every step.
void KnockAway(CInstance* self, CInstance* other)
{
    const UnitValue heading = Call(fn::point_direction, self, other, Get(other, builtin::x),
                                   Get(other, builtin::y), Get(self, builtin::x), Get(self, builtin::y));
    Call(fn::motion_add, self, other, heading, Get(other, builtin::speed));
    Set(self, builtin::alarm, kKnockRecovery, 2);
    Put(self, var::untouched, 0);
    Put(self, var::canhit, 0);
}

} // namespace

void qbl_Object_oSpaceJunk_Alarm_0(CInstance* self, CInstance* other)
{
    Run(res::DestroyOutsideView, self, other);
    Set(self, builtin::alarm, 55 + Random(self, other, 10), 0);
}

void qbl_Object_oSpaceJunk_Alarm_2(CInstance* self, CInstance*)
{
    Put(self, var::canhit, 1);
}

void qbl_Object_oSpaceJunk_Alarm_3(CInstance* self, CInstance* other)
{
    if (RealEq(Num(self, var::isvisible), 1) &&
        RealLt(Real(Call(fn::distance_to_object, self, other, res::oPlanetParent)), kBurnReach))
    {
        Put(self, var::burnup, 1);
        // irandom(1) gives 0 or 1, so a burning piece smoulders on about half of these ticks,
        // which come 10 to 20 steps apart.
        if (Int(Call(fn::irandom, self, other, 1)) == 0) SpaceJunk_Smoulder(self, other);
    }
    else
    {
        Put(self, var::burnup, 0);
    }
    Set(self, builtin::alarm, 10 + Random(self, other, 10), 3);
}

void qbl_Object_oSpaceJunk_Alarm_4(CInstance* self, CInstance* other)
{
    SpaceJunk_Update(self, other, SwarmGravity);
}

void qbl_Object_oSpaceJunk_Collision_15(CInstance* self, CInstance* other)
{
    if (!RealEq(Num(self, var::canhit), 1)) return;
    if (RealEq(Num(other, var::landed), 0))
        KnockAway(self, other);
    else
        Shatter(self, other);
}
