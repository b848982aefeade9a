// The flight's director, every 21 steps: the fixed flights' story and
// tutorial triggers by place, the hazard factor by height, the black-hole and
// sun drones by nearness, the restart checkpoint, and giving up the flight
// past the top of the map.

#include <limits>

#include "game/control/SoundKit.h"
#include "game/lander/LanderShared.h"

using namespace lander;

namespace
{
// As a line to climb above, infinity lets any height pass, so such a trigger fires on the
// director's first run that finds its flag set.
constexpr double kNoLine = std::numeric_limits<double>::infinity();
constexpr double kIndicatorReach = 3500;
constexpr double kTopOfMap = 1000;
constexpr double kDirectorPeriod = 21;
constexpr double kCollideReopen = 10;

struct Band
{
    double low, high; // low < x < high; an empty band holds every x
};
constexpr Band kAnyX{-kNoLine, kNoLine};
constexpr Band kMiddle{8000, 16000};
constexpr Band kCentre{10000, 14000};

// A one-shot trigger: the controller's flag, the line to climb above and the
// band of x, then an object made at the lander or a dialog script.
struct Trigger
{
    // Held by reference, so the variable named here must live as long as the table.
    const GameVar& flag;
    double belowY;
    Band band;
    int object; // -1: the script runs instead
    int script;
};

const Trigger kGatedA[] = {
    {var::tutdialog2, 37750, kAnyX, res::oIntroDialog2, -1},
    {var::tutdialog3, 34000, kAnyX, res::oIntroDialogFloating, -1},
    {var::tutdialog4, 23500, kAnyX, res::oIntroDialog_Obstacle, -1},
    {var::Adialog1, 4800, kCentre, -1, res::dialogA1},
};
// Rows are tested independently, not in sequence. A smaller y is higher up, so a climbing ship
// reaches Bdialog4's line at 25000 before Bdialog3's at 20600, and several rows can fire in one
// pass.
const Trigger kFlightB[] = {
    {var::Bdialog1, kNoLine, kAnyX, res::oDialogB1, -1}, {var::Bdialog2, 33400, kAnyX, -1, res::dialogB2},
    {var::Bdialog3, 20600, kMiddle, res::oDialogB3, -1}, {var::Bdialog4, 25000, kAnyX, -1, res::dialogB4},
    {var::Bdialog5, 10900, kMiddle, -1, res::dialogB5},  {var::Bdialog6, 4800, kCentre, -1, res::dialogB6},
};
const Trigger kFlightC[] = {
    {var::Cdialog1, kNoLine, kAnyX, -1, res::dialogC1}, {var::Cdialog2, 33200, kAnyX, -1, res::dialogC2},
    {var::Cdialog3, 27700, kMiddle, -1, res::dialogC3}, {var::Cdialog4, 23700, kMiddle, -1, res::dialogC4},
    {var::Cdialog5, 20300, kAnyX, -1, res::dialogC5},   {var::Cdialog6, 13600, kAnyX, -1, res::dialogC6},
    {var::Cdialog7, 4950, kAnyX, -1, res::dialogC7},
};

// Danger by height: each line reached overwrites the last, so the highest wins.
struct DangerLine
{
    double fractionOfRoom, danger;
};
// The fractions must run from large to small. In a room 40000 high, a ship at y 12000 is past
// 30000, 26400, 20000 and 13200, and ends with 0.6.
const DangerLine kDangerLines[] = {{0.75, 0.9}, {0.66, 0.8}, {0.5, 0.7}, {0.33, 0.6}};

double X(CInstance* i)
{
    return Real(Get(i, builtin::x));
}
double Y(CInstance* i)
{
    return Real(Get(i, builtin::y));
}

// A flag of 1 means the trigger is still waiting; firing sets it to 0.
bool FlagSet(const GameVar& flag)
{
    return RealEq(NumOf(res::oController, flag), 1);
}

void Fire(CInstance* self, CInstance* other, const Trigger& trigger)
{
    const double x = X(self);
    const double y = Y(self);
    // Both the line and the ends of the band are strict: a ship exactly at x 8000 is outside the
    // middle band.
    if (!FlagSet(trigger.flag) || !RealLt(y, trigger.belowY)) return;
    if (!RealLt(trigger.band.low, x) || !RealLt(x, trigger.band.high)) return;
    if (trigger.object >= 0)
        Call(fn::instance_create, self, other, x, y, trigger.object);
    else
        Run(trigger.script, self, other);
    // The flag lives on the controller, not on the ship, so a new lander does not by itself make
    // the dialog run again.
    PutOf(res::oController, trigger.flag, 0);
}

template <size_t N> void FireAll(CInstance* self, CInstance* other, const Trigger (&triggers)[N])
{
    for (const Trigger& trigger : triggers)
        Fire(self, other, trigger);
}

void TutorialA(CInstance* self, CInstance* other)
{
    // Inside the block self is each planet in turn, so the distance is measured from the planet
    // and the dialog appears at the planet. Afterwards self is the lander again.
    WithInstances(
        self, other, res::oPlanet,
        [&]
        {
            if (RealEq(Num(self, var::resource), 3) &&
                RealLt(Real(Call(fn::distance_to_object, self, other, res::oLander)), kIndicatorReach) &&
                FlagSet(var::tutindicator))
            {
                Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y),
                     res::oIntroDialog_Indicator);
                PutOf(res::oController, var::tutindicator, 0);
            }
        });
    if (FlagSet(var::tutdialog1))
    {
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y),
             res::oIntroDialog);
        PutOf(res::oController, var::tutdialog1, 0);
    }
    // The opening dialog holds back the gated triggers while it exists. One created just above
    // already counts, so they wait for a later pass at the earliest.
    if (RealLe(Real(Call(fn::instance_number, self, other, res::oIntroDialog)), 0))
        FireAll(self, other, kGatedA);
}

void DangerByHeight(CInstance* self)
{
    const double height = Real(Get(self, builtin::room_height));
    // Below the lowest line nothing is written, so a ship that sinks back down keeps the danger it
    // last had.
    for (const DangerLine& line : kDangerLines)
        if (RealLt(Y(self), line.fractionOfRoom * height)) Put(self, var::danger, line.danger);
}

// The drone of a body swells as the ship nears it and stops out of range.
void ProximitySound(CInstance* self, CInstance* other, double distance, int sound)
{
    const SoundSystem sounds(self, other);
    const double range = Num(self, var::dis_max);
    const bool muted = !RealEq(Real(Global(global::mute)), 0);
    if (RealGt(distance, range))
    {
        if (sounds.IsPlaying(sound)) sounds.Stop(sound);
        return;
    }
    // The director comes by every 21 steps, so without the playing check it would start another
    // loop on each pass.
    if (!sounds.IsPlaying(sound) && !muted)
    {
        if (sounds.UsesAudio())
            sounds.Start(sound, true);
        else
            Call(fn::sound_loop, self, other, sound);
    }
    // The early return above keeps distance within range, so the volume stays between 0 and 1:
    // with a range of 2000, a distance of 500 gives 0.75 and 2000 gives silence.
    Put(self, var::vol, 1 - distance / range);
    if (sounds.UsesAudio())
        Call(fn::audio_sound_gain, self, other, sound, Var(self, var::vol), 0);
    else
        Call(fn::sound_volume, self, other, sound, Var(self, var::vol));
}

void Drone(CInstance* self, CInstance* other, int body, const GameVar& nearestVar, const GameVar& distanceVar,
           int sound)
{
    // With no such body in the room, the nearest and distance variables keep their old values and
    // the sound is left alone.
    if (!Truth(Call(fn::instance_exists, self, other, body))) return;
    Var(self, nearestVar) =
        Call(fn::instance_nearest, self, other, Get(self, builtin::x), Get(self, builtin::y), body);
    Var(self, distanceVar) = Call(fn::distance_to_object, self, other, Var(self, nearestVar));
    ProximitySound(self, other, Num(self, distanceVar), sound);
}

// Saves the fields that the lander's Create event reads back. Of these, the position is used only
// by flights up to 3.
void SaveCheckpoint(CInstance* self)
{
    SetOf(res::oController, var::startx, Get(self, builtin::x));
    SetOf(res::oController, var::starty, Get(self, builtin::y));
    SetOf(res::oController, var::startangle, Get(self, builtin::image_angle));
    SetOf(res::oController, var::startdir, Get(self, builtin::direction));
    SetOf(res::oController, var::startspeed, Get(self, builtin::speed));
}

// Acts on each director pass while the ship is above the line, so textboxes opened in between are
// closed as well.
void GiveUpAtTheTop(CInstance* self, CInstance* other)
{
    if (!RealLt(Y(self), kTopOfMap)) return;
    // Here self is the textbox, so the call destroys the box and not the ship.
    WithInstances(self, other, res::oTextbox, [&] { Call(fn::instance_destroy, self, other); });
    const SoundSystem sounds(self, other);
    if (sounds.IsPlaying(res::a_thrusters)) sounds.Stop(res::a_thrusters);
    // The end step writes other values to the same variable: 1 for an exploded ship and 10 for
    // empty oxygen.
    PutOf(res::oController, var::doomed, 100);
}

} // namespace

// Story triggers come first, then danger, drones, the hull record and the checkpoint, and last the
// check at the top of the map. The drones rely on dis_max from the Create event.
void qbl_Object_oLander_Alarm_10(CInstance* self, CInstance* other)
{
    const int room = Int(Get(self, builtin::room));
    if (room == res::gameA) TutorialA(self, other);
    if (room == res::gameB) FireAll(self, other, kFlightB);
    if (room == res::gameC) FireAll(self, other, kFlightC);
    // Flight 5 is left out so that its danger of 0.33 is not overwritten by the milder 0.6 to 0.9
    // of the height lines.
    if (RealLt(Real(Global(global::game)), 5)) DangerByHeight(self);
    Drone(self, other, res::oBlackHole, var::nearestblack, var::disblack, res::black_hole);
    Set(self, builtin::alarm, kCollideReopen, 1);
    Drone(self, other, res::oSun, var::nearestsun, var::dissun, res::sun_burning);
    Set(self, builtin::alarm, kCollideReopen, 1);
    // The end step measures a fall of the hull from this record, so its limit of 2000 covers at
    // most the steps since the last pass.
    Var(self, var::prevhull) = GetOf(res::oController, var::hull);
    SaveCheckpoint(self);
    GiveUpAtTheTop(self, other);
    // An alarm fires once and then stays off, so without this line the director would never run
    // again.
    Set(self, builtin::alarm, kDirectorPeriod, 10);
}
