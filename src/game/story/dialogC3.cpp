// Flight C: a sight both beautiful and deadly.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_dialogC3(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    Say(self, other, LineKind::Quiet, dialogtext::dialogC3[0]);
    return &result;
}
