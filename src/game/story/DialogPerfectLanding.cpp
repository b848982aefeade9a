// A flawless landing. One of its lines at random.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogPerfectLanding(CInstance* self, CInstance* other, ScriptValue& result, int,
                                             ScriptValue**)
{
    SayAny(self, other, LineKind::QuietNoSequence, dialogtext::DialogPerfectLanding);
    return &result;
}
