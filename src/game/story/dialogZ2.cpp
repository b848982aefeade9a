// Flight Z: urging the ship on.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_dialogZ2(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::dialogZ2[0]);
    return &result;
}
