// Oxygen down to a quarter. One of its lines at random.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogFirstLowOxygen(CInstance* self, CInstance* other, ScriptValue& result, int,
                                             ScriptValue**)
{
    SayAny(self, other, LineKind::QuietNoSequence, dialogtext::DialogFirstLowOxygen);
    return &result;
}
