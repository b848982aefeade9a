#include "game/hazards/GunBase.h"

#include "game/hazards/AlienKit.h"
#include "game/lander/Numbers.h"

namespace
{
const GameVar isvisible = InstanceVar("isvisible");
const GameVar planet = InstanceVar("planet");
const GameVar dirbase = InstanceVar("dirbase");
const GameVar dist = InstanceVar("dist");
const GameVar canfire = InstanceVar("canfire");
const GameVar canhit = InstanceVar("canhit");
const GameVar spread = InstanceVar("spread");
const GameVar i = InstanceVar("i");
const GameVar pos = InstanceVar("pos");
const GameVar hostile = GlobalVar("hostile");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& point_direction = BuiltIn("point_direction");
const FunctionNameRecord& angle_difference = BuiltIn("angle_difference");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& sprite_index = BuiltInVar("sprite_index");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr double kRange = 500;      // box distance below which the arc turret fires
constexpr double kFront = 90;       // the lander must lie less than this off the facing
constexpr int kVolleyBullets = 8;   // bullets of one fan
constexpr double kMuzzle = 20;      // where the fan leaves the base
constexpr double kFlashReach = 15;  // where the three flashes show
constexpr double kWindowOpen = 80;  // steps of a fire window
constexpr double kWindowRest = 240; // steps of the rest between two windows
constexpr double kVolleyPeriod = 10;

bool LanderInFront(CInstance* self, CInstance* other)
{
    const UnitValue bearing = Call(point_direction, self, other, Get(self, xVar), Get(self, yVar),
                                   GetOf(res::oLander, xVar), GetOf(res::oLander, yVar));
    return RealLt(std::fabs(Real(Call(angle_difference, self, other, Get(self, direction), bearing))),
                  kFront);
}

bool MayFire(CInstance* self, CInstance* other, const ArcTurretKind& kind)
{
    if (!kind.alwaysHostile && !AliensHostile()) return false;
    return RealLt(Real(Call(distance_to_object, self, other, res::oLander)), kRange) &&
           LanderInFront(self, other) && RealEq(Num(self, canfire), 1);
}

// The fan: every bullet from the same muzzle point, spread over the base's
// `spread` degrees by the volley counter `i`.
void Volley(CInstance* self, CInstance* other, const ArcTurretKind& kind)
{
    Run(res::Play, self, other, res::alien_turret_radial_fire);
    for (Put(self, i, 0); RealLt(Num(self, i), kVolleyBullets); Put(self, i, Num(self, i) + 1))
    {
        const double facing = Real(Get(self, direction));
        const double muzzleY = ReachY(self, other, kMuzzle, facing);
        const double muzzleX = ReachX(self, other, kMuzzle, facing);
        const int bullet = Int(Call(instance_create, self, other, muzzleX, muzzleY, res::oBullet));
        WithInstances(self, other, bullet,
                      [&]
                      {
                          Var(self, pos) = Var(other, spread);
                          const double width = Num(self, pos);
                          Set(self, direction,
                              Real(Get(other, direction)) - width / 2 + width / 8 * Num(other, i));
                          Set(self, speed, 2.0);
                          Set(self, image_xscale, 0.375);
                          Set(self, image_yscale, 0.375);
                          if (kind.bulletSprite >= 0) Set(self, sprite_index, kind.bulletSprite);
                      });
    }
}
} // namespace

void GunBase_Create(CInstance* self)
{
    Put(self, isvisible, 0);
}

void GunBase_Step(CInstance* self, CInstance* other)
{
    Run(res::IsVisible, self, other);
    const int world = Int(Var(self, planet));
    if (!Truth(Call(instance_exists, self, other, world)))
    {
        Call(instance_destroy, self, other);
        return;
    }
    const double facing = Num(self, dirbase) + Real(GetOf(world, direction));
    Set(self, xVar, Real(GetOf(world, xVar)) + Real(Call(lengthdir_x, self, other, Var(self, dist), facing)));
    Set(self, yVar, Real(GetOf(world, yVar)) + Real(Call(lengthdir_y, self, other, Var(self, dist), facing)));
    Set(self, direction, facing);
    Set(self, image_angle, Get(self, direction));
}

void GunBase_Destroy(CInstance* self, CInstance* other)
{
    if (!OnScreen(self)) return;
    Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), res::oDestroy);
    Run(res::Play, self, other, res::ship_explodes);
}

void GunBase_HitOnScreen(CInstance* self, CInstance* other)
{
    if (OnScreen(self)) Call(instance_destroy, self, other);
}

void GunBase_HitByBullet(CInstance* self, CInstance* other)
{
    if (!OnScreen(self) || !RealEq(Num(other, canhit), 1)) return;
    Run(res::Play, self, other, res::bullet_hitting_ship);
    Call(instance_destroy, self, other);
}

void GunBase_OverlapBuilding(CInstance* self, CInstance* other)
{
    Call(instance_destroy, other, self);
}

void GunBase_TouchLander(CInstance* self, CInstance* other)
{
    Global(hostile) = ScriptValue::Real(1);
    Run(res::CheckAliens, self, other);
    Call(instance_destroy, self, other);
}

void ArcTurret_Create(CInstance* self)
{
    Put(self, canfire, 0);
    Put(self, isvisible, 0);
    Set(self, alarm, 1.0, 0);
    Set(self, alarm, 1.0, 1);
    Put(self, spread, 150);
    Set(self, alarm, 1.0, 2);
}

void ArcTurret_Volley(CInstance* self, CInstance* other, const ArcTurretKind& kind)
{
    if (MayFire(self, other, kind)) Volley(self, other, kind);
    Set(self, alarm, kVolleyPeriod, 0);
}

void ArcTurret_FireWindow(CInstance* self)
{
    if (RealEq(Num(self, canfire), 1))
    {
        Set(self, alarm, kWindowRest, 1);
        Put(self, canfire, 0);
    }
    else if (RealEq(Num(self, canfire), 0))
    {
        Set(self, alarm, kWindowOpen, 1);
        Put(self, canfire, 1);
    }
}

void ArcTurret_Pulses(CInstance* self, CInstance* other, const ArcTurretKind& kind)
{
    if (OnScreen(self))
    {
        for (const double turn : {45.0, 0.0, -45.0})
        {
            const double heading = Real(Get(self, direction)) + turn;
            const double flashY = ReachY(self, other, kFlashReach, heading);
            const double flashX = ReachX(self, other, kFlashReach, heading);
            const int flash = Int(Call(instance_create, self, other, flashX, flashY, res::oFirePulse));
            if (kind.pulseSprite >= 0) SetOf(flash, sprite_index, ScriptValue::Real(kind.pulseSprite));
        }
    }
    Set(self, alarm, kind.pulsePeriod, 2);
}
