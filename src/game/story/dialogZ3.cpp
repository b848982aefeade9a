// Flight Z: the vow never to deal with them again.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_dialogZ3(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::dialogZ3[0]);
    return &result;
}
