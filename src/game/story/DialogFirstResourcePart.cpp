// A harvest taken: the first of a flight always speaks, over whatever is on
// screen; the later ones (one line for each harvest before) only into
// silence, and past the twelfth not at all.

#include <cmath>

#include "core/MathEpsilon.h"
#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogFirstResourcePart(CInstance* self, CInstance* other, ScriptValue& result, int,
                                                ScriptValue**)
{
    const double taken = Real(Global(global::resources));
    const char* line = LineByCount(dialogtext::DialogFirstResourcePart, taken);
    if (line == nullptr || !LanderExists(self, other)) return &result;
    if (std::abs(taken) <= g_MathEpsilon)
        Say(self, other, LineKind::Interrupting, line);
    else if (taken > g_MathEpsilon)
        Say(self, other, LineKind::Quiet, line);
    return &result;
}
