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

const GameVar game = GlobalVar("game");
const GameVar undamaged = GlobalVar("undamaged");
const GameVar paused = InstanceVar("paused");
const GameVar o2alpha = InstanceVar("o2alpha");
const GameVar fuelalpha = InstanceVar("fuelalpha");
const GameVar introAlpha = InstanceVar("introAlpha");
const GameVar fadeSpeed = InstanceVar("fadeSpeed");
const GameVar fadeOK = InstanceVar("fadeOK");
const GameVar hull = InstanceVar("hull");
const GameVar maxhull = InstanceVar("maxhull");
const GameVar res_completed = InstanceVar("res_completed");
const GameVar camtarg = InstanceVar("camtarg");
const GameVar camtargx = InstanceVar("camtargx");
const GameVar camtargy = InstanceVar("camtargy");
const GameVar camtarget = InstanceVar("camtarget");
const GameVar currentzoom = InstanceVar("currentzoom");
const GameVar targetzoom = InstanceVar("targetzoom");
const GameVar dist = InstanceVar("dist");
const GameVar zoomVar = InstanceVar("zoomVar");
const GameVar shake = InstanceVar("shake");
const GameVar scorealpha = InstanceVar("scorealpha");
const GameVar alarm12 = InstanceVar("alarm12");
const GameVar tutcompass = InstanceVar("tutcompass");
const GameVar tutcompass2 = InstanceVar("tutcompass2");
const GameVar compasscount = InstanceVar("compasscount");
const GameVar compasscount2 = InstanceVar("compasscount2");
const GameVar scanThreshold = InstanceVar("scanThreshold");
const GameVar xcam = InstanceVar("xcam");
const GameVar ycam = InstanceVar("ycam");
const GameVar abandon = InstanceVar("abandon");
// The lander's.
const GameVar distnear = InstanceVar("distnear");
const GameVar zoomIn = InstanceVar("zoomIn");
const GameVar zoomOut = InstanceVar("zoomOut");
// The planets'.
const GameVar landdist = InstanceVar("landdist");
const GameVar landscore = InstanceVar("landscore");
const GameVar resource = InstanceVar("resource");
const GameVar canpulse = InstanceVar("canpulse");
const GameVar scansound = InstanceVar("scansound");
const GameVar inddist = InstanceVar("inddist");
const GameVar xx = InstanceVar("xx");
const GameVar yy = InstanceVar("yy");
const GameVar dir = InstanceVar("dir");
const GameVar var1 = InstanceVar("var1");
const GameVar planet = InstanceVar("planet");

const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& id = BuiltInVar("id");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& os_type = BuiltInVar("os_type");
const VariableNameRecord& view_xview = BuiltInVar("view_xview");
const VariableNameRecord& view_yview = BuiltInVar("view_yview");
const VariableNameRecord& view_wview = BuiltInVar("view_wview");
const VariableNameRecord& view_hview = BuiltInVar("view_hview");
const VariableNameRecord& room_width = BuiltInVar("room_width");
const VariableNameRecord& room_height = BuiltInVar("room_height");
const VariableNameRecord& background_x = BuiltInVar("background_x");
const VariableNameRecord& background_y = BuiltInVar("background_y");
const FunctionNameRecord& random = BuiltIn("random");
const FunctionNameRecord& clamp = BuiltIn("clamp");
const FunctionNameRecord& median = BuiltIn("median");
const FunctionNameRecord& point_direction = BuiltIn("point_direction");
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& instance_nearest = BuiltIn("instance_nearest");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");
const FunctionNameRecord& os_is_paused = BuiltIn("os_is_paused");
const FunctionNameRecord& instance_deactivate_all = BuiltIn("instance_deactivate_all");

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
    Set(self, view_xview, left, 0);
    Set(self, view_yview, top, 0);
}

void Parallax(CInstance* self)
{
    const ViewRect view = ViewZero(self);
    for (int layer = 0; layer < 3; ++layer)
    {
        Set(self, background_x, (view.left + view.width * 0.5) * kParallaxDepths[layer], layer);
        Set(self, background_y, (view.top + view.height * 0.5) * kParallaxDepths[layer], layer);
    }
}

void Fades(CInstance* self)
{
    if (VarAbove(self, o2alpha, 0)) Var(self, o2alpha) -= kTankFlashFade;
    if (VarAbove(self, fuelalpha, 0)) Var(self, fuelalpha) -= kTankFlashFade;
    if (VarEquals(self, fadeOK, 1) && VarAbove(self, introAlpha, 0))
        Var(self, introAlpha) -= Real(Var(self, fadeSpeed));
    if (Equals(Real(Global(undamaged)), 1) && Below(Real(Var(self, hull)), Real(Var(self, maxhull))))
        Global(undamaged) = ScriptValue::Real(0);
}

// View 0's size at the current zoom.
void SizeView(CInstance* self)
{
    Set(self, view_wview, Real(Var(self, xcam)) * Real(Var(self, currentzoom)), 0);
    Set(self, view_hview, Real(Var(self, ycam)) * Real(Var(self, currentzoom)), 0);
}

// The zoom wanted near the lander: close to suns and black holes, else by
// the distance to the nearest body within the lander's limits.
void ChooseZoom(CInstance* self, CInstance* other)
{
    CInstance* controller = self;
    WithInstances(
        self, other, res::oLander,
        [&]
        {
            const bool nearSun = Below(Real(Call(distance_to_object, self, other, res::oSun)), kSunZoomRange);
            const bool nearHole =
                nearSun ||
                Below(Real(Call(distance_to_object, self, other, res::oBlackHole)), kBlackHoleZoomRange);
            const double near = Real(Var(self, distnear));
            const double wanted = Real(Var(controller, zoomVar)) * near;
            double zoom = 0;
            if (nearHole)
                zoom = AtLeast(near, kFarZoomFrom)
                           ? kHazardFarZoom
                           : std::max(std::min(wanted, kHazardFarZoom), kHazardCloseZoom);
            else
                zoom = std::max(std::min(wanted, Real(Var(self, zoomIn))), Real(Var(self, zoomOut)));
            SetReal(controller, dist, zoom);
            Var(controller, targetzoom) = Var(controller, dist);
        });
}

void FollowLander(CInstance* self, CInstance* other)
{
    SizeView(self);
    const int target = Int(Var(self, camtarg));
    const double width = Real(Get(self, view_wview, 0)), height = Real(Get(self, view_hview, 0));
    if (Truth(Call(instance_exists, self, other, target)))
    {
        const double amplitude = Real(Var(self, shake));
        const double targetX = Real(GetOf(target, x)), targetY = Real(GetOf(target, y));
        const double left =
            targetX - width * 0.5 - amplitude + Real(Call(random, self, other, 2 * amplitude));
        Set(self, view_xview, left, 0);
        const double top = targetY - kCameraAboveLander - height * 0.5 - amplitude +
                           Real(Call(random, self, other, 2 * amplitude));
        Set(self, view_yview, top, 0);
        SetReal(self, camtargx, targetX);
        SetReal(self, camtargy, targetY);
        ChooseZoom(self, other);
    }
    if (!Equals(Real(Var(self, currentzoom)), Real(Var(self, targetzoom))))
        Run(res::EaseZoom, self, other, Var(self, currentzoom), Var(self, targetzoom), kZoomEaseSteps);
    Var(self, shake) *= kShakeKept;
    if (Below(Real(Var(self, shake)), kLeastShake)) SetReal(self, shake, 0);
    const ViewRect view = ViewZero(self);
    if (Below(view.left, 0)) Set(self, view_xview, 0, 0);
    if (Below(view.top, kViewTop)) Set(self, view_yview, kViewTop, 0);
    const double maxLeft = Real(Get(self, room_width)) - view.width;
    const double maxTop = Real(Get(self, room_height)) - view.height;
    if (Above(Real(Get(self, view_xview, 0)), maxLeft)) Set(self, view_xview, maxLeft, 0);
    if (Above(Real(Get(self, view_yview, 0)), maxTop)) Set(self, view_yview, maxTop, 0);
}

void PanToWater(CInstance* self, CInstance* other)
{
    SizeView(self);
    CInstance* controller = self;
    WithInstances(self, other, res::oLander,
                  [&]
                  {
                      Var(controller, camtarget) =
                          Call(instance_nearest, self, other, Get(self, x), Get(self, y), res::oPlanetWater);
                  });
    const int water = Int(Var(self, camtarget));
    const double waterX = Real(GetOf(water, x));
    if (!Equals(Real(Var(self, camtargx)), waterX))
    {
        Var(self, camtargx) += (waterX - Real(Var(self, camtargx))) / kWaterPanDivisor;
        Var(self, camtargy) += (Real(GetOf(water, y)) - Real(Var(self, camtargy))) / kWaterPanDivisor;
    }
    SetView(self, Real(Var(self, camtargx)) - Real(Get(self, view_wview, 0)) * 0.5,
            Real(Var(self, camtargy)) - Real(Get(self, view_hview, 0)) * 0.5);
    SetReal(self, dist, kWaterZoom);
    Var(self, targetzoom) = Var(self, dist);
    if (!Equals(Real(Var(self, currentzoom)), Real(Var(self, targetzoom))))
        Run(res::EaseZoom, self, other, Var(self, currentzoom), Var(self, targetzoom), kWaterZoomEaseSteps);
}

// Answers false when the step ends here: the ending alarm is already armed.
bool WaitForEnding(CInstance* self)
{
    if (!VarEquals(self, res_completed, 1)) return true;
    if (VarAbove(self, alarm12, 0)) Var(self, alarm12) -= 1.0;
    if (!VarEquals(self, alarm12, 0)) return true;
    if (!Equals(Real(Get(self, alarm, 11)), -1)) return false;
    Set(self, alarm, kEndingAlarm3Steps, 3);
    Set(self, alarm, kEndingSteps, 11);
    SetReal(self, alarm12, -1);
    return true;
}

void CompassHints(CInstance* self)
{
    if (!Equals(Real(Global(game)), 1)) return;
    const struct
    {
        GameVar flag, count;
    } hints[] = {{tutcompass, compasscount}, {tutcompass2, compasscount2}};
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
    return Real(Call(point_direction, self, other, pointX, pointY, Get(self, x), Get(self, y)));
}

// One planet, with the planet as self and the controller as other.
void Indicate(CInstance* self, CInstance* other, const ViewRect& view)
{
    Var(self, landdist) = Call(distance_to_object, self, other, res::oLander);
    const double distance = Real(Var(self, landdist));
    if (!Below(distance, Real(Var(other, scanThreshold)))) return;
    if (VarAbove(self, landscore, 0))
    {
        Var(self, inddist) = Call(clamp, self, other, kEdgeIndicatorReach / (distance + 0.01),
                                  kIndicatorLeastScale, kIndicatorMostScale);
        Var(self, xx) = Call(median, self, other, view.left + kIndicatorInset, Get(self, x),
                             view.Right() - kIndicatorInset);
        Var(self, yy) = Call(median, self, other, view.top + kIndicatorInset, Get(self, y),
                             view.Bottom() - kIndicatorInset);
        SetReal(self, dir, IndicatorDirection(self, other, view, Real(Var(self, xx)), Real(Var(self, yy))));
        if (VarAbove(self, resource, 0) && VarEquals(self, canpulse, 1))
        {
            Var(self, var1) =
                Call(instance_create, self, other, Var(self, xx), Var(self, yy), res::oIndicatorPulse);
            SetOf(Int(Var(self, var1)), planet, Get(self, id));
            SetReal(self, canpulse, 0);
        }
    }
    if (VarEquals(self, scansound, 1))
    {
        if (VarAbove(self, resource, 0))
        {
            Run(res::PlayUI, self, other, res::resource_arrow);
            SetReal(self, scansound, 0);
        }
        if (VarEquals(self, resource, -1) && Below(distance, kPlanetXSoundRange))
        {
            Run(res::PlayUI, self, other, res::planet_X);
            SetReal(self, scansound, 0);
        }
    }
}

void PhonePause(CInstance* self, CInstance* other)
{
    if (!Equals(Real(Get(self, os_type)), kOsAndroid)) return;
    if (!Above(Real(Call(os_is_paused, self, other)), 0.5)) return;
    if (!VarEquals(self, res_completed, 0) || !VarEquals(self, paused, 0)) return;
    Call(instance_deactivate_all, self, other, true);
    Run(res::StopLoops, self, other);
    SetReal(self, paused, 1);
    SetReal(self, abandon, 0);
}

} // namespace

void qbl_Object_oController_Step_0(CInstance* self, CInstance* other)
{
    if (VarEquals(self, paused, 0)) Parallax(self);
    Fades(self);
    if (VarEquals(self, res_completed, 0))
    {
        if (VarEquals(self, paused, 0)) FollowLander(self, other);
    }
    else
        PanToWater(self, other);
    if (VarAbove(self, scorealpha, 0)) Var(self, scorealpha) -= kScoreFade;
    if (!WaitForEnding(self)) return;
    CompassHints(self);
    if (!Above(Real(Call(instance_number, self, other, res::oLander)), 0)) return;
    if (VarEquals(self, paused, 0))
    {
        const ViewRect view = ViewZero(self);
        WithInstances(self, other, res::oPlanetParent, [&] { Indicate(self, other, view); });
    }
    PhonePause(self, other);
}
