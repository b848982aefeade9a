// Flight B: ignition, the second line of the opening exchange.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_dialogB1b(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::dialogB1b[0]);
    return &result;
}
