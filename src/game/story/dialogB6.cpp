// Flight B: the destination in sight.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_dialogB6(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    Say(self, other, LineKind::Quiet, dialogtext::dialogB6[0]);
    return &result;
}
