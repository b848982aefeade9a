// Flight C: signals worth exploring.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

// Hands one quiet line to Say and schedules nothing after it, whether or not it shows.
ScriptValue* qbl_Script_dialogC6(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    Say(self, other, LineKind::Quiet, dialogtext::dialogC6[0]);
    return &result;
}
