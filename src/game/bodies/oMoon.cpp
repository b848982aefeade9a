// Moons: they circle their planet under its pull alone until the lander,
// another moon or a space rock knocks them loose; then every gravity body
// near them pulls. A fatal hit bursts them into debris. The 26 moon colours
// are children that differ only in their sprite.

#include "game/GameUnit.h"
#include "game/worldgen/RealCompare.h"

namespace
{

const GameVar planet = InstanceVar("planet");
const GameVar mass = InstanceVar("mass");
const GameVar mass1 = InstanceVar("mass1");
const GameVar grav = InstanceVar("grav");
const GameVar untouched = InstanceVar("untouched");
const GameVar canhit = InstanceVar("canhit");
const GameVar isvisible = InstanceVar("isvisible");
const GameVar pulledBody = InstanceVar("b");
const GameVar m1 = InstanceVar("m1");
const GameVar m2 = InstanceVar("m2");
const GameVar dist = InstanceVar("dist");
const GameVar bodyCounter = InstanceVar("a");
const GameVar shake = InstanceVar("shake");

const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& instance_find = BuiltIn("instance_find");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& distance_to_point = BuiltIn("distance_to_point");
const FunctionNameRecord& point_distance = BuiltIn("point_distance");
const FunctionNameRecord& point_direction = BuiltIn("point_direction");
const FunctionNameRecord& power = BuiltIn("power");
const FunctionNameRecord& motion_add = BuiltIn("motion_add");
const FunctionNameRecord& random_real = BuiltIn("random");

const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& idVar = BuiltInVar("id");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr double kNoone = -4;
constexpr double kPullRange = 800;
constexpr double kGravityInterval = 5;
constexpr double kRecoilSteps = 20;

bool Is(const ScriptValue& value, double expected)
{
    return CompareReals(Real(value), expected) == 0;
}

bool Visible(CInstance* self)
{
    return Is(Var(self, isvisible), 1);
}

// Raises the in-flight controller's screen shake by `amount` when it is
// below that amount.
void RaiseShake(double amount)
{
    if (CompareReals(Real(GetOf(res::oController, shake)), amount) < 0)
        SetOf(res::oController, shake, ScriptValue::Real(Real(GetOf(res::oController, shake)) + amount));
}

void Pull(CInstance* self, CInstance* other, const ScriptValue& body)
{
    Var(self, pulledBody) = body;
    const int target = Int(body);
    const UnitValue bodyX = GetOf(target, xVar);
    const UnitValue bodyY = GetOf(target, yVar);
    Var(self, m1) = Var(self, mass);
    Var(self, m2) = GetOf(target, mass1);
    const UnitValue x = Get(self, xVar);
    const UnitValue y = Get(self, yVar);
    Var(self, dist) = Call(power, self, other, Call(point_distance, self, other, x, y, bodyX, bodyY), 2.3);
    const double d = Real(Var(self, dist));
    if (CompareReals(d, 0) > 0)
    {
        const double strength = 5 * Real(Var(self, grav)) * (Real(Var(self, m1)) * Real(Var(self, m2)) / d);
        Call(motion_add, self, other, Call(point_direction, self, other, x, y, bodyX, bodyY), strength);
    }
}

// `count` pieces of debris flying back and to the sides of the moon's heading.
void ScatterDebris(CInstance* self, CInstance* other, double count, int object)
{
    const int pieces = count > 0 ? static_cast<int>(count) : 0;
    for (int n = 0; n < pieces; ++n)
    {
        const int piece = Int(Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), object));
        const double heading = Real(Get(self, direction)) + 140 + Real(Call(random_real, self, other, 80));
        SetOf(piece, direction, ScriptValue::Real(heading));
        SetOf(piece, speed, ScriptValue::Real(Real(Call(random_real, self, other, 2)) + 0.5));
    }
}

void Burst(CInstance* self, CInstance* other, double base)
{
    Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), res::oDestroySmall);
    ScatterDebris(self, other, base + Real(Call(random_real, self, other, base * 2)), res::oSpaceJunkFrag);
    ScatterDebris(self, other, base + Real(Call(random_real, self, other, base * 2)),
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
    if (!Is(Var(self, canhit), 1)) return;
    if (knock.sounds != nullptr)
        Run(res::PlayVariants, self, other, knock.sounds[0], knock.sounds[1], knock.sounds[2]);
    const UnitValue away = Call(point_direction, self, other, Get(other, xVar), Get(other, yVar),
                                Get(self, xVar), Get(self, yVar));
    Call(motion_add, self, other, away, knock.push * Real(Get(other, speed)));
    if (!knock.isSpaceRock) Set(self, alarm, kRecoilSteps, 0);
    Var(self, untouched) = ScriptValue::Real(0);
    // The knock's bursts are smaller than the fatal one: 2 to 6 pieces each.
    Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), res::oDestroySmall);
    ScatterDebris(self, other, 2 + Real(Call(random_real, self, other, 5)), res::oSpaceJunkFrag);
    ScatterDebris(self, other, 2 + Real(Call(random_real, self, other, 5)), res::oSpaceJunkFragLarge);
    if (knock.isSpaceRock)
    {
        RaiseShake(0.5);
        Call(instance_destroy, other, self);
        Set(self, alarm, kRecoilSteps, 0);
    }
    Var(self, canhit) = ScriptValue::Real(0);
}

// A hit that bursts a moon in view, with a crash and a hard shake.
void Crash(CInstance* self, CInstance* other)
{
    Run(res::Play, self, other, res::moon_comet_crash);
    RaiseShake(6);
}

} // namespace

void qbl_Object_oMoon_Step_0(CInstance* self, CInstance* other)
{
    Run(res::IsVisible, self, other);
}

void qbl_Object_oMoon_Alarm_0(CInstance* self, CInstance*)
{
    Var(self, canhit) = ScriptValue::Real(1);
}

void qbl_Object_oMoon_Alarm_1(CInstance* self, CInstance* other)
{
    if (Is(Var(self, untouched), 1) && Truth(Call(instance_exists, self, other, Var(self, planet))))
        Pull(self, other, Var(self, planet));
    if (Is(Var(self, untouched), 0))
    {
        for (Var(self, bodyCounter) = ScriptValue::Real(0);
             CompareReals(Real(Var(self, bodyCounter)),
                          Real(Call(instance_number, self, other, res::oGravityBody))) < 0;
             Var(self, bodyCounter) = ScriptValue::Real(Real(Var(self, bodyCounter)) + 1))
        {
            Var(self, pulledBody) =
                Call(instance_find, self, other, res::oGravityBody, Var(self, bodyCounter));
            const ScriptValue& body = Var(self, pulledBody);
            if (Is(body, Real(Get(self, idVar))) || Is(body, kNoone)) continue;
            const UnitValue reach =
                Call(distance_to_point, self, other, GetOf(Int(body), xVar), GetOf(Int(body), yVar));
            if (CompareReals(Real(reach), kPullRange) < 0) Pull(self, other, UnitValue(body));
        }
    }
    Set(self, alarm, kGravityInterval, 1);
}

void qbl_Object_oMoon_Destroy_0(CInstance* self, CInstance* other)
{
    Burst(self, other, 5);
}

void qbl_Object_oMoon_Other_0(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}

void qbl_Object_oMoon_Collision_212(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}

void qbl_Object_oMoon_Collision_409(CInstance* self, CInstance* other)
{
    if (!Visible(self)) return;
    RaiseShake(3);
    Call(instance_destroy, other, self);
    Call(instance_destroy, self, other);
}

void qbl_Object_oMoon_Collision_229(CInstance* self, CInstance* other)
{
    if (Visible(self)) Crash(self, other);
    Call(instance_destroy, self, other);
}

void qbl_Object_oMoon_Collision_232(CInstance* self, CInstance* other)
{
    qbl_Object_oMoon_Collision_229(self, other);
}

void qbl_Object_oMoon_Collision_220(CInstance* self, CInstance* other)
{
    if (!Visible(self)) return;
    Crash(self, other);
    Call(instance_destroy, self, other);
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
