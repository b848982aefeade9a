// The flight controller's heads-up display: edge warnings, the fuel and
// oxygen gauges with their refill pulses, score and captions, the compass,
// the control hints, the touch controls of the phones and the black covers.
// While paused the pause overlay stands in for all of it.

#include "game/GameUnit.h"
#include "game/control/ControllerDisplay.h"
#include "game/control/GameCompare.h"

namespace
{
constexpr int kCells = 5;
constexpr double kCellPitch = 16;
// Layout in display units (times the display multiplier): the fuel box and
// its cells from the left edge, the oxygen box and its cells from the right.
constexpr double kFuelBoxX = 40;
constexpr double kFuelCellsX = 44;
constexpr double kOxygenBoxFromRight = 126;
constexpr double kOxygenCellsFromRight = 58;
// The score's place, and the gauges' captions: their margin and opacity.
constexpr double kScoreX = 40;
constexpr double kScoreY = 40;
constexpr double kCaptionMargin = 44;
constexpr double kCaptionAlpha = 0.4;

// A sprite stretched over a box about the screen's centre: its left edge this
// far left of the centre (the glow's edge sits a little short of half its
// width, so the glow leans right), its top this far above the bottom, its
// size.
struct CentredBox
{
    double leftOfCentre, up, width, height;
};
constexpr CentredBox kCompassBox{37.5, 68, 75, 37};
constexpr CentredBox kCompassGlowBox{55.5, 77, 112.5, 55.5};
// The Planet X arrow inside the compass: height above the bottom and scale.
constexpr double kCompassArrowUp = 31;
constexpr double kCompassArrowScale = 0.27;
// The compass glow: opacity gained per step until full, then lost per step
// down to the floor; below the gone mark its hint ends.
constexpr double kGlowIn = 0.05;
constexpr double kGlowOut = 0.005;
constexpr double kGlowFloor = 0.025;
constexpr double kGlowGone = 0.05;

// Control hints: opacity gained per step with keys and on touch screens, and
// lost per step on touch screens; the key pictures sit this far from the
// sides and above the bottom.
constexpr double kKeyHintFadeIn = 0.05;
constexpr double kTouchHintFade = 0.01;
constexpr double kKeyHintMargin = 25;
constexpr double kKeyHintUp = 75;
// Touch pictures: scale (times the tutorial scale), the thrust picture's
// place as a share of the width (left when reversed), the row as a share of
// the height, and the divider's scale.
constexpr double kTouchScale = 0.45;
constexpr double kThrustPictureX = 0.85;
constexpr double kThrustPictureReversedX = 0.15;
constexpr double kTouchRow = 0.9;
constexpr double kDividerScale = 0.5;

double Number(CInstance* self, GameVar variable)
{
    return Real(Var(self, variable));
}

bool LanderExists(CInstance* self, CInstance* other)
{
    return Real(Call(fn::instance_number, self, other, res::oLander)) > 0;
}

double LanderNumber(GameVar variable)
{
    return Real(GetOf(res::oLander, variable));
}

void SetAlpha(CInstance* self, CInstance* other, const ScriptValue& alpha)
{
    Call(fn::draw_set_alpha, self, other, alpha);
}
void SetAlpha(CInstance* self, CInstance* other, double alpha)
{
    Call(fn::draw_set_alpha, self, other, alpha);
}

// A sprite at the gauges' scale, angle 0, white.
void DrawScaled(CInstance* self, CInstance* other, const ScriptValue& sprite, int frame, double x, double y,
                const ScriptValue& alpha)
{
    const ScriptValue& scale = Var(self, var::cellSize);
    Call(fn::draw_sprite_ext, self, other, sprite, frame, x, y, scale, scale, 0, kWhite, alpha);
}

void BlackCover(CInstance* self, CInstance* other, const ScriptValue& alpha, const DisplayMeasures& m)
{
    SetAlpha(self, other, alpha);
    Call(fn::draw_set_colour, self, other, kBlack);
    Call(fn::draw_rectangle, self, other, 0, 0, m.W, m.H, false);
    SetAlpha(self, other, 1);
    Call(fn::draw_set_colour, self, other, kWhite);
}

void EdgeWarnings(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    if (Equals(LanderNumber(var::edgewarn_n), 1)) Call(fn::draw_sprite, self, other, res::sWarningS, 0, 0, 0);
    if (Equals(LanderNumber(var::edgewarn_e), 1))
        Call(fn::draw_sprite_ext, self, other, res::sWarningV, 0, m.W, 0, -1, 1, 0, kWhite, 1);
    if (Equals(LanderNumber(var::edgewarn_s), 1))
        Call(fn::draw_sprite_ext, self, other, res::sWarningS, 0, 0, m.H, 1, -1, 0, kWhite, 1);
    if (Equals(LanderNumber(var::edgewarn_w), 1)) Call(fn::draw_sprite, self, other, res::sWarningV, 0, 0, 0);
}

// Cells drawn of a gauge: none below the empty mark, then one more for each
// fifth of the maximum reached.
int CellsShown(double stock, double maximum, bool empty)
{
    if (empty) return 0;
    int shown = 1;
    for (int k = 2; k <= kCells; ++k)
        if (AtLeast(stock, maximum * 0.2 * (k - 1))) shown = k;
    return shown;
}

void Gauges(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    const double r = m.r;
    const ScriptValue one = ScriptValue::Real(1);
    DrawScaled(self, other, Var(self, var::barGraphic), 1, kFuelBoxX * r, Number(self, var::boxPosY), one);
    DrawScaled(self, other, Var(self, var::barGraphic), 1, m.W - kOxygenBoxFromRight * r,
               Number(self, var::boxPosY), one);

    const double fuelHeld = Number(self, var::fuel);
    const int fuelCells =
        CellsShown(fuelHeld, Number(self, var::maxfuel), Below(fuelHeld, LanderNumber(var::fuelcost)));
    const double oxygenHeld = Number(self, var::oxygen);
    const int oxygenCells = CellsShown(oxygenHeld, Number(self, var::maxoxygen), !Above(oxygenHeld, 0));
    const double cellY = Number(self, var::barPosY);
    for (int k = 0; k < kCells; ++k)
        if (k < fuelCells)
            DrawScaled(self, other, Var(self, var::cellGraphic), 0, (kFuelCellsX + kCellPitch * k) * r, cellY,
                       one);
    for (int k = 0; k < kCells; ++k)
        if (k < oxygenCells)
            DrawScaled(self, other, Var(self, var::cellGraphic), 0,
                       m.W - (kOxygenCellsFromRight + kCellPitch * k) * r, cellY, one);

    if (Above(Number(self, var::fuelalpha), 0))
        DrawScaled(self, other, Var(self, var::pulseGraphic), 1, kFuelBoxX * r, Number(self, var::boxPosY),
                   Var(self, var::fuelalpha));
    if (Above(Number(self, var::o2alpha), 0))
        DrawScaled(self, other, Var(self, var::pulseGraphic), 1, m.W - kOxygenBoxFromRight * r,
                   Number(self, var::boxPosY), Var(self, var::o2alpha));
}

void ScoreAndCaptions(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    const double r = m.r;
    Run(res::ChooseFontQuestrial, self, other);
    const bool phone = Display_OnPhone(self);
    Call(fn::draw_set_halign, self, other, phone ? kAlignCentre : kAlignLeft);
    SetAlpha(self, other, Var(self, var::scorealpha));
    const UnitValue score = Call(fn::string, self, other, Global(global::points));
    const std::string text = std::string("Score: ") + (score.GetText() ? score.GetText() : "");
    Call(fn::draw_text, self, other, phone ? m.SW * 0.5 : kScoreX * r, kScoreY * r, text.c_str());
    SetAlpha(self, other, kCaptionAlpha);
    Call(fn::draw_set_halign, self, other, kAlignLeft);
    Call(fn::draw_text, self, other, kCaptionMargin * r, Var(self, var::titlePosY), "Fuel");
    Call(fn::draw_set_halign, self, other, kAlignRight);
    Call(fn::draw_text, self, other, m.W - kCaptionMargin * r, Var(self, var::titlePosY), "Oxygen");
    SetAlpha(self, other, 1);
}

void AdvanceCompassGlow(CInstance* self)
{
    if (Equals(Number(self, var::compassFade), 0))
    {
        if (Below(Number(self, var::compassAlpha), 1))
            Var(self, var::compassAlpha) += kGlowIn;
        else
            Var(self, var::compassFade) = ScriptValue::Real(1);
    }
    if (Equals(Number(self, var::compassFade), 1))
    {
        if (Above(Number(self, var::compassAlpha), kGlowFloor)) Var(self, var::compassAlpha) -= kGlowOut;
        if (Below(Number(self, var::compassAlpha), kGlowGone))
            Var(self, var::tutcompass2) = ScriptValue::Real(0);
    }
}

void Compass(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    const double r = m.r;
    if (Equals(Number(self, var::tutcompass), 1))
    {
        Call(fn::draw_sprite_stretched, self, other, res::sIndicatorX, 1,
             m.W * 0.5 - kCompassBox.leftOfCentre * r, m.H - kCompassBox.up * r, kCompassBox.width * r,
             kCompassBox.height * r);
        if (LanderExists(self, other))
            Call(fn::draw_sprite_ext, self, other, res::sIndicatorArrow, 1, m.W * 0.5,
                 m.H - kCompassArrowUp * r, kCompassArrowScale * r, kCompassArrowScale * r,
                 GetOf(res::oLander, var::dirx), kWhite, 1);
    }
    if (Equals(Number(self, var::tutcompass2), 1))
    {
        AdvanceCompassGlow(self);
        SetAlpha(self, other, Var(self, var::compassAlpha));
        Call(fn::draw_sprite_stretched, self, other, res::sIndicatorXGlow, 1,
             m.W * 0.5 - kCompassGlowBox.leftOfCentre * r, m.H - kCompassGlowBox.up * r,
             kCompassGlowBox.width * r, kCompassGlowBox.height * r);
        SetAlpha(self, other, 1);
    }
}

void ControlHints(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    if (!Equals(Number(self, var::tutcontrols), 1) || Display_OnPhone(self)) return;
    if (Below(Number(self, var::controlsAlpha), 1)) Var(self, var::controlsAlpha) += kKeyHintFadeIn;
    SetAlpha(self, other, Var(self, var::controlsAlpha));
    Call(fn::draw_sprite, self, other, res::sControlsLeft, 0, kKeyHintMargin, m.H - kKeyHintUp * m.r);
    Call(fn::draw_sprite, self, other, res::sControlsRight, 0, m.W - kKeyHintMargin * m.r,
         m.H - kKeyHintUp * m.r);
    SetAlpha(self, other, 1);
}

void TouchPair(CInstance* self, CInstance* other, const DisplayMeasures& m, double zoneX)
{
    const bool reversed = Equals(Real(Global(global::flipped)), 1);
    const double scale = Number(self, var::tutScale) * kTouchScale;
    const double thrustX = reversed ? m.SW * kThrustPictureReversedX : m.SW * kThrustPictureX;
    const double rotateX = reversed ? m.SW - zoneX : zoneX;
    Call(fn::draw_sprite_ext, self, other, res::sTouchThrust, 0, thrustX, m.SH * kTouchRow, scale, scale, 0,
         kWhite, Var(self, var::controlsAlpha));
    Call(fn::draw_sprite_ext, self, other, res::sTouchRotate, 0, rotateX, m.SH * kTouchRow, scale, scale, 0,
         kWhite, Var(self, var::controlsAlpha));
    SetAlpha(self, other, 1);
}

void TouchControls(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    if (!Display_OnPhone(self)) return;
    const double zoneX = LanderNumber(var::hitWidth) * m.SW;
    if (Equals(Number(self, var::tutcontrols), 1))
    {
        if (Below(Number(self, var::controlsAlpha), 1)) Var(self, var::controlsAlpha) += kTouchHintFade;
        TouchPair(self, other, m, zoneX);
    }
    if (Equals(Number(self, var::tutcontrols), 0) &&
        AtLeast(Number(self, var::controlsAlpha), Number(self, var::controlsAlphaMax)))
        Var(self, var::controlsAlpha) -= kTouchHintFade;
    TouchPair(self, other, m, zoneX);
    const bool reversed = Equals(Real(Global(global::flipped)), 1);
    const double scale = Number(self, var::tutScale) * kDividerScale;
    Call(fn::draw_sprite_ext, self, other, res::sTouchDivider, 0, reversed ? m.SW - zoneX : zoneX, m.SH,
         scale, scale, 0, kWhite, 1);
}

void InFlight(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    EdgeWarnings(self, other, m);
    Gauges(self, other, m);
    ScoreAndCaptions(self, other, m);
    Compass(self, other, m);
    ControlHints(self, other, m);
    TouchControls(self, other, m);
    if (Above(Number(self, var::introAlpha), 0)) BlackCover(self, other, Var(self, var::introAlpha), m);
}

} // namespace

DisplayMeasures Display_Measures(CInstance* self)
{
    return {Real(Get(self, builtin::view_wport, 0)), Real(Get(self, builtin::view_hport, 0)),
            Real(Global(global::rmult)), Number(self, var::screen_width), Number(self, var::screen_height)};
}

bool Display_OnPhone(CInstance* self)
{
    const int os = Int(Get(self, builtin::os_type));
    return os == kOsIos || os == kOsAndroid;
}

void qbl_Object_oController_Draw_64(CInstance* self, CInstance* other)
{
    if (Equals(Number(self, var::uivisible), 0)) return;
    const DisplayMeasures m = Display_Measures(self);
    if (!Equals(Number(self, var::paused), 0))
    {
        PauseOverlay_Draw(self, other, m);
    }
    else
    {
        if (LanderExists(self, other)) InFlight(self, other, m);
        if (Above(Number(self, var::fadeAlpha), 0)) BlackCover(self, other, Var(self, var::fadeAlpha), m);
    }
    Call(fn::draw_set_colour, self, other, kWhite);
}
