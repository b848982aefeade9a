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
const GameVar danger = InstanceVar("danger");
const GameVar dis_max = InstanceVar("dis_max");
const GameVar vol = InstanceVar("vol");
const GameVar nearestblack = InstanceVar("nearestblack");
const GameVar disblack = InstanceVar("disblack");
const GameVar nearestsun = InstanceVar("nearestsun");
const GameVar dissun = InstanceVar("dissun");
const GameVar prevhull = InstanceVar("prevhull");
const GameVar hull = InstanceVar("hull");
const GameVar resource = InstanceVar("resource");
const GameVar startx = InstanceVar("startx");
const GameVar starty = InstanceVar("starty");
const GameVar startangle = InstanceVar("startangle");
const GameVar startdir = InstanceVar("startdir");
const GameVar startspeed = InstanceVar("startspeed");
const GameVar doomed = InstanceVar("doomed");
const GameVar tutindicator = InstanceVar("tutindicator");
const GameVar tutdialog1 = InstanceVar("tutdialog1");
const GameVar tutdialog2 = InstanceVar("tutdialog2");
const GameVar tutdialog3 = InstanceVar("tutdialog3");
const GameVar tutdialog4 = InstanceVar("tutdialog4");
const GameVar Adialog1 = InstanceVar("Adialog1");
const GameVar Bdialog1 = InstanceVar("Bdialog1");
const GameVar Bdialog2 = InstanceVar("Bdialog2");
const GameVar Bdialog3 = InstanceVar("Bdialog3");
const GameVar Bdialog4 = InstanceVar("Bdialog4");
const GameVar Bdialog5 = InstanceVar("Bdialog5");
const GameVar Bdialog6 = InstanceVar("Bdialog6");
const GameVar Cdialog1 = InstanceVar("Cdialog1");
const GameVar Cdialog2 = InstanceVar("Cdialog2");
const GameVar Cdialog3 = InstanceVar("Cdialog3");
const GameVar Cdialog4 = InstanceVar("Cdialog4");
const GameVar Cdialog5 = InstanceVar("Cdialog5");
const GameVar Cdialog6 = InstanceVar("Cdialog6");
const GameVar Cdialog7 = InstanceVar("Cdialog7");
const GameVar game = GlobalVar("game");
const GameVar mute = GlobalVar("mute");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& instance_nearest = BuiltIn("instance_nearest");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");
const FunctionNameRecord& audio_sound_gain = BuiltIn("audio_sound_gain");
const FunctionNameRecord& sound_loop = BuiltIn("sound_loop");
const FunctionNameRecord& sound_volume = BuiltIn("sound_volume");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& roomVar = BuiltInVar("room");
const VariableNameRecord& room_height = BuiltInVar("room_height");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");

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
    const GameVar& flag;
    double belowY;
    Band band;
    int object; // -1: the script runs instead
    int script;
};

const Trigger kGatedA[] = {
    {tutdialog2, 37750, kAnyX, res::oIntroDialog2, -1},
    {tutdialog3, 34000, kAnyX, res::oIntroDialogFloating, -1},
    {tutdialog4, 23500, kAnyX, res::oIntroDialog_Obstacle, -1},
    {Adialog1, 4800, kCentre, -1, res::dialogA1},
};
const Trigger kFlightB[] = {
    {Bdialog1, kNoLine, kAnyX, res::oDialogB1, -1}, {Bdialog2, 33400, kAnyX, -1, res::dialogB2},
    {Bdialog3, 20600, kMiddle, res::oDialogB3, -1}, {Bdialog4, 25000, kAnyX, -1, res::dialogB4},
    {Bdialog5, 10900, kMiddle, -1, res::dialogB5},  {Bdialog6, 4800, kCentre, -1, res::dialogB6},
};
const Trigger kFlightC[] = {
    {Cdialog1, kNoLine, kAnyX, -1, res::dialogC1}, {Cdialog2, 33200, kAnyX, -1, res::dialogC2},
    {Cdialog3, 27700, kMiddle, -1, res::dialogC3}, {Cdialog4, 23700, kMiddle, -1, res::dialogC4},
    {Cdialog5, 20300, kAnyX, -1, res::dialogC5},   {Cdialog6, 13600, kAnyX, -1, res::dialogC6},
    {Cdialog7, 4950, kAnyX, -1, res::dialogC7},
};

// Danger by height: each line reached overwrites the last, so the highest wins.
struct DangerLine
{
    double fractionOfRoom, danger;
};
const DangerLine kDangerLines[] = {{0.75, 0.9}, {0.66, 0.8}, {0.5, 0.7}, {0.33, 0.6}};

double X(CInstance* i)
{
    return Real(Get(i, xVar));
}
double Y(CInstance* i)
{
    return Real(Get(i, yVar));
}

bool FlagSet(const GameVar& flag)
{
    return RealEq(NumOf(res::oController, flag), 1);
}

void Fire(CInstance* self, CInstance* other, const Trigger& trigger)
{
    const double x = X(self);
    const double y = Y(self);
    if (!FlagSet(trigger.flag) || !RealLt(y, trigger.belowY)) return;
    if (!RealLt(trigger.band.low, x) || !RealLt(x, trigger.band.high)) return;
    if (trigger.object >= 0)
        Call(instance_create, self, other, x, y, trigger.object);
    else
        Run(trigger.script, self, other);
    PutOf(res::oController, trigger.flag, 0);
}

template <size_t N> void FireAll(CInstance* self, CInstance* other, const Trigger (&triggers)[N])
{
    for (const Trigger& trigger : triggers)
        Fire(self, other, trigger);
}

void TutorialA(CInstance* self, CInstance* other)
{
    WithInstances(
        self, other, res::oPlanet,
        [&]
        {
            if (RealEq(Num(self, resource), 3) &&
                RealLt(Real(Call(distance_to_object, self, other, res::oLander)), kIndicatorReach) &&
                FlagSet(tutindicator))
            {
                Call(instance_create, self, other, Get(self, xVar), Get(self, yVar),
                     res::oIntroDialog_Indicator);
                PutOf(res::oController, tutindicator, 0);
            }
        });
    if (FlagSet(tutdialog1))
    {
        Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), res::oIntroDialog);
        PutOf(res::oController, tutdialog1, 0);
    }
    if (RealLe(Real(Call(instance_number, self, other, res::oIntroDialog)), 0)) FireAll(self, other, kGatedA);
}

void DangerByHeight(CInstance* self)
{
    const double height = Real(Get(self, room_height));
    for (const DangerLine& line : kDangerLines)
        if (RealLt(Y(self), line.fractionOfRoom * height)) Put(self, danger, line.danger);
}

// The drone of a body swells as the ship nears it and stops out of range.
void ProximitySound(CInstance* self, CInstance* other, double distance, int sound)
{
    const SoundSystem sounds(self, other);
    const double range = Num(self, dis_max);
    const bool muted = !RealEq(Real(Global(mute)), 0);
    if (RealGt(distance, range))
    {
        if (sounds.IsPlaying(sound)) sounds.Stop(sound);
        return;
    }
    if (!sounds.IsPlaying(sound) && !muted)
    {
        if (sounds.UsesAudio())
            sounds.Start(sound, true);
        else
            Call(sound_loop, self, other, sound);
    }
    Put(self, vol, 1 - distance / range);
    if (sounds.UsesAudio())
        Call(audio_sound_gain, self, other, sound, Var(self, vol), 0);
    else
        Call(sound_volume, self, other, sound, Var(self, vol));
}

void Drone(CInstance* self, CInstance* other, int body, const GameVar& nearestVar, const GameVar& distanceVar,
           int sound)
{
    if (!Truth(Call(instance_exists, self, other, body))) return;
    Var(self, nearestVar) = Call(instance_nearest, self, other, Get(self, xVar), Get(self, yVar), body);
    Var(self, distanceVar) = Call(distance_to_object, self, other, Var(self, nearestVar));
    ProximitySound(self, other, Num(self, distanceVar), sound);
}

void SaveCheckpoint(CInstance* self)
{
    SetOf(res::oController, startx, Get(self, xVar));
    SetOf(res::oController, starty, Get(self, yVar));
    SetOf(res::oController, startangle, Get(self, image_angle));
    SetOf(res::oController, startdir, Get(self, direction));
    SetOf(res::oController, startspeed, Get(self, speed));
}

void GiveUpAtTheTop(CInstance* self, CInstance* other)
{
    if (!RealLt(Y(self), kTopOfMap)) return;
    WithInstances(self, other, res::oTextbox, [&] { Call(instance_destroy, self, other); });
    const SoundSystem sounds(self, other);
    if (sounds.IsPlaying(res::a_thrusters)) sounds.Stop(res::a_thrusters);
    PutOf(res::oController, doomed, 100);
}

} // namespace

void qbl_Object_oLander_Alarm_10(CInstance* self, CInstance* other)
{
    const int room = Int(Get(self, roomVar));
    if (room == res::gameA) TutorialA(self, other);
    if (room == res::gameB) FireAll(self, other, kFlightB);
    if (room == res::gameC) FireAll(self, other, kFlightC);
    if (RealLt(Real(Global(game)), 5)) DangerByHeight(self);
    Drone(self, other, res::oBlackHole, nearestblack, disblack, res::black_hole);
    Set(self, alarm, kCollideReopen, 1);
    Drone(self, other, res::oSun, nearestsun, dissun, res::sun_burning);
    Set(self, alarm, kCollideReopen, 1);
    Var(self, prevhull) = GetOf(res::oController, hull);
    SaveCheckpoint(self);
    GiveUpAtTheTop(self, other);
    Set(self, alarm, kDirectorPeriod, 10);
}
