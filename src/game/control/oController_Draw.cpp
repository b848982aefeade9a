// The flight controller's drawing in the room: indicators of the nearby
// planets outside the view, and the harvesting or rescue readout of the
// planet the lander rests on.

#include "core/WithIterator.h"
#include "game/GameUnit.h"
#include "game/control/ControllerDisplay.h"
#include "game/control/GameCompare.h"

namespace
{
// Each draw event makes two passes: one over the planets for indicators, then one for the planet
// the lander is on. The entry point quits when uivisible is 0 or no oLander instance exists, and
// starts the readout only while the lander's landed equals 1. The indicator pass only reads values
// already held by the planets, whereas the readout first stores the lander's planet in the
// controller's own variable.
constexpr int kColony = 13;
constexpr int kNoIndicator = -1;

bool LanderExists(CInstance* self, CInstance* other)
{
    return Real(Call(fn::instance_number, self, other, res::oLander)) > 0;
}

// View 0's bounds, edges included.
struct ViewBounds
{
    double left, top, right, bottom;

    bool Contains(double px, double py) const
    {
        return AtLeast(px, left) && AtMost(px, right) && AtLeast(py, top) && AtMost(py, bottom);
    }
};

ViewBounds ViewOf(CInstance* self)
{
    const double left = Real(Get(self, builtin::view_xview, 0));
    const double top = Real(Get(self, builtin::view_yview, 0));
    // The view's size is added to its corner, so a left of 200 and a width of 800 give a right of
    // 1000.
    return {left, top, left + Real(Get(self, builtin::view_wview, 0)),
            top + Real(Get(self, builtin::view_hview, 0))};
}

// Picks the sprite by resource kind: 0, any positive kind (13 included), or -2 and -3. Other
// negatives, such as -1, get kNoIndicator and are skipped by the caller.
int IndicatorOf(double kind)
{
    if (Equals(kind, 0)) return res::sIndicator;
    if (Above(kind, 0)) return res::sIndicatorResource;
    if (Equals(kind, -2) || Equals(kind, -3)) return res::sIndicatorAlien;
    return kNoIndicator;
}

void PlanetIndicators(CInstance*& self, CInstance*& other)
{
    // Threshold and view are read before the loop because inside it self stands for the planet
    // being visited, not the controller.
    const double threshold = Real(Var(self, var::scanThreshold));
    const ViewBounds view = ViewOf(self);
    WithInstances(self, other, res::oPlanetParent,
                  [&]
                  {
                      // A return here skips this planet only; the pass goes on with the next.
                      if (!Above(Real(Var(self, var::landscore)), 0) ||
                          !Below(Real(Var(self, var::landdist)), threshold))
                          return;
                      if (view.Contains(Real(Get(self, builtin::x)), Real(Get(self, builtin::y)))) return;
                      const int sprite = IndicatorOf(Real(Var(self, var::resource)));
                      if (sprite == kNoIndicator) return;
                      // inddist serves as both the horizontal and the vertical scale, so the
                      // sprite keeps its proportions.
                      Call(fn::draw_sprite_ext, self, other, sprite, 0, Var(self, var::xx),
                           Var(self, var::yy), Var(self, var::inddist), Var(self, var::inddist),
                           Var(self, var::dir), kWhite, 1);
                  });
}

void Bar(CInstance* self, CInstance* other, int sprite, double px, double py, double width)
{
    Call(fn::draw_sprite_stretched, self, other, sprite, 0, px, py, width, 7);
}

void LandedReadout(CInstance* self, CInstance* other)
{
    Var(self, var::planet) = GetOf(res::oLander, var::planet);
    const int target = Int(Var(self, var::planet));
    const double px = Real(GetOf(target, builtin::x));
    const double py = Real(GetOf(target, builtin::y));
    const double q = Real(GetOf(target, var::quantity));
    const double kind = Real(GetOf(target, var::resource));
    // Kinds from 1 up to but excluding 13 get two bars, 13 gets one, and anything else draws
    // nothing.
    if (AtLeast(kind, 1) && Below(kind, kColony))
    {
        Call(fn::draw_set_font, self, other, res::FontQuestrial);
        Call(fn::draw_set_halign, self, other, kAlignCentre);
        Bar(self, other, res::sBarFrame, px - 50, py - 27, 100);
        Bar(self, other, res::sBarFrame, px - 50, py + 20, 100);
        // Fills go over the frames drawn before them. With q at 30, the lower bar is 30 wide and
        // the upper one 70; together they make the frame's 100.
        Bar(self, other, res::sBar, px - 50, py + 20, q);
        Bar(self, other, res::sBar, px - 50, py - 27, 100 - q);
        Call(fn::draw_text, self, other, px, py - 47, "Harvesting:");
        Call(fn::draw_text, self, other, px, py, "Planet Health:");
    }
    else if (Equals(kind, kColony))
    {
        Call(fn::draw_set_font, self, other, res::FontQuestrial);
        Call(fn::draw_set_halign, self, other, kAlignCentre);
        Bar(self, other, res::sBarFrame2, px - 50, py - 27, 100);
        Bar(self, other, res::sBar, px - 50, py - 27, 100 - q);
        Call(fn::draw_text, self, other, px, py - 47, "Rescuing:");
    }
}

} // namespace

void qbl_Object_oController_Draw_0(CInstance* self, CInstance* other)
{
    if (Equals(Real(Var(self, var::uivisible)), 0)) return;
    if (!LanderExists(self, other)) return;
    PlanetIndicators(self, other);
    // Checked again after the planet pass, since everything below reads through oLander.
    if (!LanderExists(self, other)) return;
    if (Equals(Real(GetOf(res::oLander, var::landed)), 1)) LandedReadout(self, other);
}
