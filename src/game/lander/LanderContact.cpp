#include "game/lander/LanderContact.h"

#include "game/lander/LanderShared.h"

namespace
{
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
    return Real(Get(i, builtin::x));
}
double Y(CInstance* i)
{
    return Real(Get(i, builtin::y));
}
double Speed(CInstance* self)
{
    return Real(Get(self, builtin::speed));
}

int Times(CInstance* self, double count)
{
    return Int(Call(fn::round, self, self, count));
}

void PlayVariants(CInstance* self, CInstance* other, const int (&sounds)[3])
{
    Run(res::PlayVariants, self, other, sounds[0], sounds[1], sounds[2]);
}

// Dust within a square around a point (the y offset drawn first).
void Dust(CInstance* self, double centreX, double centreY)
{
    const double y =
        centreY - kContactDustSpread / 2 + Real(Call(fn::random, self, self, kContactDustSpread));
    const double x =
        centreX - kContactDustSpread / 2 + Real(Call(fn::random, self, self, kContactDustSpread));
    Call(fn::instance_create, self, self, x, y, res::oDust);
}

double AwayFrom(CInstance* self, CInstance* surface)
{
    return Real(Call(fn::point_direction, self, self, X(surface), Y(surface), X(self), Y(self)));
}

// The first touchdown sound after lifting off: on a planet by the speed band
// (none on the home planet), on a water world's land one of three.
void TouchdownSound(CInstance* self, CInstance* surface, CInstance* planet, LandingGround ground)
{
    if (!RealEq(Num(self, var::landsound), 1)) return;
    if (ground == LandingGround::Planet)
    {
        if (RealEq(Num(planet, var::resource), kHomePlanetResource)) return;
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
    Set(self, builtin::alarm, kLandSoundRearmSteps, 2);
    Put(self, var::landsound, 0);
}

void Touchdown(CInstance* self, CInstance* surface, CInstance* planet, LandingGround ground)
{
    const int puffs = Times(self, Speed(self) * kTouchdownDustPerSpeed);
    for (int i = 0; i < puffs; ++i)
    {
        if (!RealGt(Speed(self), kTouchdownDustSpeed)) continue;
        const double angle = Real(Get(self, builtin::image_angle));
        Dust(self, X(self) + Real(Call(fn::lengthdir_x, self, self, kTouchdownDustBehind, angle + 180)),
             Y(self) + Real(Call(fn::lengthdir_y, self, self, kTouchdownDustBehind, angle + 180)));
    }
    Set(self, builtin::image_angle, AwayFrom(self, surface));
    TouchdownSound(self, surface, planet, ground);
    Set(self, builtin::speed, 0.0);
    const double score = Num(planet, var::landscore);
    if (RealEq(score, kPerfectLandingScore))
    {
        Run(res::PlayUI, self, surface, res::perfect_landing);
        Call(fn::instance_create, self, surface, X(self), Y(self), res::oBonusBlip);
        Call(fn::instance_create, self, surface, X(self), Y(self), res::oBonusRing);
        Global(global::points) = ScriptValue::Real(Real(Global(global::points)) + kPerfectLandingBonus);
        if (ground == LandingGround::Planet) Run(res::DialogPerfectLanding, self, surface);
        PutOf(res::oController, var::scorealpha, 1);
    }
    else if (RealGt(score, 0))
    {
        Global(global::points) = ScriptValue::Real(Real(Global(global::points)) + score);
        PutOf(res::oController, var::scorealpha, 1);
    }
    Put(planet, var::landscore, 0);
}

void TiltedBump(CInstance* self, CInstance* surface)
{
    const int puffs = Times(self, Speed(self) * kImpactDustPerSpeed);
    for (int i = 0; i < puffs; ++i)
        Dust(self, X(self), Y(self));
    Call(fn::motion_add, self, surface, AwayFrom(self, surface), kKnockPush);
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
        Put(planet, var::landscore, Num(planet, var::landscore) + band.penalty);
        PlayVariants(self, surface, band.sounds);
        break;
    }
    const double v = Speed(self);
    Var(self, var::crashdamage) =
        Call(fn::clamp, self, self, NumOf(res::oController, var::crash) * Real(Call(fn::sqr, self, self, v)),
             0, kMaxCrashDamage);
    PutOf(res::oController, var::hull, NumOf(res::oController, var::hull) - Num(self, var::crashdamage));
    Set(self, builtin::speed, v - v * kCrashSpeedLoss);
    const double away = AwayFrom(self, surface);
    Call(fn::motion_add, self, surface, away, Get(self, builtin::speed));
    const double tilt = Num(self, var::diff);
    if (RealGt(std::fabs(tilt), kContactUprightTolerance))
    {
        Put(planet, var::landscore, Num(planet, var::landscore) - kTiltedCrashPenalty);
        PlayVariants(self, surface, kSmallKnocks);
        Call(fn::motion_add, self, surface, away, kKnockPush);
    }
    const double now = Speed(self);
    if (RealLt(NumOf(res::oController, var::shake), now + 1))
        PutOf(res::oController, var::shake, NumOf(res::oController, var::shake) + now + 1);
    Set(self, builtin::alarm, kBounceRearmSteps, 0);
    Put(self, var::canbounce, 0);
    Put(self, var::impactmomentum,
        Num(self, var::impactmomentum) - now * kCrashSpinPerSpeed * (2 * tilt) * kCrashSpinScale);
}

} // namespace

void Lander_Contact(CInstance* self, CInstance* surface, CInstance* planet, LandingGround ground)
{
    const double v = Speed(self);
    if (RealEq(v, 0)) return;
    if (RealLt(v, kCrashSpeed))
    {
        if (RealLe(std::fabs(Num(self, var::diff)), kContactUprightTolerance))
            Touchdown(self, surface, planet, ground);
        else
            TiltedBump(self, surface);
        return;
    }
    if (RealEq(Num(self, var::canbounce), 1)) CrashBounce(self, surface, planet);
}
