#include "game/lander/LanderContact.h"

#include "game/lander/LanderShared.h"

namespace
{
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
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& alarm = BuiltInVar("alarm");

// Below this speed (pixels per step) a contact is a landing or a bump, from
// it on a crash.
constexpr double kCrashSpeed = 1.5;
// A landing within this many degrees of upright touches down; beyond it the
// ship bumps. A crash beyond it costs landing score and an extra push.
constexpr double kContactUprightTolerance = 15;
// Touchdown sounds by speed: clean below the first, firm up to the second.
constexpr double kCleanLandingSpeed = 0.5;
constexpr double kFirmLandingSpeed = 1;
// Dust: puffs per unit of speed on touchdown and on bumps or crashes; a
// touchdown raises dust only above the minimum speed, this far behind the
// ship (pixels); each puff lands within a square this wide around its point.
constexpr double kTouchdownDustPerSpeed = 4;
constexpr double kImpactDustPerSpeed = 5;
constexpr double kTouchdownDustSpeed = 0.5;
constexpr double kTouchdownDustBehind = 32;
constexpr double kContactDustSpread = 40;
// A perfect landing's score, and the points it pays.
constexpr double kPerfectLandingScore = 1000;
constexpr double kPerfectLandingBonus = 2000;
// The home planet's resource kind: landing there makes no sound.
constexpr double kHomePlanetResource = -4;
// The push away from the ground of a bump or a tilted crash (pixels per step).
constexpr double kKnockPush = 2;
// A crash: the most hull it takes, the share of speed it takes off, and the
// landing score a tilted crash costs.
constexpr double kMaxCrashDamage = 250;
constexpr double kCrashSpeedLoss = 0.25;
constexpr double kTiltedCrashPenalty = 100;
// The spin a crash gives: speed times this times twice the tilt times the
// scale, against the tilt.
constexpr double kCrashSpinPerSpeed = 0.75;
constexpr double kCrashSpinScale = 0.02;
// Steps until the landing sound and the bounce may come again.
constexpr double kLandSoundRearmSteps = 20;
constexpr double kBounceRearmSteps = 20;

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
const int kCleanLandings[] = {res::clean_landing_a, res::clean_landing_b, res::clean_landing_c};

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

int Times(CInstance* self, double count)
{
    return Int(Call(roundBuiltIn, self, self, count));
}

void PlayVariants(CInstance* self, CInstance* other, const int (&sounds)[3])
{
    Run(res::PlayVariants, self, other, sounds[0], sounds[1], sounds[2]);
}

// Dust within a square around a point (the y offset drawn first).
void Dust(CInstance* self, double centreX, double centreY)
{
    const double y =
        centreY - kContactDustSpread / 2 + Real(Call(randomBuiltIn, self, self, kContactDustSpread));
    const double x =
        centreX - kContactDustSpread / 2 + Real(Call(randomBuiltIn, self, self, kContactDustSpread));
    Call(instance_create, self, self, x, y, res::oDust);
}

double AwayFrom(CInstance* self, CInstance* surface)
{
    return Real(Call(point_direction, self, self, X(surface), Y(surface), X(self), Y(self)));
}

// The first touchdown sound after lifting off: on a planet by the speed band
// (none on the home planet), on a water world's land one of three.
void TouchdownSound(CInstance* self, CInstance* surface, CInstance* planet, LandingGround ground)
{
    if (!RealEq(Num(self, landsound), 1)) return;
    if (ground == LandingGround::Planet)
    {
        if (RealEq(Num(planet, resource), kHomePlanetResource)) return;
        const double v = Speed(self);
        const int sound = RealLt(v, kCleanLandingSpeed)  ? res::clean_landing_a
                          : RealLe(v, kFirmLandingSpeed) ? res::clean_landing_b
                                                         : res::clean_landing_c;
        Run(res::PlayUI, self, surface, sound);
    }
    else
    {
        PlayVariants(self, surface, kCleanLandings);
    }
    Set(self, alarm, kLandSoundRearmSteps, 2);
    Put(self, landsound, 0);
}

void Touchdown(CInstance* self, CInstance* surface, CInstance* planet, LandingGround ground)
{
    const int puffs = Times(self, Speed(self) * kTouchdownDustPerSpeed);
    for (int i = 0; i < puffs; ++i)
    {
        if (!RealGt(Speed(self), kTouchdownDustSpeed)) continue;
        const double angle = Real(Get(self, image_angle));
        Dust(self, X(self) + Real(Call(lengthdir_x, self, self, kTouchdownDustBehind, angle + 180)),
             Y(self) + Real(Call(lengthdir_y, self, self, kTouchdownDustBehind, angle + 180)));
    }
    Set(self, image_angle, AwayFrom(self, surface));
    TouchdownSound(self, surface, planet, ground);
    Set(self, speed, 0.0);
    const double score = Num(planet, landscore);
    if (RealEq(score, kPerfectLandingScore))
    {
        Run(res::PlayUI, self, surface, res::perfect_landing);
        Call(instance_create, self, surface, X(self), Y(self), res::oBonusBlip);
        Call(instance_create, self, surface, X(self), Y(self), res::oBonusRing);
        Global(points) = ScriptValue::Real(Real(Global(points)) + kPerfectLandingBonus);
        if (ground == LandingGround::Planet) Run(res::DialogPerfectLanding, self, surface);
        PutOf(res::oController, scorealpha, 1);
    }
    else if (RealGt(score, 0))
    {
        Global(points) = ScriptValue::Real(Real(Global(points)) + score);
        PutOf(res::oController, scorealpha, 1);
    }
    Put(planet, landscore, 0);
}

void TiltedBump(CInstance* self, CInstance* surface)
{
    const int puffs = Times(self, Speed(self) * kImpactDustPerSpeed);
    for (int i = 0; i < puffs; ++i)
        Dust(self, X(self), Y(self));
    Call(motion_add, self, surface, AwayFrom(self, surface), kKnockPush);
    PlayVariants(self, surface, kSmallKnocks);
}

void CrashBounce(CInstance* self, CInstance* surface, CInstance* planet)
{
    const int puffs = Times(self, Speed(self) * kImpactDustPerSpeed);
    for (int i = 0; i < puffs; ++i)
        Dust(self, X(self), Y(self));
    for (const CrashBand& band : kCrashBands)
    {
        if (!RealGe(Speed(self), band.fromSpeed)) continue;
        Put(planet, landscore, Num(planet, landscore) + band.penalty);
        PlayVariants(self, surface, band.sounds);
        break;
    }
    const double v = Speed(self);
    Var(self, crashdamage) =
        Call(clampBuiltIn, self, self, NumOf(res::oController, crash) * Real(Call(sqrBuiltIn, self, self, v)),
             0, kMaxCrashDamage);
    PutOf(res::oController, hull, NumOf(res::oController, hull) - Num(self, crashdamage));
    Set(self, speed, v - v * kCrashSpeedLoss);
    const double away = AwayFrom(self, surface);
    Call(motion_add, self, surface, away, Get(self, speed));
    const double tilt = Num(self, diff);
    if (RealGt(std::fabs(tilt), kContactUprightTolerance))
    {
        Put(planet, landscore, Num(planet, landscore) - kTiltedCrashPenalty);
        PlayVariants(self, surface, kSmallKnocks);
        Call(motion_add, self, surface, away, kKnockPush);
    }
    const double now = Speed(self);
    if (RealLt(NumOf(res::oController, shake), now + 1))
        PutOf(res::oController, shake, NumOf(res::oController, shake) + now + 1);
    Set(self, alarm, kBounceRearmSteps, 0);
    Put(self, canbounce, 0);
    Put(self, impactmomentum,
        Num(self, impactmomentum) - now * kCrashSpinPerSpeed * (2 * tilt) * kCrashSpinScale);
}

} // namespace

void Lander_Contact(CInstance* self, CInstance* surface, CInstance* planet, LandingGround ground)
{
    const double v = Speed(self);
    if (RealEq(v, 0)) return;
    if (RealLt(v, kCrashSpeed))
    {
        if (RealLe(std::fabs(Num(self, diff)), kContactUprightTolerance))
            Touchdown(self, surface, planet, ground);
        else
            TiltedBump(self, surface);
        return;
    }
    if (RealEq(Num(self, canbounce), 1)) CrashBounce(self, surface, planet);
}
