// The lander's birth and end: the flight's tuning, its timers and the camera
// target it leaves behind.

#include "game/lander/LanderHazards.h"
#include "game/lander/LanderShared.h"

using namespace lander;

namespace
{
const GameVar startdir = InstanceVar("startdir");
const GameVar startangle = InstanceVar("startangle");
const GameVar startspeed = InstanceVar("startspeed");
const GameVar startx = InstanceVar("startx");
const GameVar starty = InstanceVar("starty");
const GameVar screen_width = InstanceVar("screen_width");
const GameVar screen_height = InstanceVar("screen_height");
const GameVar hitWidth = InstanceVar("hitWidth");
const GameVar xSpawnX = InstanceVar("xSpawnX");
const GameVar xSpawnY = InstanceVar("xSpawnY");
const GameVar camtarg = InstanceVar("camtarg");
const GameVar mass = InstanceVar("mass");
const GameVar fuelcost = InstanceVar("fuelcost");
const GameVar thrust = InstanceVar("thrust");
const GameVar thrustpower = InstanceVar("thrustpower");
const GameVar thrusttop = InstanceVar("thrusttop");
const GameVar baseturnspeed = InstanceVar("baseturnspeed");
const GameVar thrustart = InstanceVar("thrustart");
const GameVar turnspeed = InstanceVar("turnspeed");
const GameVar turnmomentum = InstanceVar("turnmomentum");
const GameVar impactmomentum = InstanceVar("impactmomentum");
const GameVar rot_speed = InstanceVar("rot_speed");
const GameVar diff = InstanceVar("diff");
const GameVar landed = InstanceVar("landed");
const GameVar landsound = InstanceVar("landsound");
const GameVar watersound = InstanceVar("watersound");
const GameVar canthrust = InstanceVar("canthrust");
const GameVar cancollide = InstanceVar("cancollide");
const GameVar canbounce = InstanceVar("canbounce");
const GameVar canpulseoxygen = InstanceVar("canpulseoxygen");
const GameVar canpulsefuel = InstanceVar("canpulsefuel");
const GameVar dis_max = InstanceVar("dis_max");
const GameVar zoomIn = InstanceVar("zoomIn");
const GameVar zoomOut = InstanceVar("zoomOut");
const GameVar tutcount = InstanceVar("tutcount");
const GameVar edgewarn_n = InstanceVar("edgewarn_n");
const GameVar edgewarn_e = InstanceVar("edgewarn_e");
const GameVar edgewarn_s = InstanceVar("edgewarn_s");
const GameVar edgewarn_w = InstanceVar("edgewarn_w");
const GameVar prevhull = InstanceVar("prevhull");
const GameVar freqJunk = InstanceVar("freqJunk");
const GameVar freqComet = InstanceVar("freqComet");
const GameVar junkMult = InstanceVar("junkMult");
const GameVar danger = InstanceVar("danger");
const GameVar grav = InstanceVar("grav");
const GameVar distnear = InstanceVar("distnear");
const GameVar planet = InstanceVar("planet");
const GameVar nearest = InstanceVar("nearest");
const GameVar nearestprev = InstanceVar("nearestprev");
const GameVar nearestbody = InstanceVar("nearestbody");
const GameVar dirx = InstanceVar("dirx");
const GameVar game = GlobalVar("game");
const GameVar smallPhone = GlobalVar("smallPhone");
const GameVar flipped = GlobalVar("flipped");
const GameVar keyA = GlobalVar("keyA");
const GameVar keyLeft = GlobalVar("keyLeft");
const GameVar keyRight = GlobalVar("keyRight");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const FunctionNameRecord& instance_nearest = BuiltIn("instance_nearest");
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");
const FunctionNameRecord& point_direction = BuiltIn("point_direction");
const FunctionNameRecord& virtual_key_add = BuiltIn("virtual_key_add");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_index = BuiltInVar("image_index");
const VariableNameRecord& image_speed = BuiltInVar("image_speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");

// The fixed flights keep Planet X here.
constexpr double kPlanetXFixedX = 12000;
constexpr double kPlanetXFixedY = 3000;

struct FlightTuning
{
    double thrust, thrusttop, baseturnspeed;
};

struct HazardTuning
{
    double freqJunk, freqComet, junkMult;
};

void SetZoom(CInstance* self, int flight)
{
    // Any display class but "small phone" gets the ordinary zooms, so an
    // unexpected value cannot leave the camera without factors.
    const bool smallScreen = RealEq(Real(Global(smallPhone)), 1);
    Put(self, zoomIn, 2);
    if (smallScreen)
        Put(self, zoomOut, flight < 5 ? 1 : 1.55);
    else
        Put(self, zoomOut, flight < 5 ? 0.8 : 1.25);
}

void AddTouchKeys(CInstance* self)
{
    const double w = Num(self, screen_width);
    const double h = Num(self, screen_height);
    const double flip = Real(Global(flipped));
    const bool plain = RealEq(flip, 0);
    if (!plain && !RealEq(flip, 1)) return;
    Global(keyA) = Call(virtual_key_add, self, self, plain ? w / 2 : 0.0, h / 2, w / 2, h / 2, kKeyA);
    Var(self, hitWidth) = GetOf(res::oController, hitWidth);
    const double f = Num(self, hitWidth);
    const double leftX = plain ? 0.0 : w - 2 * f * w;
    const double rightX = plain ? f * w : w - f * w;
    Global(keyLeft) = Call(virtual_key_add, self, self, leftX, h / 2, f * w, h / 2, kKeyLeft);
    Global(keyRight) = Call(virtual_key_add, self, self, rightX, h / 2, f * w, h / 2, kKeyRight);
}

double PlanetXDirection(CInstance* self, int flight)
{
    double targetX = kPlanetXFixedX;
    double targetY = kPlanetXFixedY;
    if (flight > 3)
    {
        targetX = NumOf(res::oGenerationController, xSpawnX);
        targetY = NumOf(res::oGenerationController, xSpawnY);
    }
    // The arrow's heading is worked out in single precision.
    return Real(Call(point_direction, self, self, static_cast<float>(Real(Get(self, xVar))),
                     static_cast<float>(Real(Get(self, yVar))), static_cast<float>(targetX),
                     static_cast<float>(targetY)));
}

} // namespace

void qbl_Object_oLander_Create_0(CInstance* self, CInstance* other)
{
    (void)other;
    const double flight = Real(Global(game));
    const int flightNumber = static_cast<int>(flight);
    Set(self, direction, GetOf(res::oController, startdir));
    Set(self, image_angle, GetOf(res::oController, startangle));
    Set(self, speed, GetOf(res::oController, startspeed));

    Set(self, image_xscale, 0.45);
    Set(self, image_yscale, Get(self, image_xscale));
    Set(self, image_index, 0.0);
    Set(self, image_speed, 0.0);

    Var(self, screen_width) = GetOf(res::oController, screen_width);
    Var(self, screen_height) = GetOf(res::oController, screen_height);

    if (RealLe(flight, 3))
    {
        Set(self, xVar, GetOf(res::oController, startx));
        Set(self, yVar, GetOf(res::oController, starty));
    }

    Put(self, mass, 8);
    Put(self, fuelcost, 0.25);
    const FlightTuning tuning =
        RealGe(flight, 5) ? FlightTuning{0.12, 0.15, 1.5} : FlightTuning{0.08, 0.1, 1};
    Put(self, thrust, tuning.thrust);
    Put(self, thrustpower, tuning.thrust);
    Put(self, thrusttop, tuning.thrusttop);
    Put(self, baseturnspeed, tuning.baseturnspeed);

    Put(self, thrustart, 1);
    Put(self, turnspeed, Num(self, baseturnspeed));
    for (GameVar zeroed : {turnmomentum, impactmomentum, diff, landed, canpulseoxygen, canpulsefuel})
        Put(self, zeroed, 0);
    Put(self, rot_speed, 0.5);
    for (GameVar open : {landsound, watersound, canthrust, cancollide, canbounce})
        Put(self, open, 1);
    Put(self, dis_max, 2000);

    SetZoom(self, RealLt(flight, 5) ? 1 : 5);
    Put(self, tutcount, OnTouchDevice(self) ? 20 : 50);
    for (GameVar warning : {edgewarn_n, edgewarn_e, edgewarn_s, edgewarn_w})
        Put(self, warning, 0);
    Put(self, prevhull, 250);

    HazardTuning hazards{};
    if (RealLe(flight, 3))
        hazards = {6250, 5000, 1};
    else if (RealEq(flight, 4))
        hazards = {3000, 4000, 1.5};
    else if (RealEq(flight, 5))
        hazards = {2000, 3000, 2};
    if (hazards.freqComet > 0)
    {
        Put(self, freqJunk, hazards.freqJunk);
        Put(self, freqComet, hazards.freqComet);
        Put(self, junkMult, hazards.junkMult);
    }
    Put(self, danger, RealLt(flight, 5) ? 1 : 0.33);

    Put(self, grav, 1);
    Set(self, alarm, 61.0, 9);
    Put(self, distnear, 20000);

    const double x = Real(Get(self, xVar));
    const double y = Real(Get(self, yVar));
    const UnitValue nearestPlanet = Call(instance_nearest, self, self, x, y, res::oPlanetParent);
    Var(self, planet) = nearestPlanet;
    Var(self, nearest) = nearestPlanet;
    Var(self, nearestprev) = nearestPlanet;
    Var(self, nearestbody) = Call(instance_nearest, self, self, x, y, res::oGravityBody);

    Put(self, dirx, PlanetXDirection(self, flightNumber));
    if (OnTouchDevice(self)) AddTouchKeys(self);

    if (Truth(Call(instance_exists, self, self, res::oPlanetParent)))
    {
        Var(self, nearest) = Call(instance_nearest, self, self, x, y, res::oPlanetParent);
        Var(self, distnear) = Call(distance_to_object, self, self, Var(self, nearest));
    }

    Set(self, alarm, 10.0, 4);
    Set(self, alarm, 21.0, 10);

    const bool fixedFlight = RealLe(flight, 3);
    const double cometDelay = fixedFlight ? 500 + Real(Call(randomBuiltIn, self, self, 12000))
                                          : LanderHazards_CometDelay(self, self);
    Set(self, alarm, cometDelay, 7);
    const double junkDelay =
        fixedFlight ? 450 + Real(Call(randomBuiltIn, self, self, 2000)) : LanderHazards_JunkDelay(self, self);
    Set(self, alarm, junkDelay, 8);
}

void qbl_Object_oLander_Destroy_0(CInstance* self, CInstance* other)
{
    (void)other;
    Call(instance_create, self, self, Get(self, xVar), Get(self, yVar), res::oCamtarg);
    PutOf(res::oController, camtarg, res::oCamtarg);
}
