/*
 * Drives a barrel that rides on a gun base. Each step Track copies the base's position and facing,
 * and Aim turns the barrel towards the lander and decides canfire. FireWhenDue, on alarm 0, reads
 * that flag to let a bullet go, and Flash, on alarm 1, shows the muzzle pulse; both set their
 * alarm again whether or not they acted. The public routines reach these through RunAsKind, which
 * supplies the tuning row. The variable base must name the carrier before the first step.
 */
#include "game/hazards/GunTurret.h"

#include "game/RunningObjectRow.h"
#include "game/hazards/AlienKit.h"
#include "game/hazards/Heading.h"
#include "game/lander/Numbers.h"

namespace
{
// What sets one turret apart.
struct TurretKind
{
    int object;
    bool alwaysHostile; // aims and fires whatever global.hostile holds
    double firePeriod;  // steps between two fire checks
    int bulletSprite;   // -1: the bullet's own
    int pulseSprite;    // -1: the flash's own
};

constexpr TurretKind kTurrets[] = {
    {.object = res::oGun, .alwaysHostile = false, .firePeriod = 40, .bulletSprite = -1, .pulseSprite = -1},
    {.object = res::oGunReaver,
     .alwaysHostile = true,
     .firePeriod = 20,
     .bulletSprite = res::sGunBulletRed,
     .pulseSprite = res::sFirePulseRed},
};

constexpr double kCone = 45;             // the barrel's reach either side of the base's facing
// Measured from the barrel, not from the base. A barrel held at the cone's edge, 45 degrees off
// the facing, can still fire at a lander 70 degrees off, since that is only 25 from the barrel.
constexpr double kInLine = 30;           // how far off the barrel the lander may be for a shot
constexpr double kTurretRange = 500;     // box distance below which the turret fires
constexpr double kTurretMuzzle = 40;     // where bullets leave the barrel
constexpr double kTurretFlashReach = 45; // where the muzzle flash shows
constexpr double kTurretPulsePeriod = 20;
constexpr double kTurretFirstShotDelay = 10.0; // steps from creation to the first shot
constexpr double kTurretBulletSpeed = 2.5;     // pixels per step
constexpr double kTurretBulletScale = 0.5;     // of the bullet sprite

// Decides both aiming and firing, so a turret that does not follow the lander does not shoot at it
// either.
bool Aims(const TurretKind& kind)
{
    return kind.alwaysHostile || AliensHostile();
}

double Heading(CInstance* self)
{
    return Real(Get(self, builtin::direction));
}

// Swings the barrel towards the lander, held within the cone about the base's facing.
void Aim(CInstance* self, CInstance* other)
{
    Var(self, var::target_dir) =
        Call(fn::point_direction, self, other, Get(self, builtin::x), Get(self, builtin::y),
             GetOf(res::oLander, builtin::x), GetOf(res::oLander, builtin::y));
    const double target = Num(self, var::target_dir);
    Put(self, var::diff, Heading_Error(Heading(self), target));
    // On an exact match nothing has to turn, and canfire keeps its value from the step before.
    if (RealEq(Heading(self), target)) return;
    Heading_Turn(self, other, target, Num(self, var::diff), Num(self, var::rot_speed));
    // The signed angle from the barrel to the base's facing: with a facing of 90 and a barrel at
    // 44 it is 46.
    Var(self, var::ad) =
        Call(fn::angle_difference, self, other, Var(self, var::dir), Get(self, builtin::direction));
    // Uses the error from before this step's turn. An error of 30.5 that the turn cuts to 29.5
    // allows a shot only from the next step on.
    Put(self, var::canfire, RealLt(std::fabs(Num(self, var::diff)), kInLine) ? 1 : 0);
    const double facing = Num(self, var::dir);
    // A positive ad means the barrel lags below the facing, so it is put on the lower edge: with a
    // facing of 90 and an ad of 46 it goes back to 45.
    if (RealGt(Num(self, var::ad), kCone)) Set(self, builtin::direction, facing - kCone);
    if (RealLt(Num(self, var::ad), -kCone)) Set(self, builtin::direction, facing + kCone);
}

void Track(CInstance* self, CInstance* other, const TurretKind& kind)
{
    Run(res::IsVisible, self, other);
    const int carrier = Int(Var(self, var::base));
    // The turret goes with its base, and the return avoids reading a carrier that no longer
    // exists.
    if (!Truth(Run(res::idExists, self, other, carrier)))
    {
        Call(fn::instance_destroy, self, other);
        return;
    }
    Set(self, builtin::x, GetOf(carrier, builtin::x));
    Set(self, builtin::y, GetOf(carrier, builtin::y));
    Var(self, var::dir) = GetOf(carrier, builtin::direction);
    // Aim reads the lander's position, so it needs one to exist. Without a lander the barrel keeps
    // its last heading.
    if (RealGt(Real(Call(fn::instance_number, self, other, res::oLander)), 0))
    {
        if (Aims(kind))
            Aim(self, other);
        else
            Set(self, builtin::direction, GetOf(carrier, builtin::direction));
    }
    // In GameMaker direction does not rotate the sprite, so the drawn angle has to be copied from
    // it.
    Set(self, builtin::image_angle, Get(self, builtin::direction));
}

void FireWhenDue(CInstance* self, CInstance* other, const TurretKind& kind)
{
    if (Aims(kind) && RealLt(Real(Call(fn::distance_to_object, self, other, res::oLander)), kTurretRange) &&
        RealEq(Num(self, var::canfire), 1))
    {
        Run(res::Play, self, other, res::alien_turret_firing);
        const double muzzleY = ReachY(self, other, kTurretMuzzle, Heading(self));
        const double muzzleX = ReachX(self, other, kTurretMuzzle, Heading(self));
        const int bullet = Int(Call(fn::instance_create, self, other, muzzleX, muzzleY, res::oBullet));
        // Inside the block self is the bullet and other the turret, so the bullet flies along the
        // barrel.
        WithInstances(self, other, bullet,
                      [&]
                      {
                          Set(self, builtin::speed, kTurretBulletSpeed);
                          Set(self, builtin::direction, Get(other, builtin::direction));
                          Set(self, builtin::image_xscale, kTurretBulletScale);
                          Set(self, builtin::image_yscale, kTurretBulletScale);
                          if (kind.bulletSprite >= 0) Set(self, builtin::sprite_index, kind.bulletSprite);
                      });
    }
    // Set whether or not a shot left, so a turret that could not fire checks again one period
    // later.
    Set(self, builtin::alarm, kind.firePeriod, 0);
}

void Flash(CInstance* self, CInstance* other, const TurretKind& kind)
{
    if (OnScreen(self))
    {
        const double flashY = ReachY(self, other, kTurretFlashReach, Heading(self));
        const double flashX = ReachX(self, other, kTurretFlashReach, Heading(self));
        const int flash = Int(Call(fn::instance_create, self, other, flashX, flashY, res::oFirePulse));
        if (kind.pulseSprite >= 0) SetOf(flash, builtin::sprite_index, ScriptValue::Real(kind.pulseSprite));
    }
    Set(self, builtin::alarm, kTurretPulsePeriod, 1);
}

// Runs the act with the tuning of the turret whose event runs.
void RunAsKind(void (*act)(CInstance*, CInstance*, const TurretKind&), CInstance* self, CInstance* other)
{
    // Without a row the act is skipped, and with it the setting of the next alarm.
    if (const TurretKind* kind = RowOfRunningObject(kTurrets, "gun turret")) act(self, other, *kind);
}
} // namespace

void GunTurret_Create(CInstance* self, CInstance*)
{
    Put(self, var::rot_speed, 1);
    // No shot is possible until Aim has found the lander in line, even if the first fire check
    // comes earlier.
    Put(self, var::canfire, 0);
    Set(self, builtin::alarm, kTurretFirstShotDelay, 0);
    Set(self, builtin::alarm, 1.0, 1);
    Put(self, var::isvisible, 0);
}

void GunTurret_Step(CInstance* self, CInstance* other)
{
    RunAsKind(Track, self, other);
}

void GunTurret_Fire(CInstance* self, CInstance* other)
{
    RunAsKind(FireWhenDue, self, other);
}

void GunTurret_Pulse(CInstance* self, CInstance* other)
{
    RunAsKind(Flash, self, other);
}
