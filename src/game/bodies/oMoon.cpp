// Moons: they circle their planet under its pull alone until the lander,
// another moon or a space rock knocks them loose; then every gravity body
// near them pulls. A fatal hit bursts them into debris. The 26 moon colours
// are children that differ only in their sprite.

#include "game/GameUnit.h"
#include "game/worldgen/RealCompare.h"

namespace
{
constexpr double kNoone = -4;
constexpr double kPullRange = 800;
constexpr double kGravityInterval = 5;
constexpr double kRecoilSteps = 20;
// The pull: 5 times the gravity times both masses over the distance (px)
// raised to 2.3.
constexpr double kPullStrength = 5;
constexpr double kPullDistancePower = 2.3;
// Debris flies back from the moon's heading, turned by 140 to 220 degrees,
// at 0.5 to 2.5 px a step.
constexpr double kMoonDebrisLeastTurnDegrees = 140;
constexpr double kMoonDebrisTurnSpreadDegrees = 80;
constexpr double kMoonDebrisLeastSpeed = 0.5; // px per step
constexpr double kMoonDebrisSpeedSpread = 2;  // px per step
// A fatal burst: 5 to 14 pieces of each size; a knock: 2 to 6.
constexpr double kBurstLeastPieces = 5;
constexpr double kKnockLeastPieces = 2;
constexpr double kKnockPiecesSpread = 5;
// The screen shakes: a space rock's knock, a bullet's hit, a crash.
constexpr double kRockKnockShake = 0.5;
constexpr double kBulletShake = 3;
constexpr double kCrashShake = 6;

bool Is(const ScriptValue& value, double expected)
{
    return CompareReals(Real(value), expected) == 0;
}

bool Visible(CInstance* self)
{
    return Is(Var(self, var::isvisible), 1);
}

// Raises the in-flight controller's screen shake by `amount` when it is
// below that amount.
void RaiseShake(double amount)
{
    if (CompareReals(Real(GetOf(res::oController, var::shake)), amount) < 0)
        SetOf(res::oController, var::shake,
              ScriptValue::Real(Real(GetOf(res::oController, var::shake)) + amount));
}

void Pull(CInstance* self, CInstance* other, const ScriptValue& body)
{
    Var(self, var::b) = body;
    const int target = Int(body);
    const UnitValue bodyX = GetOf(target, builtin::x);
    const UnitValue bodyY = GetOf(target, builtin::y);
    Var(self, var::m1) = Var(self, var::mass);
    Var(self, var::m2) = GetOf(target, var::mass1);
    const UnitValue x = Get(self, builtin::x);
    const UnitValue y = Get(self, builtin::y);
    Var(self, var::dist) =
        Call(fn::power, self, other, Call(fn::point_distance, self, other, x, y, bodyX, bodyY),
             kPullDistancePower);
    const double d = Real(Var(self, var::dist));
    if (CompareReals(d, 0) > 0)
    {
        const double strength = kPullStrength * Real(Var(self, var::grav)) *
                                (Real(Var(self, var::m1)) * Real(Var(self, var::m2)) / d);
        Call(fn::motion_add, self, other, Call(fn::point_direction, self, other, x, y, bodyX, bodyY),
             strength);
    }
}

// `count` pieces of debris flying back and to the sides of the moon's heading.
void ScatterDebris(CInstance* self, CInstance* other, double count, int object)
{
    const int pieces = count > 0 ? static_cast<int>(count) : 0;
    for (int n = 0; n < pieces; ++n)
    {
        const int piece =
            Int(Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), object));
        const double heading = Real(Get(self, builtin::direction)) + kMoonDebrisLeastTurnDegrees +
                               Real(Call(fn::random, self, other, kMoonDebrisTurnSpreadDegrees));
        SetOf(piece, builtin::direction, ScriptValue::Real(heading));
        SetOf(piece, builtin::speed,
              ScriptValue::Real(Real(Call(fn::random, self, other, kMoonDebrisSpeedSpread)) +
                                kMoonDebrisLeastSpeed));
    }
}

void Burst(CInstance* self, CInstance* other, double base)
{
    Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), res::oDestroySmall);
    ScatterDebris(self, other, base + Real(Call(fn::random, self, other, base * 2)), res::oSpaceJunkFrag);
    ScatterDebris(self, other, base + Real(Call(fn::random, self, other, base * 2)),
                  res::oSpaceJunkFragLarge);
}

// Who knocks the moon and how the knock differs.
struct Knock
{
    bool needsVisible;
    const int* sounds; // three variants, or none
    double push;       // times the other party's speed
    bool isSpaceRock;  // shakes the screen and destroys the rock, then re-arms
};

constexpr int kLargeCollisions[] = {res::collision_large_a, res::collision_large_b, res::collision_large_c};
constexpr int kSmallCollisions[] = {res::collision_small_a, res::collision_small_b, res::collision_small_c};

void TakeKnock(CInstance* self, CInstance* other, const Knock& knock)
{
    if (knock.needsVisible && !Visible(self)) return;
    if (!Is(Var(self, var::canhit), 1)) return;
    if (knock.sounds != nullptr)
        Run(res::PlayVariants, self, other, knock.sounds[0], knock.sounds[1], knock.sounds[2]);
    const UnitValue away = Call(fn::point_direction, self, other, Get(other, builtin::x),
                                Get(other, builtin::y), Get(self, builtin::x), Get(self, builtin::y));
    Call(fn::motion_add, self, other, away, knock.push * Real(Get(other, builtin::speed)));
    if (!knock.isSpaceRock) Set(self, builtin::alarm, kRecoilSteps, 0);
    Var(self, var::untouched) = ScriptValue::Real(0);
    // The knock's bursts are smaller than the fatal one.
    Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), res::oDestroySmall);
    ScatterDebris(self, other, kKnockLeastPieces + Real(Call(fn::random, self, other, kKnockPiecesSpread)),
                  res::oSpaceJunkFrag);
    ScatterDebris(self, other, kKnockLeastPieces + Real(Call(fn::random, self, other, kKnockPiecesSpread)),
                  res::oSpaceJunkFragLarge);
    if (knock.isSpaceRock)
    {
        RaiseShake(kRockKnockShake);
        Call(fn::instance_destroy, other, self);
        Set(self, builtin::alarm, kRecoilSteps, 0);
    }
    Var(self, var::canhit) = ScriptValue::Real(0);
}

// A hit that bursts a moon in view, with a crash and a hard shake.
void Crash(CInstance* self, CInstance* other)
{
    Run(res::Play, self, other, res::moon_comet_crash);
    RaiseShake(kCrashShake);
}

} // namespace

void qbl_Object_oMoon_Step_0(CInstance* self, CInstance* other)
{
    Run(res::IsVisible, self, other);
}

void qbl_Object_oMoon_Alarm_0(CInstance* self, CInstance*)
{
    Var(self, var::canhit) = ScriptValue::Real(1);
}

void qbl_Object_oMoon_Alarm_1(CInstance* self, CInstance* other)
{
    if (Is(Var(self, var::untouched), 1) &&
        Truth(Call(fn::instance_exists, self, other, Var(self, var::planet))))
        Pull(self, other, Var(self, var::planet));
    if (Is(Var(self, var::untouched), 0))
    {
        for (Var(self, var::a) = ScriptValue::Real(0);
             CompareReals(Real(Var(self, var::a)),
                          Real(Call(fn::instance_number, self, other, res::oGravityBody))) < 0;
             Var(self, var::a) = ScriptValue::Real(Real(Var(self, var::a)) + 1))
        {
            Var(self, var::b) = Call(fn::instance_find, self, other, res::oGravityBody, Var(self, var::a));
            const ScriptValue& body = Var(self, var::b);
            if (Is(body, Real(Get(self, builtin::id))) || Is(body, kNoone)) continue;
            const UnitValue reach = Call(fn::distance_to_point, self, other, GetOf(Int(body), builtin::x),
                                         GetOf(Int(body), builtin::y));
            if (CompareReals(Real(reach), kPullRange) < 0) Pull(self, other, UnitValue(body));
        }
    }
    Set(self, builtin::alarm, kGravityInterval, 1);
}

void qbl_Object_oMoon_Destroy_0(CInstance* self, CInstance* other)
{
    Burst(self, other, kBurstLeastPieces);
}

void qbl_Object_oMoon_Collision_409(CInstance* self, CInstance* other)
{
    if (!Visible(self)) return;
    RaiseShake(kBulletShake);
    Call(fn::instance_destroy, other, self);
    Call(fn::instance_destroy, self, other);
}

void qbl_Object_oMoon_Collision_229(CInstance* self, CInstance* other)
{
    if (Visible(self)) Crash(self, other);
    Call(fn::instance_destroy, self, other);
}

void qbl_Object_oMoon_Collision_232(CInstance* self, CInstance* other)
{
    qbl_Object_oMoon_Collision_229(self, other);
}

void qbl_Object_oMoon_Collision_220(CInstance* self, CInstance* other)
{
    if (!Visible(self)) return;
    Crash(self, other);
    Call(fn::instance_destroy, self, other);
}

void qbl_Object_oMoon_Collision_225(CInstance* self, CInstance* other)
{
    qbl_Object_oMoon_Collision_220(self, other);
}

void qbl_Object_oMoon_Collision_226(CInstance* self, CInstance* other)
{
    TakeKnock(self, other, Knock{true, kLargeCollisions, 1, false});
}

void qbl_Object_oMoon_Collision_223(CInstance* self, CInstance* other)
{
    TakeKnock(self, other, Knock{true, kSmallCollisions, 0.75, true});
}

void qbl_Object_oMoon_Collision_15(CInstance* self, CInstance* other)
{
    TakeKnock(self, other, Knock{false, nullptr, 1, false});
}
