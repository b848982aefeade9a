// Flight C: a stretch that feels flown before.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_dialogC2(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    Say(self, other, LineKind::Quiet, dialogtext::dialogC2[0]);
    return &result;
}
