// Flight B: the danger to the ship, after the doubt about the course.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_dialogB3b(CInstance* self, CInstance* other, ScriptValue& result, int, ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::dialogB3b[0]);
    return &result;
}
