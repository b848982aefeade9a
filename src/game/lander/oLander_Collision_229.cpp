// The lander touching an ordinary planet: resting, a clean touchdown (with
// the landing score), a tilted bump or a crash bounce.

#include "game/lander/LanderHarvest.h"
#include "game/lander/LanderShared.h"

namespace
{
const GameVar planet = InstanceVar("planet");
const GameVar diff = InstanceVar("diff");
const GameVar landsound = InstanceVar("landsound");
const GameVar canbounce = InstanceVar("canbounce");
const GameVar crashdamage = InstanceVar("crashdamage");
const GameVar impactmomentum = InstanceVar("impactmomentum");
const GameVar landscore = InstanceVar("landscore");
const GameVar resource = InstanceVar("resource");
const GameVar hull = InstanceVar("hull");
const GameVar crash = InstanceVar("crash");
const GameVar shake = InstanceVar("shake");
const GameVar scorealpha = InstanceVar("scorealpha");
const GameVar points = GlobalVar("points");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& motion_add = BuiltIn("motion_add");
const FunctionNameRecord& point_direction = BuiltIn("point_direction");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const FunctionNameRecord& roundBuiltIn = BuiltIn("round");
const FunctionNameRecord& sqrBuiltIn = BuiltIn("sqr");
const FunctionNameRecord& clampBuiltIn = BuiltIn("clamp");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& idVar = BuiltInVar("id");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& alarm = BuiltInVar("alarm");

// Both bounds and penalties are applied as written: fromSpeed is inclusive, and penalty is already
// negative, so it is added to the planet's landscore.
struct CrashBand
{
    double fromSpeed;
    double penalty;
    int sounds[3];
};
// The first band whose lower speed the crash reaches, from the hardest down.
const CrashBand kCrashBands[] = {
    {4.5, -500, {res::collision_large_a, res::collision_large_b, res::collision_large_c}},
    {3, -250, {res::collision_medium_a, res::collision_medium_b, res::collision_medium_c}},
    {1.5, -100, {res::collision_small_a, res::collision_small_b, res::collision_small_c}},
};
const int kSmallKnocks[] = {res::collision_small_a, res::collision_small_b, res::collision_small_c};

double X(CInstance* i)
{
    return Real(Get(i, xVar));
}
double Y(CInstance* i)
{
    return Real(Get(i, yVar));
}
double Speed(CInstance* self)
{
    return Real(Get(self, speed));
}

// Rounds to a whole count through the engine's round, so a speed of 0.9 times 4 gives 3.6 and so 4
// puffs.
int Times(CInstance* self, double count)
{
    return Int(Call(roundBuiltIn, self, self, count));
}

void PlayVariants(CInstance* self, CInstance* other, const int (&sounds)[3])
{
    Run(res::PlayVariants, self, other, sounds[0], sounds[1], sounds[2]);
}

// Dust within a 40-pixel square around a point (the y offset drawn first).
void Dust(CInstance* self, double centreX, double centreY)
{
    // Two separate statements fix the order of the random draws; inside one argument list C++
    // would leave that order open.
    const double y = centreY - 20 + Real(Call(randomBuiltIn, self, self, 40));
    const double x = centreX - 20 + Real(Call(randomBuiltIn, self, self, 40));
    Call(instance_create, self, self, x, y, res::oDust);
}

// Direction in degrees from the planet's centre to the ship, 90 when the ship is straight above.
// It serves both as the upright angle of a landed ship and as the way to push it off.
double AwayFromPlanet(CInstance* self, CInstance* world)
{
    return Real(Call(point_direction, self, self, X(world), Y(world), X(self), Y(self)));
}

// Needs a moving ship slower than 1.5 and tilted by at most 15. Dust and sound read the arrival
// speed, so they come before the speed is set to zero.
void Touchdown(CInstance* self, CInstance* other)
{
    const int puffs = Times(self, Speed(self) * 4);
    for (int i = 0; i < puffs; ++i)
    {
        // The speed stays the same through the loop, so this lets through the whole count or
        // nothing: at 0.4 the count is 2 but no dust appears.
        if (!RealGt(Speed(self), 0.5)) continue;
        const double angle = Real(Get(self, image_angle));
        // The point lies 32 pixels behind the ship's heading. It uses the angle of arrival, so it
        // must be worked out before the ship is turned upright below.
        Dust(self, X(self) + Real(Call(lengthdir_x, self, self, 32, angle + 180)),
             Y(self) + Real(Call(lengthdir_y, self, self, 32, angle + 180)));
    }
    Set(self, image_angle, AwayFromPlanet(self, other));
    // landsound is a latch, cleared after the sound so that further contact does not replay it. A
    // planet whose resource is -4 skips the block and leaves the latch set.
    if (RealEq(Num(self, landsound), 1) && !RealEq(Num(other, resource), -4))
    {
        const double v = Speed(self);
        const int sound = RealLt(v, 0.5) ? res::clean_landing_a
                          : RealLe(v, 1) ? res::clean_landing_b
                                         : res::clean_landing_c;
        Run(res::PlayUI, self, other, sound);
        Set(self, alarm, 20.0, 2);
        Put(self, landsound, 0);
    }
    // From here the collision handler sees a speed of 0 and goes no further than taking stocks.
    Set(self, speed, 0.0);
    const double score = Num(other, landscore);
    // An untouched score of exactly 1000 pays 2000 instead of its own value. After a crash penalty
    // of 250 it would be 750 and pay just that; zero or less pays nothing.
    if (RealEq(score, 1000))
    {
        Run(res::PlayUI, self, other, res::perfect_landing);
        Call(instance_create, self, other, X(self), Y(self), res::oBonusBlip);
        Call(instance_create, self, other, X(self), Y(self), res::oBonusRing);
        Global(points) = ScriptValue::Real(Real(Global(points)) + 2000);
        Run(res::DialogPerfectLanding, self, other);
        PutOf(res::oController, scorealpha, 1);
    }
    else if (RealGt(score, 0))
    {
        Global(points) = ScriptValue::Real(Real(Global(points)) + score);
        PutOf(res::oController, scorealpha, 1);
    }
    // Clearing the score stops the same planet from paying again on a later landing, and also
    // drops a negative score.
    Put(other, landscore, 0);
}

// A slow but crooked contact costs neither hull nor landing score; the ship is knocked off and
// keeps moving.
void TiltedBump(CInstance* self, CInstance* other)
{
    const int puffs = Times(self, Speed(self) * 5);
    for (int i = 0; i < puffs; ++i)
        Dust(self, X(self), Y(self));
    // The push is added to the present velocity: a ship sinking straight in at 1 leaves at 1 the
    // other way.
    Call(motion_add, self, other, AwayFromPlanet(self, other), 2);
    PlayVariants(self, other, kSmallKnocks);
}

// Takes a speed of 1.5 or more, so one of the bands matches. Penalty and damage are worked out
// from the impact speed before the bounce changes it.
void CrashBounce(CInstance* self, CInstance* other)
{
    const int puffs = Times(self, Speed(self) * 5);
    for (int i = 0; i < puffs; ++i)
        Dust(self, X(self), Y(self));
    for (const CrashBand& band : kCrashBands)
    {
        // At a speed of 3.2 the 4.5 band is passed over, the 3 band takes 250 off, and the break
        // keeps the 1.5 band from adding its own.
        if (!RealGe(Speed(self), band.fromSpeed)) continue;
        Put(other, landscore, Num(other, landscore) + band.penalty);
        PlayVariants(self, other, band.sounds);
        break;
    }
    const double v = Speed(self);
    // Damage grows with the square of the speed: with a crash factor of 10, a speed of 3 costs 90
    // hull, while 6 would cost 360 and is held at 250.
    Var(self, crashdamage) =
        Call(clampBuiltIn, self, self, NumOf(res::oController, crash) * Real(Call(sqrBuiltIn, self, self, v)),
             0, 250);
    PutOf(res::oController, hull, NumOf(res::oController, hull) - Num(self, crashdamage));
    // Setting the speed keeps the direction. A ship skimming the surface at 4 slows to 3, then
    // gains 3 outwards and leaves at about 4.2.
    Set(self, speed, v - v * 0.25);
    const double away = AwayFromPlanet(self, other);
    Call(motion_add, self, other, away, Get(self, speed));
    const double tilt = Num(self, diff);
    if (RealGt(std::fabs(tilt), 15))
    {
        Put(other, landscore, Num(other, landscore) - 100);
        PlayVariants(self, other, kSmallKnocks);
        Call(motion_add, self, other, away, 2);
    }
    const double now = Speed(self);
    // Shake builds up only while it is below the new amount: with now at 3, a shake of 3 becomes
    // 7, but a shake of 5 stays.
    if (RealLt(NumOf(res::oController, shake), now + 1))
        PutOf(res::oController, shake, NumOf(res::oController, shake) + now + 1);
    Set(self, alarm, 20.0, 0);
    // With the latch cleared, the overlap on the next steps is not charged as another crash.
    Put(self, canbounce, 0);
    // The spin works against the tilt: now at 3 and a tilt of 20 take off 3 * 0.75 * 40 * 0.02 =
    // 1.8. An upright ship gets no spin.
    Put(self, impactmomentum, Num(self, impactmomentum) - now * 0.75 * (2 * tilt) * 0.02);
}

} // namespace

// Sorts the contact by speed: up to 0.25 takes stocks, exactly 0 ends there, below 1.5 is a
// touchdown or a bump by tilt, and the rest is a crash if canbounce allows. A ship at 0.2 both
// takes stocks and touches down in the same step.
void qbl_Object_oLander_Collision_229(CInstance* self, CInstance* other)
{
    Var(self, planet) = Get(other, idVar);
    if (RealLe(Speed(self), 0.25))
    {
        Lander_TakeStocks(self, other);
        Lander_GatherResource(self, other);
    }
    const double v = Speed(self);
    if (RealEq(v, 0)) return;
    if (RealLt(v, 1.5))
    {
        if (RealLe(std::fabs(Num(self, diff)), 15))
            Touchdown(self, other);
        else
            TiltedBump(self, other);
        return;
    }
    if (RealEq(Num(self, canbounce), 1)) CrashBounce(self, other);
}
