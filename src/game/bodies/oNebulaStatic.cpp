// The title menu's nebulae drift down and to the right and wrap round the
// menu's screen with a margin, so they never pop in or out in view.

#include <cmath>

#include "core/MathEpsilon.h"
#include "game/GameUnit.h"

namespace
{
constexpr double kMargin = 250;      // px
constexpr double kDriftRight = 0.25; // px per step
constexpr double kDriftDown = 0.5;   // px per step

// The coordinate moved by a step, and back beyond the start edge once it is
// past the far edge.
void Drift(CInstance* self, const VariableNameRecord& axis, double step, GameVar screenSize)
{
    Set(self, axis, Real(Get(self, axis)) + step);
    const double screen = Real(GetOf(res::oMenu, screenSize));
    if (std::isnan(screen)) return; // no menu to wrap round
    const UnitValue farEdge = UnitValue(screen + kMargin);
    if (ScriptValue::Compare(Get(self, axis), farEdge, g_MathEpsilon) > 0) Set(self, axis, -kMargin);
}
} // namespace

void qbl_Object_oNebulaStatic_Step_0(CInstance* self, CInstance* /*other*/)
{
    Drift(self, builtin::x, kDriftRight, var::screen_width);
    Drift(self, builtin::y, kDriftDown, var::screen_height);
}
