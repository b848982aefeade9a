// The lander's hazard timers: a comet (alarm 7) or a field of space junk
// (alarm 8) sent from just outside one side of the view, roughly across it,
// then the timer re-armed with a delay that shrinks with the danger factor.
// Nothing is sent in the top 4000 pixels of the map, and nothing more once
// Planet X is terraformed.

#include "game/lander/LanderHazards.h"
#include "game/lander/LanderShared.h"

namespace
{
const GameVar freqComet = InstanceVar("freqComet");
const GameVar freqJunk = InstanceVar("freqJunk");
const GameVar junkMult = InstanceVar("junkMult");
const GameVar danger = InstanceVar("danger");
const GameVar dir = InstanceVar("dir");
const GameVar spd = InstanceVar("spd");
const GameVar fieldX = InstanceVar("junkx");
const GameVar fieldY = InstanceVar("junky");
const GameVar res_completed = InstanceVar("res_completed");
const GameVar mass = InstanceVar("mass");
const GameVar grav = InstanceVar("grav");
const GameVar rot = InstanceVar("rot");
const GameVar isvisible = InstanceVar("isvisible");
const GameVar inview = InstanceVar("inview");
const GameVar untouched = InstanceVar("untouched");
const GameVar burnup = InstanceVar("burnup");
const GameVar canhit = InstanceVar("canhit");
const GameVar destroyFlag = InstanceVar("destroy");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_speed = BuiltInVar("image_speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& view_xview = BuiltInVar("view_xview");
const VariableNameRecord& view_yview = BuiltInVar("view_yview");
const VariableNameRecord& view_wview = BuiltInVar("view_wview");
const VariableNameRecord& view_hview = BuiltInVar("view_hview");

constexpr double kQuietTop = 4000;
constexpr double kCometMargin = 200;
constexpr double kFieldMargin = 300;

double Random(CInstance* self, CInstance* other, double bound)
{
    return Real(Call(randomBuiltIn, self, other, bound));
}

bool Cleared()
{
    return RealEq(NumOf(res::oController, res_completed), 1);
}

struct Launch
{
    double x, y, heading;
};

// A side of the view by irandom(3), a point in the middle half of it M
// pixels outside, and a heading within 40 degrees of straight across.
Launch ChooseSide(CInstance* self, CInstance* other, double margin)
{
    const double left = Real(Get(self, view_xview, 0));
    const double top = Real(Get(self, view_yview, 0));
    const double width = Real(Get(self, view_wview, 0));
    const double height = Real(Get(self, view_hview, 0));
    Launch launch{};
    switch (Int(Call(irandom, self, other, 3)))
    {
    case 0:
        launch.x = left + width / 4 + Random(self, other, width / 2);
        launch.y = top - margin;
        launch.heading = 230 + Random(self, other, 80);
        break;
    case 1:
        launch.x = left + width / 4 + Random(self, other, width / 2);
        launch.y = top + height + margin;
        launch.heading = 50 + Random(self, other, 80);
        break;
    case 2:
        launch.x = left - margin;
        launch.y = top + height / 4 + Random(self, other, height / 2);
        launch.heading = 320 + Random(self, other, 80);
        break;
    default:
        launch.x = left + width + margin;
        launch.y = top + height / 4 + Random(self, other, height / 2);
        launch.heading = 140 + Random(self, other, 80);
        break;
    }
    return launch;
}

bool BelowTheQuietTop(CInstance* self)
{
    return RealGt(Real(Get(self, yVar)), kQuietTop);
}

void SendComet(CInstance* self, CInstance* other)
{
    const Launch launch = ChooseSide(self, other, kCometMargin);
    const int comet = Int(Call(instance_create, self, other, launch.x, launch.y, res::oComet));
    WithInstances(self, other, comet,
                  [&]
                  {
                      Put(self, mass, 25);
                      Set(self, image_xscale, 0.9);
                      Set(self, image_yscale, Get(self, image_xscale));
                      Set(self, direction, launch.heading);
                      Set(self, image_angle, Get(self, direction));
                      Set(self, speed, 12.0);
                      Set(self, alarm, 60.0, 0);
                  });
}

void SetUpJunkPiece(CInstance* self, CInstance* other)
{
    Put(self, grav, 1);
    Set(self, direction, Num(other, dir) - 5 + Random(self, other, 10));
    Set(self, image_angle, Get(self, direction));
    Set(self, speed, Num(other, spd) - 0.25 + Random(self, other, 0.5));
    Put(self, rot, Random(self, other, 6) - 3);
    for (GameVar zeroed : {isvisible, inview, burnup, destroyFlag})
        Put(self, zeroed, 0);
    Put(self, untouched, 1);
    Put(self, mass, 8);
    Put(self, canhit, 1);
    Set(self, image_speed, 0.0);
    Set(self, alarm, 55 + Random(self, other, 10), 0);
    Set(self, alarm, 1.0, 1);
    Set(self, alarm, 5 + Random(self, other, 10), 3);
    Set(self, alarm, Real(Call(irandom, self, other, 4)) + 1, 4);
}

void SendJunkField(CInstance* self, CInstance* other)
{
    const Launch launch = ChooseSide(self, other, kFieldMargin);
    Put(self, dir, launch.heading);
    Put(self, fieldX, launch.x);
    Put(self, fieldY, launch.y);
    Put(self, spd, 1 + Random(self, other, 2));
    const double mult = Num(self, junkMult);
    const double pieces = Real(Call(irandom, self, other, 8 * mult)) + 4 * mult;
    for (int piece = 0; RealLt(piece, pieces); ++piece)
    {
        const double y = Num(self, fieldY) + Random(self, other, 250 * mult) - 124 * mult;
        const double x = Num(self, fieldX) + Random(self, other, 250 * mult) - 124 * mult;
        const int junk = Int(Call(instance_create, self, other, x, y, res::oSpaceJunk));
        WithInstances(self, other, junk, [&] { SetUpJunkPiece(self, other); });
    }
}

} // namespace

double LanderHazards_JunkDelay(CInstance* self, CInstance* other)
{
    // A delay under half a step would round to 0, which switches the alarm
    // off for the rest of the flight; the next field comes a step later.
    const double delay = Random(self, other, Num(self, freqJunk)) * Num(self, danger);
    return delay < 1 ? 1 : delay;
}

double LanderHazards_CometDelay(CInstance* self, CInstance* other)
{
    const double period = Num(self, freqComet);
    return (period + Random(self, other, 2 * period)) * Num(self, danger);
}

void qbl_Object_oLander_Alarm_7(CInstance* self, CInstance* other)
{
    if (Cleared()) return;
    if (BelowTheQuietTop(self)) SendComet(self, other);
    Set(self, alarm, LanderHazards_CometDelay(self, other), 7);
}

void qbl_Object_oLander_Alarm_8(CInstance* self, CInstance* other)
{
    if (Cleared()) return;
    if (BelowTheQuietTop(self)) SendJunkField(self, other);
    Set(self, alarm, LanderHazards_JunkDelay(self, other), 8);
}
