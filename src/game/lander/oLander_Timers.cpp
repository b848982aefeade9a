// The lander's timers: the survey tick (nearest planet, Planet X arrow,
// background colour, hull damage, oxygen, the controls hint), the clean-up
// below the ship, and the small timers that re-open the events' gates.

#include "game/lander/LanderShared.h"

using namespace lander;

namespace
{
// The kinds the clean-up removes far below the ship, in the order it visits
// them (planets, suns and water stay: gravity and landings need them).
const int kCulledBelow[] = {
    res::oBlackHole, res::oObstacle,        res::oObstacleBG,         res::oResource,   res::oMoon,
    res::oSpaceJunk, res::oSpaceJunkSingle, res::oSpawnAsteroidField, res::oSpawnComet, res::oAlien};
constexpr double kCullDepth = 5000;

// How often the ship looks for its nearest planet and refreshes what depends
// on it, and how soon a newly nearest planet's own alarm fires (steps).
constexpr double kNearestEverySteps = 10;
constexpr double kNewNearestAlarmSteps = 20;
constexpr double kCullEverySteps = 121;
// While the ship still touches what closed a sound gate, the gate is tried
// again after this many steps.
constexpr double kGateRetrySteps = 20;
// Background tints near a sun or a black hole (red, green, blue) and the
// bounding-box distances (pixels) within which they apply.
constexpr double kSunTintRange = 400;
constexpr double kSunTint[3] = {130, 0, 35};
constexpr double kBlackHoleTintRange = 1000;
constexpr double kBlackHoleTint[3] = {15, 0, 45};
// Slag falls within this square around the ship (pixels: a random offset
// from minus half to plus half).
constexpr double kSlagSpread = 10;
// Oxygen breathed each time the nearest-planet alarm fires while flying.
constexpr double kOxygenPerBreath = 0.875;
// Flight A's controls hint shows while the ship is still this low (room y,
// on touch devices and on keyboards).
constexpr double kTouchHintBelowY = 38500;
constexpr double kKeyboardHintBelowY = 39000;

double X(CInstance* self)
{
    return Real(Get(self, builtin::x));
}
double Y(CInstance* self)
{
    return Real(Get(self, builtin::y));
}

void FindNearest(CInstance* self)
{
    if (!Truth(Call(fn::instance_exists, self, self, res::oPlanetParent))) return;
    Var(self, var::nearestprev) = Var(self, var::nearest);
    Var(self, var::nearest) = Call(fn::instance_nearest, self, self, X(self), Y(self), res::oPlanetParent);
    Var(self, var::nearestbody) = Call(fn::instance_nearest, self, self, X(self), Y(self), res::oGravityBody);
    if (Int(Var(self, var::nearest)) != Int(Var(self, var::nearestprev)))
        SetOf(Int(Var(self, var::nearest)), builtin::alarm, ScriptValue::Real(kNewNearestAlarmSteps), 0);
}

void PointToPlanetX(CInstance* self)
{
    double targetX = kPlanetXFixedX;
    double targetY = kPlanetXFixedY;
    if (!RealLe(Real(Global(global::game)), 3))
    {
        targetX = NumOf(res::oGenerationController, var::xSpawnX);
        targetY = NumOf(res::oGenerationController, var::xSpawnY);
    }
    double heading = Real(Call(fn::point_direction, self, self, X(self), Y(self), targetX, targetY));
    if (RealGt(heading, 180) && RealLt(heading, 270)) heading = 180;
    if (RealGt(heading, 270)) heading = 0;
    Put(self, var::dirx, heading);
}

void PickBackground(CInstance* self)
{
    double colour[3] = {0, 0, 0};
    const int body = Int(Var(self, var::nearestbody));
    if (RealLt(Real(Call(fn::distance_to_object, self, self, res::oSun)), kSunTintRange))
        colour[0] = kSunTint[0], colour[1] = kSunTint[1], colour[2] = kSunTint[2];
    else if (RealLt(Real(Call(fn::distance_to_object, self, self, res::oBlackHole)), kBlackHoleTintRange))
        colour[0] = kBlackHoleTint[0], colour[1] = kBlackHoleTint[1], colour[2] = kBlackHoleTint[2];
    else if (Truth(Call(fn::instance_exists, self, self, body)))
        colour[0] = NumOf(body, var::tr), colour[1] = NumOf(body, var::tg), colour[2] = NumOf(body, var::tb);
    PutOf(res::oController, var::tr, colour[0]);
    PutOf(res::oController, var::tg, colour[1]);
    PutOf(res::oController, var::tb, colour[2]);
}

void DropSlag(CInstance* self, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const double y = Y(self) - kSlagSpread / 2 + Real(Call(fn::random, self, self, kSlagSpread));
        const double x = X(self) - kSlagSpread / 2 + Real(Call(fn::random, self, self, kSlagSpread));
        Call(fn::instance_create, self, self, x, y, res::oSlagTrail);
    }
}

void ShowDamage(CInstance* self)
{
    const double h = NumOf(res::oController, var::hull);
    const double m = NumOf(res::oController, var::maxhull);
    if (RealLe(h, 0.2 * m))
    {
        Set(self, builtin::image_index, 4.0);
        DropSlag(self, 3);
    }
    else if (RealLe(h, 0.4 * m))
    {
        Set(self, builtin::image_index, 3.0);
        DropSlag(self, 1);
    }
    else if (RealLe(h, 0.6 * m))
    {
        if (Int(Call(fn::irandom, self, self, 2)) == 1)
        {
            Set(self, builtin::image_index, 2.0);
            DropSlag(self, 1);
        }
    }
    else if (RealLe(h, 0.8 * m))
    {
        Set(self, builtin::image_index, 1.0);
        if (Int(Call(fn::irandom, self, self, 4)) == 1) DropSlag(self, 1);
    }
    else if (RealGe(h, m))
    {
        Set(self, builtin::image_index, 0.0);
    }
}

bool InsideView(CInstance* self)
{
    const double left = Real(Get(self, builtin::view_xview, 0));
    const double top = Real(Get(self, builtin::view_yview, 0));
    const double right = left + Real(Get(self, builtin::view_wview, 0));
    const double bottom = top + Real(Get(self, builtin::view_hview, 0));
    return RealGt(X(self), left) && RealLt(X(self), right) && RealGt(Y(self), top) && RealLt(Y(self), bottom);
}

void BreatheOxygen(CInstance* self)
{
    if (InsideView(self) && RealEq(Num(self, var::landed), 0))
        PutOf(res::oController, var::oxygen, NumOf(res::oController, var::oxygen) - kOxygenPerBreath);
}

void ControlsHint(CInstance* self)
{
    if (!RealEq(Real(Global(global::game)), 1)) return;
    const bool atStart = OnTouchDevice(self)
                             ? RealGe(Y(self), kTouchHintBelowY)
                             : RealGe(Y(self), kKeyboardHintBelowY) && RealEq(Num(self, var::landed), 1);
    if (!atStart)
    {
        PutOf(res::oController, var::tutcontrols, 0);
        return;
    }
    if (RealGt(Num(self, var::tutcount), 0) && RealEq(NumOf(res::oController, var::tutcontrols), 0))
        Put(self, var::tutcount, Num(self, var::tutcount) - 1);
    else if (RealEq(Num(self, var::tutcount), 0))
        PutOf(res::oController, var::tutcontrols, 1);
}

// Re-arms a sound gate while the lander still touches what closed it.
void ReopenWhenClear(CInstance* self, bool stillTouching, int alarmNumber, GameVar gate)
{
    if (stillTouching)
        Set(self, builtin::alarm, kGateRetrySteps, alarmNumber);
    else
        Put(self, gate, 1);
}

} // namespace

void qbl_Object_oLander_Alarm_0(CInstance* self, CInstance*)
{
    Put(self, var::canbounce, 1);
}

void qbl_Object_oLander_Alarm_1(CInstance* self, CInstance*)
{
    Put(self, var::cancollide, 1);
}

void qbl_Object_oLander_Alarm_2(CInstance* self, CInstance*)
{
    ReopenWhenClear(self, TouchesGround(self), 2, var::landsound);
}

void qbl_Object_oLander_Alarm_3(CInstance* self, CInstance*)
{
    Put(self, var::thrustart, 1);
}

void qbl_Object_oLander_Alarm_4(CInstance* self, CInstance*)
{
    FindNearest(self);
    PointToPlanetX(self);
    PickBackground(self);
    ShowDamage(self);
    BreatheOxygen(self);
    ControlsHint(self);
    Set(self, builtin::alarm, kNearestEverySteps, 4);
}

void qbl_Object_oLander_Alarm_5(CInstance* self, CInstance*)
{
    for (GameVar warning : {var::edgewarn_n, var::edgewarn_e, var::edgewarn_s, var::edgewarn_w})
        Put(self, warning, 0);
}

void qbl_Object_oLander_Alarm_6(CInstance* self, CInstance*)
{
    const bool wet = Truth(Call(fn::place_meeting, self, self, X(self), Y(self), res::oWater));
    ReopenWhenClear(self, wet, 6, var::watersound);
}

void qbl_Object_oLander_Alarm_9(CInstance* self, CInstance* other)
{
    WithInstances(self, other, kTargetOther,
                  [&]
                  {
                      const double shipY = Y(self);
                      for (int kind : kCulledBelow)
                          WithInstances(self, other, kind,
                                        [&]
                                        {
                                            if (RealGt(Y(self), shipY + kCullDepth))
                                                Call(fn::instance_destroy, self, other);
                                        });
                      Set(self, builtin::alarm, kCullEverySteps, 9);
                  });
}
