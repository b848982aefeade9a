// The lander's hazard timers: a comet (alarm 7) or a field of space junk
// (alarm 8) sent from just outside one side of the view, roughly across it,
// then the timer re-armed with a delay that shrinks with the danger factor.
// Nothing is sent in the top 4000 pixels of the map, and nothing more once
// Planet X is terraformed.

#include "game/lander/LanderHazards.h"
#include "game/lander/LanderShared.h"

namespace
{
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
    return Real(Call(fn::random, self, other, bound));
}

bool Cleared()
{
    return RealEq(NumOf(res::oController, var::res_completed), 1);
}

struct Launch
{
    double x, y, heading;
};

// A side of the view by irandom(3), a point in the middle half of it M
// pixels outside, and a heading within 40 degrees of straight across.
Launch ChooseSide(CInstance* self, CInstance* other, double margin)
{
    const double left = Real(Get(self, builtin::view_xview, 0));
    const double top = Real(Get(self, builtin::view_yview, 0));
    const double width = Real(Get(self, builtin::view_wview, 0));
    const double height = Real(Get(self, builtin::view_hview, 0));
    Launch launch{};
    switch (Int(Call(fn::irandom, self, other, 3)))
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
    return RealGt(Real(Get(self, builtin::y)), kQuietTop);
}

void SendComet(CInstance* self, CInstance* other)
{
    const Launch launch = ChooseSide(self, other, kCometMargin);
    const int comet = Int(Call(fn::instance_create, self, other, launch.x, launch.y, res::oComet));
    WithInstances(self, other, comet,
                  [&]
                  {
                      Put(self, var::mass, kCometMass);
                      Set(self, builtin::image_xscale, kCometScale);
                      Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
                      Set(self, builtin::direction, launch.heading);
                      Set(self, builtin::image_angle, Get(self, builtin::direction));
                      Set(self, builtin::speed, kCometSpeed);
                      Set(self, builtin::alarm, kCometFirstAlarmSteps, 0);
                  });
}

void SetUpJunkPiece(CInstance* self, CInstance* other)
{
    Put(self, var::grav, 1);
    Set(self, builtin::direction,
        Num(other, var::dir) - kJunkPieceHeadingSpread / 2 + Random(self, other, kJunkPieceHeadingSpread));
    Set(self, builtin::image_angle, Get(self, builtin::direction));
    Set(self, builtin::speed,
        Num(other, var::spd) - kJunkPieceSpeedSpread / 2 + Random(self, other, kJunkPieceSpeedSpread));
    Put(self, var::rot, Random(self, other, kJunkPieceSpinSpread) - kJunkPieceSpinSpread / 2);
    for (GameVar zeroed : {var::isvisible, var::inview, var::burnup, var::destroy})
        Put(self, zeroed, 0);
    Put(self, var::untouched, 1);
    Put(self, var::mass, kJunkPieceMass);
    Put(self, var::canhit, 1);
    Set(self, builtin::image_speed, 0.0);
    Set(self, builtin::alarm, kJunkPieceAlarm0Least + Random(self, other, kJunkPieceAlarmSpread), 0);
    Set(self, builtin::alarm, 1.0, 1);
    Set(self, builtin::alarm, kJunkPieceAlarm3Least + Random(self, other, kJunkPieceAlarmSpread), 3);
    Set(self, builtin::alarm, Real(Call(fn::irandom, self, other, 4)) + 1, 4);
}

void SendJunkField(CInstance* self, CInstance* other)
{
    const Launch launch = ChooseSide(self, other, kFieldMargin);
    Put(self, var::dir, launch.heading);
    Put(self, var::junkx, launch.x);
    Put(self, var::junky, launch.y);
    Put(self, var::spd, kFieldLeastSpeed + Random(self, other, kFieldSpeedSpread));
    const double mult = Num(self, var::junkMult);
    const double pieces =
        Real(Call(fn::irandom, self, other, kFieldPiecesSpread * mult)) + kFieldLeastPieces * mult;
    for (int piece = 0; RealLt(piece, pieces); ++piece)
    {
        const double y =
            Num(self, var::junky) + Random(self, other, kFieldWidth * mult) - kFieldCentreOffset * mult;
        const double x =
            Num(self, var::junkx) + Random(self, other, kFieldWidth * mult) - kFieldCentreOffset * mult;
        const int junk = Int(Call(fn::instance_create, self, other, x, y, res::oSpaceJunk));
        WithInstances(self, other, junk, [&] { SetUpJunkPiece(self, other); });
    }
}

} // namespace

double LanderHazards_JunkDelay(CInstance* self, CInstance* other)
{
    // A delay under half a step would round to 0, which switches the alarm
    // off for the rest of the flight; the next field comes a step later.
    const double delay = Random(self, other, Num(self, var::freqJunk)) * Num(self, var::danger);
    return delay < 1 ? 1 : delay;
}

double LanderHazards_CometDelay(CInstance* self, CInstance* other)
{
    const double period = Num(self, var::freqComet);
    return (period + Random(self, other, 2 * period)) * Num(self, var::danger);
}

void qbl_Object_oLander_Alarm_7(CInstance* self, CInstance* other)
{
    if (Cleared()) return;
    if (BelowTheQuietTop(self)) SendComet(self, other);
    Set(self, builtin::alarm, LanderHazards_CometDelay(self, other), 7);
}

void qbl_Object_oLander_Alarm_8(CInstance* self, CInstance* other)
{
    if (Cleared()) return;
    if (BelowTheQuietTop(self)) SendJunkField(self, other);
    Set(self, builtin::alarm, LanderHazards_JunkDelay(self, other), 8);
}
