// Flight Z: captured, the chance to escape.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_dialogZ1(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::dialogZ1[0]);
    return &result;
}
