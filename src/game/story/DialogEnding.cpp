// The flight is cleared: the new world.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogEnding(CInstance* self, CInstance* other, ScriptValue& result, int,
                                     ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogEnding[0]);
    return &result;
}
