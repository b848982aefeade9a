// Flight B: resolve at the start of the crossing. The exchange's follow-up comes from the
// caller's alarm 1, so it is scheduled only when this line shows.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

namespace
{
constexpr int kFollowUpSteps = 180;
} // namespace

ScriptValue* qbl_Script_dialogB1(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    if (Say(self, other, LineKind::Quiet, dialogtext::dialogB1[0]))
        Set(self, builtin::alarm, kFollowUpSteps, 1);
    return &result;
}
