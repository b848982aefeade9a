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

// A comet as it is sent: its mass, scale, speed (pixels per step) and the
// steps until its first alarm.
constexpr double kCometMass = 25;
constexpr double kCometScale = 0.9;
constexpr double kCometSpeed = 12.0;
constexpr double kCometFirstAlarmSteps = 60.0;
// A junk field: its speed (pixels per step) is the least plus a random
// share of the spread; it holds 4 to 12 pieces times the multiplier, spread
// over a square this wide (times the multiplier) drawn back by the offset
// from its point (a pixel short of half, so fields lean a pixel that way).
constexpr double kFieldLeastSpeed = 1;
constexpr double kFieldSpeedSpread = 2;
constexpr double kFieldLeastPieces = 4;
constexpr double kFieldPiecesSpread = 8;
constexpr double kFieldWidth = 250;
constexpr double kFieldCentreOffset = 124;
// Each piece strays from the field's heading (degrees), speed (pixels per
// step) and spin by up to half the spread either way.
constexpr double kJunkPieceHeadingSpread = 10;
constexpr double kJunkPieceSpeedSpread = 0.5;
constexpr double kJunkPieceSpinSpread = 6;
constexpr double kJunkPieceMass = 8;
// A piece's alarms: first firing at the least plus a random share of the
// spread (steps).
constexpr double kJunkPieceAlarm0Least = 55;
constexpr double kJunkPieceAlarm3Least = 5;
constexpr double kJunkPieceAlarmSpread = 10;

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
                      Put(self, mass, kCometMass);
                      Set(self, image_xscale, kCometScale);
                      Set(self, image_yscale, Get(self, image_xscale));
                      Set(self, direction, launch.heading);
                      Set(self, image_angle, Get(self, direction));
                      Set(self, speed, kCometSpeed);
                      Set(self, alarm, kCometFirstAlarmSteps, 0);
                  });
}

void SetUpJunkPiece(CInstance* self, CInstance* other)
{
    Put(self, grav, 1);
    Set(self, direction,
        Num(other, dir) - kJunkPieceHeadingSpread / 2 + Random(self, other, kJunkPieceHeadingSpread));
    Set(self, image_angle, Get(self, direction));
    Set(self, speed,
        Num(other, spd) - kJunkPieceSpeedSpread / 2 + Random(self, other, kJunkPieceSpeedSpread));
    Put(self, rot, Random(self, other, kJunkPieceSpinSpread) - kJunkPieceSpinSpread / 2);
    for (GameVar zeroed : {isvisible, inview, burnup, destroyFlag})
        Put(self, zeroed, 0);
    Put(self, untouched, 1);
    Put(self, mass, kJunkPieceMass);
    Put(self, canhit, 1);
    Set(self, image_speed, 0.0);
    Set(self, alarm, kJunkPieceAlarm0Least + Random(self, other, kJunkPieceAlarmSpread), 0);
    Set(self, alarm, 1.0, 1);
    Set(self, alarm, kJunkPieceAlarm3Least + Random(self, other, kJunkPieceAlarmSpread), 3);
    Set(self, alarm, Real(Call(irandom, self, other, 4)) + 1, 4);
}

void SendJunkField(CInstance* self, CInstance* other)
{
    const Launch launch = ChooseSide(self, other, kFieldMargin);
    Put(self, dir, launch.heading);
    Put(self, fieldX, launch.x);
    Put(self, fieldY, launch.y);
    Put(self, spd, kFieldLeastSpeed + Random(self, other, kFieldSpeedSpread));
    const double mult = Num(self, junkMult);
    const double pieces =
        Real(Call(irandom, self, other, kFieldPiecesSpread * mult)) + kFieldLeastPieces * mult;
    for (int piece = 0; RealLt(piece, pieces); ++piece)
    {
        const double y =
            Num(self, fieldY) + Random(self, other, kFieldWidth * mult) - kFieldCentreOffset * mult;
        const double x =
            Num(self, fieldX) + Random(self, other, kFieldWidth * mult) - kFieldCentreOffset * mult;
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
