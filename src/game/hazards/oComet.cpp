// A comet: a large fast rock crossing the flight on a straight heading, bent
// towards the bodies it passes, trailing dust, wrecking bullets and junk and
// ending on planets, suns and black holes, outside the room or far from view.

#include "game/hazards/GravityPull.h"
#include "game/lander/Numbers.h"

namespace
{
// Alarm 1 is the comet's heartbeat: every second step it applies gravity, runs the visibility
// check, turns the sprite along its heading, tries the passing sound and drops dust. Alarm 0
// removes the comet far from view or near the top of the room. A fatal hit goes through
// Comet_Strike, while a hit on junk leaves the comet flying.
constexpr PullRule kCometPull{1000, 2.4, 2};
constexpr double kPassReach = 900;
constexpr double kTopBand = 1500;

// Adds to the shake only while it is below the amount, so repeated hits cannot pile up: with 8, a
// shake of 7 becomes 15, and the next call leaves 15 alone.
void RaiseShake(double amount)
{
    const double now = NumOf(res::oController, var::shake);
    if (RealLt(now, amount)) PutOf(res::oController, var::shake, now + amount);
}

void DropDust(CInstance* self, CInstance* other)
{
    for (int particle = 0; particle < 2; ++particle)
    {
        const double y = Real(Get(self, builtin::y)) - 20 + Real(Call(fn::random, self, other, 40));
        const double x = Real(Get(self, builtin::x)) - 20 + Real(Call(fn::random, self, other, 40));
        Call(fn::instance_create, self, other, x, y, res::oCometParticle);
    }
}

} // namespace

// Only a comet flagged visible shakes, sounds and explodes; Create sets the flag to 0, so an early
// strike far away ends it silently.
void Comet_Strike(CInstance* self, CInstance* other)
{
    if (RealEq(Num(self, var::isvisible), 1))
    {
        RaiseShake(8);
        Run(res::Play, self, other, res::moon_comet_crash);
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), res::oDestroy);
    }
    Call(fn::instance_destroy, self, other);
}

void Comet_DestroyOther(CInstance* self, CInstance* other)
{
    WithInstances(self, other, kTargetOther, [&] { Call(fn::instance_destroy, self, other); });
}

void qbl_Object_oComet_Create_0(CInstance* self, CInstance* other)
{
    Put(self, var::grav, 1);
    Set(self, builtin::alarm, Real(Call(fn::irandom, self, other, 1)) + 1, 1);
    Put(self, var::isvisible, 0);
    Put(self, var::cansfx, 1);
}

void qbl_Object_oComet_Alarm_0(CInstance* self, CInstance* other)
{
    Run(res::DestroyOutsideView, self, other);
    Set(self, builtin::alarm, 60.0, 0);
    // Room y grows downwards, so this strip lies at the top of the room.
    if (RealLt(Real(Get(self, builtin::y)), kTopBand)) Call(fn::instance_destroy, self, other);
}

void qbl_Object_oComet_Alarm_1(CInstance* self, CInstance* other)
{
    GravityPull_AllBodies(self, other, kCometPull);
    Set(self, builtin::alarm, 2.0, 1);
    Run(res::IsVisible, self, other);
    Set(self, builtin::image_angle, Get(self, builtin::direction));
    // The distance is measured only when a lander exists, and cansfx limits the sound to once per
    // comet.
    if (Truth(Call(fn::instance_exists, self, other, res::oLander)) &&
        RealLe(Real(Call(fn::distance_to_object, self, other, res::oLander)), kPassReach) &&
        RealEq(Num(self, var::cansfx), 1))
    {
        Run(res::PlayUI, self, other, res::comet_pass);
        Put(self, var::cansfx, 0);
    }
    DropDust(self, other);
}

void qbl_Object_oComet_Collision_223(CInstance* self, CInstance* other)
{
    RaiseShake(1);
    Comet_DestroyOther(self, other);
}
