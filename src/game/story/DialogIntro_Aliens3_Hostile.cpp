// First alien world, after harm done: their weapons.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogIntro_Aliens3_Hostile(CInstance* self, CInstance* other, ScriptValue& result,
                                                    int, ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_Aliens3_Hostile[0]);
    return &result;
}
