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

// The ship's engine and turning: starting power, the ceiling of its
// build-up, and the resting turn speed (degrees per step).
struct FlightTuning
{
    double thrust, thrusttop, baseturnspeed;
};
constexpr FlightTuning kOrdinaryFlight{0.08, 0.1, 1};
constexpr FlightTuning kFlightZ{0.12, 0.15, 1.5};

// Hazard pacing: steps between junk fields and between comets, and the size
// multiplier of the junk fields.
struct HazardTuning
{
    double freqJunk, freqComet, junkMult;
};
constexpr HazardTuning kHandLaidHazards{6250, 5000, 1};
constexpr HazardTuning kFlightXHazards{3000, 4000, 1.5};
constexpr HazardTuning kFlightZHazards{2000, 3000, 2};

constexpr double kShipScale = 0.45;
constexpr double kShipMass = 8;
constexpr double kFuelCost = 0.25;           // fuel per thrusting step
constexpr double kRightingSpeed = 0.5;       // degrees per step near a planet
constexpr double kMaxDisplayDistance = 2000; // pixels
constexpr double kTouchTutorialSteps = 20;
constexpr double kKeyboardTutorialSteps = 50;
constexpr double kFullHull = 250;
constexpr double kOrdinaryDanger = 1;
constexpr double kFlightZDanger = 0.33;
constexpr double kGravityFactor = 1;
constexpr double kNoPlanetDistance = 20000; // pixels, until one is found

// Camera zooms: close-up, and the far zoom of the ordinary flights and of
// flight Z, on small phones and on other displays.
constexpr double kZoomIn = 2;
constexpr double kSmallPhoneZoomOut = 1;
constexpr double kSmallPhoneZoomOutZ = 1.55;
constexpr double kZoomOut = 0.8;
constexpr double kZoomOutZ = 1.25;

// First firing of the ship's alarms, in steps.
constexpr double kFirstCullSteps = 61;
constexpr double kFirstNearestSteps = 10;
constexpr double kFirstDirectorSteps = 21;
// The hand-laid flights' first comet and first junk field: at least this
// many steps, plus a random share of the spread.
constexpr double kFirstCometSteps = 500;
constexpr double kFirstCometSpread = 12000;
constexpr double kFirstJunkSteps = 450;
constexpr double kFirstJunkSpread = 2000;

void SetZoom(CInstance* self, int flight)
{
    // Any display class but "small phone" gets the ordinary zooms, so an
    // unexpected value cannot leave the camera without factors.
    const bool smallScreen = RealEq(Real(Global(smallPhone)), 1);
    Put(self, zoomIn, kZoomIn);
    if (smallScreen)
        Put(self, zoomOut, flight < 5 ? kSmallPhoneZoomOut : kSmallPhoneZoomOutZ);
    else
        Put(self, zoomOut, flight < 5 ? kZoomOut : kZoomOutZ);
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

    Set(self, image_xscale, kShipScale);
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

    Put(self, mass, kShipMass);
    Put(self, fuelcost, kFuelCost);
    const FlightTuning tuning = RealGe(flight, 5) ? kFlightZ : kOrdinaryFlight;
    Put(self, thrust, tuning.thrust);
    Put(self, thrustpower, tuning.thrust);
    Put(self, thrusttop, tuning.thrusttop);
    Put(self, baseturnspeed, tuning.baseturnspeed);

    Put(self, thrustart, 1);
    Put(self, turnspeed, Num(self, baseturnspeed));
    for (GameVar zeroed : {turnmomentum, impactmomentum, diff, landed, canpulseoxygen, canpulsefuel})
        Put(self, zeroed, 0);
    Put(self, rot_speed, kRightingSpeed);
    for (GameVar open : {landsound, watersound, canthrust, cancollide, canbounce})
        Put(self, open, 1);
    Put(self, dis_max, kMaxDisplayDistance);

    SetZoom(self, RealLt(flight, 5) ? 1 : 5);
    Put(self, tutcount, OnTouchDevice(self) ? kTouchTutorialSteps : kKeyboardTutorialSteps);
    for (GameVar warning : {edgewarn_n, edgewarn_e, edgewarn_s, edgewarn_w})
        Put(self, warning, 0);
    Put(self, prevhull, kFullHull);

    HazardTuning hazards{};
    if (RealLe(flight, 3))
        hazards = kHandLaidHazards;
    else if (RealEq(flight, 4))
        hazards = kFlightXHazards;
    else if (RealEq(flight, 5))
        hazards = kFlightZHazards;
    if (hazards.freqComet > 0)
    {
        Put(self, freqJunk, hazards.freqJunk);
        Put(self, freqComet, hazards.freqComet);
        Put(self, junkMult, hazards.junkMult);
    }
    Put(self, danger, RealLt(flight, 5) ? kOrdinaryDanger : kFlightZDanger);

    Put(self, grav, kGravityFactor);
    Set(self, alarm, kFirstCullSteps, 9);
    Put(self, distnear, kNoPlanetDistance);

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

    Set(self, alarm, kFirstNearestSteps, 4);
    Set(self, alarm, kFirstDirectorSteps, 10);

    const bool fixedFlight = RealLe(flight, 3);
    const double cometDelay =
        fixedFlight ? kFirstCometSteps + Real(Call(randomBuiltIn, self, self, kFirstCometSpread))
                    : LanderHazards_CometDelay(self, self);
    Set(self, alarm, cometDelay, 7);
    const double junkDelay = fixedFlight
                                 ? kFirstJunkSteps + Real(Call(randomBuiltIn, self, self, kFirstJunkSpread))
                                 : LanderHazards_JunkDelay(self, self);
    Set(self, alarm, junkDelay, 8);
}

void qbl_Object_oLander_Destroy_0(CInstance* self, CInstance* other)
{
    (void)other;
    Call(instance_create, self, self, Get(self, xVar), Get(self, yVar), res::oCamtarg);
    PutOf(res::oController, camtarg, res::oCamtarg);
}
