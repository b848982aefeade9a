// A colony planet in scan range: survivors, perhaps. One of its lines at random.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogFirstRescue(CInstance* self, CInstance* other, ScriptValue& result, int,
                                          ScriptValue**)
{
    SayAny(self, other, LineKind::QuietNoSequence, dialogtext::DialogFirstRescue);
    return &result;
}
