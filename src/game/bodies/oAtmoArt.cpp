// Atmospheres thin out to a quarter of their strength, a little every 6
// steps, once the lander has gathered an ecosystem next to them. The stored
// alpha is single precision: after the last whole step it lies a hair above
// the floor, so the floor also bounds the step that would pass it.

#include <algorithm>

#include "core/MathEpsilon.h"
#include "game/GameUnit.h"

namespace
{
constexpr double kThinnest = 0.24;
constexpr double kThinning = 0.02;
constexpr int kThinningPeriod = 6;
} // namespace

void qbl_Object_oAtmoArt_Alarm_1(CInstance* self, CInstance* /*other*/)
{
    const UnitValue alpha = Get(self, builtin::image_alpha);
    if (ScriptValue::Compare(Var(self, var::fadeout), UnitValue(1), g_MathEpsilon) == 0 &&
        ScriptValue::Compare(alpha, UnitValue(kThinnest), g_MathEpsilon) > 0)
        Set(self, builtin::image_alpha, std::max(Real(alpha) - kThinning, kThinnest));
    Set(self, builtin::alarm, kThinningPeriod, 1);
}
