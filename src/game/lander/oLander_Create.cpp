// The lander's birth and end: the flight's tuning, its timers and the camera
// target it leaves behind.

#include "game/lander/LanderHazards.h"
#include "game/lander/LanderShared.h"

using namespace lander;

namespace
{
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
// The comet and junk delays are multiplied by this factor, so 0.33 cuts the waits to about a
// third.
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

// The flight number matters only by which side of 5 it falls on, which is why the caller passes
// just 1 or 5.
void SetZoom(CInstance* self, int flight)
{
    // Any display class but "small phone" gets the ordinary zooms, so an
    // unexpected value cannot leave the camera without factors.
    const bool smallScreen = RealEq(Real(Global(global::smallPhone)), 1);
    Put(self, var::zoomIn, kZoomIn);
    if (smallScreen)
        Put(self, var::zoomOut, flight < 5 ? kSmallPhoneZoomOut : kSmallPhoneZoomOutZ);
    else
        Put(self, var::zoomOut, flight < 5 ? kZoomOut : kZoomOutZ);
}

void AddTouchKeys(CInstance* self)
{
    const double w = Num(self, var::screen_width);
    const double h = Num(self, var::screen_height);
    const double flip = Real(Global(global::flipped));
    const bool plain = RealEq(flip, 0);
    // A flipped value other than 0 or 1 adds no keys and leaves the three key globals as they
    // were.
    if (!plain && !RealEq(flip, 1)) return;
    Global(global::keyA) =
        Call(fn::virtual_key_add, self, self, plain ? w / 2 : 0.0, h / 2, w / 2, h / 2, kKeyA);
    Var(self, var::hitWidth) = GetOf(res::oController, var::hitWidth);
    const double f = Num(self, var::hitWidth);
    const double leftX = plain ? 0.0 : w - 2 * f * w;
    const double rightX = plain ? f * w : w - f * w;
    Global(global::keyLeft) = Call(fn::virtual_key_add, self, self, leftX, h / 2, f * w, h / 2, kKeyLeft);
    Global(global::keyRight) = Call(fn::virtual_key_add, self, self, rightX, h / 2, f * w, h / 2, kKeyRight);
}

// Reads the ship's own position, so that must be final before the call. Above flight 3 the target
// comes from the generation controller, whose spawn point must already be set.
double PlanetXDirection(CInstance* self, int flight)
{
    double targetX = kPlanetXFixedX;
    double targetY = kPlanetXFixedY;
    if (flight > 3)
    {
        targetX = NumOf(res::oGenerationController, var::xSpawnX);
        targetY = NumOf(res::oGenerationController, var::xSpawnY);
    }
    // The arrow's heading is worked out in single precision.
    return Real(Call(fn::point_direction, self, self, static_cast<float>(Real(Get(self, builtin::x))),
                     static_cast<float>(Real(Get(self, builtin::y))), static_cast<float>(targetX),
                     static_cast<float>(targetY)));
}

} // namespace

void qbl_Object_oLander_Create_0(CInstance* self, CInstance* other)
{
    (void)other;
    const double flight = Real(Global(global::game));
    const int flightNumber = static_cast<int>(flight);
    // The director saves its checkpoint into these same controller fields, so a lander created
    // after a restart takes up the saved heading, tilt and speed.
    Set(self, builtin::direction, GetOf(res::oController, var::startdir));
    Set(self, builtin::image_angle, GetOf(res::oController, var::startangle));
    Set(self, builtin::speed, GetOf(res::oController, var::startspeed));

    Set(self, builtin::image_xscale, kShipScale);
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    Set(self, builtin::image_index, 0.0);
    Set(self, builtin::image_speed, 0.0);

    // Copied early because AddTouchKeys reads the screen size from the ship, not from the
    // controller.
    Var(self, var::screen_width) = GetOf(res::oController, var::screen_width);
    Var(self, var::screen_height) = GetOf(res::oController, var::screen_height);

    // Only flights up to 3 take their position from the controller; in later flights the ship
    // stays where it was created.
    if (RealLe(flight, 3))
    {
        Set(self, builtin::x, GetOf(res::oController, var::startx));
        Set(self, builtin::y, GetOf(res::oController, var::starty));
    }

    Put(self, var::mass, kShipMass);
    Put(self, var::fuelcost, kFuelCost);
    const FlightTuning tuning = RealGe(flight, 5) ? kFlightZ : kOrdinaryFlight;
    Put(self, var::thrust, tuning.thrust);
    Put(self, var::thrustpower, tuning.thrust);
    Put(self, var::thrusttop, tuning.thrusttop);
    Put(self, var::baseturnspeed, tuning.baseturnspeed);

    Put(self, var::thrustart, 1);
    // Read back from baseturnspeed, so this must follow the tuning above.
    Put(self, var::turnspeed, Num(self, var::baseturnspeed));
    for (GameVar zeroed : {var::turnmomentum, var::impactmomentum, var::diff, var::landed,
                           var::canpulseoxygen, var::canpulsefuel})
        Put(self, zeroed, 0);
    Put(self, var::rot_speed, kRightingSpeed);
    // These begin at 1, meaning allowed. The collision events clear landsound, watersound and
    // canbounce once they have acted on them.
    for (GameVar open : {var::landsound, var::watersound, var::canthrust, var::cancollide, var::canbounce})
        Put(self, open, 1);
    Put(self, var::dis_max, kMaxDisplayDistance);

    SetZoom(self, RealLt(flight, 5) ? 1 : 5);
    Put(self, var::tutcount, OnTouchDevice(self) ? kTouchTutorialSteps : kKeyboardTutorialSteps);
    for (GameVar warning : {var::edgewarn_n, var::edgewarn_e, var::edgewarn_s, var::edgewarn_w})
        Put(self, warning, 0);
    // The end step restores the hull if it falls more than 2000 below this value. It stands in
    // until the director first records the controller's real hull, 21 steps from now.
    Put(self, var::prevhull, kFullHull);

    // Starts zeroed so that a flight matching none of the cases can be told apart below by its
    // zero comet period.
    HazardTuning hazards{};
    if (RealLe(flight, 3))
        hazards = kHandLaidHazards;
    else if (RealEq(flight, 4))
        hazards = kFlightXHazards;
    else if (RealEq(flight, 5))
        hazards = kFlightZHazards;
    if (hazards.freqComet > 0)
    {
        Put(self, var::freqJunk, hazards.freqJunk);
        Put(self, var::freqComet, hazards.freqComet);
        Put(self, var::junkMult, hazards.junkMult);
    }
    // Must be set, along with the hazard periods, before the first comet and junk delays are
    // worked out below, since those multiply by it.
    Put(self, var::danger, RealLt(flight, 5) ? kOrdinaryDanger : kFlightZDanger);

    Put(self, var::grav, kGravityFactor);
    Set(self, builtin::alarm, kFirstCullSteps, 9);
    Put(self, var::distnear, kNoPlanetDistance);

    // Read only now, after the fixed flights have moved the ship to its starting place; the
    // searches below depend on it.
    const double x = Real(Get(self, builtin::x));
    const double y = Real(Get(self, builtin::y));
    const UnitValue nearestPlanet = Call(fn::instance_nearest, self, self, x, y, res::oPlanetParent);
    // The three planet variables begin on the same instance. When the room has no planet,
    // instance_nearest gives noone, not a usable instance.
    Var(self, var::planet) = nearestPlanet;
    Var(self, var::nearest) = nearestPlanet;
    Var(self, var::nearestprev) = nearestPlanet;
    Var(self, var::nearestbody) = Call(fn::instance_nearest, self, self, x, y, res::oGravityBody);

    Put(self, var::dirx, PlanetXDirection(self, flightNumber));
    if (OnTouchDevice(self)) AddTouchKeys(self);

    // Without a planet, distnear keeps the 20000 set above. The distance found here runs between
    // the edges of the bounding boxes, not between centres, so it is 0 on contact.
    if (Truth(Call(fn::instance_exists, self, self, res::oPlanetParent)))
    {
        Var(self, var::nearest) = Call(fn::instance_nearest, self, self, x, y, res::oPlanetParent);
        Var(self, var::distnear) = Call(fn::distance_to_object, self, self, Var(self, var::nearest));
    }

    Set(self, builtin::alarm, kFirstNearestSteps, 4);
    // Starts the director, which then re-arms this alarm itself.
    Set(self, builtin::alarm, kFirstDirectorSteps, 10);

    const bool fixedFlight = RealLe(flight, 3);
    // Fixed flights wait 500 to 12500 steps for a comet. Otherwise the period and danger decide:
    // flight 4 waits 4000 to 12000 steps, flight 5 about 990 to 2970.
    const double cometDelay = fixedFlight
                                  ? kFirstCometSteps + Real(Call(fn::random, self, self, kFirstCometSpread))
                                  : LanderHazards_CometDelay(self, self);
    Set(self, builtin::alarm, cometDelay, 7);
    // Fixed flights wait 450 to 2450 steps for junk; flight 4 waits up to 3000, and flight 5 up to
    // about 660, with a floor of one step.
    const double junkDelay = fixedFlight
                                 ? kFirstJunkSteps + Real(Call(fn::random, self, self, kFirstJunkSpread))
                                 : LanderHazards_JunkDelay(self, self);
    Set(self, builtin::alarm, junkDelay, 8);
}

// Runs when the end step blows the ship up, and leaves an object at its last position for the
// camera.
void qbl_Object_oLander_Destroy_0(CInstance* self, CInstance* other)
{
    (void)other;
    Call(fn::instance_create, self, self, Get(self, builtin::x), Get(self, builtin::y), res::oCamtarg);
    // This stores the object's index, not the id of the instance just created, so whatever reads
    // it finds the target by its object type.
    PutOf(res::oController, var::camtarg, res::oCamtarg);
}
