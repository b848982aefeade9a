// The lander's flight step: engine build-up, drag, righting near a planet,
// spin, gravity, the speed cap, riding a turning planet, the landed flag, the
// thruster and gathering sounds, the soft walls and two tutorial prompts.

#include "game/lander/LanderShared.h"

using namespace lander;

namespace
{
const GameVar thrustpower = InstanceVar("thrustpower");
const GameVar thrusttop = InstanceVar("thrusttop");
const GameVar thrust = InstanceVar("thrust");
const GameVar nearest = InstanceVar("nearest");
const GameVar distnear = InstanceVar("distnear");
const GameVar goal = InstanceVar("goal");
const GameVar diff = InstanceVar("diff");
const GameVar rot_speed = InstanceVar("rot_speed");
const GameVar turnspeed = InstanceVar("turnspeed");
const GameVar baseturnspeed = InstanceVar("baseturnspeed");
const GameVar turnmomentum = InstanceVar("turnmomentum");
const GameVar impactmomentum = InstanceVar("impactmomentum");
const GameVar a = InstanceVar("a");
const GameVar b = InstanceVar("b");
const GameVar m1 = InstanceVar("m1");
const GameVar m2 = InstanceVar("m2");
const GameVar dist = InstanceVar("dist");
const GameVar mass = InstanceVar("mass");
const GameVar grav = InstanceVar("grav");
const GameVar landed = InstanceVar("landed");
const GameVar fuelcost = InstanceVar("fuelcost");
const GameVar zone = InstanceVar("zone");
const GameVar edgewarn_n = InstanceVar("edgewarn_n");
const GameVar edgewarn_e = InstanceVar("edgewarn_e");
const GameVar edgewarn_s = InstanceVar("edgewarn_s");
const GameVar edgewarn_w = InstanceVar("edgewarn_w");
const GameVar fuel = InstanceVar("fuel");
const GameVar res_completed = InstanceVar("res_completed");
const GameVar tutedge = InstanceVar("tutedge");
const GameVar tutharvestmore = InstanceVar("tutharvestmore");
const GameVar introAlpha = InstanceVar("introAlpha");
const GameVar planetsize = InstanceVar("planetsize");
const GameVar rot = InstanceVar("rot");
const GameVar resource = InstanceVar("resource");
const GameVar quantity = InstanceVar("quantity");
const GameVar mute = GlobalVar("mute");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& point_direction = BuiltIn("point_direction");
const FunctionNameRecord& point_distance = BuiltIn("point_distance");
const FunctionNameRecord& powerBuiltIn = BuiltIn("power");
const FunctionNameRecord& place_meeting = BuiltIn("place_meeting");
const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& instance_find = BuiltIn("instance_find");
const FunctionNameRecord& motion_add = BuiltIn("motion_add");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");
const FunctionNameRecord& keyboard_check = BuiltIn("keyboard_check");
const FunctionNameRecord& audio_system = BuiltIn("audio_system");
const FunctionNameRecord& audio_is_playing = BuiltIn("audio_is_playing");
const FunctionNameRecord& audio_play_sound = BuiltIn("audio_play_sound");
const FunctionNameRecord& audio_stop_sound = BuiltIn("audio_stop_sound");
const FunctionNameRecord& sound_isplaying = BuiltIn("sound_isplaying");
const FunctionNameRecord& sound_loop = BuiltIn("sound_loop");
const FunctionNameRecord& sound_play = BuiltIn("sound_play");
const FunctionNameRecord& sound_stop = BuiltIn("sound_stop");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& friction = BuiltInVar("friction");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& idVar = BuiltInVar("id");
const VariableNameRecord& room_width = BuiltInVar("room_width");
const VariableNameRecord& room_height = BuiltInVar("room_height");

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
    return Real(Get(self, xVar));
}
double Y(CInstance* self)
{
    return Real(Get(self, yVar));
}
double Speed(CInstance* self)
{
    return Real(Get(self, speed));
}
double Friction(CInstance* self)
{
    return Real(Get(self, friction));
}

void BuildEnginePower(CInstance* self, bool thrusting)
{
    if (thrusting && RealLt(Num(self, thrustpower), Num(self, thrusttop)))
        Put(self, thrustpower, Num(self, thrustpower) + kThrustBuildUp);
    if (!thrusting && RealGt(Num(self, thrustpower), kIdleThrust))
        Put(self, thrustpower, Num(self, thrustpower) - kThrustDecay);
}

void OpenSpaceDrag(CInstance* self)
{
    const double v = Speed(self);
    Set(self, friction, RealLt(v, kDragFreeSpeed) ? 0.0 : kDragPerSpeedCubed * v * v * v);
    Var(self, thrust) = Var(self, thrustpower);
}

void NearPlanet(CInstance* self)
{
    if (Truth(Call(instance_exists, self, self, res::oPlanetParent)))
    {
        const int planet = Int(Var(self, nearest));
        const double g = Real(
            Call(point_direction, self, self, GetOf(planet, xVar), GetOf(planet, yVar), X(self), Y(self)));
        Put(self, goal, g);
        double d = Real(Get(self, image_angle)) - g;
        while (RealLt(d, -180))
            d += 360;
        while (RealGt(d, 180))
            d -= 360;
        Put(self, diff, d);
        const bool arrowHeld = Truth(Call(keyboard_check, self, self, kKeyLeft)) ||
                               Truth(Call(keyboard_check, self, self, kKeyRight));
        if (!arrowHeld)
        {
            const double step = Num(self, rot_speed);
            if (RealGt(std::fabs(d), step))
                Set(self, image_angle, Real(Get(self, image_angle)) + (RealLt(d, 0) ? step : -step));
            else
                Set(self, image_angle, g);
        }
    }
    if (RealLe(std::fabs(Num(self, diff)), kLiftUprightTolerance))
    {
        Set(self, friction, kNearPlanetFriction);
        const double depth = kNearPlanetRange - Num(self, distnear);
        Put(self, thrust,
            Num(self, thrustpower) +
                kGroundLift * Real(Call(powerBuiltIn, self, self, depth, kGroundLiftExponent)));
    }
}

void BuildTurnSpeed(CInstance* self)
{
    const bool turning = AnyKeyDown(self, kTurnKeys);
    const bool touching = Truth(Call(place_meeting, self, self, X(self), Y(self), res::oPlanetParent));
    if (!touching && turning)
    {
        if (RealLe(Num(self, turnspeed), kTurnSpeedCap))
            Put(self, turnspeed, Num(self, turnspeed) + kTurnBuildUp);
        else
            Put(self, turnspeed, kTurnSpeedCap);
    }
    if (!turning) Var(self, turnspeed) = Var(self, baseturnspeed);
}

void SpendSpin(CInstance* self, GameVar momentum, double decay)
{
    if (RealEq(Num(self, momentum), 0)) return;
    Set(self, image_angle, Real(Get(self, image_angle)) + Num(self, momentum));
    if (RealEq(Num(self, momentum), 0)) return;
    if (RealLt(std::fabs(Num(self, momentum)), kSpinStop))
        Put(self, momentum, 0);
    else
        Put(self, momentum, Num(self, momentum) * decay);
}

void PullOfBodies(CInstance* self)
{
    const int selfId = Int(Get(self, idVar));
    Put(self, a, 0);
    while (RealLt(Num(self, a), Real(Call(instance_number, self, self, res::oGravityBody))))
    {
        Var(self, b) = Call(instance_find, self, self, res::oGravityBody, Var(self, a));
        const int body = Int(Var(self, b));
        if (body != selfId && body != kNoone)
        {
            Var(self, m1) = Var(self, mass);
            Var(self, m2) = GetOf(body, mass);
            const double apart = Real(
                Call(point_distance, self, self, X(self), Y(self), GetOf(body, xVar), GetOf(body, yVar)));
            Var(self, dist) = Call(powerBuiltIn, self, self, apart, kGravityFalloff);
            if (RealGt(Num(self, dist), 0) && !TouchesGround(self))
            {
                const double heading = Real(Call(point_direction, self, self, X(self), Y(self),
                                                 GetOf(body, xVar), GetOf(body, yVar)));
                Call(motion_add, self, self, heading,
                     Num(self, grav) * (Num(self, m1) * Num(self, m2)) / Num(self, dist));
            }
        }
        Put(self, a, Num(self, a) + 1);
    }
}

void RideThePlanet(CInstance* self)
{
    if (TouchesGround(self))
    {
        Put(self, landed, 1);
        const int planet = Int(Var(self, nearest));
        const double carry = NumOf(planet, planetsize) * NumOf(planet, rot) * kPlanetCarry;
        double across = Real(Call(point_direction, self, self, GetOf(planet, xVar), GetOf(planet, yVar),
                                  X(self), Y(self))) +
                        90;
        Set(self, xVar, X(self) + Real(Call(lengthdir_x, self, self, carry, across)));
        across = Real(Call(point_direction, self, self, GetOf(planet, xVar), GetOf(planet, yVar), X(self),
                           Y(self))) +
                 90;
        Set(self, yVar, Y(self) + Real(Call(lengthdir_y, self, self, carry, across)));
    }
    if (RealEq(Num(self, landed), 1) && RealGt(Speed(self), kLandedSpeed)) Put(self, landed, 0);
}

// The new audio system answers 1; the legacy one plays through sound_*.
bool NewAudio(CInstance* self)
{
    return RealEq(Real(Call(audio_system, self, self)), 1);
}
bool Playing(CInstance* self, int sound)
{
    return Truth(Call(NewAudio(self) ? audio_is_playing : sound_isplaying, self, self, sound));
}
void Stop(CInstance* self, int sound)
{
    Call(NewAudio(self) ? audio_stop_sound : sound_stop, self, self, sound);
}

void ThrusterSound(CInstance* self, bool thrusting)
{
    if (RealGt(NumOf(res::oController, fuel), Num(self, fuelcost)))
    {
        if (thrusting && !Playing(self, res::a_thrusters) && RealEq(Real(Global(mute)), 0))
        {
            if (NewAudio(self))
                Call(audio_play_sound, self, self, res::a_thrusters, 1, 1);
            else
                Call(sound_loop, self, self, res::a_thrusters);
        }
        if (!thrusting) Stop(self, res::a_thrusters);
    }
    else
    {
        Stop(self, res::a_thrusters);
    }
    if (RealEq(NumOf(res::oController, res_completed), 1)) Stop(self, res::a_thrusters);
}

void SoftWalls(CInstance* self)
{
    Put(self, zone, kWallDepth);
    const double z = Num(self, zone);
    const double x = X(self);
    const double y = Y(self);
    const double heading = Real(Get(self, direction));
    const double width = Real(Get(self, room_width));
    const double height = Real(Get(self, room_height));
    struct Edge
    {
        GameVar warning;
        double warnSteps;
        bool inside;
        double depth;
        bool outwards;
    } edges[] = {
        {edgewarn_w, kEdgeWarningSteps, RealLe(x, z), z - x, RealGt(heading, 90) && RealLt(heading, 270)},
        {edgewarn_n, kEdgeWarningSteps, RealLe(y, z + kNorthWallExtra), z + kNorthWallExtra - y,
         RealGt(heading, 0) && RealLt(heading, 180)},
        {edgewarn_e, kEdgeWarningSteps, RealGe(x, width - z), x - (width - z),
         RealLt(heading, 90) || RealGt(heading, 270)},
        {edgewarn_s, kSouthEdgeWarningSteps, RealGe(y, height - z), y - (height - z),
         RealGt(heading, 180) && RealLt(heading, 360)},
    };
    for (const Edge& edge : edges)
    {
        if (!edge.inside) continue;
        if (RealEq(Num(self, edge.warning), 0))
        {
            Put(self, edge.warning, 1);
            Set(self, alarm, edge.warnSteps, 5);
        }
        const double wallFriction = kWallFrictionPerPixel * edge.depth;
        if (RealLt(Friction(self), wallFriction) && edge.outwards) Set(self, friction, wallFriction);
        if (RealEq(NumOf(res::oController, tutedge), 1))
        {
            Run(res::DialogFirstEdges, self, self);
            PutOf(res::oController, tutedge, NumOf(res::oController, tutedge) - 1);
        }
    }
}

void HarvestPrompt(CInstance* self)
{
    if (!RealEq(NumOf(res::oController, tutharvestmore), 1)) return;
    const int planet = Int(Var(self, nearest));
    if (!Truth(Call(instance_exists, self, self, planet))) return;
    const double left = NumOf(planet, quantity);
    if (RealEq(NumOf(planet, resource), kPromptResource) && RealGt(left, kPromptLeftAbove) &&
        RealLt(left, kPromptLeftBelow) && RealEq(Num(self, landed), 0))
    {
        Run(res::DialogFirstResource_Cancelled, self, self);
        PutOf(res::oController, tutharvestmore, 0);
    }
}

void GatheringSound(CInstance* self)
{
    if (RealGt(NumOf(res::oController, introAlpha), 0) || RealEq(Num(self, landed), 0)) return;
    const bool gathering = Truth(Call(instance_exists, self, self, res::oGatherRing));
    if (gathering && !Playing(self, res::gather_resources) && RealEq(Real(Global(mute)), 0))
    {
        if (NewAudio(self))
            Call(audio_play_sound, self, self, res::gather_resources, 1, 0);
        else
            Call(sound_play, self, self, res::gather_resources);
    }
    if (!gathering) Stop(self, res::gather_resources);
}

} // namespace

void qbl_Object_oLander_Step_0(CInstance* self, CInstance*)
{
    const bool thrusting = AnyKeyDown(self, kThrustKeys);
    BuildEnginePower(self, thrusting);
    Var(self, distnear) = Call(distance_to_object, self, self, Var(self, nearest));
    if (RealGt(Num(self, distnear), kNearPlanetRange))
        OpenSpaceDrag(self);
    else
        NearPlanet(self);
    BuildTurnSpeed(self);
    SpendSpin(self, turnmomentum, kTurnSpinKept);
    SpendSpin(self, impactmomentum, kImpactSpinKept);
    PullOfBodies(self);
    if (RealGt(Speed(self), kSpeedCap)) Set(self, speed, kSpeedCap);
    RideThePlanet(self);
    ThrusterSound(self, thrusting);
    SoftWalls(self);
    HarvestPrompt(self);
    GatheringSound(self);
}
