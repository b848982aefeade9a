// The lander's flight step: engine build-up, drag, righting near a planet,
// spin, gravity, the speed cap, riding a turning planet, the landed flag, the
// thruster and gathering sounds, the soft walls and two tutorial prompts.

#include "game/lander/LanderShared.h"

using namespace lander;

namespace
{
// Engine: power gained per step while a thrust key is held, lost per step
// once released, and the idle level below which it stops falling.
constexpr double kThrustBuildUp = 0.0012;
constexpr double kThrustDecay = 0.0025;
constexpr double kIdleThrust = 0.05;
// Beyond this distance (pixels, bounding box) from the nearest planet the
// ship is in open space.
constexpr double kNearPlanetRange = 150;
// Open-space drag: none below this speed (pixels per step), above it this
// factor times the speed cubed.
constexpr double kDragFreeSpeed = 5;
constexpr double kDragPerSpeedCubed = 0.00015;
// Near a planet and within this many degrees of upright the ground effect
// lifts the ship: friction is fixed and the thrust gains this factor times
// (range - distance) raised to the exponent.
constexpr double kLiftUprightTolerance = 45; // degrees
constexpr double kNearPlanetFriction = 0.01;
constexpr double kGroundLift = 0.000001;
constexpr double kGroundLiftExponent = 2.25;
// Turning: degrees per step gained per step a turn key is held, up to the cap.
constexpr double kTurnBuildUp = 0.025;
constexpr double kTurnSpeedCap = 12;
// Spin below this (degrees per step) stops; above it, it keeps this share
// each step.
constexpr double kSpinStop = 0.1;
constexpr double kTurnSpinKept = 0.9;
constexpr double kImpactSpinKept = 0.97;
// Gravity falls off with the distance raised to this power.
constexpr double kGravityFalloff = 2.4;
constexpr double kSpeedCap = 12.0; // pixels per step
// A resting ship is carried along by a turning planet: planet size times its
// spin times this factor, in pixels per step.
constexpr double kPlanetCarry = 2.35;
// Above this speed (pixels per step) a ship on the ground no longer counts
// as landed.
constexpr double kLandedSpeed = 0.25;
// Soft walls: depth in pixels (the north one deeper by the extra), the
// warning time in steps, and the friction per pixel of depth while moving
// outwards.
constexpr double kWallDepth = 1000;
constexpr double kNorthWallExtra = 1000;
constexpr double kEdgeWarningSteps = 120;
constexpr double kSouthEdgeWarningSteps = 360;
constexpr double kWallFrictionPerPixel = 0.000015;
// The harvest prompt: the resource kind it teaches and the band of resource
// left (strictly between) in which it shows.
constexpr double kPromptResource = 3;
constexpr double kPromptLeftAbove = 50;
constexpr double kPromptLeftBelow = 92;

double X(CInstance* self)
{
    return Real(Get(self, builtin::x));
}
double Y(CInstance* self)
{
    return Real(Get(self, builtin::y));
}
double Speed(CInstance* self)
{
    return Real(Get(self, builtin::speed));
}
double Friction(CInstance* self)
{
    return Real(Get(self, builtin::friction));
}

void BuildEnginePower(CInstance* self, bool thrusting)
{
    if (thrusting && RealLt(Num(self, var::thrustpower), Num(self, var::thrusttop)))
        Put(self, var::thrustpower, Num(self, var::thrustpower) + kThrustBuildUp);
    if (!thrusting && RealGt(Num(self, var::thrustpower), kIdleThrust))
        Put(self, var::thrustpower, Num(self, var::thrustpower) - kThrustDecay);
}

void OpenSpaceDrag(CInstance* self)
{
    const double v = Speed(self);
    Set(self, builtin::friction, RealLt(v, kDragFreeSpeed) ? 0.0 : kDragPerSpeedCubed * v * v * v);
    Var(self, var::thrust) = Var(self, var::thrustpower);
}

void NearPlanet(CInstance* self)
{
    if (Truth(Call(fn::instance_exists, self, self, res::oPlanetParent)))
    {
        const int planet = Int(Var(self, var::nearest));
        const double g = Real(Call(fn::point_direction, self, self, GetOf(planet, builtin::x),
                                   GetOf(planet, builtin::y), X(self), Y(self)));
        Put(self, var::goal, g);
        double d = Real(Get(self, builtin::image_angle)) - g;
        while (RealLt(d, -180))
            d += 360;
        while (RealGt(d, 180))
            d -= 360;
        Put(self, var::diff, d);
        const bool arrowHeld = Truth(Call(fn::keyboard_check, self, self, kKeyLeft)) ||
                               Truth(Call(fn::keyboard_check, self, self, kKeyRight));
        if (!arrowHeld)
        {
            const double step = Num(self, var::rot_speed);
            if (RealGt(std::fabs(d), step))
                Set(self, builtin::image_angle,
                    Real(Get(self, builtin::image_angle)) + (RealLt(d, 0) ? step : -step));
            else
                Set(self, builtin::image_angle, g);
        }
    }
    if (RealLe(std::fabs(Num(self, var::diff)), kLiftUprightTolerance))
    {
        Set(self, builtin::friction, kNearPlanetFriction);
        const double depth = kNearPlanetRange - Num(self, var::distnear);
        Put(self, var::thrust,
            Num(self, var::thrustpower) +
                kGroundLift * Real(Call(fn::power, self, self, depth, kGroundLiftExponent)));
    }
}

void BuildTurnSpeed(CInstance* self)
{
    const bool turning = AnyKeyDown(self, kTurnKeys);
    const bool touching = Truth(Call(fn::place_meeting, self, self, X(self), Y(self), res::oPlanetParent));
    if (!touching && turning)
    {
        if (RealLe(Num(self, var::turnspeed), kTurnSpeedCap))
            Put(self, var::turnspeed, Num(self, var::turnspeed) + kTurnBuildUp);
        else
            Put(self, var::turnspeed, kTurnSpeedCap);
    }
    if (!turning) Var(self, var::turnspeed) = Var(self, var::baseturnspeed);
}

void SpendSpin(CInstance* self, GameVar momentum, double decay)
{
    if (RealEq(Num(self, momentum), 0)) return;
    Set(self, builtin::image_angle, Real(Get(self, builtin::image_angle)) + Num(self, momentum));
    if (RealEq(Num(self, momentum), 0)) return;
    if (RealLt(std::fabs(Num(self, momentum)), kSpinStop))
        Put(self, momentum, 0);
    else
        Put(self, momentum, Num(self, momentum) * decay);
}

void PullOfBodies(CInstance* self)
{
    const int selfId = Int(Get(self, builtin::id));
    Put(self, var::a, 0);
    while (RealLt(Num(self, var::a), Real(Call(fn::instance_number, self, self, res::oGravityBody))))
    {
        Var(self, var::b) = Call(fn::instance_find, self, self, res::oGravityBody, Var(self, var::a));
        const int body = Int(Var(self, var::b));
        if (body != selfId && body != kNoone)
        {
            Var(self, var::m1) = Var(self, var::mass);
            Var(self, var::m2) = GetOf(body, var::mass);
            const double apart = Real(Call(fn::point_distance, self, self, X(self), Y(self),
                                           GetOf(body, builtin::x), GetOf(body, builtin::y)));
            Var(self, var::dist) = Call(fn::power, self, self, apart, kGravityFalloff);
            if (RealGt(Num(self, var::dist), 0) && !TouchesGround(self))
            {
                const double heading = Real(Call(fn::point_direction, self, self, X(self), Y(self),
                                                 GetOf(body, builtin::x), GetOf(body, builtin::y)));
                Call(fn::motion_add, self, self, heading,
                     Num(self, var::grav) * (Num(self, var::m1) * Num(self, var::m2)) / Num(self, var::dist));
            }
        }
        Put(self, var::a, Num(self, var::a) + 1);
    }
}

void RideThePlanet(CInstance* self)
{
    if (TouchesGround(self))
    {
        Put(self, var::landed, 1);
        const int planet = Int(Var(self, var::nearest));
        const double carry = NumOf(planet, var::planetsize) * NumOf(planet, var::rot) * kPlanetCarry;
        double across = Real(Call(fn::point_direction, self, self, GetOf(planet, builtin::x),
                                  GetOf(planet, builtin::y), X(self), Y(self))) +
                        90;
        Set(self, builtin::x, X(self) + Real(Call(fn::lengthdir_x, self, self, carry, across)));
        across = Real(Call(fn::point_direction, self, self, GetOf(planet, builtin::x),
                           GetOf(planet, builtin::y), X(self), Y(self))) +
                 90;
        Set(self, builtin::y, Y(self) + Real(Call(fn::lengthdir_y, self, self, carry, across)));
    }
    if (RealEq(Num(self, var::landed), 1) && RealGt(Speed(self), kLandedSpeed)) Put(self, var::landed, 0);
}

// The new audio system answers 1; the legacy one plays through sound_*.
bool NewAudio(CInstance* self)
{
    return RealEq(Real(Call(fn::audio_system, self, self)), 1);
}
bool Playing(CInstance* self, int sound)
{
    return Truth(Call(NewAudio(self) ? fn::audio_is_playing : fn::sound_isplaying, self, self, sound));
}
void Stop(CInstance* self, int sound)
{
    Call(NewAudio(self) ? fn::audio_stop_sound : fn::sound_stop, self, self, sound);
}

void ThrusterSound(CInstance* self, bool thrusting)
{
    if (RealGt(NumOf(res::oController, var::fuel), Num(self, var::fuelcost)))
    {
        if (thrusting && !Playing(self, res::a_thrusters) && RealEq(Real(Global(global::mute)), 0))
        {
            if (NewAudio(self))
                Call(fn::audio_play_sound, self, self, res::a_thrusters, 1, 1);
            else
                Call(fn::sound_loop, self, self, res::a_thrusters);
        }
        if (!thrusting) Stop(self, res::a_thrusters);
    }
    else
    {
        Stop(self, res::a_thrusters);
    }
    if (RealEq(NumOf(res::oController, var::res_completed), 1)) Stop(self, res::a_thrusters);
}

void SoftWalls(CInstance* self)
{
    Put(self, var::zone, kWallDepth);
    const double z = Num(self, var::zone);
    const double x = X(self);
    const double y = Y(self);
    const double heading = Real(Get(self, builtin::direction));
    const double width = Real(Get(self, builtin::room_width));
    const double height = Real(Get(self, builtin::room_height));
    struct Edge
    {
        GameVar warning;
        double warnSteps;
        bool inside;
        double depth;
        bool outwards;
    } edges[] = {
        {var::edgewarn_w, kEdgeWarningSteps, RealLe(x, z), z - x,
         RealGt(heading, 90) && RealLt(heading, 270)},
        {var::edgewarn_n, kEdgeWarningSteps, RealLe(y, z + kNorthWallExtra), z + kNorthWallExtra - y,
         RealGt(heading, 0) && RealLt(heading, 180)},
        {var::edgewarn_e, kEdgeWarningSteps, RealGe(x, width - z), x - (width - z),
         RealLt(heading, 90) || RealGt(heading, 270)},
        {var::edgewarn_s, kSouthEdgeWarningSteps, RealGe(y, height - z), y - (height - z),
         RealGt(heading, 180) && RealLt(heading, 360)},
    };
    for (const Edge& edge : edges)
    {
        if (!edge.inside) continue;
        if (RealEq(Num(self, edge.warning), 0))
        {
            Put(self, edge.warning, 1);
            Set(self, builtin::alarm, edge.warnSteps, 5);
        }
        const double wallFriction = kWallFrictionPerPixel * edge.depth;
        if (RealLt(Friction(self), wallFriction) && edge.outwards) Set(self, builtin::friction, wallFriction);
        if (RealEq(NumOf(res::oController, var::tutedge), 1))
        {
            Run(res::DialogFirstEdges, self, self);
            PutOf(res::oController, var::tutedge, NumOf(res::oController, var::tutedge) - 1);
        }
    }
}

void HarvestPrompt(CInstance* self)
{
    if (!RealEq(NumOf(res::oController, var::tutharvestmore), 1)) return;
    const int planet = Int(Var(self, var::nearest));
    if (!Truth(Call(fn::instance_exists, self, self, planet))) return;
    const double left = NumOf(planet, var::quantity);
    if (RealEq(NumOf(planet, var::resource), kPromptResource) && RealGt(left, kPromptLeftAbove) &&
        RealLt(left, kPromptLeftBelow) && RealEq(Num(self, var::landed), 0))
    {
        Run(res::DialogFirstResource_Cancelled, self, self);
        PutOf(res::oController, var::tutharvestmore, 0);
    }
}

void GatheringSound(CInstance* self)
{
    if (RealGt(NumOf(res::oController, var::introAlpha), 0) || RealEq(Num(self, var::landed), 0)) return;
    const bool gathering = Truth(Call(fn::instance_exists, self, self, res::oGatherRing));
    if (gathering && !Playing(self, res::gather_resources) && RealEq(Real(Global(global::mute)), 0))
    {
        if (NewAudio(self))
            Call(fn::audio_play_sound, self, self, res::gather_resources, 1, 0);
        else
            Call(fn::sound_play, self, self, res::gather_resources);
    }
    if (!gathering) Stop(self, res::gather_resources);
}

} // namespace

void qbl_Object_oLander_Step_0(CInstance* self, CInstance*)
{
    const bool thrusting = AnyKeyDown(self, kThrustKeys);
    BuildEnginePower(self, thrusting);
    Var(self, var::distnear) = Call(fn::distance_to_object, self, self, Var(self, var::nearest));
    if (RealGt(Num(self, var::distnear), kNearPlanetRange))
        OpenSpaceDrag(self);
    else
        NearPlanet(self);
    BuildTurnSpeed(self);
    SpendSpin(self, var::turnmomentum, kTurnSpinKept);
    SpendSpin(self, var::impactmomentum, kImpactSpinKept);
    PullOfBodies(self);
    if (RealGt(Speed(self), kSpeedCap)) Set(self, builtin::speed, kSpeedCap);
    RideThePlanet(self);
    ThrusterSound(self, thrusting);
    SoftWalls(self);
    HarvestPrompt(self);
    GatheringSound(self);
}
