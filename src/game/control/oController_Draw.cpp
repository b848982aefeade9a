// The flight controller's drawing in the room: indicators of the nearby
// planets outside the view, and the harvesting or rescue readout of the
// planet the lander rests on.

#include "core/WithIterator.h"
#include "game/GameUnit.h"
#include "game/control/ControllerDisplay.h"
#include "game/control/GameCompare.h"

namespace
{

const GameVar uivisible = InstanceVar("uivisible");
const GameVar scanThreshold = InstanceVar("scanThreshold");
const GameVar planet = InstanceVar("planet");
const GameVar landscore = InstanceVar("landscore");
const GameVar landdist = InstanceVar("landdist");
const GameVar resource = InstanceVar("resource");
const GameVar quantity = InstanceVar("quantity");
const GameVar xx = InstanceVar("xx");
const GameVar yy = InstanceVar("yy");
const GameVar inddist = InstanceVar("inddist");
const GameVar dir = InstanceVar("dir");
const GameVar landed = InstanceVar("landed");

const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& draw_sprite_ext = BuiltIn("draw_sprite_ext");
const FunctionNameRecord& draw_sprite_stretched = BuiltIn("draw_sprite_stretched");
const FunctionNameRecord& draw_text = BuiltIn("draw_text");
const FunctionNameRecord& draw_set_font = BuiltIn("draw_set_font");
const FunctionNameRecord& draw_set_halign = BuiltIn("draw_set_halign");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& view_xview = BuiltInVar("view_xview");
const VariableNameRecord& view_yview = BuiltInVar("view_yview");
const VariableNameRecord& view_wview = BuiltInVar("view_wview");
const VariableNameRecord& view_hview = BuiltInVar("view_hview");

constexpr int kColony = 13;
constexpr int kNoIndicator = -1;

bool LanderExists(CInstance* self, CInstance* other)
{
    return Real(Call(instance_number, self, other, res::oLander)) > 0;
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
    const double left = Real(Get(self, view_xview, 0));
    const double top = Real(Get(self, view_yview, 0));
    return {left, top, left + Real(Get(self, view_wview, 0)), top + Real(Get(self, view_hview, 0))};
}

int IndicatorOf(double kind)
{
    if (Equals(kind, 0)) return res::sIndicator;
    if (Above(kind, 0)) return res::sIndicatorResource;
    if (Equals(kind, -2) || Equals(kind, -3)) return res::sIndicatorAlien;
    return kNoIndicator;
}

void PlanetIndicators(CInstance*& self, CInstance*& other)
{
    const double threshold = Real(Var(self, scanThreshold));
    const ViewBounds view = ViewOf(self);
    WithInstances(self, other, res::oPlanetParent,
                  [&]
                  {
                      if (!Above(Real(Var(self, landscore)), 0) ||
                          !Below(Real(Var(self, landdist)), threshold))
                          return;
                      if (view.Contains(Real(Get(self, x)), Real(Get(self, y)))) return;
                      const int sprite = IndicatorOf(Real(Var(self, resource)));
                      if (sprite == kNoIndicator) return;
                      Call(draw_sprite_ext, self, other, sprite, 0, Var(self, xx), Var(self, yy),
                           Var(self, inddist), Var(self, inddist), Var(self, dir), kWhite, 1);
                  });
}

void Bar(CInstance* self, CInstance* other, int sprite, double px, double py, double width)
{
    Call(draw_sprite_stretched, self, other, sprite, 0, px, py, width, 7);
}

void LandedReadout(CInstance* self, CInstance* other)
{
    Var(self, planet) = GetOf(res::oLander, planet);
    const int target = Int(Var(self, planet));
    const double px = Real(GetOf(target, x));
    const double py = Real(GetOf(target, y));
    const double q = Real(GetOf(target, quantity));
    const double kind = Real(GetOf(target, resource));
    if (AtLeast(kind, 1) && Below(kind, kColony))
    {
        Call(draw_set_font, self, other, res::FontQuestrial);
        Call(draw_set_halign, self, other, kAlignCentre);
        Bar(self, other, res::sBarFrame, px - 50, py - 27, 100);
        Bar(self, other, res::sBarFrame, px - 50, py + 20, 100);
        Bar(self, other, res::sBar, px - 50, py + 20, q);
        Bar(self, other, res::sBar, px - 50, py - 27, 100 - q);
        Call(draw_text, self, other, px, py - 47, "Harvesting:");
        Call(draw_text, self, other, px, py, "Planet Health:");
    }
    else if (Equals(kind, kColony))
    {
        Call(draw_set_font, self, other, res::FontQuestrial);
        Call(draw_set_halign, self, other, kAlignCentre);
        Bar(self, other, res::sBarFrame2, px - 50, py - 27, 100);
        Bar(self, other, res::sBar, px - 50, py - 27, 100 - q);
        Call(draw_text, self, other, px, py - 47, "Rescuing:");
    }
}

} // namespace

void qbl_Object_oController_Draw_0(CInstance* self, CInstance* other)
{
    if (Equals(Real(Var(self, uivisible)), 0)) return;
    if (!LanderExists(self, other)) return;
    PlanetIndicators(self, other);
    if (!LanderExists(self, other)) return;
    if (Equals(Real(GetOf(res::oLander, landed)), 1)) LandedReadout(self, other);
}
