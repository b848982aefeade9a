// The lander's controls: four thrust keys and two keys for each turning
// direction, paid from the controller's stocks, and leaving the room.

#include "game/lander/LanderShared.h"

using namespace lander;

namespace
{
const GameVar res_completed = InstanceVar("res_completed");
const GameVar fuel = InstanceVar("fuel");
const GameVar oxygen = InstanceVar("oxygen");
const GameVar turbo = InstanceVar("turbo");
const GameVar doomed = InstanceVar("doomed");
const GameVar fuelcost = InstanceVar("fuelcost");
const GameVar thrust = InstanceVar("thrust");
const GameVar canthrust = InstanceVar("canthrust");
const GameVar thrustart = InstanceVar("thrustart");
const GameVar distnear = InstanceVar("distnear");
const GameVar diff = InstanceVar("diff");
const GameVar landed = InstanceVar("landed");
const GameVar turnspeed = InstanceVar("turnspeed");
const GameVar turnmomentum = InstanceVar("turnmomentum");
const GameVar fuelcount = GlobalVar("fuelcount");
const FunctionNameRecord& keyboard_check = BuiltIn("keyboard_check");
const FunctionNameRecord& motion_add = BuiltIn("motion_add");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const FunctionNameRecord& audio_is_playing = BuiltIn("audio_is_playing");
const FunctionNameRecord& audio_stop_sound = BuiltIn("audio_stop_sound");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");

struct Flame
{
    double distance, offset, heading, scale;
};
// Main flame straight behind, two smaller ones at the sides.
constexpr Flame kThrustFlames[] = {{12, 180, 0, 0.4}, {14, 150, -20, 0.3}, {14, -150, 20, 0.3}};
// The small side flame of a turn, its angles mirrored for a right turn.
constexpr Flame kTurnFlame{8, 130, -55, 0.2};

// Share of the fuel cost unit that a thrusting step and a turning step burn.
constexpr double kThrustCostShare = 0.75;
constexpr double kTurnCostShare = 0.25;
// Turbo adds this many times the thrust again.
constexpr double kTurboThrust = 2;
// Thrusting this close to the ground (pixels) and within this many degrees
// of upright raises dust this far behind the ship, within a square this wide.
constexpr double kDustRange = 50;
constexpr double kDustUpright = 15;
constexpr double kDustBehind = 32;
constexpr double kThrustDustSpread = 40;
// Steps between thruster flames.
constexpr double kFlameEverySteps = 5;
// The controller's count-down once the ship is doomed (steps).
constexpr double kDoomedSteps = 100;

bool KeyDown(CInstance* self, int key)
{
    return Truth(Call(keyboard_check, self, self, key));
}

bool FlightCleared()
{
    return RealEq(NumOf(res::oController, res_completed), 1);
}

// Pays an amount from a stock of the controller and books it as spent.
void Pay(GameVar stock, double amount)
{
    PutOf(res::oController, stock, NumOf(res::oController, stock) - amount);
    Global(fuelcount) = ScriptValue::Real(Real(Global(fuelcount)) + amount);
}

void MakeFlame(CInstance* self, double distance, double at, double heading, double scale)
{
    const double x = Real(Get(self, xVar)) + Real(Call(lengthdir_x, self, self, distance, at));
    const double y = Real(Get(self, yVar)) + Real(Call(lengthdir_y, self, self, distance, at));
    const int flame = Int(Call(instance_create, self, self, x, y, res::oThruster2));
    SetOf(flame, direction, ScriptValue::Real(heading));
    SetOf(flame, image_angle, ScriptValue::Real(heading));
    SetOf(flame, image_xscale, ScriptValue::Real(scale));
    SetOf(flame, image_yscale, ScriptValue::Real(scale));
}

void RaiseDust(CInstance* self)
{
    const double angle = Real(Get(self, image_angle));
    const double y = Real(Get(self, yVar)) + Real(Call(lengthdir_y, self, self, kDustBehind, angle + 180)) -
                     kThrustDustSpread / 2 + Real(Call(randomBuiltIn, self, self, kThrustDustSpread));
    const double x = Real(Get(self, xVar)) + Real(Call(lengthdir_x, self, self, kDustBehind, angle + 180)) -
                     kThrustDustSpread / 2 + Real(Call(randomBuiltIn, self, self, kThrustDustSpread));
    Call(instance_create, self, self, x, y, res::oDust);
}

void Thrust(CInstance* self, int key)
{
    for (int otherKey : kThrustKeys)
        if (otherKey != key && KeyDown(self, otherKey)) return;
    if (FlightCleared()) return;
    const double cost = kThrustCostShare * Num(self, fuelcost);
    GameVar source = fuel;
    if (RealGe(NumOf(res::oController, fuel), cost))
        source = fuel;
    else if (RealGe(NumOf(res::oController, oxygen), cost))
        source = oxygen;
    else
        return;
    if (!RealEq(Num(self, canthrust), 1)) return;
    const double angle = Real(Get(self, image_angle));
    Call(motion_add, self, self, angle, Var(self, thrust));
    if (source.slot == fuel.slot && RealEq(NumOf(res::oController, turbo), 1))
        Call(motion_add, self, self, angle, kTurboThrust * Num(self, thrust));
    Pay(source, cost);
    if (!RealEq(Num(self, thrustart), 1)) return;
    if (RealLt(Num(self, distnear), kDustRange) && RealLe(std::fabs(Num(self, diff)), kDustUpright))
        RaiseDust(self);
    for (const Flame& flame : kThrustFlames)
        MakeFlame(self, flame.distance, angle + flame.offset, angle + flame.heading, flame.scale);
    Set(self, alarm, kFlameEverySteps, 3);
    Put(self, thrustart, 0);
}

// sign: +1 turns left (counter-clockwise), -1 right.
void Turn(CInstance* self, int twinKey, double sign)
{
    if (FlightCleared()) return;
    if (KeyDown(self, twinKey)) return;
    if (!RealEq(Num(self, landed), 0)) return;
    const double rate = Num(self, turnspeed);
    Set(self, image_angle, Real(Get(self, image_angle)) + sign * rate);
    Put(self, turnmomentum, sign * rate);
    if (!RealEq(Num(self, thrustart), 1)) return;
    const double cost = kTurnCostShare * Num(self, fuelcost);
    if (RealGe(NumOf(res::oController, fuel), cost)) Pay(fuel, cost);
    const double angle = Real(Get(self, image_angle));
    MakeFlame(self, kTurnFlame.distance, angle + sign * kTurnFlame.offset, angle + sign * kTurnFlame.heading,
              kTurnFlame.scale);
    if (Int(Get(self, alarm, 3)) == -1)
    {
        Put(self, thrustart, 0);
        Set(self, alarm, kFlameEverySteps, 3);
    }
}

} // namespace

void qbl_Object_oLander_Keyboard_90(CInstance* self, CInstance*)
{
    Thrust(self, kKeyZ);
}
void qbl_Object_oLander_Keyboard_69(CInstance* self, CInstance*)
{
    Thrust(self, kKeyE);
}
void qbl_Object_oLander_Keyboard_65(CInstance* self, CInstance*)
{
    Thrust(self, kKeyA);
}
void qbl_Object_oLander_Keyboard_38(CInstance* self, CInstance*)
{
    Thrust(self, kKeyUp);
}
void qbl_Object_oLander_Keyboard_83(CInstance* self, CInstance*)
{
    Turn(self, kKeyLeft, 1);
}
void qbl_Object_oLander_Keyboard_37(CInstance* self, CInstance*)
{
    Turn(self, kKeyS, 1);
}
void qbl_Object_oLander_Keyboard_70(CInstance* self, CInstance*)
{
    Turn(self, kKeyRight, -1);
}
void qbl_Object_oLander_Keyboard_39(CInstance* self, CInstance*)
{
    Turn(self, kKeyF, -1);
}

void qbl_Object_oLander_Other_0(CInstance* self, CInstance* other)
{
    WithInstances(self, other, res::oTextbox, [&] { Call(instance_destroy, self, other); });
    if (Truth(Call(audio_is_playing, self, other, res::a_thrusters)))
        Call(audio_stop_sound, self, other, res::a_thrusters);
    PutOf(res::oController, doomed, kDoomedSteps);
}
