// A colony gathered aboard: a welcome for the first, encouragement for the
// second, strength together from then on.

#include <cmath>

#include "core/MathEpsilon.h"
#include "game/DialogText.h"
#include "game/story/DialogLine.h"

namespace
{
const char* LineFor(double rescued)
{
    const auto& lines = dialogtext::DialogFirstRescueAll;
    if (std::abs(rescued) <= g_MathEpsilon) return lines[0];
    if (std::abs(rescued - 1) <= g_MathEpsilon) return lines[1];
    if (rescued - 1 > g_MathEpsilon) return lines[2];
    return nullptr;
}
} // namespace

ScriptValue* qbl_Script_DialogFirstRescueAll(CInstance* self, CInstance* other, ScriptValue& result, int,
                                             ScriptValue**)
{
    if (const char* line = LineFor(Real(Global(global::humans))))
        Say(self, other, LineKind::QuietNoSequence, line);
    return &result;
}
