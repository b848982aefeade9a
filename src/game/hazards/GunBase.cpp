/*
 * Keeps gun bases fixed to a turning planet, handles what touches them, and drives the arc
 * turret's fire. The step routine places a base from its planet, dirbase and dist, which must be
 * set before the first step. The arc turret runs on three alarms that share the canfire flag:
 * alarm 1 opens and closes the fire window, alarm 0 checks whether a fan may leave, and alarm 2
 * shows the muzzle flashes. Each alarm routine sets its own alarm again, which keeps the cycle
 * going.
 */
#include "game/hazards/GunBase.h"

#include "game/RunningObjectRow.h"
#include "game/hazards/AlienKit.h"
#include "game/lander/Numbers.h"

namespace
{
// What sets one arc turret apart.
struct ArcTurretKind
{
    int object;
    bool alwaysHostile; // fires whatever global.hostile holds
    int bulletSprite;   // -1: the bullet's own
    int pulseSprite;    // -1: the flash's own
    double pulsePeriod; // steps between two muzzle flashes
};

// The Reaver turret fires whatever global.hostile holds, in red, and flashes
// more often.
constexpr ArcTurretKind kArcTurrets[] = {
    {.object = res::oGunBase2,
     .alwaysHostile = false,
     .bulletSprite = -1,
     .pulseSprite = -1,
     .pulsePeriod = 30},
    {.object = res::oGunBase2Reaver,
     .alwaysHostile = true,
     .bulletSprite = res::sGunBulletRed,
     .pulseSprite = res::sFirePulseRed,
     .pulsePeriod = 20},
};

// Callers stop on a null row before setting their alarm again, so an object without a row neither
// fires nor flashes.
const ArcTurretKind* RunningArcTurret()
{
    return RowOfRunningObject(kArcTurrets, "arc turret");
}

constexpr double kArcGunRange = 500;     // box distance below which the arc turret fires
constexpr double kFront = 90;            // the lander must lie less than this off the facing
constexpr int kVolleyBullets = 8;        // bullets of one fan
constexpr double kArcGunMuzzle = 20;     // where the fan leaves the base
constexpr double kArcGunFlashReach = 15; // where the three flashes show
constexpr double kWindowOpen = 80;       // steps of a fire window
// With the 80 open steps a full cycle takes 320 steps.
constexpr double kWindowRest = 240;      // steps of the rest between two windows
// The check also runs during the rest, so a fan can leave within 10 steps of a window opening, and
// a window holds about eight fans.
constexpr double kVolleyPeriod = 10;
constexpr double kArcBulletSpeed = 2.0;   // pixels per step
constexpr double kArcBulletScale = 0.375; // of the bullet sprite
constexpr double kArcFlashTurn = 45.0;    // degrees of the side flashes off the facing

bool LanderInFront(CInstance* self, CInstance* other)
{
    const UnitValue bearing =
        Call(fn::point_direction, self, other, Get(self, builtin::x), Get(self, builtin::y),
             GetOf(res::oLander, builtin::x), GetOf(res::oLander, builtin::y));
    // The wrapped difference takes the short way round: a facing of 350 and a bearing of 10 are 20
    // degrees apart, not 340. Exactly 90 degrees off does not count as in front.
    return RealLt(
        std::fabs(Real(Call(fn::angle_difference, self, other, Get(self, builtin::direction), bearing))),
        kFront);
}

bool MayFire(CInstance* self, CInstance* other, const ArcTurretKind& kind)
{
    // Hostility is tested first, so a peaceful turret skips the distance and bearing work.
    if (!kind.alwaysHostile && !AliensHostile()) return false;
    return RealLt(Real(Call(fn::distance_to_object, self, other, res::oLander)), kArcGunRange) &&
           LanderInFront(self, other) && RealEq(Num(self, var::canfire), 1);
}

// The fan: every bullet from the same muzzle point, spread over the base's
// `spread` degrees by the volley counter `i`.
void Volley(CInstance* self, CInstance* other, const ArcTurretKind& kind)
{
    Run(res::Play, self, other, res::alien_turret_radial_fire);
    // The counter lives on the turret and not in a local, because the bullet block below reads it
    // through other.
    for (Put(self, var::i, 0); RealLt(Num(self, var::i), kVolleyBullets);
         Put(self, var::i, Num(self, var::i) + 1))
    {
        const double facing = Real(Get(self, builtin::direction));
        const double muzzleY = ReachY(self, other, kArcGunMuzzle, facing);
        const double muzzleX = ReachX(self, other, kArcGunMuzzle, facing);
        const int bullet = Int(Call(fn::instance_create, self, other, muzzleX, muzzleY, res::oBullet));
        // Inside this block self is the new bullet and other is the turret that fired it.
        WithInstances(self, other, bullet,
                      [&]
                      {
                          Var(self, var::pos) = Var(other, var::spread);
                          const double width = Num(self, var::pos);
                          // With a spread of 150 the bullets lie 18.75 degrees apart, from 75
                          // below the facing for i = 0 to 56.25 above it for i = 7. The divisor 8
                          // equals kVolleyBullets, so the two have to change together.
                          Set(self, builtin::direction,
                              Real(Get(other, builtin::direction)) - width / 2 +
                                  width / 8 * Num(other, var::i));
                          Set(self, builtin::speed, kArcBulletSpeed);
                          Set(self, builtin::image_xscale, kArcBulletScale);
                          Set(self, builtin::image_yscale, kArcBulletScale);
                          if (kind.bulletSprite >= 0) Set(self, builtin::sprite_index, kind.bulletSprite);
                      });
    }
}
} // namespace

void GunBase_Create(CInstance* self, CInstance*)
{
    Put(self, var::isvisible, 0);
}

void GunBase_Step(CInstance* self, CInstance* other)
{
    Run(res::IsVisible, self, other);
    const int world = Int(Var(self, var::planet));
    // A base does not outlive its planet. The return keeps the lines below from reading a planet
    // that is gone.
    if (!Truth(Call(fn::instance_exists, self, other, world)))
    {
        Call(fn::instance_destroy, self, other);
        return;
    }
    // Adding the planet's direction makes the base turn with it. With dirbase 30, a planet
    // direction of 60 and dist 100, the facing is 90 and the base stands 100 pixels above the
    // planet's centre, since y grows downwards.
    const double facing = Num(self, var::dirbase) + Real(GetOf(world, builtin::direction));
    Set(self, builtin::x,
        Real(GetOf(world, builtin::x)) +
            Real(Call(fn::lengthdir_x, self, other, Var(self, var::dist), facing)));
    Set(self, builtin::y,
        Real(GetOf(world, builtin::y)) +
            Real(Call(fn::lengthdir_y, self, other, Var(self, var::dist), facing)));
    Set(self, builtin::direction, facing);
    Set(self, builtin::image_angle, Get(self, builtin::direction));
}

void GunBase_Destroy(CInstance* self, CInstance* other)
{
    // A base lost off screen goes without explosion or sound. On screen, oDestroy is the trigger
    // that places the layered explosion.
    if (!OnScreen(self)) return;
    Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), res::oDestroy);
    Run(res::Play, self, other, res::ship_explodes);
}

void GunBase_HitOnScreen(CInstance* self, CInstance* other)
{
    if (OnScreen(self)) Call(fn::instance_destroy, self, other);
}

void GunBase_HitByBullet(CInstance* self, CInstance* other)
{
    // canhit is read from the bullet, not from the base; a bullet without it set to 1 does nothing
    // here.
    if (!OnScreen(self) || !RealEq(Num(other, var::canhit), 1)) return;
    Run(res::Play, self, other, res::bullet_hitting_ship);
    Call(fn::instance_destroy, self, other);
}

void GunBase_OverlapBuilding(CInstance* self, CInstance* other)
{
    // The swapped arguments make the building the one destroyed; the base stays.
    Call(fn::instance_destroy, other, self);
}

void GunBase_TouchLander(CInstance* self, CInstance* other)
{
    // Set before CheckAliens runs, so that script already finds the aliens hostile.
    Global(global::hostile) = ScriptValue::Real(1);
    Run(res::CheckAliens, self, other);
    Call(fn::instance_destroy, self, other);
}

void ArcTurret_Create(CInstance* self, CInstance*)
{
    // The turret starts at rest. Alarm 1 goes off after one step and opens the first window.
    Put(self, var::canfire, 0);
    Put(self, var::isvisible, 0);
    Set(self, builtin::alarm, 1.0, 0);
    Set(self, builtin::alarm, 1.0, 1);
    Put(self, var::spread, 150);
    Set(self, builtin::alarm, 1.0, 2);
}

void ArcTurret_Volley(CInstance* self, CInstance* other)
{
    const ArcTurretKind* kind = RunningArcTurret();
    if (kind == nullptr) return;
    if (MayFire(self, other, *kind)) Volley(self, other, *kind);
    Set(self, builtin::alarm, kVolleyPeriod, 0);
}

// Flips canfire and sets alarm 1 to the length of the phase that now begins: 80 steps after
// opening, 240 after closing.
void ArcTurret_FireWindow(CInstance* self, CInstance*)
{
    if (RealEq(Num(self, var::canfire), 1))
    {
        Set(self, builtin::alarm, kWindowRest, 1);
        Put(self, var::canfire, 0);
    }
    else if (RealEq(Num(self, var::canfire), 0))
    {
        Set(self, builtin::alarm, kWindowOpen, 1);
        Put(self, var::canfire, 1);
    }
}

void ArcTurret_Pulses(CInstance* self, CInstance* other)
{
    const ArcTurretKind* turret = RunningArcTurret();
    if (turret == nullptr) return;
    const ArcTurretKind& kind = *turret;
    if (OnScreen(self))
    {
        for (const double turn : {kArcFlashTurn, 0.0, -kArcFlashTurn})
        {
            const double heading = Real(Get(self, builtin::direction)) + turn;
            const double flashY = ReachY(self, other, kArcGunFlashReach, heading);
            const double flashX = ReachX(self, other, kArcGunFlashReach, heading);
            const int flash = Int(Call(fn::instance_create, self, other, flashX, flashY, res::oFirePulse));
            if (kind.pulseSprite >= 0)
                SetOf(flash, builtin::sprite_index, ScriptValue::Real(kind.pulseSprite));
        }
    }
    // Set on screen or off, so the flashes resume when the turret comes back into view.
    Set(self, builtin::alarm, kind.pulsePeriod, 2);
}
