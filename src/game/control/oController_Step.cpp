// The in-flight controller's step: the camera after the lander (zoom, shake,
// the flight area) or, after a cleared flight, the pan to the nearest water
// planet; the fades; the no-damage flag; the wait before the ending; the
// compass hints of flight A; and the edge indicators, pulses and arrow sounds
// of the planets within scanning distance.

#include <algorithm>
#include <cmath>

#include "core/WithIterator.h"
#include "game/control/GameCompare.h"
#include "game/control/ViewRect.h"

namespace
{
// The lander's.
// The planets'.

// The three background layers follow the view's centre at these shares
// (further layers move less).
constexpr double kParallaxDepths[] = {0.9, 0.93, 0.96};
// Per step: the fade of the oxygen and fuel flashes and of the score.
constexpr double kTankFlashFade = 0.05;
constexpr double kScoreFade = 0.005;
// Camera zoom near a sun or a black hole (within these bounding-box
// distances, pixels): the far zoom from the given distance on, else the
// wanted zoom between the close and the far one.
constexpr double kSunZoomRange = 1800;
constexpr double kBlackHoleZoomRange = 1200;
constexpr double kFarZoomFrom = 300;
constexpr double kHazardFarZoom = 2.75;
constexpr double kHazardCloseZoom = 1.25;
// The camera sits this far (pixels) above the lander; its shake fades by the
// share each step and stops below the least; zoom changes ease over these
// many steps.
constexpr double kCameraAboveLander = 50;
constexpr double kShakeKept = 0.98;
constexpr double kLeastShake = 0.1;
constexpr double kZoomEaseSteps = 150;
// The view never shows the band above this room y.
constexpr double kViewTop = 1000;
// After a cleared flight the camera closes in on the water world by this
// divisor of the gap each step, at this zoom, eased over these steps.
constexpr double kWaterPanDivisor = 75;
constexpr double kWaterZoom = 1.65;
constexpr double kWaterZoomEaseSteps = 200;
// The ending: the steps until the controller's alarms 3 and 11.
constexpr double kEndingAlarm3Steps = 10;
constexpr double kEndingSteps = 250;
// Edge indicators: sit this far (pixels) inside the view; their scale is the
// reach over the distance, between the least and the most; Planet X's arrow
// sounds within the given distance.
constexpr double kIndicatorInset = 2;
constexpr double kEdgeIndicatorReach = 500;
constexpr double kIndicatorLeastScale = 0.225;
constexpr double kIndicatorMostScale = 0.45;
constexpr double kPlanetXSoundRange = 620;

void SetReal(CInstance* self, GameVar variable, double value)
{
    Var(self, variable) = ScriptValue::Real(value);
}
bool VarEquals(CInstance* self, GameVar variable, double value)
{
    return Equals(Real(Var(self, variable)), value);
}
bool VarAbove(CInstance* self, GameVar variable, double value)
{
    return Above(Real(Var(self, variable)), value);
}

void SetView(CInstance* self, double left, double top)
{
    Set(self, builtin::view_xview, left, 0);
    Set(self, builtin::view_yview, top, 0);
}

void Parallax(CInstance* self)
{
    const ViewRect view = ViewZero(self);
    for (int layer = 0; layer < 3; ++layer)
    {
        Set(self, builtin::background_x, (view.left + view.width * 0.5) * kParallaxDepths[layer], layer);
        Set(self, builtin::background_y, (view.top + view.height * 0.5) * kParallaxDepths[layer], layer);
    }
}

void Fades(CInstance* self)
{
    if (VarAbove(self, var::o2alpha, 0)) Var(self, var::o2alpha) -= kTankFlashFade;
    if (VarAbove(self, var::fuelalpha, 0)) Var(self, var::fuelalpha) -= kTankFlashFade;
    if (VarEquals(self, var::fadeOK, 1) && VarAbove(self, var::introAlpha, 0))
        Var(self, var::introAlpha) -= Real(Var(self, var::fadeSpeed));
    if (Equals(Real(Global(global::undamaged)), 1) &&
        Below(Real(Var(self, var::hull)), Real(Var(self, var::maxhull))))
        Global(global::undamaged) = ScriptValue::Real(0);
}

// View 0's size at the current zoom.
void SizeView(CInstance* self)
{
    Set(self, builtin::view_wview, Real(Var(self, var::xcam)) * Real(Var(self, var::currentzoom)), 0);
    Set(self, builtin::view_hview, Real(Var(self, var::ycam)) * Real(Var(self, var::currentzoom)), 0);
}

// The zoom wanted near the lander: close to suns and black holes, else by
// the distance to the nearest body within the lander's limits.
void ChooseZoom(CInstance* self, CInstance* other)
{
    CInstance* controller = self;
    WithInstances(self, other, res::oLander,
                  [&]
                  {
                      const bool nearSun =
                          Below(Real(Call(fn::distance_to_object, self, other, res::oSun)), kSunZoomRange);
                      const bool nearHole =
                          nearSun || Below(Real(Call(fn::distance_to_object, self, other, res::oBlackHole)),
                                           kBlackHoleZoomRange);
                      const double near = Real(Var(self, var::distnear));
                      const double wanted = Real(Var(controller, var::zoomVar)) * near;
                      double zoom = 0;
                      if (nearHole)
                          zoom = AtLeast(near, kFarZoomFrom)
                                     ? kHazardFarZoom
                                     : std::max(std::min(wanted, kHazardFarZoom), kHazardCloseZoom);
                      else
                          zoom = std::max(std::min(wanted, Real(Var(self, var::zoomIn))),
                                          Real(Var(self, var::zoomOut)));
                      SetReal(controller, var::dist, zoom);
                      Var(controller, var::targetzoom) = Var(controller, var::dist);
                  });
}

void FollowLander(CInstance* self, CInstance* other)
{
    SizeView(self);
    const int target = Int(Var(self, var::camtarg));
    const double width = Real(Get(self, builtin::view_wview, 0)),
                 height = Real(Get(self, builtin::view_hview, 0));
    if (Truth(Call(fn::instance_exists, self, other, target)))
    {
        const double amplitude = Real(Var(self, var::shake));
        const double targetX = Real(GetOf(target, builtin::x)), targetY = Real(GetOf(target, builtin::y));
        const double left =
            targetX - width * 0.5 - amplitude + Real(Call(fn::random, self, other, 2 * amplitude));
        Set(self, builtin::view_xview, left, 0);
        const double top = targetY - kCameraAboveLander - height * 0.5 - amplitude +
                           Real(Call(fn::random, self, other, 2 * amplitude));
        Set(self, builtin::view_yview, top, 0);
        SetReal(self, var::camtargx, targetX);
        SetReal(self, var::camtargy, targetY);
        ChooseZoom(self, other);
    }
    if (!Equals(Real(Var(self, var::currentzoom)), Real(Var(self, var::targetzoom))))
        Run(res::EaseZoom, self, other, Var(self, var::currentzoom), Var(self, var::targetzoom),
            kZoomEaseSteps);
    Var(self, var::shake) *= kShakeKept;
    if (Below(Real(Var(self, var::shake)), kLeastShake)) SetReal(self, var::shake, 0);
    const ViewRect view = ViewZero(self);
    if (Below(view.left, 0)) Set(self, builtin::view_xview, 0, 0);
    if (Below(view.top, kViewTop)) Set(self, builtin::view_yview, kViewTop, 0);
    const double maxLeft = Real(Get(self, builtin::room_width)) - view.width;
    const double maxTop = Real(Get(self, builtin::room_height)) - view.height;
    if (Above(Real(Get(self, builtin::view_xview, 0)), maxLeft)) Set(self, builtin::view_xview, maxLeft, 0);
    if (Above(Real(Get(self, builtin::view_yview, 0)), maxTop)) Set(self, builtin::view_yview, maxTop, 0);
}

void PanToWater(CInstance* self, CInstance* other)
{
    SizeView(self);
    CInstance* controller = self;
    WithInstances(self, other, res::oLander,
                  [&]
                  {
                      Var(controller, var::camtarget) =
                          Call(fn::instance_nearest, self, other, Get(self, builtin::x),
                               Get(self, builtin::y), res::oPlanetWater);
                  });
    const int water = Int(Var(self, var::camtarget));
    const double waterX = Real(GetOf(water, builtin::x));
    if (!Equals(Real(Var(self, var::camtargx)), waterX))
    {
        Var(self, var::camtargx) += (waterX - Real(Var(self, var::camtargx))) / kWaterPanDivisor;
        Var(self, var::camtargy) +=
            (Real(GetOf(water, builtin::y)) - Real(Var(self, var::camtargy))) / kWaterPanDivisor;
    }
    SetView(self, Real(Var(self, var::camtargx)) - Real(Get(self, builtin::view_wview, 0)) * 0.5,
            Real(Var(self, var::camtargy)) - Real(Get(self, builtin::view_hview, 0)) * 0.5);
    SetReal(self, var::dist, kWaterZoom);
    Var(self, var::targetzoom) = Var(self, var::dist);
    if (!Equals(Real(Var(self, var::currentzoom)), Real(Var(self, var::targetzoom))))
        Run(res::EaseZoom, self, other, Var(self, var::currentzoom), Var(self, var::targetzoom),
            kWaterZoomEaseSteps);
}

// Answers false when the step ends here: the ending alarm is already armed.
bool WaitForEnding(CInstance* self)
{
    if (!VarEquals(self, var::res_completed, 1)) return true;
    if (VarAbove(self, var::alarm12, 0)) Var(self, var::alarm12) -= 1.0;
    if (!VarEquals(self, var::alarm12, 0)) return true;
    if (!Equals(Real(Get(self, builtin::alarm, 11)), -1)) return false;
    Set(self, builtin::alarm, kEndingAlarm3Steps, 3);
    Set(self, builtin::alarm, kEndingSteps, 11);
    SetReal(self, var::alarm12, -1);
    return true;
}

void CompassHints(CInstance* self)
{
    if (!Equals(Real(Global(global::game)), 1)) return;
    const struct
    {
        GameVar flag, count;
    } hints[] = {{var::tutcompass, var::compasscount}, {var::tutcompass2, var::compasscount2}};
    for (const auto& hint : hints)
    {
        if (!VarEquals(self, hint.flag, 0)) continue;
        Var(self, hint.count) -= 1.0;
        if (VarEquals(self, hint.count, 0)) SetReal(self, hint.flag, 1);
    }
}

// The corner the indicator sits in, else the way to the planet.
double IndicatorDirection(CInstance* self, CInstance* other, const ViewRect& view, double pointX,
                          double pointY)
{
    const bool right = AtLeast(pointX, view.Right() - kIndicatorInset);
    const bool left = AtMost(pointX, view.left + kIndicatorInset);
    const bool bottom = AtLeast(pointY, view.Bottom() - kIndicatorInset);
    const bool top = AtMost(pointY, view.top + kIndicatorInset);
    if (right && bottom) return 315;
    if (right && top) return 45;
    if (left && top) return 135;
    if (left && bottom) return 225;
    return Real(
        Call(fn::point_direction, self, other, pointX, pointY, Get(self, builtin::x), Get(self, builtin::y)));
}

// One planet, with the planet as self and the controller as other.
void Indicate(CInstance* self, CInstance* other, const ViewRect& view)
{
    Var(self, var::landdist) = Call(fn::distance_to_object, self, other, res::oLander);
    const double distance = Real(Var(self, var::landdist));
    if (!Below(distance, Real(Var(other, var::scanThreshold)))) return;
    if (VarAbove(self, var::landscore, 0))
    {
        Var(self, var::inddist) = Call(fn::clamp, self, other, kEdgeIndicatorReach / (distance + 0.01),
                                       kIndicatorLeastScale, kIndicatorMostScale);
        Var(self, var::xx) = Call(fn::median, self, other, view.left + kIndicatorInset, Get(self, builtin::x),
                                  view.Right() - kIndicatorInset);
        Var(self, var::yy) = Call(fn::median, self, other, view.top + kIndicatorInset, Get(self, builtin::y),
                                  view.Bottom() - kIndicatorInset);
        SetReal(self, var::dir,
                IndicatorDirection(self, other, view, Real(Var(self, var::xx)), Real(Var(self, var::yy))));
        if (VarAbove(self, var::resource, 0) && VarEquals(self, var::canpulse, 1))
        {
            Var(self, var::var1) = Call(fn::instance_create, self, other, Var(self, var::xx),
                                        Var(self, var::yy), res::oIndicatorPulse);
            SetOf(Int(Var(self, var::var1)), var::planet, Get(self, builtin::id));
            SetReal(self, var::canpulse, 0);
        }
    }
    if (VarEquals(self, var::scansound, 1))
    {
        if (VarAbove(self, var::resource, 0))
        {
            Run(res::PlayUI, self, other, res::resource_arrow);
            SetReal(self, var::scansound, 0);
        }
        if (VarEquals(self, var::resource, -1) && Below(distance, kPlanetXSoundRange))
        {
            Run(res::PlayUI, self, other, res::planet_X);
            SetReal(self, var::scansound, 0);
        }
    }
}

void PhonePause(CInstance* self, CInstance* other)
{
    if (!Equals(Real(Get(self, builtin::os_type)), kOsAndroid)) return;
    if (!Above(Real(Call(fn::os_is_paused, self, other)), 0.5)) return;
    if (!VarEquals(self, var::res_completed, 0) || !VarEquals(self, var::paused, 0)) return;
    Call(fn::instance_deactivate_all, self, other, true);
    Run(res::StopLoops, self, other);
    SetReal(self, var::paused, 1);
    SetReal(self, var::abandon, 0);
}

} // namespace

void qbl_Object_oController_Step_0(CInstance* self, CInstance* other)
{
    if (VarEquals(self, var::paused, 0)) Parallax(self);
    Fades(self);
    if (VarEquals(self, var::res_completed, 0))
    {
        if (VarEquals(self, var::paused, 0)) FollowLander(self, other);
    }
    else
        PanToWater(self, other);
    if (VarAbove(self, var::scorealpha, 0)) Var(self, var::scorealpha) -= kScoreFade;
    if (!WaitForEnding(self)) return;
    CompassHints(self);
    if (!Above(Real(Call(fn::instance_number, self, other, res::oLander)), 0)) return;
    if (VarEquals(self, var::paused, 0))
    {
        const ViewRect view = ViewZero(self);
        WithInstances(self, other, res::oPlanetParent, [&] { Indicate(self, other, view); });
    }
    PhonePause(self, other);
}
