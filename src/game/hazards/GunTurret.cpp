#include "game/hazards/GunTurret.h"

#include "game/hazards/AlienKit.h"
#include "game/hazards/Heading.h"
#include "game/lander/Numbers.h"

namespace
{
const GameVar rot_speed = InstanceVar("rot_speed");
const GameVar canfire = InstanceVar("canfire");
const GameVar isvisible = InstanceVar("isvisible");
const GameVar base = InstanceVar("base");
const GameVar dir = InstanceVar("dir");
const GameVar target_dir = InstanceVar("target_dir");
const GameVar diff = InstanceVar("diff");
const GameVar ad = InstanceVar("ad");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& point_direction = BuiltIn("point_direction");
const FunctionNameRecord& angle_difference = BuiltIn("angle_difference");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& sprite_index = BuiltInVar("sprite_index");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr double kCone = 45;       // the barrel's reach either side of the base's facing
constexpr double kInLine = 30;     // how far off the barrel the lander may be for a shot
constexpr double kRange = 500;     // box distance below which the turret fires
constexpr double kMuzzle = 40;     // where bullets leave the barrel
constexpr double kFlashReach = 45; // where the muzzle flash shows
constexpr double kPulsePeriod = 20;

bool Aims(const TurretKind& kind)
{
    return kind.alwaysHostile || AliensHostile();
}

double Heading(CInstance* self)
{
    return Real(Get(self, direction));
}

// Swings the barrel towards the lander, held within the cone about the base's facing.
void Aim(CInstance* self, CInstance* other)
{
    Var(self, target_dir) = Call(point_direction, self, other, Get(self, xVar), Get(self, yVar),
                                 GetOf(res::oLander, xVar), GetOf(res::oLander, yVar));
    const double target = Num(self, target_dir);
    Put(self, diff, Heading_Error(Heading(self), target));
    if (RealEq(Heading(self), target)) return;
    Heading_Turn(self, other, target, Num(self, diff), Num(self, rot_speed));
    Var(self, ad) = Call(angle_difference, self, other, Var(self, dir), Get(self, direction));
    Put(self, canfire, RealLt(std::fabs(Num(self, diff)), kInLine) ? 1 : 0);
    const double facing = Num(self, dir);
    if (RealGt(Num(self, ad), kCone)) Set(self, direction, facing - kCone);
    if (RealLt(Num(self, ad), -kCone)) Set(self, direction, facing + kCone);
}
} // namespace

void GunTurret_Create(CInstance* self)
{
    Put(self, rot_speed, 1);
    Put(self, canfire, 0);
    Set(self, alarm, 10.0, 0);
    Set(self, alarm, 1.0, 1);
    Put(self, isvisible, 0);
}

void GunTurret_Step(CInstance* self, CInstance* other, const TurretKind& kind)
{
    Run(res::IsVisible, self, other);
    const int carrier = Int(Var(self, base));
    if (!Truth(Run(res::idExists, self, other, carrier)))
    {
        Call(instance_destroy, self, other);
        return;
    }
    Set(self, xVar, GetOf(carrier, xVar));
    Set(self, yVar, GetOf(carrier, yVar));
    Var(self, dir) = GetOf(carrier, direction);
    if (RealGt(Real(Call(instance_number, self, other, res::oLander)), 0))
    {
        if (Aims(kind))
            Aim(self, other);
        else
            Set(self, direction, GetOf(carrier, direction));
    }
    Set(self, image_angle, Get(self, direction));
}

void GunTurret_Fire(CInstance* self, CInstance* other, const TurretKind& kind)
{
    if (Aims(kind) && RealLt(Real(Call(distance_to_object, self, other, res::oLander)), kRange) &&
        RealEq(Num(self, canfire), 1))
    {
        Run(res::Play, self, other, res::alien_turret_firing);
        const double muzzleY = ReachY(self, other, kMuzzle, Heading(self));
        const double muzzleX = ReachX(self, other, kMuzzle, Heading(self));
        const int bullet = Int(Call(instance_create, self, other, muzzleX, muzzleY, res::oBullet));
        WithInstances(self, other, bullet,
                      [&]
                      {
                          Set(self, speed, 2.5);
                          Set(self, direction, Get(other, direction));
                          Set(self, image_xscale, 0.5);
                          Set(self, image_yscale, 0.5);
                          if (kind.bulletSprite >= 0) Set(self, sprite_index, kind.bulletSprite);
                      });
    }
    Set(self, alarm, kind.firePeriod, 0);
}

void GunTurret_Pulse(CInstance* self, CInstance* other, const TurretKind& kind)
{
    if (OnScreen(self))
    {
        const double flashY = ReachY(self, other, kFlashReach, Heading(self));
        const double flashX = ReachX(self, other, kFlashReach, Heading(self));
        const int flash = Int(Call(instance_create, self, other, flashX, flashY, res::oFirePulse));
        if (kind.pulseSprite >= 0) SetOf(flash, sprite_index, ScriptValue::Real(kind.pulseSprite));
    }
    Set(self, alarm, kPulsePeriod, 1);
}
