// Flight C: regret that no one else sees this; "we" once anyone has been
// rescued, "I" before.

#include "core/MathEpsilon.h"
#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_dialogC5(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    const bool company = Real(Global(global::humans)) > g_MathEpsilon;
    Say(self, other, LineKind::Quiet, dialogtext::dialogC5[company ? 0 : 1]);
    return &result;
}
