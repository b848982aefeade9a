// Flight C: the departure.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

// Offers one quiet line through Say and ignores whether it showed; result stays untouched.
ScriptValue* qbl_Script_dialogC1(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    Say(self, other, LineKind::Quiet, dialogtext::dialogC1[0]);
    return &result;
}
