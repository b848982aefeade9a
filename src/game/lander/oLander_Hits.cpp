// The lander's hits: contact with obstacles, comets, junk, asteroids, moons,
// the bodies of suns and black holes, gun bases, bullets, alien ships and
// missile blasts. Each hit is put together from the same few steps (sound,
// push, spin, shake, hit window, damage, gate closing) in its own order; the
// end step judges the hull that they leave. A gated hit acts only while
// cancollide is 1 and closes it, so of two gated hazards touched in one step
// only the first (the lower object index) acts.

#include "game/lander/LanderShared.h"

namespace
{
constexpr double kHitWindow = 30;
constexpr double kBodyBurn = 10;
constexpr double kRamPoints = 2500;

// How hard each hazard knocks the ship: pushes in pixels per step, spins in
// degrees per step, shakes in the controller's shake units, damage in hull
// points (a cap bounds a damage that grows with speed).
struct LanderKnock
{
    double push, spin, shake, damage;
};
// Gun bases and alien ships push by a fixed amount; the damage is the
// crash-speed cap of a gun base, and the crash factor times the damage of an
// alien ship.
constexpr LanderKnock kGunBaseKnock{5, 15, 3, 250};
constexpr LanderKnock kAlienShipKnock{5, 15, 3, 15};
// Bullets: the damage is the crash factor times it; the spin and shake are
// the bullet kind's own.
constexpr double kBulletPush = 1;
constexpr double kBulletDamage = 10;
constexpr LanderKnock kBulletKnock{kBulletPush, 10, 2.5, kBulletDamage};
constexpr LanderKnock kSmallBulletKnock{kBulletPush, 5, 1.5, kBulletDamage};
// An obstacle pushes by the speed before the hit plus the push here.
constexpr LanderKnock kObstacleKnock{1.5, 2, 1.5, 250};
// A comet: landed, a shake and the damage only; flying, its speed plus the
// push here.
constexpr LanderKnock kCometKnock{2, 30, 6, 50};
// Space junk, by the junk's scale: the push is the factor times the scale
// times the junk's speed, the spin the scale times the spin here. While
// landed each step of contact grinds the crash factor times the grind
// (twice, by the scale), up to the cap.
constexpr LanderKnock kJunkKnock{2, 8, 0, 50};
constexpr double kJunkLandedShake = 3;
constexpr double kJunkGrind = 10;
// A huge asteroid: the push is (speed + 1) times its scale times the factor,
// the shake the speed plus the extra, the damage the crash factor times the
// speed raised to the exponent, up to the cap.
constexpr LanderKnock kHugeAsteroidKnock{1.25, 8, 2, 200};
constexpr double kHugeAsteroidDamageExponent = 1.5;
// A moon: landed, a shake and a fixed damage; flying, a spin and a damage
// capped as here.
constexpr double kMoonLandedShake = 4;
constexpr double kMoonLandedDamage = 50;
constexpr LanderKnock kMoonKnock{0, 5, 0, 100};

const int kMediumCrash[] = {res::collision_medium_a, res::collision_medium_b, res::collision_medium_c};
const int kLargeCrash[] = {res::collision_large_a, res::collision_large_b, res::collision_large_c};

double Speed(CInstance* i)
{
    return Real(Get(i, builtin::speed));
}
double Scale(CInstance* i)
{
    return Real(Get(i, builtin::image_xscale));
}
double Crash()
{
    return NumOf(res::oController, var::crash);
}

bool Open(CInstance* self)
{
    return RealEq(Num(self, var::cancollide), 1);
}
bool Landed(CInstance* self)
{
    return !RealEq(Num(self, var::landed), 0);
}

// Sound S.
void Crashes(CInstance* self, CInstance* other, const int (&sounds)[3])
{
    Run(res::PlayVariants, self, other, sounds[0], sounds[1], sounds[2]);
}
void BulletStrikes(CInstance* self, CInstance* other)
{
    Run(res::Play, self, other, res::bullet_hitting_ship);
}

// Push P: from the touched instance towards the ship.
void Push(CInstance* self, CInstance* other, double amount)
{
    const UnitValue heading =
        Call(fn::point_direction, self, other, Get(other, builtin::x), Get(other, builtin::y),
             GetOf(res::oLander, builtin::x), GetOf(res::oLander, builtin::y));
    Call(fn::motion_add, self, other, heading, amount);
}

// Spin R: one coin decides the sense.
void Spin(CInstance* self, CInstance* other, double amount)
{
    const double sense = Int(Call(fn::irandom, self, other, 1)) == 1 ? -1 : 1;
    Put(self, var::impactmomentum, Num(self, var::impactmomentum) + sense * amount);
}

// Shake K.
void Shake(double amount)
{
    const double now = NumOf(res::oController, var::shake);
    if (RealLt(now, amount)) PutOf(res::oController, var::shake, now + amount);
}

// Window A.
void OpenWindow(CInstance* self)
{
    Set(self, builtin::alarm, kHitWindow, 1);
}

// Damage D, and the clamped form that keeps its figure in crashdamage.
void Damage(double amount)
{
    PutOf(res::oController, var::hull, NumOf(res::oController, var::hull) - amount);
}
void ClampedDamage(CInstance* self, CInstance* other, double formula, double cap)
{
    Var(self, var::crashdamage) = Call(fn::clamp, self, other, formula, 0, cap);
    Damage(Num(self, var::crashdamage));
}

// Close Z.
void Close(CInstance* self)
{
    Put(self, var::cancollide, 0);
}

double Squared(CInstance* self, CInstance* other, double value)
{
    return Real(Call(fn::sqr, self, other, value));
}

// Ramming a gun base or an alien ship scores.
void Score()
{
    Global(global::points) = ScriptValue::Real(Real(Global(global::points)) + kRamPoints);
}
void ShowScore()
{
    PutOf(res::oController, var::scorealpha, 1);
}

void GunBase(CInstance* self, CInstance* other)
{
    if (!Open(self)) return;
    Crashes(self, other, kLargeCrash);
    Push(self, other, kGunBaseKnock.push);
    Spin(self, other, kGunBaseKnock.spin);
    Shake(kGunBaseKnock.shake);
    OpenWindow(self);
    ClampedDamage(self, other, Crash() * Squared(self, other, Speed(self)), kGunBaseKnock.damage);
    Score();
    ShowScore();
    Close(self);
}

void Bullet(CInstance* self, CInstance* other, const LanderKnock& knock)
{
    BulletStrikes(self, other);
    Push(self, other, knock.push);
    Spin(self, other, knock.spin);
    Shake(knock.shake);
    OpenWindow(self);
    Damage(Crash() * knock.damage);
    Close(self);
}

void AlienShip(CInstance* self, CInstance* other, int remark)
{
    if (!Open(self)) return;
    Crashes(self, other, kLargeCrash);
    Push(self, other, kAlienShipKnock.push);
    Spin(self, other, kAlienShipKnock.spin);
    Shake(kAlienShipKnock.shake);
    OpenWindow(self);
    Damage(Crash() * kAlienShipKnock.damage);
    Score();
    Run(remark, self, other);
    ShowScore();
    Close(self);
}

} // namespace

void qbl_Object_oLander_Collision_16(CInstance* self, CInstance* other)
{
    if (!Open(self)) return;
    const double before = Speed(self);
    Crashes(self, other, kMediumCrash);
    OpenWindow(self);
    ClampedDamage(self, other, Crash() * Squared(self, other, before), kObstacleKnock.damage);
    Push(self, other, before + kObstacleKnock.push);
    Spin(self, other, kObstacleKnock.spin);
    Shake(kObstacleKnock.shake);
    Close(self);
}

void qbl_Object_oLander_Collision_220(CInstance* self, CInstance* other)
{
    if (!Open(self)) return;
    if (Landed(self))
    {
        Crashes(self, other, kMediumCrash);
        Shake(kCometKnock.shake);
    }
    else
    {
        Crashes(self, other, kLargeCrash);
        Push(self, other, Speed(other) + kCometKnock.push);
        Spin(self, other, kCometKnock.spin);
        Shake(kCometKnock.shake);
    }
    OpenWindow(self);
    Damage(kCometKnock.damage);
    Close(self);
}

void qbl_Object_oLander_Collision_223(CInstance* self, CInstance* other)
{
    const double scale = Scale(other);
    if (Landed(self))
    {
        // Not gated: every step of contact costs, inside the window too.
        Crashes(self, other, kMediumCrash);
        Shake(kJunkLandedShake);
        ClampedDamage(self, other, Crash() * kJunkGrind * 2 * scale, kJunkKnock.damage);
        return;
    }
    if (!Open(self)) return;
    Crashes(self, other, kMediumCrash);
    Push(self, other, kJunkKnock.push * scale * Speed(other));
    Shake(Speed(self));
    Spin(self, other, scale * kJunkKnock.spin);
    OpenWindow(self);
    ClampedDamage(self, other, 2 * scale * Crash() * Speed(self), kJunkKnock.damage);
    Close(self);
}

void qbl_Object_oLander_Collision_225(CInstance* self, CInstance* other)
{
    if (Landed(self) || !Open(self)) return;
    const double scale = Scale(other);
    Crashes(self, other, kMediumCrash);
    Push(self, other, (Speed(self) + 1) * scale * kHugeAsteroidKnock.push);
    Shake(Speed(self) + kHugeAsteroidKnock.shake);
    Spin(self, other, scale * kHugeAsteroidKnock.spin);
    OpenWindow(self);
    ClampedDamage(self, other,
                  scale * Crash() *
                      Real(Call(fn::power, self, other, Speed(self), kHugeAsteroidDamageExponent)),
                  kHugeAsteroidKnock.damage);
    Close(self);
}

void qbl_Object_oLander_Collision_226(CInstance* self, CInstance* other)
{
    if (!Open(self)) return;
    Crashes(self, other, kMediumCrash);
    if (Landed(self))
    {
        Shake(kMoonLandedShake);
        OpenWindow(self);
        Damage(kMoonLandedDamage);
    }
    else
    {
        Push(self, other, Speed(other));
        Shake(Speed(self) + 1);
        Spin(self, other, kMoonKnock.spin);
        OpenWindow(self);
        ClampedDamage(self, other, 2 * Crash() * Speed(self), kMoonKnock.damage);
    }
    Close(self);
}

void qbl_Object_oLander_Collision_287(CInstance*, CInstance*)
{
    Damage(kBodyBurn);
}

void qbl_Object_oLander_Collision_288(CInstance*, CInstance*)
{
    Damage(kBodyBurn);
}

void qbl_Object_oLander_Collision_405(CInstance* self, CInstance* other)
{
    GunBase(self, other);
}

void qbl_Object_oLander_Collision_407(CInstance* self, CInstance* other)
{
    GunBase(self, other);
}

void qbl_Object_oLander_Collision_409(CInstance* self, CInstance* other)
{
    if (!Open(self)) return;
    Bullet(self, other, kBulletKnock);
    WithInstances(self, other, kTargetOther, [&] { Call(fn::instance_destroy, self, other); });
}

void qbl_Object_oLander_Collision_410(CInstance* self, CInstance* other)
{
    if (!Open(self)) return;
    Bullet(self, other, kSmallBulletKnock);
}

void qbl_Object_oLander_Collision_411(CInstance* self, CInstance* other)
{
    AlienShip(self, other, res::DialogAlienKilled);
}

void qbl_Object_oLander_Collision_412(CInstance* self, CInstance* other)
{
    AlienShip(self, other, res::DialogReaverKilled);
}

void qbl_Object_oLander_Collision_418(CInstance* self, CInstance* other)
{
    if (!Open(self)) return;
    Push(self, other, 5);
    Spin(self, other, 30);
    Shake(6);
    OpenWindow(self);
    Damage(Crash() * 20);
    Close(self);
}
