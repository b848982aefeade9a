// A black hole's pull takes the lander: one of its lines at random. The new
// box's `c` is cleared as well; nothing reads it.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogFirstBlackHole(CInstance* self, CInstance* other, ScriptValue& result, int,
                                             ScriptValue**)
{
    if (SayAny(self, other, LineKind::Interrupting, dialogtext::DialogFirstBlackHole))
        SetOf(Int(Var(self, var::a)), var::c, ScriptValue::Real(0));
    return &result;
}
