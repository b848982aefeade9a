#include "game/hazards/AlienShip.h"

#include "game/RunningObjectRow.h"
#include "game/hazards/AlienKit.h"
#include "game/hazards/Heading.h"
#include "game/lander/Numbers.h"

namespace
{
constexpr double kFlightZ = 5;
constexpr double kFirstShot = 50;     // steps from creation to the first fire check
constexpr double kTurnRate = 1.5;     // degrees per step
constexpr double kWideRange = 1.25;   // a Reaver's engage range at first, in view widths
constexpr double kNarrowRange = 0.75; // a big Reaver's later on
constexpr double kLineOfFire = 500;   // a small ship fires when the lander lies on it
constexpr double kFeeler = 250;       // reach of the planet feelers
constexpr double kFeelerSpread = 40;  // their angle either side of the heading
constexpr double kMissileRange = 800; // a big ship fires at a lander nearer than this
constexpr double kBaseClearance = 75; // ...unless a gun base is this near
constexpr double kGunSpacing = 10;    // a small ship's guns either side of its axis
constexpr double kBulletScale = 0.25;

// What sets one ship apart.
struct AlienKind
{
    int object;
    double scale;
    bool reaver;       // always hostile; engage range distMult view widths
    bool small;        // bullets along the line of fire instead of missiles
    double moveSpeed;  // cruising speed (a Reaver's outside flight Z)
    double shotSpeed;  // launch speed of its shots (likewise)
    double zMoveSpeed; // a Reaver's in flight Z
    double zShotSpeed;
    double firePeriod;  // steps between two fire checks
    double narrowAfter; // steps until a Reaver's engage range narrows; 0: never
};

constexpr AlienKind kAlienKinds[] = {
    // The peaceful big ship circles the lander until the aliens are hostile,
    // then pursues it and launches missiles.
    {.object = res::oAlien,
     .scale = 0.28,
     .reaver = false,
     .small = false,
     .moveSpeed = 1.75,
     .shotSpeed = 2,
     .zMoveSpeed = 1.75,
     .zShotSpeed = 2,
     .firePeriod = 500,
     .narrowAfter = 0},
    // The Reavers' big ship pursues the lander from the start, engaging it
    // from further away for its first 300 steps, and launches red missiles.
    {.object = res::oAlienReaver,
     .scale = 0.35,
     .reaver = true,
     .small = false,
     .moveSpeed = 1.75,
     .shotSpeed = 2,
     .zMoveSpeed = 2.625,
     .zShotSpeed = 4,
     .firePeriod = 250,
     .narrowAfter = 300},
    // The peaceful small ship fires pairs of bullets at a lander on its line
    // of fire once the aliens are hostile.
    {.object = res::oAlienSmall,
     .scale = 0.2,
     .reaver = false,
     .small = true,
     .moveSpeed = 2,
     .shotSpeed = 3.5,
     .zMoveSpeed = 2,
     .zShotSpeed = 3.5,
     .firePeriod = 30,
     .narrowAfter = 0},
    // The Reavers' small ship fires red bullets at a lander on its line of
    // fire from the start; nothing schedules its alarm 1, so it keeps the
    // wide engage range all its life.
    {.object = res::oAlienSmallReaver,
     .scale = 0.25,
     .reaver = true,
     .small = true,
     .moveSpeed = 2,
     .shotSpeed = 3.5,
     .zMoveSpeed = 3,
     .zShotSpeed = 7,
     .firePeriod = 15,
     .narrowAfter = 0},
};

bool Hostile(const AlienKind& kind)
{
    return kind.reaver || AliensHostile();
}

double Heading(CInstance* self)
{
    return Real(Get(self, builtin::direction));
}

bool LanderExists(CInstance* self, CInstance* other)
{
    return RealGt(Real(Call(fn::instance_number, self, other, res::oLander)), 0);
}

double DistanceTo(CInstance* self, CInstance* other, int object)
{
    return Real(Call(fn::distance_to_object, self, other, object));
}

// Whether the line from the ship reach pixels along a heading touches an
// instance of the object (per pixel).
bool LineTouches(CInstance* self, CInstance* other, double reach, double heading, int object)
{
    const UnitValue x = Get(self, builtin::x), y = Get(self, builtin::y);
    const double endX = ReachX(self, other, reach, heading), endY = ReachY(self, other, reach, heading);
    return Truth(Call(fn::collision_line, self, other, x, y, endX, endY, object, true, false));
}

double EngageRange(CInstance* self, const AlienKind& kind)
{
    const double viewWidth = Real(Get(self, builtin::view_wview, 0));
    return kind.reaver ? Num(self, var::distMult) * viewWidth : viewWidth;
}

double CruisingSpeed(CInstance* self, const AlienKind& kind)
{
    return kind.reaver ? Num(self, var::moveSpeed) : kind.moveSpeed;
}

double ShotSpeed(CInstance* self, const AlienKind& kind)
{
    return kind.reaver ? Num(self, var::shotSpeed) : kind.shotSpeed;
}

// Away from a planet that a feeler touches (the right one first), else
// towards the lander, or across its bearing while the peaceful aliens wait.
double SteeringTarget(CInstance* self, CInstance* other, const AlienKind& kind)
{
    const double heading = Heading(self);
    if (LineTouches(self, other, kFeeler, heading - kFeelerSpread, res::oPlanetParent)) return heading + 90;
    if (LineTouches(self, other, kFeeler, heading + kFeelerSpread, res::oPlanetParent)) return heading - 90;
    const double bearing =
        Real(Call(fn::point_direction, self, other, Get(self, builtin::x), Get(self, builtin::y),
                  GetOf(res::oLander, builtin::x), GetOf(res::oLander, builtin::y)));
    return Hostile(kind) ? bearing : bearing + 90;
}

void Steer(CInstance* self, CInstance* other, const AlienKind& kind)
{
    Put(self, var::target_dir, SteeringTarget(self, other, kind));
    const double target = Num(self, var::target_dir);
    Put(self, var::diff, Heading_Error(Heading(self), target));
    Heading_Turn(self, other, target, Num(self, var::diff), Num(self, var::rot_speed));
}

void LaunchMissiles(CInstance* self, CInstance* other, const AlienKind& kind)
{
    Run(res::Play, self, other, res::alien_ship_firing);
    for (const double turn : {315.0, 45.0})
    {
        const int missile = Int(Call(fn::instance_create, self, other, Get(self, builtin::x),
                                     Get(self, builtin::y), res::oAlienShot));
        WithInstances(self, other, missile,
                      [&]
                      {
                          Set(self, builtin::direction, Real(Get(other, builtin::direction)) + turn);
                          Set(self, builtin::speed, ShotSpeed(other, kind));
                          if (kind.reaver) Set(self, builtin::sprite_index, res::s_missile_red);
                      });
    }
}

void FireBullets(CInstance* self, CInstance* other, const AlienKind& kind)
{
    Run(res::Play, self, other, res::alien_ship_firing);
    for (const double side : {90.0, -90.0})
    {
        const double gunY = ReachY(self, other, kGunSpacing, Heading(self) + side);
        const double gunX = ReachX(self, other, kGunSpacing, Heading(self) + side);
        const int bullet = Int(Call(fn::instance_create, self, other, gunX, gunY, res::oBulletSmall));
        WithInstances(self, other, bullet,
                      [&]
                      {
                          Set(self, builtin::direction, Get(other, builtin::direction));
                          Set(self, builtin::speed, ShotSpeed(other, kind));
                          Set(self, builtin::image_xscale, kBulletScale);
                          Set(self, builtin::image_yscale, kBulletScale);
                          if (kind.reaver) Set(self, builtin::sprite_index, res::sGunBulletRed);
                      });
    }
}

void Launch(CInstance* self, CInstance* other, const AlienKind& kind)
{
    Set(self, builtin::direction, Call(fn::random, self, other, 360));
    Put(self, var::rot_speed, kTurnRate);
    Put(self, var::isvisible, 0);
    Set(self, builtin::image_xscale, kind.scale);
    Set(self, builtin::image_yscale, kind.scale);
    Set(self, builtin::alarm, kFirstShot, 0);
    if (kind.small) Put(self, var::fire, 0);
    if (!kind.reaver) return;
    Put(self, var::distMult, kWideRange);
    if (kind.narrowAfter > 0) Set(self, builtin::alarm, kind.narrowAfter, 1);
    const bool flightZ = RealEq(Real(Global(global::game)), kFlightZ);
    Put(self, var::moveSpeed, flightZ ? kind.zMoveSpeed : kind.moveSpeed);
    Put(self, var::shotSpeed, flightZ ? kind.zShotSpeed : kind.shotSpeed);
}

void Cruise(CInstance* self, CInstance* other, const AlienKind& kind)
{
    Run(res::IsVisible, self, other);
    if (kind.small && LanderExists(self, other))
        Put(self, var::fire, LineTouches(self, other, kLineOfFire, Heading(self), res::oLander) ? 1 : 0);
    if (!RealLt(DistanceTo(self, other, res::oLander), EngageRange(self, kind))) return;
    if (LanderExists(self, other)) Steer(self, other, kind);
    Set(self, builtin::image_angle, Get(self, builtin::direction));
    Set(self, builtin::speed, CruisingSpeed(self, kind));
}

void FireWhenDue(CInstance* self, CInstance* other, const AlienKind& kind)
{
    if (kind.small)
    {
        if (Hostile(kind) && RealEq(Num(self, var::fire), 1)) FireBullets(self, other, kind);
    }
    else if (Hostile(kind) && RealLt(DistanceTo(self, other, res::oLander), kMissileRange) &&
             RealGt(DistanceTo(self, other, res::oGunBase), kBaseClearance))
    {
        LaunchMissiles(self, other, kind);
    }
    Set(self, builtin::alarm, kind.firePeriod, 0);
}

void MeetLander(CInstance* self, CInstance* other, const AlienKind& kind)
{
    if (!kind.reaver)
    {
        Global(global::hostile) = ScriptValue::Real(1);
        Run(res::CheckAliens, self, other);
    }
    Call(fn::instance_destroy, self, other);
}

void TakeBullet(CInstance* self, CInstance* other, const AlienKind& kind)
{
    if (!OnScreen(self) || !RealEq(Num(other, var::canhit), 1)) return;
    if (kind.reaver)
    {
        Run(res::Play, self, other, res::bullet_hitting_ship);
        Call(fn::instance_destroy, self, other);
        return;
    }
    Run(res::PlayVariants, self, other, res::collision_medium_a, res::collision_medium_b,
        res::collision_medium_c);
    Run(res::Play, self, other, res::bullet_hitting_ship);
    Call(fn::instance_destroy, other, self);
    Call(fn::instance_destroy, self, other);
}

// Runs the act with the tuning of the ship whose event runs.
void RunAsKind(void (*act)(CInstance*, CInstance*, const AlienKind&), CInstance* self, CInstance* other)
{
    if (const AlienKind* kind = RowOfRunningObject(kAlienKinds, "alien ship")) act(self, other, *kind);
}
} // namespace

void AlienShip_Create(CInstance* self, CInstance* other)
{
    RunAsKind(Launch, self, other);
}

void AlienShip_Step(CInstance* self, CInstance* other)
{
    RunAsKind(Cruise, self, other);
}

void AlienShip_Fire(CInstance* self, CInstance* other)
{
    RunAsKind(FireWhenDue, self, other);
}

void AlienShip_NarrowRange(CInstance* self, CInstance*)
{
    Put(self, var::distMult, kNarrowRange);
}

void AlienShip_Destroy(CInstance* self, CInstance* other)
{
    if (!OnScreen(self)) return;
    Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), res::oDestroySmall);
    Run(res::Play, self, other, res::ship_explodes);
}

void AlienShip_TouchLander(CInstance* self, CInstance* other)
{
    RunAsKind(MeetLander, self, other);
}

void AlienShip_HitByBullet(CInstance* self, CInstance* other)
{
    RunAsKind(TakeBullet, self, other);
}

void AlienShip_HitOnScreen(CInstance* self, CInstance* other)
{
    if (OnScreen(self)) Call(fn::instance_destroy, self, other);
}

void AlienShip_Crash(CInstance* self, CInstance* other)
{
    Call(fn::instance_destroy, self, other);
}
