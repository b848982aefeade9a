// The flight controller's heads-up display: edge warnings, the fuel and
// oxygen gauges with their refill pulses, score and captions, the compass,
// the control hints, the touch controls of the phones and the black covers.
// While paused the pause overlay stands in for all of it.

#include "game/GameUnit.h"
#include "game/control/ControllerDisplay.h"
#include "game/control/GameCompare.h"

namespace
{

const GameVar uivisible = InstanceVar("uivisible");
const GameVar paused = InstanceVar("paused");
const GameVar fuel = InstanceVar("fuel");
const GameVar maxfuel = InstanceVar("maxfuel");
const GameVar oxygen = InstanceVar("oxygen");
const GameVar maxoxygen = InstanceVar("maxoxygen");
const GameVar barGraphic = InstanceVar("barGraphic");
const GameVar cellGraphic = InstanceVar("cellGraphic");
const GameVar pulseGraphic = InstanceVar("pulseGraphic");
const GameVar cellSize = InstanceVar("cellSize");
const GameVar barPosY = InstanceVar("barPosY");
const GameVar boxPosY = InstanceVar("boxPosY");
const GameVar titlePosY = InstanceVar("titlePosY");
const GameVar fuelalpha = InstanceVar("fuelalpha");
const GameVar o2alpha = InstanceVar("o2alpha");
const GameVar scorealpha = InstanceVar("scorealpha");
const GameVar tutcompass = InstanceVar("tutcompass");
const GameVar tutcompass2 = InstanceVar("tutcompass2");
const GameVar compassFade = InstanceVar("compassFade");
const GameVar compassAlpha = InstanceVar("compassAlpha");
const GameVar tutcontrols = InstanceVar("tutcontrols");
const GameVar controlsAlpha = InstanceVar("controlsAlpha");
const GameVar controlsAlphaMax = InstanceVar("controlsAlphaMax");
const GameVar tutScale = InstanceVar("tutScale");
const GameVar introAlpha = InstanceVar("introAlpha");
const GameVar fadeAlpha = InstanceVar("fadeAlpha");
const GameVar screen_width = InstanceVar("screen_width");
const GameVar screen_height = InstanceVar("screen_height");
const GameVar edgewarn_n = InstanceVar("edgewarn_n");
const GameVar edgewarn_e = InstanceVar("edgewarn_e");
const GameVar edgewarn_s = InstanceVar("edgewarn_s");
const GameVar edgewarn_w = InstanceVar("edgewarn_w");
const GameVar fuelcost = InstanceVar("fuelcost");
const GameVar dirx = InstanceVar("dirx");
const GameVar hitWidth = InstanceVar("hitWidth");
const GameVar rmult = GlobalVar("rmult");
const GameVar points = GlobalVar("points");
const GameVar flipped = GlobalVar("flipped");

const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& draw_sprite = BuiltIn("draw_sprite");
const FunctionNameRecord& draw_sprite_ext = BuiltIn("draw_sprite_ext");
const FunctionNameRecord& draw_sprite_stretched = BuiltIn("draw_sprite_stretched");
const FunctionNameRecord& draw_text = BuiltIn("draw_text");
const FunctionNameRecord& draw_rectangle = BuiltIn("draw_rectangle");
const FunctionNameRecord& draw_set_alpha = BuiltIn("draw_set_alpha");
const FunctionNameRecord& draw_set_colour = BuiltIn("draw_set_colour");
const FunctionNameRecord& draw_set_halign = BuiltIn("draw_set_halign");
const FunctionNameRecord& string = BuiltIn("string");
const VariableNameRecord& view_wport = BuiltInVar("view_wport");
const VariableNameRecord& view_hport = BuiltInVar("view_hport");
const VariableNameRecord& os_type = BuiltInVar("os_type");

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

// A sprite stretched over a box centred across the screen: half its width
// left of the centre, its top this far above the bottom, its size.
struct CentredBox
{
    double halfWidth, up, width, height;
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
    return Real(Call(instance_number, self, other, res::oLander)) > 0;
}

double LanderNumber(GameVar variable)
{
    return Real(GetOf(res::oLander, variable));
}

void SetAlpha(CInstance* self, CInstance* other, const ScriptValue& alpha)
{
    Call(draw_set_alpha, self, other, alpha);
}
void SetAlpha(CInstance* self, CInstance* other, double alpha)
{
    Call(draw_set_alpha, self, other, alpha);
}

// A sprite at the gauges' scale, angle 0, white.
void DrawScaled(CInstance* self, CInstance* other, const ScriptValue& sprite, int frame, double x, double y,
                const ScriptValue& alpha)
{
    const ScriptValue& scale = Var(self, cellSize);
    Call(draw_sprite_ext, self, other, sprite, frame, x, y, scale, scale, 0, kWhite, alpha);
}

void BlackCover(CInstance* self, CInstance* other, const ScriptValue& alpha, const DisplayMeasures& m)
{
    SetAlpha(self, other, alpha);
    Call(draw_set_colour, self, other, kBlack);
    Call(draw_rectangle, self, other, 0, 0, m.W, m.H, false);
    SetAlpha(self, other, 1);
    Call(draw_set_colour, self, other, kWhite);
}

void EdgeWarnings(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    if (Equals(LanderNumber(edgewarn_n), 1)) Call(draw_sprite, self, other, res::sWarningS, 0, 0, 0);
    if (Equals(LanderNumber(edgewarn_e), 1))
        Call(draw_sprite_ext, self, other, res::sWarningV, 0, m.W, 0, -1, 1, 0, kWhite, 1);
    if (Equals(LanderNumber(edgewarn_s), 1))
        Call(draw_sprite_ext, self, other, res::sWarningS, 0, 0, m.H, 1, -1, 0, kWhite, 1);
    if (Equals(LanderNumber(edgewarn_w), 1)) Call(draw_sprite, self, other, res::sWarningV, 0, 0, 0);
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
    DrawScaled(self, other, Var(self, barGraphic), 1, kFuelBoxX * r, Number(self, boxPosY), one);
    DrawScaled(self, other, Var(self, barGraphic), 1, m.W - kOxygenBoxFromRight * r, Number(self, boxPosY),
               one);

    const double fuelHeld = Number(self, fuel);
    const int fuelCells =
        CellsShown(fuelHeld, Number(self, maxfuel), Below(fuelHeld, LanderNumber(fuelcost)));
    const double oxygenHeld = Number(self, oxygen);
    const int oxygenCells = CellsShown(oxygenHeld, Number(self, maxoxygen), !Above(oxygenHeld, 0));
    const double cellY = Number(self, barPosY);
    for (int k = 0; k < kCells; ++k)
        if (k < fuelCells)
            DrawScaled(self, other, Var(self, cellGraphic), 0, (kFuelCellsX + kCellPitch * k) * r, cellY,
                       one);
    for (int k = 0; k < kCells; ++k)
        if (k < oxygenCells)
            DrawScaled(self, other, Var(self, cellGraphic), 0,
                       m.W - (kOxygenCellsFromRight + kCellPitch * k) * r, cellY, one);

    if (Above(Number(self, fuelalpha), 0))
        DrawScaled(self, other, Var(self, pulseGraphic), 1, kFuelBoxX * r, Number(self, boxPosY),
                   Var(self, fuelalpha));
    if (Above(Number(self, o2alpha), 0))
        DrawScaled(self, other, Var(self, pulseGraphic), 1, m.W - kOxygenBoxFromRight * r,
                   Number(self, boxPosY), Var(self, o2alpha));
}

void ScoreAndCaptions(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    const double r = m.r;
    Run(res::ChooseFontQuestrial, self, other);
    const bool phone = Display_OnPhone(self);
    Call(draw_set_halign, self, other, phone ? kAlignCentre : kAlignLeft);
    SetAlpha(self, other, Var(self, scorealpha));
    const UnitValue score = Call(string, self, other, Global(points));
    const std::string text = std::string("Score: ") + (score.GetText() ? score.GetText() : "");
    Call(draw_text, self, other, phone ? m.SW * 0.5 : kScoreX * r, kScoreY * r, text.c_str());
    SetAlpha(self, other, kCaptionAlpha);
    Call(draw_set_halign, self, other, kAlignLeft);
    Call(draw_text, self, other, kCaptionMargin * r, Var(self, titlePosY), "Fuel");
    Call(draw_set_halign, self, other, kAlignRight);
    Call(draw_text, self, other, m.W - kCaptionMargin * r, Var(self, titlePosY), "Oxygen");
    SetAlpha(self, other, 1);
}

void AdvanceCompassGlow(CInstance* self)
{
    if (Equals(Number(self, compassFade), 0))
    {
        if (Below(Number(self, compassAlpha), 1))
            Var(self, compassAlpha) += kGlowIn;
        else
            Var(self, compassFade) = ScriptValue::Real(1);
    }
    if (Equals(Number(self, compassFade), 1))
    {
        if (Above(Number(self, compassAlpha), kGlowFloor)) Var(self, compassAlpha) -= kGlowOut;
        if (Below(Number(self, compassAlpha), kGlowGone)) Var(self, tutcompass2) = ScriptValue::Real(0);
    }
}

void Compass(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    const double r = m.r;
    if (Equals(Number(self, tutcompass), 1))
    {
        Call(draw_sprite_stretched, self, other, res::sIndicatorX, 1, m.W * 0.5 - kCompassBox.halfWidth * r,
             m.H - kCompassBox.up * r, kCompassBox.width * r, kCompassBox.height * r);
        if (LanderExists(self, other))
            Call(draw_sprite_ext, self, other, res::sIndicatorArrow, 1, m.W * 0.5, m.H - kCompassArrowUp * r,
                 kCompassArrowScale * r, kCompassArrowScale * r, GetOf(res::oLander, dirx), kWhite, 1);
    }
    if (Equals(Number(self, tutcompass2), 1))
    {
        AdvanceCompassGlow(self);
        SetAlpha(self, other, Var(self, compassAlpha));
        Call(draw_sprite_stretched, self, other, res::sIndicatorXGlow, 1,
             m.W * 0.5 - kCompassGlowBox.halfWidth * r, m.H - kCompassGlowBox.up * r,
             kCompassGlowBox.width * r, kCompassGlowBox.height * r);
        SetAlpha(self, other, 1);
    }
}

void ControlHints(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    if (!Equals(Number(self, tutcontrols), 1) || Display_OnPhone(self)) return;
    if (Below(Number(self, controlsAlpha), 1)) Var(self, controlsAlpha) += kKeyHintFadeIn;
    SetAlpha(self, other, Var(self, controlsAlpha));
    Call(draw_sprite, self, other, res::sControlsLeft, 0, kKeyHintMargin, m.H - kKeyHintUp * m.r);
    Call(draw_sprite, self, other, res::sControlsRight, 0, m.W - kKeyHintMargin * m.r,
         m.H - kKeyHintUp * m.r);
    SetAlpha(self, other, 1);
}

void TouchPair(CInstance* self, CInstance* other, const DisplayMeasures& m, double zoneX)
{
    const bool reversed = Equals(Real(Global(flipped)), 1);
    const double scale = Number(self, tutScale) * kTouchScale;
    const double thrustX = reversed ? m.SW * kThrustPictureReversedX : m.SW * kThrustPictureX;
    const double rotateX = reversed ? m.SW - zoneX : zoneX;
    Call(draw_sprite_ext, self, other, res::sTouchThrust, 0, thrustX, m.SH * kTouchRow, scale, scale, 0,
         kWhite, Var(self, controlsAlpha));
    Call(draw_sprite_ext, self, other, res::sTouchRotate, 0, rotateX, m.SH * kTouchRow, scale, scale, 0,
         kWhite, Var(self, controlsAlpha));
    SetAlpha(self, other, 1);
}

void TouchControls(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    if (!Display_OnPhone(self)) return;
    const double zoneX = LanderNumber(hitWidth) * m.SW;
    if (Equals(Number(self, tutcontrols), 1))
    {
        if (Below(Number(self, controlsAlpha), 1)) Var(self, controlsAlpha) += kTouchHintFade;
        TouchPair(self, other, m, zoneX);
    }
    if (Equals(Number(self, tutcontrols), 0) &&
        AtLeast(Number(self, controlsAlpha), Number(self, controlsAlphaMax)))
        Var(self, controlsAlpha) -= kTouchHintFade;
    TouchPair(self, other, m, zoneX);
    const bool reversed = Equals(Real(Global(flipped)), 1);
    const double scale = Number(self, tutScale) * kDividerScale;
    Call(draw_sprite_ext, self, other, res::sTouchDivider, 0, reversed ? m.SW - zoneX : zoneX, m.SH, scale,
         scale, 0, kWhite, 1);
}

void InFlight(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    EdgeWarnings(self, other, m);
    Gauges(self, other, m);
    ScoreAndCaptions(self, other, m);
    Compass(self, other, m);
    ControlHints(self, other, m);
    TouchControls(self, other, m);
    if (Above(Number(self, introAlpha), 0)) BlackCover(self, other, Var(self, introAlpha), m);
}

} // namespace

DisplayMeasures Display_Measures(CInstance* self)
{
    return {Real(Get(self, view_wport, 0)), Real(Get(self, view_hport, 0)), Real(Global(rmult)),
            Number(self, screen_width), Number(self, screen_height)};
}

bool Display_OnPhone(CInstance* self)
{
    const int os = Int(Get(self, os_type));
    return os == kOsIos || os == kOsAndroid;
}

void qbl_Object_oController_Draw_64(CInstance* self, CInstance* other)
{
    if (Equals(Number(self, uivisible), 0)) return;
    const DisplayMeasures m = Display_Measures(self);
    if (!Equals(Number(self, paused), 0))
    {
        PauseOverlay_Draw(self, other, m);
    }
    else
    {
        if (LanderExists(self, other)) InFlight(self, other, m);
        if (Above(Number(self, fadeAlpha), 0)) BlackCover(self, other, Var(self, fadeAlpha), m);
    }
    Call(draw_set_colour, self, other, kWhite);
}
