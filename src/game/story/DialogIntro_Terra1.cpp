// First harvestable world: what the ship is for.

#include "game/DialogText.h"
#include "game/story/DialogLine.h"

ScriptValue* qbl_Script_DialogIntro_Terra1(CInstance* self, CInstance* other, ScriptValue& result, int,
                                           ScriptValue**)
{
    Say(self, other, LineKind::Interrupting, dialogtext::DialogIntro_Terra1[0]);
    return &result;
}
