// The lander's controls: four thrust keys and two keys for each turning
// direction, paid from the controller's stocks, and leaving the room.

#include "game/lander/LanderShared.h"

using namespace lander;

namespace
{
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
    return Truth(Call(fn::keyboard_check, self, self, key));
}

bool FlightCleared()
{
    return RealEq(NumOf(res::oController, var::res_completed), 1);
}

// Pays an amount from a stock of the controller and books it as spent.
void Pay(GameVar stock, double amount)
{
    PutOf(res::oController, stock, NumOf(res::oController, stock) - amount);
    Global(global::fuelcount) = ScriptValue::Real(Real(Global(global::fuelcount)) + amount);
}

void MakeFlame(CInstance* self, double distance, double at, double heading, double scale)
{
    const double x = Real(Get(self, builtin::x)) + Real(Call(fn::lengthdir_x, self, self, distance, at));
    const double y = Real(Get(self, builtin::y)) + Real(Call(fn::lengthdir_y, self, self, distance, at));
    const int flame = Int(Call(fn::instance_create, self, self, x, y, res::oThruster2));
    SetOf(flame, builtin::direction, ScriptValue::Real(heading));
    SetOf(flame, builtin::image_angle, ScriptValue::Real(heading));
    SetOf(flame, builtin::image_xscale, ScriptValue::Real(scale));
    SetOf(flame, builtin::image_yscale, ScriptValue::Real(scale));
}

void RaiseDust(CInstance* self)
{
    const double angle = Real(Get(self, builtin::image_angle));
    const double y = Real(Get(self, builtin::y)) +
                     Real(Call(fn::lengthdir_y, self, self, kDustBehind, angle + 180)) -
                     kThrustDustSpread / 2 + Real(Call(fn::random, self, self, kThrustDustSpread));
    const double x = Real(Get(self, builtin::x)) +
                     Real(Call(fn::lengthdir_x, self, self, kDustBehind, angle + 180)) -
                     kThrustDustSpread / 2 + Real(Call(fn::random, self, self, kThrustDustSpread));
    Call(fn::instance_create, self, self, x, y, res::oDust);
}

void Thrust(CInstance* self, int key)
{
    for (int otherKey : kThrustKeys)
        if (otherKey != key && KeyDown(self, otherKey)) return;
    if (FlightCleared()) return;
    const double cost = kThrustCostShare * Num(self, var::fuelcost);
    GameVar source = var::fuel;
    if (RealGe(NumOf(res::oController, var::fuel), cost))
        source = var::fuel;
    else if (RealGe(NumOf(res::oController, var::oxygen), cost))
        source = var::oxygen;
    else
        return;
    if (!RealEq(Num(self, var::canthrust), 1)) return;
    const double angle = Real(Get(self, builtin::image_angle));
    Call(fn::motion_add, self, self, angle, Var(self, var::thrust));
    if (source.slot == var::fuel.slot && RealEq(NumOf(res::oController, var::turbo), 1))
        Call(fn::motion_add, self, self, angle, kTurboThrust * Num(self, var::thrust));
    Pay(source, cost);
    if (!RealEq(Num(self, var::thrustart), 1)) return;
    if (RealLt(Num(self, var::distnear), kDustRange) && RealLe(std::fabs(Num(self, var::diff)), kDustUpright))
        RaiseDust(self);
    for (const Flame& flame : kThrustFlames)
        MakeFlame(self, flame.distance, angle + flame.offset, angle + flame.heading, flame.scale);
    Set(self, builtin::alarm, kFlameEverySteps, 3);
    Put(self, var::thrustart, 0);
}

// sign: +1 turns left (counter-clockwise), -1 right.
void Turn(CInstance* self, int twinKey, double sign)
{
    if (FlightCleared()) return;
    if (KeyDown(self, twinKey)) return;
    if (!RealEq(Num(self, var::landed), 0)) return;
    const double rate = Num(self, var::turnspeed);
    Set(self, builtin::image_angle, Real(Get(self, builtin::image_angle)) + sign * rate);
    Put(self, var::turnmomentum, sign * rate);
    if (!RealEq(Num(self, var::thrustart), 1)) return;
    const double cost = kTurnCostShare * Num(self, var::fuelcost);
    if (RealGe(NumOf(res::oController, var::fuel), cost)) Pay(var::fuel, cost);
    const double angle = Real(Get(self, builtin::image_angle));
    MakeFlame(self, kTurnFlame.distance, angle + sign * kTurnFlame.offset, angle + sign * kTurnFlame.heading,
              kTurnFlame.scale);
    if (Int(Get(self, builtin::alarm, 3)) == -1)
    {
        Put(self, var::thrustart, 0);
        Set(self, builtin::alarm, kFlameEverySteps, 3);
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
    WithInstances(self, other, res::oTextbox, [&] { Call(fn::instance_destroy, self, other); });
    if (Truth(Call(fn::audio_is_playing, self, other, res::a_thrusters)))
        Call(fn::audio_stop_sound, self, other, res::a_thrusters);
    PutOf(res::oController, var::doomed, kDoomedSteps);
}
