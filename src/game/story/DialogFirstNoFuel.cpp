// The tanks are dry: oxygen goes into thrust from now on.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogFirstNoFuel(CInstance* self, CInstance* other, ScriptValue& result, int,
                                          ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogFirstNoFuel[0]);
    return &result;
}
